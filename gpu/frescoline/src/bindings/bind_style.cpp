/*
 * Keeps one entry per bind slot of a style. Each bind_* helper wraps its resource in one
 * BoundResource alternative and hands it to bind together with the slot and stage, and find looks
 * a slot up again afterwards. insert keeps the first entry of a slot and stops the program on a
 * second, so every slot a style names must be distinct.
 */
#include "frescoline/bind_style.hpp"

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace frescoline {

void BindSlot::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "BindSlot").field("pass_index", pass_index).finish();
}

// True only for the dynamic buffer, camera, frame texture and dynamic vertex buffer alternatives;
// a static buffer, static texture, sampler or static vertex buffer answers false.
bool BoundResource::is_dynamic() const {
  return std::holds_alternative<DynamicBuffer>(kind) || std::holds_alternative<Camera>(kind) ||
         std::holds_alternative<FrameTexture>(kind) || std::holds_alternative<DynamicVertexBuffer>(kind);
}

void BindStyle::insert(BindSlot slot, BindEntry entry) {
  // try_emplace leaves an existing entry untouched and reports false, so the duplicate stops the
  // program before anything is replaced.
  if (!entries_.try_emplace(slot, std::move(entry)).second) {
    platform::fatal("Already bound to slot " + platform::debug_string(slot));
  }
}

void BindStyle::bind_static_buffer(BindSlot slot, BindStage stage, StaticBuffer buffer) {
  bind(slot, stage, BoundResource::StaticBuffer{std::move(buffer)});
}

void BindStyle::bind_camera_matrix(BindSlot slot, BindStage stage) { bind(slot, stage, BoundResource::Camera{}); }

void BindStyle::bind_frame_texture(BindSlot slot, BindStage stage, const FrameTexture& texture) {
  // Only the texture's render side is kept in the entry, not the FrameTexture itself.
  bind(slot, stage, BoundResource::FrameTexture{texture.render_side()});
}

void BindStyle::bind_static_texture(BindSlot texture_slot, BindStage stage,
                                    std::shared_ptr<const StaticTexture> texture,
                                    std::optional<BindSlot> sampler_slot) {
  // The texture entry records whether a sampler slot was given. The sampler then takes its own
  // slot in the same stage, so both slots must be free.
  bind(texture_slot, stage, BoundResource::StaticTexture{std::move(texture), sampler_slot.has_value()});
  if (sampler_slot) bind(*sampler_slot, stage, BoundResource::Sampler{});
}

void BindStyle::bind_static_vertex_buffer(VertexLayout layout, StaticBuffer buffer) {
  // A vertex buffer always goes to slot 0 of the vertex stage, so every call names the same slot.
  bind(BindSlot{0}, BindStage::Vertex, BoundResource::VertexBuffer{std::move(layout), std::move(buffer)});
}

const BindEntry* BindStyle::find(BindSlot slot) const {
  auto found = entries_.find(slot);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace frescoline
