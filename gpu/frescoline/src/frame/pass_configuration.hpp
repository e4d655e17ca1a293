#pragma once
// What a port's prepared passes are built from: its passes in the order added, the texture format it
// renders to and whether any pass uses the depth attachment. A frame compares the current
// configuration with the one its prepared passes were built for and rebuilds them all on any
// difference.

#include <vector>

#include "frescoline/pass_descriptor.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

struct PassConfiguration {
  std::vector<PassDescriptor> passes;
  imp::TextureFormat target_format = imp::TextureFormat::Bgra8UnormSrgb;
  bool depth = false;
};

// Equal texts, draw fields and flag bytes; bindings at the same slots with the same stage, kind and
// resource (the same render side, buffer or texture cell: identity, not contents), equal vertex
// layouts, the same with-sampler marks; the same index buffer cell or none on both sides.
bool same_pass(const PassDescriptor& a, const PassDescriptor& b);
bool same_configuration(const PassConfiguration& a, const PassConfiguration& b);

// The sRGB-encoded formats (8-bit RGBA and BGRA, and the BC, ETC2 and ASTC sRGB variants).
bool is_srgb_format(imp::TextureFormat format);

}  // namespace frescoline
