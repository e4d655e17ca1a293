#pragma once
// What a tool is to the tool server: a name, a description, an input schema and a call.

#include <string>
#include <string_view>
#include <vector>

#include "burrowcast/jrpc.hpp"
#include "platform/result.hpp"

namespace burrowcast {

// A tool's answer. A tool that fails says so here ("is_error"), never as a protocol error.
struct ToolCallResponse {
  std::vector<std::string> content;
  bool is_error = false;

  friend bool operator==(const ToolCallResponse&, const ToolCallResponse&) = default;
};

// The texts with which a tool call failed.
struct ToolFailure {
  std::vector<std::string> content;
};

using ToolCallResult = platform::Result<ToolCallResponse, ToolFailure>;

struct ToolParameter {
  std::string name;
  std::string type;  // a JSON schema type name
  std::string description;
  bool required = false;
};

struct InputSchema {
  std::string type = "object";
  JsonMap properties;  // parameter name -> {"type": ..., "description": ...}
  std::vector<std::string> required;
};

// The schema of the given parameters; a later parameter with the same name replaces the earlier one.
InputSchema input_schema_object(const std::vector<ToolParameter>& parameters);

struct ToolInfo {
  std::string name;
  std::string description;
  InputSchema input_schema;
};

class Tool {
 public:
  virtual ~Tool() = default;
  virtual std::string_view name() const = 0;
  virtual std::string_view description() const = 0;
  virtual InputSchema input_schema() const = 0;
  virtual ToolCallResult call(JsonMap params) const = 0;
};

ToolInfo tool_info(const Tool& tool);

// The JSON of a listing entry: {"description", "inputSchema", "name"}, every object's keys in
// ascending byte order.
Json tool_info_json(const ToolInfo& info);

}  // namespace burrowcast
