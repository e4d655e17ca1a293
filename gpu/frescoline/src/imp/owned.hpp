#pragma once
// Owned<T>: one reference to a library object, released when the owner goes. Objects whose
// reference the program needs to share (the instance and the device, held by the polling thread as
// well) can add one with `share`.
//
// Release order matters to the library in one place: a surface goes before its device.

#include <utility>

#include "imp/webgpu_abi.hpp"
#include "imp/webgpu_library.hpp"

namespace frescoline::imp {

template <class Object>
struct ObjectFunctions;

#define FRESCOLINE_OBJECT_FUNCTIONS(Object, release_member)  \
  template <>                                                \
  struct ObjectFunctions<Object> {                           \
    static constexpr auto release = &WebGpu::release_member; \
  };
#define FRESCOLINE_SHARED_OBJECT_FUNCTIONS(Object, release_member, add_ref_member) \
  template <>                                                                      \
  struct ObjectFunctions<Object> {                                                 \
    static constexpr auto release = &WebGpu::release_member;                       \
    static constexpr auto add_ref = &WebGpu::add_ref_member;                       \
  };
FRESCOLINE_SHARED_OBJECT_FUNCTIONS(Instance, instance_release, instance_add_ref)
FRESCOLINE_SHARED_OBJECT_FUNCTIONS(Device, device_release, device_add_ref)
FRESCOLINE_OBJECT_FUNCTIONS(Adapter, adapter_release)
FRESCOLINE_OBJECT_FUNCTIONS(Queue, queue_release)
FRESCOLINE_OBJECT_FUNCTIONS(Surface, surface_release)
FRESCOLINE_OBJECT_FUNCTIONS(Buffer, buffer_release)
FRESCOLINE_OBJECT_FUNCTIONS(Texture, texture_release)
FRESCOLINE_OBJECT_FUNCTIONS(TextureView, texture_view_release)
FRESCOLINE_OBJECT_FUNCTIONS(Sampler, sampler_release)
FRESCOLINE_OBJECT_FUNCTIONS(ShaderModule, shader_module_release)
FRESCOLINE_OBJECT_FUNCTIONS(BindGroupLayout, bind_group_layout_release)
FRESCOLINE_OBJECT_FUNCTIONS(BindGroup, bind_group_release)
FRESCOLINE_OBJECT_FUNCTIONS(PipelineLayout, pipeline_layout_release)
FRESCOLINE_OBJECT_FUNCTIONS(RenderPipeline, render_pipeline_release)
FRESCOLINE_OBJECT_FUNCTIONS(CommandEncoder, command_encoder_release)
FRESCOLINE_OBJECT_FUNCTIONS(CommandBuffer, command_buffer_release)
FRESCOLINE_OBJECT_FUNCTIONS(RenderPassEncoder, render_pass_release)
#undef FRESCOLINE_OBJECT_FUNCTIONS
#undef FRESCOLINE_SHARED_OBJECT_FUNCTIONS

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
  Owned share() const requires requires { ObjectFunctions<Object>::add_ref; }
  {
    if (object_ != nullptr) (webgpu().*ObjectFunctions<Object>::add_ref)(object_);
    return Owned(object_);
  }

  void reset() {
    if (object_ != nullptr) (webgpu().*ObjectFunctions<Object>::release)(std::exchange(object_, nullptr));
  }

 private:
  Object object_ = nullptr;
};

}  // namespace frescoline::imp
