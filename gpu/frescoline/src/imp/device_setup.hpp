#pragma once
// Opening the GPU: the instance, a Vulkan adapter and a device on it. The requests wait on the
// calling thread.

#include <string>
#include <string_view>

#include "frescoline/gpu_handles.hpp"
#include "imp/webgpu_abi.hpp"
#include "platform/result.hpp"

namespace frescoline::imp {

// An instance with timed waits enabled: the polling thread waits with a time limit.
Owned<Instance> create_instance();

struct AdapterRequestError {
  RequestAdapterStatus status;
  std::string message;
};

// Asks for a Vulkan adapter (compatible with the surface, when one is given). The library's Null
// adapter, which draws nothing, is refused like a missing one.
platform::Result<Owned<Adapter>, AdapterRequestError> request_vulkan_adapter(Instance instance,
                                                                             Surface compatible_surface = nullptr);

struct AdapterDescription {
  BackendType backend = BackendType::Undefined;
  AdapterType type = AdapterType::Unknown;
  std::string vendor;
  std::string architecture;
  std::string device;
  std::string description;
};

AdapterDescription describe_adapter(Adapter adapter);

struct DeviceRequest {
  std::string_view label;
  const Limits* required_limits = nullptr;  // none: the library's defaults
};

struct DeviceRequestError {
  RequestDeviceStatus status;
  std::string message;
};

// A device with ImplicitDeviceSynchronization (several threads call it: the polling thread and the
// GPU tasks). Errors the library reports on the device are fatal stops with the library's report:
// an uncaptured error (an invalid WGSL text, an invalid descriptor), and a loss of the device other
// than its own release.
platform::Result<Owned<Device>, DeviceRequestError> request_device(Instance instance, Adapter adapter,
                                                                   const DeviceRequest& request);

// A copy of the device's limits.
Limits device_limits(Device device);

}  // namespace frescoline::imp
