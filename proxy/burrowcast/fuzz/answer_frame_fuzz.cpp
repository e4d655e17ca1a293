// Fuzz target: answering one incoming payload, whatever its bytes.
//
// The answer must come back without an exception or a fatal stop, and when there is one it must be
// a JSON-RPC response the server can read: an object with "jsonrpc" "2.0", exactly one of "result"
// and "error", and an "id" (null for a payload that is not JSON; the request's own id otherwise).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "burrowcast/frame_handler.hpp"
#include "burrowcast/jrpc.hpp"
#include "platform/fatal.hpp"

namespace {

void check(bool holds, const char* what, std::string_view answer) {
  if (!holds) platform::fatal(std::string("answer frame fuzz: ") + what + ": " + std::string(answer));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> answer = burrowcast::answer_frame(burrowcast::ToolRegistry::global(), payload);
  auto request = burrowcast::read_request(payload);
  if (!answer) {
    check(!request && request.error().kind == burrowcast::RequestReadError::Kind::NotRequest && !request.error().id,
          "no answer to a payload that is a request, is not JSON or carries an id", payload);
    return 0;
  }
  // The answer is this program's own JSON: the reader has no reason to refuse it.
  const burrowcast::Json response = burrowcast::Json::parse(*answer, nullptr, false);
  check(response.is_object(), "the answer is not a JSON object", *answer);
  check(response.value("jsonrpc", "") == "2.0", "the answer's jsonrpc is not 2.0", *answer);
  check(response.contains("result") != response.contains("error"), "the answer has not exactly one of result and error", *answer);
  check(response.contains("id"), "the answer has no id", *answer);
  if (request) {
    check(response["id"] == request.value().id, "the answer's id is not the request's", *answer);
  } else if (request.error().kind == burrowcast::RequestReadError::Kind::NotJson) {
    check(response["id"].is_null() && response.contains("error") && response["error"].value("code", 0) == burrowcast::kParseError,
          "a payload that is not JSON got another answer", *answer);
  }
  return 0;
}
