#pragma once
// The terrain lighting bake: texel_light for every grid point, in parallel on the pool, inside the
// PERFWARN interval "Terrain lighting".
//
//   std::vector<float> lights = co_await zided_uruv::bake_terrain_lights(softmap);  // width x height
//
// The slices are 16 tasks per configured processor ("VecBuilder task {i}", hint CPU, priority
// UserInitiated) on the current executor. A caller that runs on the only worker of its pool would
// wait for slices that can never start; there the bake runs on the calling thread instead, after a
// WARN record that says so.

#include <vector>

#include "futures/async.hpp"
#include "zided_uruv/softmap.hpp"

namespace zided_uruv {

inline constexpr char kTerrainLightingInterval[] = "Terrain lighting";

// One light value per grid point, row-major (texel (x, y) is element y x width + x), each in
// [0.7, 1.0]. The light map has the grid's size: 384 x 384 for the world; a grid one point wide or
// high is lit too, its rays held on that column or row. A grid side of 65536 or more is a fatal stop
// ("called `Result::unwrap()` on an `Err` value: TryFromIntError(())").
futures::Async<std::vector<float>> bake_terrain_lights(Softmap softmap);

// The same values from a plain loop on the calling thread (the baseline the benchmark measures the
// pool against, and the bake's own path where slices could not run).
std::vector<float> bake_terrain_lights_here(const Softmap& softmap);

}  // namespace zided_uruv
