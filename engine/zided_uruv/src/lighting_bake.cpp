#include "zided_uruv/lighting_bake.hpp"

#include <cstdint>
#include <memory>
#include <utility>

#include "ledgerline/log.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"
#include "splitmill/vec_builder.hpp"
#include "taskloom/priority.hpp"
#include "taskloom/task_locals.hpp"
#include "wideloom/executor.hpp"
#include "zided_uruv/texel_light.hpp"

namespace zided_uruv {

namespace {

constexpr size_t kSlicesPerProcessor = 16;

// Texel coordinates are 16-bit.
void check_grid_fits_texels(const Softmap& softmap) {
  if (softmap.width > UINT16_MAX || softmap.height > UINT16_MAX) platform::fatal_error_value("TryFromIntError(())");
}

float light_of_element(const Softmap& softmap, size_t i) {
  return texel_light(softmap, static_cast<uint16_t>(i % softmap.width), static_cast<uint16_t>(i / softmap.width));
}

// True when this thread is polling a task of a pool with one worker: that worker is this thread, so
// slices sent to the pool would wait behind the caller for ever.
bool polled_by_sole_pool_worker() {
  std::unique_ptr<taskloom::TaskloomExecutor> executor = taskloom::task_local::executor();
  const auto* pool = dynamic_cast<const wideloom::Executor*>(executor.get());
  return pool != nullptr && pool->requested_threads() < 2;
}

// The slices, spawned on the current executor, each with a share of one copy of the grid.
splitmill::VecBuilder<float> spawn_slices(Softmap softmap) {
  const size_t texels = softmap.data.size();
  auto grid = std::make_shared<const Softmap>(std::move(softmap));
  return splitmill::build_vec<float>(texels, splitmill::SliceStrategy::PerCore, kSlicesPerProcessor,
                                     taskloom::Priority::UserInitiated,
                                     [grid](size_t i) { return light_of_element(*grid, i); });
}

}  // namespace

std::vector<float> bake_terrain_lights_here(const Softmap& softmap) {
  check_grid_fits_texels(softmap);
  std::vector<float> lights(size_t{softmap.width} * softmap.height);
  for (size_t i = 0; i < lights.size(); ++i) lights[i] = light_of_element(softmap, i);
  return lights;
}

futures::Async<std::vector<float>> bake_terrain_lights(Softmap softmap) {
  auto interval = ledgerline::PerfwarnInterval::begin(kTerrainLightingInterval);
  check_grid_fits_texels(softmap);
  std::vector<float> lights;
  if (polled_by_sole_pool_worker()) {
    ledgerline::warn("Terrain lighting runs on the calling thread: its pool has one worker, and that worker is the caller");
    lights = bake_terrain_lights_here(softmap);
  } else {
    // Built outside the co_await expression: g++ 12 may destroy temporaries of such an expression
    // twice when it suspends.
    splitmill::VecBuilder<float> slices = spawn_slices(std::move(softmap));
    lights = co_await slices;
  }
  std::move(interval).end();
  co_return lights;
}

}  // namespace zided_uruv
