#pragma once
// Answers the tool server's requests: "tools/list" and "tools/call". Every request gets a response
// carrying its id, with exactly one of result and error.

#include "burrowcast/jrpc.hpp"
#include "burrowcast/tool_registry.hpp"

namespace burrowcast {

Response handle_jrpc_request(const ToolRegistry& registry, Request request);

// With the program's registry.
inline Response handle_jrpc_request(Request request) {
  return handle_jrpc_request(ToolRegistry::global(), std::move(request));
}

}  // namespace burrowcast
