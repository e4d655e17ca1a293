/*
 * Tests device setup on the test GPU: a Vulkan adapter, implicit device synchronization and limits
 * read in the engine's own Limits layout. Death tests check that hiding the Vulkan drivers gives
 * an adapter error with a reason, that invalid WGSL stops with the library's validation report,
 * and that a device lost outside its release is fatal.
 */
#include "imp/device_setup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_gpu.hpp"

namespace frescoline::imp {
namespace {

using testing::TestGpu;

TEST(DeviceSetupTest, OpensADeviceOnAVulkanAdapter) {
  TestGpu gpu;
  AdapterDescription adapter = describe_adapter(gpu.adapter.get());
  // The adapter description is printed only on failure, to show which adapter was picked.
  EXPECT_EQ(adapter.backend, BackendType::Vulkan) << adapter.description;
  EXPECT_TRUE(webgpu().device_has_feature(gpu.device.get(), FeatureName::ImplicitDeviceSynchronization));
  // The limits arrive in our layout: a field near the end is as plausible as one at the start.
  Limits limits = device_limits(gpu.device.get());
  // Minimums that any usable adapter meets, so a limit read from the wrong offset would most
  // likely fail one of them.
  EXPECT_GE(limits.max_texture_dimension_2d, 4096u);
  EXPECT_GE(limits.max_buffer_size, 256u * 1024 * 1024);
  EXPECT_GE(limits.max_color_attachments, 4u);
}

TEST(DeviceSetupDeathTest, WithoutAVulkanDriverTheAdapterRequestFailsWithAReason) {
  // EXPECT_EXIT runs the block in a child process, so the driver variables pointing at a missing
  // file hide the drivers only there. The child exits with 1 if an adapter was found, otherwise it
  // prints the error and exits with 0, and the pattern is matched against its stderr.
  EXPECT_EXIT(
      {
        ::setenv("VK_DRIVER_FILES", "/nonexistent/vulkan_icd.json", 1);
        ::setenv("VK_ICD_FILENAMES", "/nonexistent/vulkan_icd.json", 1);
        Owned<Instance> instance = create_instance();
        auto adapter = request_vulkan_adapter(instance.get());
        if (adapter) std::exit(1);
        std::fprintf(stderr, "%s\n", adapter.error().message.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "no Vulkan adapter: .*; install a Vulkan driver and the Vulkan loader "
                                    "\\(./scripts/setup.sh installs libvulkan1 and Mesa's lavapipe");
}

TEST(DeviceSetupDeathTest, InvalidWgslStopsWithTheLibrarysReport) {
  // The unbalanced parenthesis fails WGSL parsing, and the error handler stops the process. The
  // pattern (.|\n)* spans the lines between the parse error and the shader's label.
  EXPECT_DEATH(
      {
        TestGpu gpu;
        ShaderSourceWgsl source;
        source.code = library_text("fn main( {");
        ShaderModuleDescriptor descriptor;
        descriptor.next_in_chain = &source.chain;
        descriptor.label = library_text("broken shader");
        Owned<ShaderModule> module(webgpu().device_create_shader_module(gpu.device.get(), &descriptor));
      },
      "GPU error \\(Validation\\): Error while parsing WGSL(.|\n)*broken shader");
}

// device_force_loss loses the device while TestGpu still holds it, which the loss handler treats
// as fatal.
TEST(DeviceSetupDeathTest, ALossOfTheDeviceOutsideItsReleaseIsFatal) {
  EXPECT_DEATH(
      {
        TestGpu gpu;
        webgpu().device_force_loss(gpu.device.get(), DeviceLostReason::Unknown, library_text("the driver went away"));
      },
      "GPU device lost: the driver went away");
}

}  // namespace
}  // namespace frescoline::imp
