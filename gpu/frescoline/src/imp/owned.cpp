// The release and add-reference calls behind Owned<T> (frescoline/gpu_handles.hpp).
#include "frescoline/gpu_handles.hpp"

#include "imp/webgpu_library.hpp"

namespace frescoline::imp {

// Defines one release_reference overload per object type, each dropping one reference through the
// matching member of the library's function table. The macro is undefined after the list so it
// cannot leak into later code.
#define FRESCOLINE_RELEASE(Object, release_member) \
  void release_reference(Object object) { webgpu().release_member(object); }
FRESCOLINE_RELEASE(Instance, instance_release)
FRESCOLINE_RELEASE(Adapter, adapter_release)
FRESCOLINE_RELEASE(Device, device_release)
FRESCOLINE_RELEASE(Queue, queue_release)
FRESCOLINE_RELEASE(Surface, surface_release)
FRESCOLINE_RELEASE(Buffer, buffer_release)
FRESCOLINE_RELEASE(Texture, texture_release)
FRESCOLINE_RELEASE(TextureView, texture_view_release)
FRESCOLINE_RELEASE(Sampler, sampler_release)
FRESCOLINE_RELEASE(ShaderModule, shader_module_release)
FRESCOLINE_RELEASE(BindGroupLayout, bind_group_layout_release)
FRESCOLINE_RELEASE(BindGroup, bind_group_release)
FRESCOLINE_RELEASE(PipelineLayout, pipeline_layout_release)
FRESCOLINE_RELEASE(RenderPipeline, render_pipeline_release)
FRESCOLINE_RELEASE(CommandEncoder, command_encoder_release)
FRESCOLINE_RELEASE(CommandBuffer, command_buffer_release)
FRESCOLINE_RELEASE(RenderPassEncoder, render_pass_release)
#undef FRESCOLINE_RELEASE

void add_reference(Instance object) { webgpu().instance_add_ref(object); }
// Only Instance and Device get add_reference, matching the two types for which Owned<T>::share
// exists in owned.hpp.
void add_reference(Device object) { webgpu().device_add_ref(object); }

}  // namespace frescoline::imp
