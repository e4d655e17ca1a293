#pragma once
// The tools the tool server can list and call: the run-time tools first, then the built-in ones
// ("latest_tools", "run_latest_tool"). A registry is fixed once made, so it is read without a lock;
// the built-in tools read the registry they belong to while one of them runs.

#include <memory>
#include <vector>

#include "burrowcast/jrpc.hpp"
#include "burrowcast/tool.hpp"

namespace burrowcast {

class ToolRegistry {
 public:
  explicit ToolRegistry(std::vector<std::unique_ptr<Tool>> runtime_tools = {});
  ToolRegistry(const ToolRegistry&) = delete;
  ToolRegistry& operator=(const ToolRegistry&) = delete;

  // The program's registry: no run-time tools. Created on first use and never destroyed.
  static const ToolRegistry& global();

  std::vector<ToolInfo> gather_tools() const;

  // The first tool named `params.name` exactly (run-time tools first). None: the error -32602
  // "Unknown tool: <name>". A tool's failure becomes a response with `is_error` set.
  platform::Result<ToolCallResponse, Error> call_tool_by_name(ToolCallParams params) const;

 private:
  const Tool* find(std::string_view name) const;
  std::vector<std::unique_ptr<Tool>> runtime_tools_;
  std::vector<std::unique_ptr<Tool>> builtin_tools_;
};

}  // namespace burrowcast
