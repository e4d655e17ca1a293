#pragma once
// A BindStyle says which resource sits at which binding number of a pass (bind group 0), and which
// shader stage reads it. The port derives from it the bind group layout and bind group, the vertex
// buffers of the draw, the guards and uploads of every frame and the dirty flags it waits on.
//
// Dynamic bindings (dynamic buffers, dynamic vertex buffers, frame textures, the camera) have a
// DirtySender and take a GPU guard every frame; the others are static.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/frame_texture.hpp"
#include "frescoline/static_buffer.hpp"
#include "frescoline/static_texture.hpp"
#include "frescoline/vertex_layout.hpp"

namespace frescoline {

// The binding number in bind group 0 (and, for a vertex buffer, its vertex buffer slot).
struct BindSlot {
  uint32_t pass_index = 0;
  friend bool operator==(const BindSlot&, const BindSlot&) = default;
  void fmt(platform::DebugFormatter& f) const;
};

// Which shader reads a binding; it becomes the binding's visibility.
enum class BindStage : uint8_t { Fragment = 0, Vertex = 1 };

struct BoundResource {
  struct StaticBuffer {
    frescoline::StaticBuffer buffer;
  };
  struct DynamicBuffer {
    std::shared_ptr<RenderSide> render_side;
    size_t element_size;
    size_t byte_size;
  };
  // The port's "Camera" uniform buffer of 64 bytes.
  struct Camera {};
  struct FrameTexture {
    std::shared_ptr<TextureRenderSide> render_side;
  };
  struct StaticTexture {
    std::shared_ptr<const frescoline::StaticTexture> texture;
    bool with_sampler;  // a bound sampler makes the binding filterable
  };
  // The port's shared sampler.
  struct Sampler {};
  struct VertexBuffer {
    VertexLayout layout;
    frescoline::StaticBuffer buffer;
  };
  struct DynamicVertexBuffer {
    VertexLayout layout;
    std::shared_ptr<RenderSide> render_side;
    size_t stride;
    size_t byte_size;
  };

  using Kind = std::variant<StaticBuffer, DynamicBuffer, Camera, FrameTexture, StaticTexture, Sampler, VertexBuffer,
                            DynamicVertexBuffer>;
  Kind kind;

  // Has a DirtySender and takes a GPU guard every frame.
  bool is_dynamic() const;
};

struct BindEntry {
  BoundResource resource;
  BindStage stage;
};

struct BindSlotHash {
  size_t operator()(const BindSlot& slot) const { return std::hash<uint32_t>()(slot.pass_index); }
};

// Every binding operation stops fatally when its slot is taken ("Already bound to slot " and the slot).
class BindStyle {
 public:
  using Entries = std::unordered_map<BindSlot, BindEntry, BindSlotHash>;

  void bind_static_buffer(BindSlot slot, BindStage stage, StaticBuffer buffer);
  template <class T>
  void bind_dynamic_buffer(BindSlot slot, BindStage stage, const DynamicBuffer<T>& buffer) {
    bind(slot, stage, BoundResource::DynamicBuffer{buffer.render_side(), sizeof(T), buffer.byte_size()});
  }
  void bind_camera_matrix(BindSlot slot, BindStage stage);
  void bind_frame_texture(BindSlot slot, BindStage stage, const FrameTexture& texture);
  // The texture first, then (when asked) the sampler with the same stage.
  void bind_static_texture(BindSlot texture_slot, BindStage stage, std::shared_ptr<const StaticTexture> texture,
                           std::optional<BindSlot> sampler_slot);
  // Vertex buffers sit at slot 0, read by the vertex stage.
  void bind_static_vertex_buffer(VertexLayout layout, StaticBuffer buffer);
  template <class T>
  void bind_dynamic_vertex_buffer(VertexLayout layout, const DynamicBuffer<T>& buffer) {
    bind(BindSlot{0}, BindStage::Vertex,
         BoundResource::DynamicVertexBuffer{std::move(layout), buffer.render_side(), sizeof(T), buffer.byte_size()});
  }

  const Entries& entries() const { return entries_; }
  const BindEntry* find(BindSlot slot) const;

 private:
  template <class Kind>
  void bind(BindSlot slot, BindStage stage, Kind resource) {
    insert(slot, BindEntry{BoundResource{std::move(resource)}, stage});
  }
  void insert(BindSlot slot, BindEntry entry);

  Entries entries_;
};

}  // namespace frescoline
