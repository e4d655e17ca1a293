#pragma once
// The messages of the tool server protocol (JSON-RPC 2.0 as this program speaks it): notifications
// the program sends, requests it reads, responses it writes.
//
// Written messages are compact JSON. The envelopes keep their own key order (a response is
// jsonrpc, result, error, id); every JSON value carried inside them (params, result, data, id) is
// written with the keys of each object in ascending byte order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/debug_format.hpp"
#include "platform/result.hpp"

namespace burrowcast {

// Objects keep their keys in a std::map, so they are written in ascending byte order.
using Json = nlohmann::json;
using JsonMap = Json::object_t;

struct Notification {
  std::string jsonrpc = "2.0";
  std::string method;
  std::optional<Json> params;
};

struct Request {
  std::string jsonrpc;
  std::string method;
  std::optional<Json> params;  // an explicit null reads as absent
  Json id;                     // required; any value, null included
  // The first key that the params object carries twice (the parsed value keeps only the last);
  // "tools/call" refuses such params.
  std::optional<std::string> repeated_params_key;

  void fmt(platform::DebugFormatter& f) const;
};

struct Error {
  int32_t code = 0;
  std::string message;
  std::optional<Json> data;

  void fmt(platform::DebugFormatter& f) const;
  friend bool operator==(const Error&, const Error&) = default;
};

struct Response {
  std::string jsonrpc = "2.0";
  std::optional<Json> result;
  std::optional<Error> error;
  Json id;
};

struct ToolCallParams {
  std::string name;
  JsonMap arguments;
};

// Error codes of JSON-RPC 2.0.
inline constexpr int32_t kParseError = -32700;
inline constexpr int32_t kInvalidRequest = -32600;
inline constexpr int32_t kMethodNotFound = -32601;
inline constexpr int32_t kInvalidParams = -32602;

// Compact JSON text; invalid UTF-8 in strings is written as U+FFFD instead of failing.
std::string compact_json(const Json& value);

std::string write_notification(const Notification& message);
std::string write_response(const Response& response);

// Why a payload is not a request. `id` is the payload's "id" when it is JSON that carries one, so
// that the error answer can echo it.
struct RequestReadError {
  enum class Kind { NotJson, NotRequest };
  Kind kind;
  std::string message;
  std::optional<Json> id;
};

// Arrays and objects nested deeper than this are refused before they are parsed: everything that
// walks a JSON value (copying, writing, comparing, destroying) recurses once per level.
inline constexpr size_t kMaxJsonNesting = 32;

// Reads one request: an object with "jsonrpc", "method" and "id" (and optionally "params"), keys in
// any order, none twice; or the array [jsonrpc, method, params, id]. Only white space may follow.
// Every failure of the JSON reader (bad syntax, a number beyond the range of a double, nesting
// deeper than kMaxJsonNesting) is NotJson.
platform::Result<Request, RequestReadError> read_request(std::string_view payload);

// Reads the params of "tools/call": {"name": text, "arguments": object} or [name, arguments]. The
// error text names what was found and what was expected; `repeated_key` is a key the object
// carried twice (Request::repeated_params_key).
platform::Result<ToolCallParams, std::string> read_tool_call_params(const Json& params,
                                                                    const std::optional<std::string>& repeated_key = std::nullopt);

}  // namespace burrowcast
