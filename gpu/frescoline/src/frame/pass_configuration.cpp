/*
 * Decides whether a port's prepared passes can be reused by comparing the current pass
 * configuration with the one they were built from. Scalars and texts are compared by value. Bound
 * resources are compared by identity of their render sides and buffer or texture handles, so two
 * resources with equal contents still count as different. is_srgb_format sorts texture formats by
 * encoding.
 */
#include "frame/pass_configuration.hpp"

#include <cstdint>
#include <variant>

namespace frescoline {
namespace {

bool same_resource(const BoundResource::StaticBuffer& a, const BoundResource::StaticBuffer& b) {
  return a.buffer.buffer == b.buffer.buffer;
}
bool same_resource(const BoundResource::DynamicBuffer& a, const BoundResource::DynamicBuffer& b) {
  // Compares shared-pointer identity: two render sides holding the same data still differ.
  return a.render_side == b.render_side;
}
// Camera and sampler bindings carry no per-entry data, so any two of the same kind match.
bool same_resource(const BoundResource::Camera&, const BoundResource::Camera&) { return true; }
bool same_resource(const BoundResource::FrameTexture& a, const BoundResource::FrameTexture& b) {
  return a.render_side == b.render_side;
}
bool same_resource(const BoundResource::StaticTexture& a, const BoundResource::StaticTexture& b) {
  return a.texture->texture == b.texture->texture && a.with_sampler == b.with_sampler;
}
bool same_resource(const BoundResource::Sampler&, const BoundResource::Sampler&) { return true; }
// Vertex layouts compare by value, and the buffers by handle.
bool same_resource(const BoundResource::VertexBuffer& a, const BoundResource::VertexBuffer& b) {
  return a.layout == b.layout && a.buffer.buffer == b.buffer.buffer;
}
bool same_resource(const BoundResource::DynamicVertexBuffer& a, const BoundResource::DynamicVertexBuffer& b) {
  return a.layout == b.layout && a.render_side == b.render_side;
}

bool same_entry(const BindEntry& a, const BindEntry& b) {
  // The kind-index check comes first so that std::get<Kind> on b below cannot throw.
  if (a.stage != b.stage || a.resource.kind.index() != b.resource.kind.index()) return false;
  return std::visit(
      [&](const auto& kind_a) {
        using Kind = std::decay_t<decltype(kind_a)>;
        return same_resource(kind_a, std::get<Kind>(b.resource.kind));
      },
      a.resource.kind);
}

bool same_bind_style(const BindStyle& a, const BindStyle& b) {
  // With equal counts and every slot of a found in b with a matching entry, entry order does not
  // matter.
  if (a.entries().size() != b.entries().size()) return false;
  for (const auto& [slot, entry] : a.entries()) {
    const BindEntry* other = b.find(slot);
    if (other == nullptr || !same_entry(entry, *other)) return false;
  }
  return true;
}

bool same_index_buffer(const std::optional<StaticBuffer>& a, const std::optional<StaticBuffer>& b) {
  // Both empty is equal; one empty and one set is a difference.
  if (a.has_value() != b.has_value()) return false;
  return !a || a->buffer == b->buffer;
}

}  // namespace

bool same_pass(const PassDescriptor& a, const PassDescriptor& b) {
  return a.depth == b.depth && a.blend == b.blend && a.label == b.label &&
         a.vertex_shader.label == b.vertex_shader.label && a.vertex_shader.wgsl == b.vertex_shader.wgsl &&
         a.fragment_shader.label == b.fragment_shader.label && a.fragment_shader.wgsl == b.fragment_shader.wgsl &&
         same_bind_style(a.bind_style, b.bind_style) && same_index_buffer(a.index_buffer, b.index_buffer) &&
         a.topology == b.topology && a.count == b.count;
}

bool same_configuration(const PassConfiguration& a, const PassConfiguration& b) {
  if (a.depth != b.depth || a.target_format != b.target_format || a.passes.size() != b.passes.size()) return false;
  // Passes are matched by position, so the same passes in another order count as a new
  // configuration and force a rebuild.
  for (size_t i = 0; i < a.passes.size(); ++i) {
    if (!same_pass(a.passes[i], b.passes[i])) return false;
  }
  return true;
}

// Formats listed in the switch are sRGB outright; anything else falls through to the ASTC range
// test.
bool is_srgb_format(imp::TextureFormat format) {
  using F = imp::TextureFormat;
  switch (format) {
    case F::Rgba8UnormSrgb:
    case F::Bgra8UnormSrgb:
    case F::Bc1RgbaUnormSrgb:
    case F::Bc2RgbaUnormSrgb:
    case F::Bc3RgbaUnormSrgb:
    case F::Bc7RgbaUnormSrgb:
    case F::Etc2Rgb8UnormSrgb:
    case F::Etc2Rgb8A1UnormSrgb:
    case F::Etc2Rgba8UnormSrgb:
      return true;
    default:
      break;
  }
  // ASTC comes in (unorm, srgb) pairs from 4x4 to 12x12: the sRGB ones are the even codes.
  auto code = static_cast<uint32_t>(format);
  return code >= static_cast<uint32_t>(F::Astc4x4UnormSrgb) && code <= static_cast<uint32_t>(F::Astc12x12UnormSrgb) &&
         code % 2 == 0;
}

}  // namespace frescoline
