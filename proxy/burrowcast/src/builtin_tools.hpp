#pragma once
// The two tools every registry carries: "latest_tools" lists the registry's tools as text, and
// "run_latest_tool" calls one of them by name. Both read the registry they belong to.

#include "burrowcast/tool.hpp"

namespace burrowcast {

class ToolRegistry;

// A tool that reads the registry it belongs to.
class RegistryTool : public Tool {
 public:
  explicit RegistryTool(const ToolRegistry& registry) : registry_(registry) {}

 protected:
  const ToolRegistry& registry_;
};

class LatestTools final : public RegistryTool {
 public:
  using RegistryTool::RegistryTool;
  std::string_view name() const override;
  std::string_view description() const override;
  InputSchema input_schema() const override;
  ToolCallResult call(JsonMap params) const override;
};

class RunLatestTool final : public RegistryTool {
 public:
  using RegistryTool::RegistryTool;
  std::string_view name() const override;
  std::string_view description() const override;
  InputSchema input_schema() const override;
  ToolCallResult call(JsonMap params) const override;
};

}  // namespace burrowcast
