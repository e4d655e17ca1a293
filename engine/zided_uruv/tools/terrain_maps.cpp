// terrain_maps OUTPUT_DIRECTORY: bakes the world's terrain lighting and writes the two maps the GPU
// would get, so the world can be looked at without a GPU:
//   terrain_lights.png     the light per grid point as grey sRGB texels ("terrain lights")
//   terrain_colour.png     the ground colour times the light ("terrain lights 16")
// both 384 x 384, x to the right and y down. The bake runs on a pool of one worker per processor.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "futures/block_on.hpp"
#include "noise/layered_noise.hpp"
#include "platform/processor_count.hpp"
#include "pngwrite/png_writer.hpp"
#include "taskloom/executor_slots.hpp"
#include "wideloom/executor.hpp"
#include "zided_uruv/light_texel.hpp"
#include "zided_uruv/lighting_bake.hpp"
#include "zided_uruv/softmap.hpp"
#include "zided_uruv/terrain_colour.hpp"

namespace {

int write_map(const std::string& path, const std::vector<uint32_t>& texels, const zided_uruv::Softmap& grid) {
  try {
    pngwrite::write_argb32_file(path, grid.width, grid.height, texels);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terrain_maps: cannot write %s: %s\n", path.c_str(), error.what());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: terrain_maps OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];

  auto pool = wideloom::Executor::create("terrain_maps", platform::configured_processor_count().value_or(1));
  taskloom::set_thread_executor(pool.clone_box());

  const zided_uruv::Softmap grid(noise::startup_noise());
  const std::vector<float> lights = futures::block_on(zided_uruv::bake_terrain_lights(grid));

  if (write_map(directory + "/terrain_lights.png", zided_uruv::light_texels(lights), grid) != 0) return 1;
  if (write_map(directory + "/terrain_colour.png", zided_uruv::terrain_colour_map(grid, lights), grid) != 0) return 1;
  return 0;
}
