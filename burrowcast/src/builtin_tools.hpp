#pragma once
// The two tools every registry carries: "latest_tools" lists the registry's tools as text, and
// "run_latest_tool" calls one of them by name. Both read the registry they belong to.

#include "burrowcast/tool.hpp"

namespace burrowcast {

class ToolRegistry;

class LatestTools final : public Tool {
 public:
  explicit LatestTools(const ToolRegistry& registry) : registry_(registry) {}
  std::string_view name() const override;
  std::string_view description() const override;
  InputSchema input_schema() const override;
  ToolCallResult call(JsonMap params) const override;

 private:
  const ToolRegistry& registry_;
};

class RunLatestTool final : public Tool {
 public:
  explicit RunLatestTool(const ToolRegistry& registry) : registry_(registry) {}
  std::string_view name() const override;
  std::string_view description() const override;
  InputSchema input_schema() const override;
  ToolCallResult call(JsonMap params) const override;

 private:
  const ToolRegistry& registry_;
};

}  // namespace burrowcast
