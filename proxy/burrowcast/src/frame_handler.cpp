/*
 * Answers one incoming payload: logs it, reads it as a request, dispatches it and returns the
 * response text to write back, or nothing when no answer is due.
 */
#include "burrowcast/frame_handler.hpp"

#include "burrowcast/dispatcher.hpp"
#include "diagnostic_line.hpp"

namespace burrowcast {
namespace {

// The answer to a payload that is not a request, if it gets one.
std::optional<Response> refusal(RequestReadError error) {
  using Kind = RequestReadError::Kind;
  if (error.kind == Kind::NotJson) {
    write_diagnostic_line("ip: received a message that is not JSON: " + quoted_peer_text(error.message));
    // Text that cannot be parsed gets a Parse error with a null id, since no id could be read from
    // it.
    return Response{"2.0", std::nullopt, Error{kParseError, "Parse error", Json(error.message)}, nullptr};
  }
  // A JSON value that is not a request and has no id gets no answer at all.
  if (!error.id) {
    write_diagnostic_line("ip: ignoring a message without an id that is not a request: " +
                          quoted_peer_text(error.message));
    return std::nullopt;
  }
  write_diagnostic_line("ip: received a message that is not a request: " + quoted_peer_text(error.message));
  // Otherwise the recovered id is echoed back with Invalid Request.
  return Response{"2.0", std::nullopt, Error{kInvalidRequest, "Invalid Request", Json(error.message)}, std::move(*error.id)};
}

}  // namespace

std::optional<std::string> answer_frame(const ToolRegistry& registry, std::string_view payload) {
  write_diagnostic_line("ip: received bidi message: " + quoted_peer_text(payload));
  auto request = read_request(payload);
  std::optional<Response> response;
  if (request) {
    write_diagnostic_line("ip: received request: " + quoted_peer_text(platform::debug_string(request.value())));
    response = handle_jrpc_request(registry, std::move(request).value());
  } else {
    response = refusal(std::move(request).error());
  }
  // Only the unanswered case from refusal reaches this return.
  if (!response) return std::nullopt;
  std::string text = write_response(*response);
  write_diagnostic_line("ip: sending response " + quoted_peer_text(text));
  return text;
}

}  // namespace burrowcast
