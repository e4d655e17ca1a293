/*
 * Opens the GPU on the calling thread. create_instance enables timed wait-any;
 * request_vulkan_adapter and request_device each go through request_and_wait, which blocks until
 * the library's wait-any callback has filled a RequestAnswer. A refused adapter or device comes
 * back as an error value carrying the library's message. Errors the device reports later stop the
 * program through the two callbacks that request_device installs. describe_adapter and
 * device_limits copy data out of the library.
 */
#include "imp/device_setup.hpp"

#include <string>

#include "imp/library_text.hpp"
#include "imp/wait_any.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline::imp {
namespace {

// What a machine without a usable Vulkan driver needs.
constexpr const char* kVulkanDriverAdvice =
    "install a Vulkan driver and the Vulkan loader (./scripts/setup.sh installs libvulkan1 and Mesa's lavapipe, "
    "which needs no GPU)";

// The library may let several futures wait at once; the program waits on one at a time.
constexpr size_t kTimedWaitAnyMaxCount = 64;

// Names used in the fatal report. Unknown, and any value not listed, falls out of the switch to
// "Unknown".
const char* error_type_name(ErrorType type) {
  switch (type) {
    case ErrorType::NoError: return "NoError";
    case ErrorType::Validation: return "Validation";
    case ErrorType::OutOfMemory: return "OutOfMemory";
    case ErrorType::Internal: return "Internal";
    case ErrorType::Unknown: break;
  }
  return "Unknown";
}

// Used only in the refusal message of request_vulkan_adapter. An unlisted value gives "unknown".
const char* backend_name(BackendType backend) {
  switch (backend) {
    case BackendType::Undefined: return "Undefined";
    case BackendType::Null: return "Null";
    case BackendType::WebGpu: return "WebGPU";
    case BackendType::D3d11: return "D3D11";
    case BackendType::D3d12: return "D3D12";
    case BackendType::Metal: return "Metal";
    case BackendType::Vulkan: return "Vulkan";
    case BackendType::OpenGl: return "OpenGL";
    case BackendType::OpenGles: return "OpenGLES";
  }
  return "unknown";
}

void stop_on_uncaptured_error(const Device*, ErrorType type, StringView message, void*, void*) {
  platform::fatal(std::string("GPU error (") + error_type_name(type) + "): " + std::string(our_text(message)));
}

// These three reasons end quietly because the loss is expected or already reported. Unknown, and
// any reason not listed, falls out of the switch into the fatal stop.
void stop_on_device_loss(const Device*, DeviceLostReason reason, StringView message, void*, void*) {
  switch (reason) {
    case DeviceLostReason::Destroyed:          // the program released its last reference
    case DeviceLostReason::CallbackCancelled:  // the instance went first, at the end of the process
    case DeviceLostReason::FailedCreation:     // the device request reports this itself
      return;
    case DeviceLostReason::Unknown: break;
  }
  platform::fatal("GPU device lost: " + std::string(our_text(message)));
}

// The answer of an adapter or device request.
template <class StatusEnum, class Object>
struct RequestAnswer {
  StatusEnum status;
  Owned<Object> object;
  std::string message;
};

// Starts a request with a wait-any callback through `start`, and waits for its answer here.
template <class StatusEnum, class Object, class Start>
RequestAnswer<StatusEnum, Object> request_and_wait(Instance instance, StatusEnum unanswered, Start start) {
  using Answer = RequestAnswer<StatusEnum, Object>;
  // Starts as `unanswered` with no object, so the callers' status and null checks fail unless the
  // callback overwrote the answer.
  Answer answer{unanswered, Owned<Object>(), "the request was not answered"};
  CallbackInfo<void (*)(StatusEnum, Object, StringView, void*, void*)> callback;
  callback.mode = CallbackMode::WaitAnyOnly;
  // Captures nothing, so it converts to the plain function pointer the callback info needs.
  // userdata1 carries the answer's address.
  callback.callback = [](StatusEnum status, Object object, StringView message, void* userdata1, void*) {
    auto* answer = static_cast<Answer*>(userdata1);
    answer->status = status;
    answer->object = Owned<Object>(object);
    // The message view is valid only inside the callback, so it is copied into the std::string
    // here.
    answer->message = our_text(message);
  };
  callback.userdata1 = &answer;
  // The callback writes into this frame: the wait must not end before it ran.
  if (WaitStatus status = wait_any_one(instance, start(callback)); status != WaitStatus::Success) {
    // A wait that ends any other way is a fatal stop, so no caller reads an answer the callback
    // might still write.
    fatal_failed_wait("a GPU request", status);
  }
  return answer;
}

}  // namespace

