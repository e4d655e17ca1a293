#pragma once
// The GPU library's objects as the middleware's public face names them: opaque handles (the cells of
// gpu_objects.hpp hold them), and Owned<T>, one reference to such an object, released when the owner
// goes. Everything else of the library (its enums, descriptors and functions) stays in the API layer
// (src/imp), which defines the release and add-reference functions declared here.
//
// Objects whose reference the program needs to share (the instance and the device, held by the
// polling thread as well) can add one with `share`. Release order matters to the library in one
// place: a surface goes before its device.

#include <utility>

namespace frescoline::imp {

// Each object: its handle type, and the call that gives one reference back to the library.
#define FRESCOLINE_WEBGPU_OBJECT(Name) \
  struct Name##Opaque;                 \
  using Name = Name##Opaque*;          \
  void release_reference(Name object);
FRESCOLINE_WEBGPU_OBJECT(Instance)
FRESCOLINE_WEBGPU_OBJECT(Adapter)
FRESCOLINE_WEBGPU_OBJECT(Device)
FRESCOLINE_WEBGPU_OBJECT(Queue)
FRESCOLINE_WEBGPU_OBJECT(Surface)
FRESCOLINE_WEBGPU_OBJECT(Buffer)
FRESCOLINE_WEBGPU_OBJECT(Texture)
FRESCOLINE_WEBGPU_OBJECT(TextureView)
FRESCOLINE_WEBGPU_OBJECT(Sampler)
FRESCOLINE_WEBGPU_OBJECT(ShaderModule)
FRESCOLINE_WEBGPU_OBJECT(BindGroupLayout)
FRESCOLINE_WEBGPU_OBJECT(BindGroup)
FRESCOLINE_WEBGPU_OBJECT(PipelineLayout)
FRESCOLINE_WEBGPU_OBJECT(RenderPipeline)
FRESCOLINE_WEBGPU_OBJECT(CommandEncoder)
FRESCOLINE_WEBGPU_OBJECT(CommandBuffer)
FRESCOLINE_WEBGPU_OBJECT(RenderPassEncoder)
#undef FRESCOLINE_WEBGPU_OBJECT

// One more reference, for the objects that are shared.
void add_reference(Instance object);
void add_reference(Device object);

template <class Object>
class Owned {
 public:
  Owned() = default;
  // Takes over one reference (what the library's create and get calls return).
  explicit Owned(Object object) : object_(object) {}
  Owned(Owned&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  Object get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // A second owner of the same object.
  Owned share() const requires requires(Object object) { add_reference(object); }
  {
    if (object_ != nullptr) add_reference(object_);
    return Owned(object_);
  }

  void reset() {
    if (object_ != nullptr) release_reference(std::exchange(object_, nullptr));
  }

 private:
  Object object_ = nullptr;
};

}  // namespace frescoline::imp
