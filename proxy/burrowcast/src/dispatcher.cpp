/*
 * Turns a parsed JSON-RPC request into its response. tools/list and tools/call are answered from
 * the given registry, and any other method gets Method not found. The response always carries the
 * request's id and exactly one of result or error.
 */
#include "burrowcast/dispatcher.hpp"

namespace burrowcast {
namespace {

Json tools_list_result(const ToolRegistry& registry) {
  Json tools = Json::array();
  for (const ToolInfo& info : registry.gather_tools()) tools.push_back(tool_info_json(info));
  return Json{{"tools", std::move(tools)}};
}

Json tool_call_result(const ToolCallResponse& answer) {
  Json content = Json::array();
  // Each content string becomes one item of type "text" that carries the string.
  for (const std::string& text : answer.content) content.push_back(Json{{"type", "text"}, {"text", text}});
  return Json{{"content", std::move(content)}, {"is_error", answer.is_error}};
}

Error invalid_params(std::string data) { return Error{kInvalidParams, "Invalid params", Json(std::move(data))}; }

// The result of "tools/call", or the error that answers it.
platform::Result<Json, Error> call_tool(const ToolRegistry& registry, const Request& request) {
  // Absent or null params both give Invalid params, because a null params is not stored in the
  // request.
  if (!request.params) return platform::Err{invalid_params("No parameters provided")};
  auto call = read_tool_call_params(*request.params, request.repeated_params_key);
  // Shape errors and a repeated key inside params both come back as Invalid params, with the
  // reader's text as data.
  if (!call) return platform::Err{invalid_params(std::move(call).error())};
  auto answer = registry.call_tool_by_name(std::move(call).value());
  // An unknown tool keeps the registry's own error; a tool that fails arrives here as a success
  // with is_error set.
  if (!answer) return platform::Err{std::move(answer).error()};
  return tool_call_result(answer.value());
}

}  // namespace

Response handle_jrpc_request(const ToolRegistry& registry, Request request) {
  Response response;
  response.id = std::move(request.id);
  if (request.method == "tools/list") {
    response.result = tools_list_result(registry);
  } else if (request.method == "tools/call") {
    auto result = call_tool(registry, request);
    if (result) response.result = std::move(result).value();
    else response.error = std::move(result).error();
  } else {
    response.error = Error{kMethodNotFound, "Method not found", std::nullopt};
  }
  return response;
}

}  // namespace burrowcast