Owned<Instance> create_instance() {
  InstanceDescriptor descriptor;
  // Enables waits with a time limit, which poll_device relies on when it waits in slices of
  // kPollWaitSlice.
  descriptor.capabilities.timed_wait_any_enable = 1;
  descriptor.capabilities.timed_wait_any_max_count = kTimedWaitAnyMaxCount;
  Instance instance = webgpu().create_instance(&descriptor);
  if (instance == nullptr) platform::fatal("the GPU library could not create an instance");
  return Owned<Instance>(instance);
}

platform::Result<Owned<Adapter>, AdapterRequestError> request_vulkan_adapter(Instance instance,
                                                                             Surface compatible_surface) {
  RequestAdapterOptions options;
  options.feature_level = FeatureLevel::Core;
  options.power_preference = PowerPreference::Undefined;
  options.backend_type = BackendType::Vulkan;
  options.compatible_surface = compatible_surface;
  auto answer = request_and_wait<RequestAdapterStatus, Adapter>(
      instance, RequestAdapterStatus::Error, [&](const RequestAdapterCallbackInfo& callback) {
        return webgpu().instance_request_adapter(instance, &options, callback);
      });

  // Both checks are needed: a Success answer without an object is also treated as a refusal.
  if (answer.status != RequestAdapterStatus::Success || !answer.object) {
    return platform::Err(
        AdapterRequestError{answer.status, "no Vulkan adapter: " + answer.message + "; " + kVulkanDriverAdvice});
  }
  // The library may answer with an adapter of another backend. Such an adapter is refused with
  // status Unavailable and named by backend_name, so only a Vulkan adapter is ever returned.
  BackendType backend = describe_adapter(answer.object.get()).backend;
  if (backend != BackendType::Vulkan) {
    return platform::Err(AdapterRequestError{RequestAdapterStatus::Unavailable,
                                             std::string("no Vulkan adapter: the library offered its ") +
                                                 backend_name(backend) + " adapter, which is refused; " +
                                                 kVulkanDriverAdvice});
  }
  return std::move(answer.object);
}

AdapterDescription describe_adapter(Adapter adapter) {
  const WebGpu& api = webgpu();
  AdapterInfo info;
  if (api.adapter_get_info(adapter, &info) != ApiStatus::Success)
    platform::fatal("the GPU adapter gave no information");
  AdapterDescription description{info.backend_type,
                                 info.adapter_type,
                                 std::string(our_text(info.vendor)),
                                 std::string(our_text(info.architecture)),
                                 std::string(our_text(info.device)),
                                 std::string(our_text(info.description))};
  // Runs only after the strings were copied into std::string, because the our_text views point
  // into the members this call releases.
  api.adapter_info_free_members(info);
  return description;
}

platform::Result<Owned<Device>, DeviceRequestError> request_device(Instance instance, Adapter adapter,
                                                                   const DeviceRequest& request) {
  static constexpr FeatureName kRequiredFeatures[] = {FeatureName::ImplicitDeviceSynchronization};
  DeviceDescriptor descriptor;
  descriptor.label = library_text(request.label);
  descriptor.required_feature_count = std::size(kRequiredFeatures);
  descriptor.required_features = kRequiredFeatures;
  descriptor.required_limits = request.required_limits;
  // AllowSpontaneous lets the loss callback fire at any time on any thread, not only while events
  // are being processed.
  descriptor.device_lost_callback_info.mode = CallbackMode::AllowSpontaneous;
  descriptor.device_lost_callback_info.callback = stop_on_device_loss;
  descriptor.uncaptured_error_callback_info.callback = stop_on_uncaptured_error;
  auto answer = request_and_wait<RequestDeviceStatus, Device>(
      instance, RequestDeviceStatus::Error, [&](const RequestDeviceCallbackInfo& callback) {
        return webgpu().adapter_request_device(adapter, &descriptor, callback);
      });

  if (answer.status != RequestDeviceStatus::Success || !answer.object) {
    // The library's message is passed on as it is, without the driver advice that adapter errors
    // carry.
    return platform::Err(DeviceRequestError{answer.status, answer.message});
  }
  return std::move(answer.object);
}

Limits device_limits(Device device) {
  Limits limits;
  if (webgpu().device_get_limits(device, &limits) != ApiStatus::Success)
    platform::fatal("the GPU device gave no limits");
  return limits;
}

}  // namespace frescoline::imp
