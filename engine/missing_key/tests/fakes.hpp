#pragma once
// Fakes for the hover picking: a target that records what was done to it, a pointer and keys the test
// sets by hand, a reporter around a real camera, and an operator that collects its printed lines.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frescoline/camera.hpp"
#include "frescoline/frame_stats.hpp"
#include "frescoline/port.hpp"
#include "missing_key/hover_target.hpp"
#include "missing_key/operator.hpp"
#include "missing_key/pointer_source.hpp"

namespace missing_key_test {

using missing_key::WorldTarget;

struct FakeTarget final : missing_key::HoverTarget {
  explicit FakeTarget(std::vector<WorldTarget> rects) : rects(std::move(rects)) {}
  std::vector<WorldTarget> world_targets() const override { return rects; }
  std::string name() const override { return "fake"; }
  bool press(uint16_t id) override {
    calls.push_back("press " + std::to_string(id));
    selected = true;
    return true;
  }
  void release(uint16_t id) override { calls.push_back("release " + std::to_string(id)); }
  void deselect() override {
    calls.push_back("deselect");
    selected = false;
  }
  bool is_selected() const override { return selected; }

  std::vector<WorldTarget> rects;
  std::vector<std::string> calls;
  bool selected = false;
};

struct FakePointer final : missing_key::PointerSource {
  bool button_down(uint8_t button) const override { return buttons.count(button) > 0; }
  std::optional<missing_key::PointerPosition> position() const override { return where; }
  std::set<uint8_t> buttons;
  std::optional<missing_key::PointerPosition> where;
};

struct FakeKeys final : missing_key::KeySource {
  bool is_down(panewright::KeyboardKey key) const override { return down.count(key) > 0; }
  std::set<panewright::KeyboardKey> down;
};

inline frescoline::PortReporter reporter_with(std::shared_ptr<frescoline::Camera> camera) {
  auto stats = frescoline::FrameStats::create();
  return frescoline::PortReporter{stats->fps().observer(), stats->gpu_ms().observer(), stats->cpu_ms().observer(),
                                  stats->min_interval_ms().observer(), stats, std::move(camera)};
}

// An operator over `camera` whose pointer is `pointer` (kept by the operator) and whose lines go to
// `lines`.
inline missing_key::Operator operator_with(std::shared_ptr<frescoline::Camera> camera, FakePointer*& pointer,
                                           std::shared_ptr<std::vector<std::string>> lines) {
  auto owned = std::make_unique<FakePointer>();
  pointer = owned.get();
  return missing_key::Operator::with_pointer(reporter_with(std::move(camera)), std::move(owned),
                                             [lines](std::string_view line) { lines->emplace_back(line); });
}

}  // namespace missing_key_test
