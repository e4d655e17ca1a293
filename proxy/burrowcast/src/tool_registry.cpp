/*
 * Holds the caller's run-time tools plus two built-ins bound to the registry, lists them in that
 * order and dispatches calls by exact name. An unknown name is a protocol error, while a tool's
 * own failure becomes a response flagged as an error.
 */
#include "burrowcast/tool_registry.hpp"

#include "builtin_tools.hpp"

namespace burrowcast {

ToolRegistry::ToolRegistry(std::vector<std::unique_ptr<Tool>> runtime_tools) : runtime_tools_(std::move(runtime_tools)) {
  // The built-ins keep a reference to *this, so the registry must outlive them and not move.
  builtin_tools_.push_back(std::make_unique<LatestTools>(*this));
  builtin_tools_.push_back(std::make_unique<RunLatestTool>(*this));
}

const ToolRegistry& ToolRegistry::global() {
  static const ToolRegistry* registry = new ToolRegistry();  // never destroyed
  return *registry;
}

std::vector<ToolInfo> ToolRegistry::gather_tools() const {
  std::vector<ToolInfo> tools;
  tools.reserve(runtime_tools_.size() + builtin_tools_.size());
  for (const auto& tool : runtime_tools_) tools.push_back(tool_info(*tool));
  for (const auto& tool : builtin_tools_) tools.push_back(tool_info(*tool));
  return tools;
}

const Tool* ToolRegistry::find(std::string_view name) const {
  // Run-time tools are searched first, so one sharing a built-in's name shadows it.
  for (const auto* list : {&runtime_tools_, &builtin_tools_}) {
    for (const auto& tool : *list) {
      if (tool->name() == name) return tool.get();
    }
  }
  return nullptr;
}

platform::Result<ToolCallResponse, Error> ToolRegistry::call_tool_by_name(ToolCallParams params) const {
  const Tool* tool = find(params.name);
  if (!tool) return platform::Err{Error{kInvalidParams, "Unknown tool: " + params.name, std::nullopt}};
  ToolCallResult answer = tool->call(std::move(params.arguments));
  if (!answer) return ToolCallResponse{std::move(answer).error().content, true};
  return std::move(answer).value();
}

}  // namespace burrowcast
