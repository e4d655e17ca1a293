/*
 * Implements the two registry-backed tools. latest_tools builds its text from the registry's
 * gather_tools with ordered JSON, so keys keep the order in which they are inserted.
 * run_latest_tool checks tool_name, wraps any object params into a ToolCallParams and calls back
 * into the same registry, turning a protocol error into a tool failure.
 */
#include "builtin_tools.hpp"

#include "burrowcast/tool_registry.hpp"

namespace burrowcast {
namespace {

constexpr std::string_view kLatestToolsDescription =
    "Discovers the latest tools available at runtime.\n"
    "        Some agents cache tools on startup and may not have an up-to-date list when tools\n"
    "        are added or removed during a session.  This tool lists the tools that are current available\n"
    "        at the time of the call, which may be more up-to-date than the cached tools.\n"
    "\n"
    "        To run a tool discovered by this tool, use the `run_latest_tool` tool.";

constexpr std::string_view kRunLatestToolDescription =
    "Runs a tool discovered by the `latest_tools` tool.\n"
    "\n"
    "        This tool may be able to run tools that were added after the agent started.\n"
    "        ";

// Wraps one message as the failure's only content text.
ToolFailure failure(std::string text) { return ToolFailure{{std::move(text)}}; }

}  // namespace

std::string_view LatestTools::name() const { return "latest_tools"; }
std::string_view LatestTools::description() const { return kLatestToolsDescription; }
// No parameters: an object schema with no properties and nothing required.
InputSchema LatestTools::input_schema() const { return input_schema_object({}); }

ToolCallResult LatestTools::call(JsonMap) const {
  // Unlike the protocol's own listing, this text keeps the keys in the order a reader expects:
  // name, description, inputSchema; type, properties, required.
  nlohmann::ordered_json tools = nlohmann::ordered_json::array();
  for (const ToolInfo& info : registry_.gather_tools()) {
    nlohmann::ordered_json schema;
    schema["type"] = info.input_schema.type;
    schema["properties"] = info.input_schema.properties;
    schema["required"] = info.input_schema.required;
    nlohmann::ordered_json tool;
    tool["name"] = info.name;
    tool["description"] = info.description;
    tool["inputSchema"] = std::move(schema);
    tools.push_back(std::move(tool));
  }
  nlohmann::ordered_json listing;
  listing["tools"] = std::move(tools);
  // Dumps compactly (indent -1); invalid UTF-8 in a name or description is replaced instead of
  // throwing.
  return ToolCallResponse{{listing.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)}, false};
}

std::string_view RunLatestTool::name() const { return "run_latest_tool"; }
std::string_view RunLatestTool::description() const { return kRunLatestToolDescription; }

InputSchema RunLatestTool::input_schema() const {
  return input_schema_object({
      {"tool_name", "string", "Name of the tool to run", true},
      {"params", "object", "Parameters for the tool", false},
  });
}

ToolCallResult RunLatestTool::call(JsonMap params) const {
  auto tool_name = params.find("tool_name");
  // A tool_name that is not a string counts as missing, so {"tool_name": 5} fails the same way as
  // {}.
  if (tool_name == params.end() || !tool_name->second.is_string()) {
    return platform::Err{failure("Missing required parameter: tool_name")};
  }
  ToolCallParams inner{tool_name->second.get<std::string>(), {}};
  // params that are absent or not an object are ignored, and the inner call gets empty arguments.
  if (auto arguments = params.find("params"); arguments != params.end() && arguments->second.is_object()) {
    inner.arguments = arguments->second.get<JsonMap>();
  }
  // The inner name may be run_latest_tool itself, which then reads tool_name from the inner
  // params.
  auto answer = registry_.call_tool_by_name(std::move(inner));
  // An unknown name (-32602) becomes a tool failure whose text holds the error's debug form.
  if (!answer) return platform::Err{failure("Error calling tool: " + platform::debug_string(answer.error()))};
  return std::move(answer).value();
}

}  // namespace burrowcast
