/*
 * Turns tool descriptions into schema-shaped data and listing JSON: parameters become properties
 * plus a required list, and ToolInfo becomes the name, description and inputSchema object that
 * clients list.
 */
#include "burrowcast/tool.hpp"

namespace burrowcast {

InputSchema input_schema_object(const std::vector<ToolParameter>& parameters) {
  InputSchema schema;
  for (const ToolParameter& parameter : parameters) {
    if (parameter.required) schema.required.push_back(parameter.name);
    // A repeated name overwrites the earlier property, yet each required copy adds its own entry.
    schema.properties[parameter.name] = Json{{"type", parameter.type}, {"description", parameter.description}};
  }
  return schema;
}

ToolInfo tool_info(const Tool& tool) {
  return ToolInfo{std::string(tool.name()), std::string(tool.description()), tool.input_schema()};
}

Json tool_info_json(const ToolInfo& info) {
  return Json{
      {"name", info.name},
      {"description", info.description},
      {"inputSchema",
       {{"type", info.input_schema.type}, {"properties", info.input_schema.properties}, {"required", info.input_schema.required}}},
  };
}

}  // namespace burrowcast
