#pragma once
// What a render pass hands to a port: its label, two WGSL shaders, how to draw, what it binds.

#include <cstdint>
#include <optional>
#include <string>

#include "frescoline/bind_style.hpp"
#include "frescoline/static_buffer.hpp"

namespace frescoline {

struct ShaderSource {
  std::string wgsl;   // a single function of the stage; it is the module's entry point
  std::string label;
};

struct PassDescriptor {
  std::string label;  // the pass's pipeline, bind group layout, bind group and debug group
  ShaderSource vertex_shader;
  ShaderSource fragment_shader;
  uint32_t topology = 0;  // 0: a triangle strip; anything else: a triangle list
  // The port draws 3 x count vertices, or 3 x count indices with an index buffer.
  uint32_t count = 0;
  BindStyle bind_style;
  std::optional<StaticBuffer> index_buffer;  // 16-bit indices (StorageType::Index)
  uint8_t depth = 0;  // nonzero turns on the port's depth attachment
  uint8_t blend = 0;  // nonzero draws with alpha blending
};

}  // namespace frescoline
