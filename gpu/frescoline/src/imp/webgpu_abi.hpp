/*
 * Declares, as C++ types, the enums, flags and structs handed to the webgpu.h library, and the
 * table of its functions. Enum and flag values are the library's raw codes, and each struct keeps
 * the library's field order, widths and implicit padding, which the static_asserts near the end
 * pin by size. Descriptors are built with member defaults that match the library's undefined or
 * default values, and are extended by pointing next_in_chain at a struct that begins with a
 * ChainedStruct. The X-macro function list is written once and expands into the function-pointer
 * members of WebGpu.
 */
#pragma once
// Our declarations of the part of the webgpu.h C API that Brightmoor calls, for the Dawn build in
// libwebgpu_wrapper.so (npm bun-webgpu-linux-x64 0.1.7). No header comes with that library, so the
// types below follow its ABI exactly: field order and widths are the library's, the names are ours.
//
// ABI facts this build relies on:
// - flags are 64-bit, enums and booleans 32-bit;
// - strings are {pointer, length} views; a length of SIZE_MAX means NUL-terminated;
// - callback-info structs are passed by value, and calls that take one return a 64-bit future;
// - the queue work-done callback receives a message view like the map callback does;
// - surface present returns nothing.
//
// Xlib's macros (None, True, Status, ...) would rewrite names here: files that include this header
// must not include Xlib headers.
//
// The functions are reached through the table `WebGpu` that webgpu_library.hpp fills in at run
// time; every webgpu.h call of the program goes through it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "frescoline/gpu_handles.hpp"

namespace frescoline::imp {

// ---- objects: opaque handles, declared in frescoline/gpu_handles.hpp --------------------------

using Bool32 = uint32_t;

// ---- enums (32-bit) ---------------------------------------------------------------------------

enum class SType : uint32_t {
  // Each extension struct below presets its own tag in its chain member, so the library can read
  // s_type first and know which struct the chain pointer leads to.
  ShaderSourceWgsl = 2,
  SurfaceSourceXlibWindow = 6,
  SurfaceSourceWaylandSurface = 7,
};
// polled_callback sets AllowProcessEvents on every callback info it builds; the value crosses as a
// raw uint32 in CallbackInfo::mode, so these numbers must equal the library's own.
enum class CallbackMode : uint32_t { WaitAnyOnly = 1, AllowProcessEvents = 2, AllowSpontaneous = 3 };
// What instance_wait_any returns; wait_any_one hands it back unchanged, and fatal_failed_wait
// prints it as its number, so Error shows as 3.
enum class WaitStatus : uint32_t { Success = 1, TimedOut = 2, Error = 3 };
// Returned by the calls that fill a caller's struct: adapter_get_info, device_get_limits and
// surface_get_capabilities.
enum class ApiStatus : uint32_t { Success = 1, Error = 2 };
// Carried in RequestAdapterOptions and reported in AdapterInfo; Undefined is 0, so a
// value-initialised field leaves the backend open.
enum class BackendType : uint32_t {
  Undefined = 0,
  Null = 1,
  WebGpu = 2,
  D3d11 = 3,
  D3d12 = 4,
  Metal = 5,
  Vulkan = 6,
  OpenGl = 7,
  OpenGles = 8,
};
// Reported in AdapterInfo::adapter_type; no name has code 0, so a field left at {} holds none of
// these values until the library fills it.
enum class AdapterType : uint32_t { DiscreteGpu = 1, IntegratedGpu = 2, Cpu = 3, Unknown = 4 };
// RequestAdapterOptions leaves this at {}, which is Undefined.
enum class FeatureLevel : uint32_t { Undefined = 0, Compatibility = 1, Core = 2 };
enum class PowerPreference : uint32_t { Undefined = 0, LowPower = 1, HighPerformance = 2 };
// The one feature named here; it is passed raw to device_has_feature and through
// DeviceDescriptor::required_features, so the value has to be the library's code.
enum class FeatureName : uint32_t { ImplicitDeviceSynchronization = 327684 };
// The status enums start at 1, so a status left value-initialised (0) matches none of the names
// and cannot be mistaken for Success.
enum class RequestAdapterStatus : uint32_t { Success = 1, CallbackCancelled = 2, Unavailable = 3, Error = 4 };
enum class RequestDeviceStatus : uint32_t { Success = 1, CallbackCancelled = 2, Error = 3 };
// Delivered to a BufferMapCallback; besides the usual outcomes it has Aborted as a fourth.
enum class MapAsyncStatus : uint32_t { Success = 1, CallbackCancelled = 2, Error = 3, Aborted = 4 };
// The status a WorkDoneHandler receives through polled_callback, with its code unchanged.
enum class QueueWorkDoneStatus : uint32_t { Success = 1, CallbackCancelled = 2, Error = 3 };
// What buffer_get_map_state returns; Pending lies between a buffer_map_async call and its
// callback.
enum class BufferMapState : uint32_t { Unmapped = 1, Pending = 2, Mapped = 3 };
// Passed to the uncaptured-error callback to say what kind of error was reported.
enum class ErrorType : uint32_t { NoError = 1, Validation = 2, OutOfMemory = 3, Internal = 4, Unknown = 5 };
// Passed to a DeviceLostCallback, and given by the caller to device_force_loss as the reason to
// report.
enum class DeviceLostReason : uint32_t { Unknown = 1, Destroyed = 2, CallbackCancelled = 3, FailedCreation = 4 };
// The codes of this build (BGRA8UnormSrgb is 24 here).
enum class TextureFormat : uint32_t {
  // Only the codes in use are named; any other code the library reports, say in
  // SurfaceCapabilities::formats, still fits the uint32 and simply matches no name.
  Undefined = 0,
  Rgba8Unorm = 18,
  Rgba8UnormSrgb = 19,
  Bgra8Unorm = 23,
  Bgra8UnormSrgb = 24,
  Depth16Unorm = 39,
  Depth24Plus = 40,
  Depth32Float = 42,
  // The sRGB forms of the compressed formats; only ever compared against.
  Bc1RgbaUnormSrgb = 44,
  Bc2RgbaUnormSrgb = 46,
  Bc3RgbaUnormSrgb = 48,
  Bc7RgbaUnormSrgb = 56,
  Etc2Rgb8UnormSrgb = 58,
  Etc2Rgb8A1UnormSrgb = 60,
  Etc2Rgba8UnormSrgb = 62,
  Astc4x4UnormSrgb = 68,  // the ASTC block sizes follow in pairs (unorm, srgb) up to 12x12
  Astc12x12UnormSrgb = 94,
};
// TextureDescriptor presets D2 rather than Undefined, so a default descriptor describes a 2D
// texture.
enum class TextureDimension : uint32_t { Undefined = 0, D1 = 1, D2 = 2, D3 = 3 };
// Used by view descriptors and by texture and storage-texture binding layouts; in a view
// descriptor Undefined lets the library take the dimension from the texture.
enum class TextureViewDimension : uint32_t { Undefined = 0, D1 = 1, D2 = 2, D2Array = 3, Cube = 4, CubeArray = 5, D3 = 6 };
// Views and copy infos preset All, so both depth and stencil aspects are covered unless narrowed.
enum class TextureAspect : uint32_t { Undefined = 0, All = 1, StencilOnly = 2, DepthOnly = 3 };
// The sampler's three address modes are left at {} (Undefined) unless set.
enum class AddressMode : uint32_t { Undefined = 0, ClampToEdge = 1, Repeat = 2, MirrorRepeat = 3 };
enum class FilterMode : uint32_t { Undefined = 0, Nearest = 1, Linear = 2 };
enum class MipmapFilterMode : uint32_t { Undefined = 0, Nearest = 1, Linear = 2 };
// In a SamplerDescriptor, Undefined (the default) makes an ordinary sampler; any other function
// makes a comparison sampler, which a layout must declare as SamplerBindingType::Comparison.
enum class CompareFunction : uint32_t {
  Undefined = 0,
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8,
};
// In the binding-layout enums 0 means "this kind of binding is not used" and 1 the default type.
enum class BufferBindingType : uint32_t { NotUsed = 0, Undefined = 1, Uniform = 2, Storage = 3, ReadOnlyStorage = 4 };
// Comparison pairs with a sampler whose compare function is set; NonFiltering is for samplers used
// with unfilterable textures.
enum class SamplerBindingType : uint32_t { NotUsed = 0, Undefined = 1, Filtering = 2, NonFiltering = 3, Comparison = 4 };
// Declares what the shader samples from the bound texture; Depth is for depth-format textures.
enum class TextureSampleType : uint32_t {
  NotUsed = 0,
  Undefined = 1,
  Float = 2,
  UnfilterableFloat = 3,
  Depth = 4,
  Sint = 5,
  Uint = 6,
};
enum class StorageTextureAccess : uint32_t { NotUsed = 0, Undefined = 1, WriteOnly = 2, ReadOnly = 3, ReadWrite = 4 };
// VertexBufferLayout presets Vertex, so its attributes advance once per vertex; Instance advances
// them once per instance.
enum class VertexStepMode : uint32_t { Undefined = 0, Vertex = 1, Instance = 2 };
// Only 32-bit float formats are named, 4 bytes per component: Float32x3 takes 12 bytes of a
// vertex, which counts towards VertexBufferLayout::array_stride.
enum class VertexFormat : uint32_t { Float32 = 28, Float32x2 = 29, Float32x3 = 30, Float32x4 = 31 };
// Uint16 indices take 2 bytes each, Uint32 take 4; the same enum sets
// PrimitiveState::strip_index_format.
enum class IndexFormat : uint32_t { Undefined = 0, Uint16 = 1, Uint32 = 2 };
// PrimitiveState presets TriangleList, where every three vertices form one triangle.
enum class PrimitiveTopology : uint32_t {
  Undefined = 0,
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
};
// PrimitiveState leaves this at {} (Undefined), which leaves the winding to the library's default.
enum class FrontFace : uint32_t { Undefined = 0, Ccw = 1, Cw = 2 };
// Turning culling off needs NoCulling (1); 0 is Undefined, which leaves the choice to the library.
enum class CullMode : uint32_t { Undefined = 0, NoCulling = 1, Front = 2, Back = 3 };
// Unlike the other enums, 0 means No here and Undefined is 2; DepthStencilState presets Undefined
// explicitly, because a zeroed field would mean No.
enum class OptionalBool : uint32_t { No = 0, Yes = 1, Undefined = 2 };
// Only Keep is named; a StencilFaceState left at {} has every operation Undefined.
enum class StencilOperation : uint32_t { Undefined = 0, Keep = 1 };
// Clear fills the attachment with its clear value at the start of the pass; Load keeps what it
// held.
enum class LoadOp : uint32_t { Undefined = 0, Load = 1, Clear = 2 };
enum class StoreOp : uint32_t { Undefined = 0, Store = 1, Discard = 2 };
// Add is the only blend operation named, and BlendComponent presets it.
enum class BlendOperation : uint32_t { Undefined = 0, Add = 1 };
// The codes are not contiguous (3 and 4 have no name here), so values must come from this list,
// not be counted.
enum class BlendFactor : uint32_t { Undefined = 0, Zero = 1, One = 2, SrcAlpha = 5, OneMinusSrcAlpha = 6 };
// SurfaceConfiguration::present_mode takes one of these; SurfaceCapabilities::present_modes lists
// those the surface accepts.
enum class PresentMode : uint32_t { Undefined = 0, Fifo = 1, FifoRelaxed = 2, Immediate = 3, Mailbox = 4 };
// Auto is 0, so a SurfaceConfiguration left at {} asks for Auto.
enum class CompositeAlphaMode : uint32_t { Auto = 0, Opaque = 1, Premultiplied = 2, Unpremultiplied = 3, Inherit = 4 };
// Written into SurfaceTexture::status by surface_get_current_texture; both SuccessOptimal and
// SuccessSuboptimal deliver a texture.
enum class SurfaceTextureStatus : uint32_t {
  SuccessOptimal = 1,
  SuccessSuboptimal = 2,
  Timeout = 3,
  Outdated = 4,
  Lost = 5,
  Error = 6,
};

// ---- flags (64-bit) ---------------------------------------------------------------------------

template <class E>
struct IsWebGpuFlags : std::false_type {};

// Single-bit flags meant to be combined with the operator| below: MapRead | CopyDst is 1 | 8 = 9.
enum class BufferUsage : uint64_t {
  Empty = 0,
  MapRead = 1,
  MapWrite = 2,
  CopySrc = 4,
  CopyDst = 8,
  Index = 16,
  Vertex = 32,
  Uniform = 64,
  Storage = 128,
};
// Also used for SurfaceCapabilities::usages and SurfaceConfiguration::usage, which are 64-bit like
// the rest.
enum class TextureUsage : uint64_t {
  Empty = 0,
  CopySrc = 1,
  CopyDst = 2,
  TextureBinding = 4,
  StorageBinding = 8,
  RenderAttachment = 16,
};
// Set as BindGroupLayoutEntry::visibility; Vertex | Fragment gives 3, visible to both stages.
enum class ShaderStage : uint64_t { Empty = 0, Vertex = 1, Fragment = 2 };
// Passed to buffer_map_async to say whether the mapped range is read or written.
enum class MapMode : uint64_t { Empty = 0, Read = 1, Write = 2 };
// All is 0xF, the four low bits together; ColorTargetState presets it.
enum class ColorWriteMask : uint64_t { Empty = 0, All = 0xF };
// Only the five enums marked here get operator| and has_flag; the 32-bit enums above fail the
// requires clause, so they cannot be OR-ed by accident.
template <>
struct IsWebGpuFlags<BufferUsage> : std::true_type {};
template <>
struct IsWebGpuFlags<TextureUsage> : std::true_type {};
template <>
struct IsWebGpuFlags<ShaderStage> : std::true_type {};
template <>
struct IsWebGpuFlags<MapMode> : std::true_type {};
template <>
struct IsWebGpuFlags<ColorWriteMask> : std::true_type {};

// ORs the 64-bit values and casts back, so a result such as 9 has no enumerator name, which an
// enum with a fixed underlying type allows.
template <class E>
  requires IsWebGpuFlags<E>::value
constexpr E operator|(E a, E b) {
  return static_cast<E>(static_cast<uint64_t>(a) | static_cast<uint64_t>(b));
}
// True only when every bit of flag is in set: with set 9, CopyDst (8) gives 9 & 8 = 8, true, and
// Vertex (32) gives 0, false. A multi-bit flag needs all its bits, and Empty (0) is always
// reported present.
template <class E>
  requires IsWebGpuFlags<E>::value
constexpr bool has_flag(E set, E flag) {
  return (static_cast<uint64_t>(set) & static_cast<uint64_t>(flag)) == static_cast<uint64_t>(flag);
}

// StringView presets its length to this value, so a length has to be given for a counted string.
inline constexpr size_t kNulTerminated = SIZE_MAX;
// The four 32-bit sentinels use all ones because zero is a valid depth slice, stride or count;
// each is the preset of its field below.
inline constexpr uint32_t kDepthSliceUndefined = 0xFFFFFFFFu;
inline constexpr uint32_t kCopyStrideUndefined = 0xFFFFFFFFu;
inline constexpr uint32_t kMipLevelCountUndefined = 0xFFFFFFFFu;
inline constexpr uint32_t kArrayLayerCountUndefined = 0xFFFFFFFFu;
// BindGroupEntry presets its size to this, so a buffer binding reaches from its offset to the
// buffer's end.
inline constexpr uint64_t kWholeSize = UINT64_MAX;

// ---- strings, chains, futures -----------------------------------------------------------------

// {nullptr, kNulTerminated} is "absent".
struct StringView {
  // Two 8-byte words; a counted view such as {"main", 4} needs no terminator in data.
  const char* data = nullptr;
  size_t length = kNulTerminated;
};

struct ChainedStruct {
  // Extension structs place this as their first member, so the address of that member can be
  // stored in a descriptor's next_in_chain; next links further extensions, and null ends the
  // chain.
  const ChainedStruct* next = nullptr;
  SType s_type{};
};

struct Future {
  // Returned by every call that takes a callback info; instance_wait_any receives it back inside a
  // FutureWaitInfo.
  uint64_t id = 0;
};

struct FutureWaitInfo {
  // wait_any_one passes an array of one with completed set to 0; 8 + 4 bytes plus 4 of padding
  // make the 16 checked below.
  Future future;
  Bool32 completed = 0;
};

// ---- callbacks --------------------------------------------------------------------------------

using RequestAdapterCallback = void (*)(RequestAdapterStatus status, Adapter adapter, StringView message, void* userdata1,
                                        void* userdata2);
using RequestDeviceCallback = void (*)(RequestDeviceStatus status, Device device, StringView message, void* userdata1,
                                       void* userdata2);
using BufferMapCallback = void (*)(MapAsyncStatus status, StringView message, void* userdata1, void* userdata2);
using QueueWorkDoneCallback = void (*)(QueueWorkDoneStatus status, StringView message, void* userdata1, void* userdata2);
using DeviceLostCallback = void (*)(const Device* device, DeviceLostReason reason, StringView message, void* userdata1,
                                    void* userdata2);
using UncapturedErrorCallback = void (*)(const Device* device, ErrorType type, StringView message, void* userdata1,
                                         void* userdata2);

// Every callback-info struct with a mode has this shape.
template <class Callback>
struct CallbackInfo {
  // Layout: next (8), mode (4) plus 4 of padding, callback (8), userdata1 and userdata2 (8 each) =
  // 40, checked below for two of the aliases. polled_callback stores its heap-allocated handler in
  // userdata1 and leaves userdata2 null.
  const ChainedStruct* next_in_chain = nullptr;
  CallbackMode mode{};
  Callback callback = nullptr;
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
using RequestAdapterCallbackInfo = CallbackInfo<RequestAdapterCallback>;
using RequestDeviceCallbackInfo = CallbackInfo<RequestDeviceCallback>;
using BufferMapCallbackInfo = CallbackInfo<BufferMapCallback>;
using QueueWorkDoneCallbackInfo = CallbackInfo<QueueWorkDoneCallback>;
using DeviceLostCallbackInfo = CallbackInfo<DeviceLostCallback>;

// The uncaptured-error callback has no mode: the library calls it where the error happens.
struct UncapturedErrorCallbackInfo {
  // Without a mode the struct is four pointers, 32 bytes, so it cannot reuse the CallbackInfo
  // template.
  const ChainedStruct* next_in_chain = nullptr;
  UncapturedErrorCallback callback = nullptr;
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};

// ---- instance, adapter, device ----------------------------------------------------------------

struct InstanceCapabilities {
  // 8 + 4 + 4 of padding + 8 = 24; InstanceDescriptor embeds it by value after its own pointer,
  // giving 32.
  const ChainedStruct* next_in_chain = nullptr;
  Bool32 timed_wait_any_enable = 0;
  size_t timed_wait_any_max_count = 0;
};

struct InstanceDescriptor {
  const ChainedStruct* next_in_chain = nullptr;
  InstanceCapabilities capabilities;
};

struct RequestAdapterOptions {
  // The four 32-bit fields pack without padding between the two pointers: 8 + 16 + 8 = 32. Left at
  // {}, each enum is Undefined.
  const ChainedStruct* next_in_chain = nullptr;
  FeatureLevel feature_level{};
  PowerPreference power_preference{};
  Bool32 force_fallback_adapter = 0;
  BackendType backend_type{};
  Surface compatible_surface = nullptr;
};

struct AdapterInfo {
  // Filled by adapter_get_info; the four string views are released with adapter_info_free_members,
  // which takes the struct by value. 8 + 4 × 16 + 6 × 4 = 96.
  const ChainedStruct* next_in_chain = nullptr;
  StringView vendor;
  StringView architecture;
  StringView device;
  StringView description;
  BackendType backend_type{};
  AdapterType adapter_type{};
  uint32_t vendor_id = 0;
  uint32_t device_id = 0;
  uint32_t subgroup_min_size = 0;
  uint32_t subgroup_max_size = 0;
};

struct Limits {
  // Filled by device_get_limits and read through DeviceDescriptor::required_limits. Fourteen
  // uint32s after the pointer end at 64; the two uint64 sizes sit at 64 and 72; three uint32s
  // reach 92; 4 bytes of padding put max_buffer_size at 96; sixteen uint32s from 104 end at 168.
  const ChainedStruct* next_in_chain = nullptr;
  uint32_t max_texture_dimension_1d = 0;
  uint32_t max_texture_dimension_2d = 0;
  uint32_t max_texture_dimension_3d = 0;
  uint32_t max_texture_array_layers = 0;
  uint32_t max_bind_groups = 0;
  uint32_t max_bind_groups_plus_vertex_buffers = 0;
  uint32_t max_bindings_per_bind_group = 0;
  uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 0;
  uint32_t max_dynamic_storage_buffers_per_pipeline_layout = 0;
  uint32_t max_sampled_textures_per_shader_stage = 0;
  uint32_t max_samplers_per_shader_stage = 0;
  uint32_t max_storage_buffers_per_shader_stage = 0;
  uint32_t max_storage_textures_per_shader_stage = 0;
  uint32_t max_uniform_buffers_per_shader_stage = 0;
  // Both binding sizes have to stay 64-bit: narrowing either would shift every later field.
  uint64_t max_uniform_buffer_binding_size = 0;
  uint64_t max_storage_buffer_binding_size = 0;
  uint32_t min_uniform_buffer_offset_alignment = 0;
  uint32_t min_storage_buffer_offset_alignment = 0;
  uint32_t max_vertex_buffers = 0;
  // Preceded by 4 bytes of implicit padding; moving a uint32 field across it changes the layout.
  uint64_t max_buffer_size = 0;
  uint32_t max_vertex_attributes = 0;
  uint32_t max_vertex_buffer_array_stride = 0;
  uint32_t max_inter_stage_shader_variables = 0;
  uint32_t max_color_attachments = 0;
  uint32_t max_color_attachment_bytes_per_sample = 0;
  uint32_t max_compute_workgroup_storage_size = 0;
  uint32_t max_compute_invocations_per_workgroup = 0;
  uint32_t max_compute_workgroup_size_x = 0;
  uint32_t max_compute_workgroup_size_y = 0;
  uint32_t max_compute_workgroup_size_z = 0;
  uint32_t max_compute_workgroups_per_dimension = 0;
  uint32_t max_immediate_size = 0;
  uint32_t max_storage_buffers_in_vertex_stage = 0;
  uint32_t max_storage_textures_in_vertex_stage = 0;
  uint32_t max_storage_buffers_in_fragment_stage = 0;
  uint32_t max_storage_textures_in_fragment_stage = 0;
};

struct QueueDescriptor {
  // A pointer and a label: 8 + 16 = 24.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
};

struct DeviceDescriptor {
  // 8 + 16 label + 8 count + two 8-byte pointers + 24 queue + 40 + 32 callback infos = 144;
  // required_features holds required_feature_count codes, and both callback infos are embedded by
  // value.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  size_t required_feature_count = 0;
  const FeatureName* required_features = nullptr;
  const Limits* required_limits = nullptr;
  QueueDescriptor default_queue;
  DeviceLostCallbackInfo device_lost_callback_info;
  UncapturedErrorCallbackInfo uncaptured_error_callback_info;
};

// ---- surface ----------------------------------------------------------------------------------

struct SurfaceSourceXlibWindow {
  // Holding display as void* keeps Xlib types out of this header; window is the 64-bit XID. 16 + 8
  // + 8 = 32. SurfaceDescriptor::next_in_chain points at &chain.
  ChainedStruct chain{nullptr, SType::SurfaceSourceXlibWindow};
  void* display = nullptr;  // Xlib Display*
  uint64_t window = 0;      // Xlib Window
};

struct SurfaceSourceWaylandSurface {
  ChainedStruct chain{nullptr, SType::SurfaceSourceWaylandSurface};
  // Same 32-byte shape as the Xlib source, with two pointers after the chain.
  void* display = nullptr;  // wl_display*
  void* surface = nullptr;  // wl_surface*
};

struct SurfaceDescriptor {
  // Holds only a label; the window system is chosen by the s_type of the chained source.
  const ChainedStruct* next_in_chain = nullptr;  // one of the surface sources above
  StringView label;
};

struct SurfaceCapabilities {
  // Filled by surface_get_capabilities for one adapter; the three arrays are the library's and are
  // released with surface_capabilities_free_members. usages is 64-bit, so eight 8-byte fields make
  // 64 with no padding.
  const ChainedStruct* next_in_chain = nullptr;
  TextureUsage usages{};
  size_t format_count = 0;
  const TextureFormat* formats = nullptr;
  size_t present_mode_count = 0;
  const PresentMode* present_modes = nullptr;
  size_t alpha_mode_count = 0;
  const CompositeAlphaMode* alpha_modes = nullptr;
};

struct SurfaceConfiguration {
  // TextureUsage is 64-bit, so 4 bytes of padding follow format: 8 + 8 + 4 + 4 + 8 + 4 + 4 + 8 + 8
  // + 4 + 4 = 64.
  const ChainedStruct* next_in_chain = nullptr;
  Device device = nullptr;
  TextureFormat format{};
  TextureUsage usage{};
  uint32_t width = 0;
  uint32_t height = 0;
  size_t view_format_count = 0;
  const TextureFormat* view_formats = nullptr;
  CompositeAlphaMode alpha_mode{};
  PresentMode present_mode{};
};

struct SurfaceTexture {
  const ChainedStruct* next_in_chain = nullptr;
  // Out-parameter of surface_get_current_texture, which returns nothing, so status tells whether
  // texture can be used. 8 + 8 + 4 + 4 of padding = 24.
  Texture texture = nullptr;
  SurfaceTextureStatus status{};
};

// ---- buffers, textures, samplers --------------------------------------------------------------

struct BufferDescriptor {
  // mapped_at_creation is a Bool32 followed by 4 bytes of tail padding: 8 + 16 + 8 + 8 + 4 + 4 =
  // 48.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  BufferUsage usage{};
  uint64_t size = 0;
  Bool32 mapped_at_creation = 0;
};

struct Extent3D {
  // height and depth_or_array_layers preset to 1, so {256} is a 256 × 1 × 1 extent and {64, 64} a
  // single-layer 64 × 64 one.
  uint32_t width = 0;
  uint32_t height = 1;
  uint32_t depth_or_array_layers = 1;
};

struct Origin3D {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
};

struct TextureDescriptor {
  // The presets give a 2D texture with one mip level and one sample. Usage ends at 32; dimension
  // and size (4 + 12) reach 48; format and both counts reach 60; 4 of padding, then the count and
  // pointer of view formats end at 80.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  TextureUsage usage{};
  TextureDimension dimension = TextureDimension::D2;
  Extent3D size;
  TextureFormat format{};
  uint32_t mip_level_count = 1;
  uint32_t sample_count = 1;
  size_t view_format_count = 0;
  const TextureFormat* view_formats = nullptr;
};

struct TextureViewDescriptor {
  // With format and dimension Undefined and both counts undefined, the view covers what the
  // texture has from the base level and layer; usage Empty (0) takes the texture's usage. Eleven
  // fields plus 4 of padding before usage make 64.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  TextureFormat format{};
  TextureViewDimension dimension{};
  uint32_t base_mip_level = 0;
  uint32_t mip_level_count = kMipLevelCountUndefined;
  uint32_t base_array_layer = 0;
  uint32_t array_layer_count = kArrayLayerCountUndefined;
  TextureAspect aspect = TextureAspect::All;
  TextureUsage usage{};
};

struct SamplerDescriptor {
  // The LOD clamps preset to 0 and 32 and anisotropy to 1; the 16-bit max_anisotropy ends at 62,
  // and padding rounds the size to 64.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  AddressMode address_mode_u{};
  AddressMode address_mode_v{};
  AddressMode address_mode_w{};
  FilterMode mag_filter{};
  FilterMode min_filter{};
  MipmapFilterMode mipmap_filter{};
  float lod_min_clamp = 0.0f;
  float lod_max_clamp = 32.0f;
  CompareFunction compare{};
  uint16_t max_anisotropy = 1;
};

// ---- shaders ----------------------------------------------------------------------------------

struct ShaderSourceWgsl {
  // ShaderModuleDescriptor::next_in_chain points at &chain; code may be counted or NUL-terminated
  // like any StringView.
  ChainedStruct chain{nullptr, SType::ShaderSourceWgsl};
  StringView code;
};

struct ShaderModuleDescriptor {
  const ChainedStruct* next_in_chain = nullptr;  // a ShaderSourceWgsl
  StringView label;
};

// ---- binding ----------------------------------------------------------------------------------

struct BufferBindingLayout {
  // type presets to NotUsed (0), so an entry that leaves it alone declares no buffer;
  // min_binding_size 0 sets no minimum. 8 + 4 + 4 + 8 = 24.
  const ChainedStruct* next_in_chain = nullptr;
  BufferBindingType type{};
  Bool32 has_dynamic_offset = 0;
  uint64_t min_binding_size = 0;
};

struct SamplerBindingLayout {
  const ChainedStruct* next_in_chain = nullptr;
  SamplerBindingType type{};
};

struct TextureBindingLayout {
  const ChainedStruct* next_in_chain = nullptr;
  TextureSampleType sample_type{};
  TextureViewDimension view_dimension{};
  Bool32 multisampled = 0;
};

struct StorageTextureBindingLayout {
  const ChainedStruct* next_in_chain = nullptr;
  StorageTextureAccess access{};
  TextureFormat format{};
  TextureViewDimension view_dimension{};
};

// Exactly one of the four layouts is used; the others keep their "not used" zero.
struct BindGroupLayoutEntry {
  // binding sits at 8, visibility at 16 after padding, binding_array_size at 24 with 4 of padding
  // after it, then the four layouts of 24, 16, 24 and 24 bytes from 32 end at 120.
  // binding_array_size 0 declares one binding, not an array.
  const ChainedStruct* next_in_chain = nullptr;
  uint32_t binding = 0;
  ShaderStage visibility{};
  uint32_t binding_array_size = 0;
  BufferBindingLayout buffer;
  SamplerBindingLayout sampler;
  TextureBindingLayout texture;
  StorageTextureBindingLayout storage_texture;
};

struct BindGroupLayoutDescriptor {
  // 8 + 16 + 8 + 8 = 40.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  size_t entry_count = 0;
  const BindGroupLayoutEntry* entries = nullptr;
};

struct BindGroupEntry {
  // Sets the one resource the layout entry with the same binding number expects; a buffer binding
  // also uses offset and size. 8 + 4 + 4 of padding + five 8-byte fields = 56.
  const ChainedStruct* next_in_chain = nullptr;
  uint32_t binding = 0;
  Buffer buffer = nullptr;
  uint64_t offset = 0;
  uint64_t size = kWholeSize;
  Sampler sampler = nullptr;
  TextureView texture_view = nullptr;
};

struct BindGroupDescriptor {
  // entries holds entry_count bindings for layout. 8 + 16 + 8 + 8 + 8 = 48.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  BindGroupLayout layout = nullptr;
  size_t entry_count = 0;
  const BindGroupEntry* entries = nullptr;
};

struct PipelineLayoutDescriptor {
  // bind_group_layouts[i] becomes group i in render_pass_set_bind_group; immediate_size is
  // followed by 4 bytes of padding, giving 48.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  size_t bind_group_layout_count = 0;
  const BindGroupLayout* bind_group_layouts = nullptr;
  uint32_t immediate_size = 0;
};

// ---- render pipelines -------------------------------------------------------------------------

struct ConstantEntry {
  // Overrides a pipeline-overridable constant by its key; every value crosses as a double. 8 + 16
  // + 8 = 32.
  const ChainedStruct* next_in_chain = nullptr;
  StringView key;
  double value = 0.0;
};

struct VertexAttribute {
  // offset is 64-bit, so format and shader_location each carry 4 bytes of padding: 8 + 8 + 8 + 8 =
  // 32. Two Float32x2 attributes packed in one buffer sit at offsets 0 and 8.
  const ChainedStruct* next_in_chain = nullptr;
  VertexFormat format{};
  uint64_t offset = 0;
  uint32_t shader_location = 0;
};

struct VertexBufferLayout {
  // array_stride is the byte distance between successive vertices or instances: a Float32x3
  // position and a Float32x2 coordinate give 12 + 8 = 20. 8 + 4 + 4 + 8 + 8 + 8 = 40.
  const ChainedStruct* next_in_chain = nullptr;
  VertexStepMode step_mode = VertexStepMode::Vertex;
  uint64_t array_stride = 0;
  size_t attribute_count = 0;
  const VertexAttribute* attributes = nullptr;
};

struct VertexState {
  // module and entry_point name the shader function; seven 8-byte fields or halves of a view make
  // 64 with no padding.
  const ChainedStruct* next_in_chain = nullptr;
  ShaderModule module = nullptr;
  StringView entry_point;
  size_t constant_count = 0;
  const ConstantEntry* constants = nullptr;
  size_t buffer_count = 0;
  const VertexBufferLayout* buffers = nullptr;
};

struct PrimitiveState {
  // The presets draw a triangle list; strip_index_format matters only for strip topologies drawn
  // with indices. Five 32-bit fields after the pointer plus 4 of padding = 32.
  const ChainedStruct* next_in_chain = nullptr;
  PrimitiveTopology topology = PrimitiveTopology::TriangleList;
  IndexFormat strip_index_format{};
  FrontFace front_face{};
  CullMode cull_mode{};
  Bool32 unclipped_depth = 0;
};

struct StencilFaceState {
  // Four 32-bit fields, 16 bytes; left at {}, every field is Undefined.
  CompareFunction compare{};
  StencilOperation fail_op{};
  StencilOperation depth_fail_op{};
  StencilOperation pass_op{};
};

struct DepthStencilState {
  // RenderPipelineDescriptor holds it by pointer, null for none. The stencil masks preset to all
  // ones, covering every stencil bit. 8 + 12 + 16 + 16 + 8 + 12 = 72.
  const ChainedStruct* next_in_chain = nullptr;
  TextureFormat format{};
  OptionalBool depth_write_enabled = OptionalBool::Undefined;
  CompareFunction depth_compare{};
  StencilFaceState stencil_front;
  StencilFaceState stencil_back;
  uint32_t stencil_read_mask = 0xFFFFFFFFu;
  uint32_t stencil_write_mask = 0xFFFFFFFFu;
  int32_t depth_bias = 0;
  float depth_bias_slope_scale = 0.0f;
  float depth_bias_clamp = 0.0f;
};

struct MultisampleState {
  // count 1 means no multisampling and mask all ones enables every sample. 8 + 12 + 4 of padding =
  // 24.
  const ChainedStruct* next_in_chain = nullptr;
  uint32_t count = 1;
  uint32_t mask = 0xFFFFFFFFu;
  Bool32 alpha_to_coverage_enabled = 0;
};

struct BlendComponent {
  // The presets Add, One, Zero compute src × 1 + dst × 0 = src, a plain replace. SrcAlpha with
  // OneMinusSrcAlpha blends by alpha: with alpha 0.25 the result is 0.25 × src + 0.75 × dst.
  BlendOperation operation = BlendOperation::Add;
  BlendFactor src_factor = BlendFactor::One;
  BlendFactor dst_factor = BlendFactor::Zero;
};

struct BlendState {
  // Two 12-byte components, 24 bytes, no pointer.
  BlendComponent color;
  BlendComponent alpha;
};

struct ColorTargetState {
  // A null blend writes the fragment's color unblended, and write_mask All writes every channel. 8
  // + 4 + 4 of padding + 8 + 8 = 32.
  const ChainedStruct* next_in_chain = nullptr;
  TextureFormat format{};
  const BlendState* blend = nullptr;
  ColorWriteMask write_mask = ColorWriteMask::All;
};

struct FragmentState {
  // targets[i] describes the pass's color attachment i; the 64-byte shape matches VertexState,
  // with targets in place of buffers.
  const ChainedStruct* next_in_chain = nullptr;
  ShaderModule module = nullptr;
  StringView entry_point;
  size_t constant_count = 0;
  const ConstantEntry* constants = nullptr;
  size_t target_count = 0;
  const ColorTargetState* targets = nullptr;
};

struct RenderPipelineDescriptor {
  // vertex starts at 32 (64 bytes), primitive at 96 (32), the depth_stencil pointer at 128,
  // multisample at 136 (24) and the fragment pointer at 160, ending at 168. A null layout asks the
  // library for an automatic layout.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  PipelineLayout layout = nullptr;
  VertexState vertex;
  PrimitiveState primitive;
  const DepthStencilState* depth_stencil = nullptr;
  MultisampleState multisample;
  const FragmentState* fragment = nullptr;
};

// ---- commands ---------------------------------------------------------------------------------

struct CommandEncoderDescriptor {
  // A pointer and a label, 24 bytes.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
};

struct CommandBufferDescriptor {
  // Same two fields as the encoder descriptor, passed to command_encoder_finish.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
};

struct Color {
  // Four doubles, 32 bytes; the default is transparent black, and opaque black is {0, 0, 0, 1}.
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 0.0;
};

struct RenderPassColorAttachment {
  // view sits at 8, depth_slice with 4 of padding at 16, resolve_target at 24, the two ops at 32
  // and 36, and clear_value at 40, ending at 72. clear_value is used only when load_op is Clear.
  const ChainedStruct* next_in_chain = nullptr;
  TextureView view = nullptr;
  uint32_t depth_slice = kDepthSliceUndefined;  // must stay undefined for 2D attachments
  TextureView resolve_target = nullptr;
  LoadOp load_op{};
  StoreOp store_op{};
  Color clear_value;
};

struct RenderPassDepthStencilAttachment {
  // Eight 32-bit fields after two pointers: 16 + 32 = 48. depth_clear_value is used only when
  // depth_load_op is Clear.
  const ChainedStruct* next_in_chain = nullptr;
  TextureView view = nullptr;
  LoadOp depth_load_op{};
  StoreOp depth_store_op{};
  float depth_clear_value = 0.0f;
  Bool32 depth_read_only = 0;
  LoadOp stencil_load_op{};
  StoreOp stencil_store_op{};
  uint32_t stencil_clear_value = 0;
  Bool32 stencil_read_only = 0;
};

struct RenderPassDescriptor {
  // color_attachments holds color_attachment_count entries, and a null depth_stencil_attachment
  // means the pass has none. 8 + 16 + 5 × 8 = 64.
  const ChainedStruct* next_in_chain = nullptr;
  StringView label;
  size_t color_attachment_count = 0;
  const RenderPassColorAttachment* color_attachments = nullptr;
  const RenderPassDepthStencilAttachment* depth_stencil_attachment = nullptr;
  const void* occlusion_query_set = nullptr;  // not used
  const void* timestamp_writes = nullptr;     // not used
};

struct TexelCopyBufferLayout {
  // For a 64 × 64 Rgba8Unorm copy each row is 64 × 4 = 256 bytes and rows_per_image is 64; the
  // undefined sentinel fits copies of a single row or a single image.
  uint64_t offset = 0;
  uint32_t bytes_per_row = kCopyStrideUndefined;
  uint32_t rows_per_image = kCopyStrideUndefined;
};

struct TexelCopyBufferInfo {
  // The layout first, then the buffer: 16 + 8 = 24.
  TexelCopyBufferLayout layout;
  Buffer buffer = nullptr;
};

struct TexelCopyTextureInfo {
  // origin counts texels within mip_level. 8 + 4 + 12 + 4 + 4 of padding = 32.
  Texture texture = nullptr;
  uint32_t mip_level = 0;
  Origin3D origin;
  TextureAspect aspect = TextureAspect::All;
};

// ---- layout checks (sizes measured against the library's ABI on x86-64) -----------------------

static_assert(sizeof(StringView) == 16);
// Each size below follows from the field widths and padding above; a failing assert means a struct
// no longer matches what the library reads. ChainedStruct here: an 8-byte pointer, a 4-byte s_type
// and 4 of padding.
static_assert(sizeof(ChainedStruct) == 16);
static_assert(sizeof(FutureWaitInfo) == 16);
static_assert(sizeof(RequestAdapterCallbackInfo) == 40);
static_assert(sizeof(BufferMapCallbackInfo) == 40);
static_assert(sizeof(UncapturedErrorCallbackInfo) == 32);
static_assert(sizeof(InstanceCapabilities) == 24);
static_assert(sizeof(InstanceDescriptor) == 32);
static_assert(sizeof(RequestAdapterOptions) == 32);
static_assert(sizeof(AdapterInfo) == 96);
static_assert(sizeof(Limits) == 168);
static_assert(sizeof(QueueDescriptor) == 24);
static_assert(sizeof(DeviceDescriptor) == 144);
static_assert(sizeof(SurfaceSourceXlibWindow) == 32);
static_assert(sizeof(SurfaceSourceWaylandSurface) == 32);
static_assert(sizeof(SurfaceDescriptor) == 24);
static_assert(sizeof(SurfaceCapabilities) == 64);
static_assert(sizeof(SurfaceConfiguration) == 64);
static_assert(sizeof(SurfaceTexture) == 24);
static_assert(sizeof(BufferDescriptor) == 48);
static_assert(sizeof(Extent3D) == 12);
static_assert(sizeof(TextureDescriptor) == 80);
static_assert(sizeof(TextureViewDescriptor) == 64);
static_assert(sizeof(SamplerDescriptor) == 64);
static_assert(sizeof(ShaderSourceWgsl) == 32);
static_assert(sizeof(ShaderModuleDescriptor) == 24);
static_assert(sizeof(BindGroupLayoutEntry) == 120);
static_assert(sizeof(BindGroupLayoutDescriptor) == 40);
static_assert(sizeof(BindGroupEntry) == 56);
static_assert(sizeof(BindGroupDescriptor) == 48);
static_assert(sizeof(PipelineLayoutDescriptor) == 48);
static_assert(sizeof(ConstantEntry) == 32);
static_assert(sizeof(VertexAttribute) == 32);
static_assert(sizeof(VertexBufferLayout) == 40);
static_assert(sizeof(VertexState) == 64);
static_assert(sizeof(PrimitiveState) == 32);
static_assert(sizeof(DepthStencilState) == 72);
static_assert(sizeof(MultisampleState) == 24);
static_assert(sizeof(BlendState) == 24);
static_assert(sizeof(ColorTargetState) == 32);
static_assert(sizeof(FragmentState) == 64);
static_assert(sizeof(RenderPipelineDescriptor) == 168);
static_assert(sizeof(CommandEncoderDescriptor) == 24);
static_assert(sizeof(Color) == 32);
static_assert(sizeof(RenderPassColorAttachment) == 72);
static_assert(sizeof(RenderPassDepthStencilAttachment) == 48);
static_assert(sizeof(RenderPassDescriptor) == 64);
static_assert(sizeof(TexelCopyBufferLayout) == 16);
static_assert(sizeof(TexelCopyBufferInfo) == 24);
static_assert(sizeof(TexelCopyTextureInfo) == 32);

// ---- functions --------------------------------------------------------------------------------
//
// X(member, library symbol, return type, parameter list): one line per function we call.
#define FRESCOLINE_WEBGPU_FUNCTIONS(X)                                                                                 \
  X(create_instance, wgpuCreateInstance, Instance, (const InstanceDescriptor*))                                        \
  X(instance_request_adapter, wgpuInstanceRequestAdapter, Future,                                                      \
    (Instance, const RequestAdapterOptions*, RequestAdapterCallbackInfo))                                              \
  X(instance_wait_any, wgpuInstanceWaitAny, WaitStatus, (Instance, size_t, FutureWaitInfo*, uint64_t timeout_ns))      \
  X(instance_process_events, wgpuInstanceProcessEvents, void, (Instance))                                              \
  X(instance_create_surface, wgpuInstanceCreateSurface, Surface, (Instance, const SurfaceDescriptor*))                 \
  X(instance_add_ref, wgpuInstanceAddRef, void, (Instance))                                                            \
  X(instance_release, wgpuInstanceRelease, void, (Instance))                                                           \
                                                                                                                       \
  X(adapter_get_info, wgpuAdapterGetInfo, ApiStatus, (Adapter, AdapterInfo*))                                          \
  X(adapter_info_free_members, wgpuAdapterInfoFreeMembers, void, (AdapterInfo))                                        \
  X(adapter_request_device, wgpuAdapterRequestDevice, Future,                                                          \
    (Adapter, const DeviceDescriptor*, RequestDeviceCallbackInfo))                                                     \
  X(adapter_release, wgpuAdapterRelease, void, (Adapter))                                                              \
                                                                                                                       \
  X(device_get_queue, wgpuDeviceGetQueue, Queue, (Device))                                                             \
  X(device_get_limits, wgpuDeviceGetLimits, ApiStatus, (Device, Limits*))                                              \
  X(device_has_feature, wgpuDeviceHasFeature, Bool32, (Device, FeatureName))                                           \
  X(device_create_buffer, wgpuDeviceCreateBuffer, Buffer, (Device, const BufferDescriptor*))                           \
  X(device_create_texture, wgpuDeviceCreateTexture, Texture, (Device, const TextureDescriptor*))                       \
  X(device_create_sampler, wgpuDeviceCreateSampler, Sampler, (Device, const SamplerDescriptor*))                       \
  X(device_create_shader_module, wgpuDeviceCreateShaderModule, ShaderModule,                                           \
    (Device, const ShaderModuleDescriptor*))                                                                           \
  X(device_create_bind_group_layout, wgpuDeviceCreateBindGroupLayout, BindGroupLayout,                                 \
    (Device, const BindGroupLayoutDescriptor*))                                                                        \
  X(device_create_bind_group, wgpuDeviceCreateBindGroup, BindGroup, (Device, const BindGroupDescriptor*))              \
  X(device_create_pipeline_layout, wgpuDeviceCreatePipelineLayout, PipelineLayout,                                     \
    (Device, const PipelineLayoutDescriptor*))                                                                         \
  X(device_create_render_pipeline, wgpuDeviceCreateRenderPipeline, RenderPipeline,                                     \
    (Device, const RenderPipelineDescriptor*))                                                                         \
  X(device_create_command_encoder, wgpuDeviceCreateCommandEncoder, CommandEncoder,                                     \
    (Device, const CommandEncoderDescriptor*))                                                                         \
  X(device_force_loss, wgpuDeviceForceLoss, void, (Device, DeviceLostReason, StringView))                              \
  X(device_add_ref, wgpuDeviceAddRef, void, (Device))                                                                  \
  X(device_release, wgpuDeviceRelease, void, (Device))                                                                 \
                                                                                                                       \
  X(queue_submit, wgpuQueueSubmit, void, (Queue, size_t, const CommandBuffer*))                                        \
  X(queue_write_buffer, wgpuQueueWriteBuffer, void, (Queue, Buffer, uint64_t offset, const void*, size_t))             \
  X(queue_write_texture, wgpuQueueWriteTexture, void,                                                                  \
    (Queue, const TexelCopyTextureInfo*, const void*, size_t, const TexelCopyBufferLayout*, const Extent3D*))          \
  X(queue_on_submitted_work_done, wgpuQueueOnSubmittedWorkDone, Future, (Queue, QueueWorkDoneCallbackInfo))            \
  X(queue_release, wgpuQueueRelease, void, (Queue))                                                                    \
                                                                                                                       \
  X(buffer_map_async, wgpuBufferMapAsync, Future,                                                                      \
    (Buffer, MapMode, size_t offset, size_t size, BufferMapCallbackInfo))                                              \
  X(buffer_get_mapped_range, wgpuBufferGetMappedRange, void*, (Buffer, size_t offset, size_t size))                    \
  X(buffer_get_const_mapped_range, wgpuBufferGetConstMappedRange, const void*, (Buffer, size_t offset, size_t size))   \
  X(buffer_unmap, wgpuBufferUnmap, void, (Buffer))                                                                     \
  X(buffer_get_map_state, wgpuBufferGetMapState, BufferMapState, (Buffer))                                             \
  X(buffer_get_size, wgpuBufferGetSize, uint64_t, (Buffer))                                                            \
  X(buffer_release, wgpuBufferRelease, void, (Buffer))                                                                 \
                                                                                                                       \
  X(texture_create_view, wgpuTextureCreateView, TextureView, (Texture, const TextureViewDescriptor*))                  \
  X(texture_release, wgpuTextureRelease, void, (Texture))                                                              \
  X(texture_view_release, wgpuTextureViewRelease, void, (TextureView))                                                 \
  X(sampler_release, wgpuSamplerRelease, void, (Sampler))                                                              \
  X(shader_module_release, wgpuShaderModuleRelease, void, (ShaderModule))                                              \
  X(bind_group_layout_release, wgpuBindGroupLayoutRelease, void, (BindGroupLayout))                                    \
  X(bind_group_release, wgpuBindGroupRelease, void, (BindGroup))                                                       \
  X(pipeline_layout_release, wgpuPipelineLayoutRelease, void, (PipelineLayout))                                        \
  X(render_pipeline_release, wgpuRenderPipelineRelease, void, (RenderPipeline))                                        \
                                                                                                                       \
  X(command_encoder_begin_render_pass, wgpuCommandEncoderBeginRenderPass, RenderPassEncoder,                           \
    (CommandEncoder, const RenderPassDescriptor*))                                                                     \
  X(command_encoder_copy_buffer_to_buffer, wgpuCommandEncoderCopyBufferToBuffer, void,                                 \
    (CommandEncoder, Buffer source, uint64_t source_offset, Buffer destination, uint64_t destination_offset,           \
     uint64_t size))                                                                                                   \
  X(command_encoder_copy_buffer_to_texture, wgpuCommandEncoderCopyBufferToTexture, void,                               \
    (CommandEncoder, const TexelCopyBufferInfo*, const TexelCopyTextureInfo*, const Extent3D*))                        \
  X(command_encoder_copy_texture_to_buffer, wgpuCommandEncoderCopyTextureToBuffer, void,                               \
    (CommandEncoder, const TexelCopyTextureInfo*, const TexelCopyBufferInfo*, const Extent3D*))                        \
  X(command_encoder_finish, wgpuCommandEncoderFinish, CommandBuffer, (CommandEncoder, const CommandBufferDescriptor*)) \
  X(command_encoder_release, wgpuCommandEncoderRelease, void, (CommandEncoder))                                        \
  X(command_buffer_release, wgpuCommandBufferRelease, void, (CommandBuffer))                                           \
                                                                                                                       \
  X(render_pass_set_pipeline, wgpuRenderPassEncoderSetPipeline, void, (RenderPassEncoder, RenderPipeline))             \
  X(render_pass_set_bind_group, wgpuRenderPassEncoderSetBindGroup, void,                                               \
    (RenderPassEncoder, uint32_t group, BindGroup, size_t dynamic_offset_count, const uint32_t* dynamic_offsets))      \
  X(render_pass_set_vertex_buffer, wgpuRenderPassEncoderSetVertexBuffer, void,                                         \
    (RenderPassEncoder, uint32_t slot, Buffer, uint64_t offset, uint64_t size))                                        \
  X(render_pass_set_index_buffer, wgpuRenderPassEncoderSetIndexBuffer, void,                                           \
    (RenderPassEncoder, Buffer, IndexFormat, uint64_t offset, uint64_t size))                                          \
  X(render_pass_draw, wgpuRenderPassEncoderDraw, void,                                                                 \
    (RenderPassEncoder, uint32_t vertex_count, uint32_t instance_count, uint32_t first_vertex,                         \
     uint32_t first_instance))                                                                                         \
  X(render_pass_draw_indexed, wgpuRenderPassEncoderDrawIndexed, void,                                                  \
    (RenderPassEncoder, uint32_t index_count, uint32_t instance_count, uint32_t first_index, int32_t base_vertex,      \
     uint32_t first_instance))                                                                                         \
  X(render_pass_push_debug_group, wgpuRenderPassEncoderPushDebugGroup, void, (RenderPassEncoder, StringView))          \
  X(render_pass_pop_debug_group, wgpuRenderPassEncoderPopDebugGroup, void, (RenderPassEncoder))                        \
  X(render_pass_end, wgpuRenderPassEncoderEnd, void, (RenderPassEncoder))                                              \
  X(render_pass_release, wgpuRenderPassEncoderRelease, void, (RenderPassEncoder))                                      \
                                                                                                                       \
  X(surface_get_capabilities, wgpuSurfaceGetCapabilities, ApiStatus, (Surface, Adapter, SurfaceCapabilities*))         \
  X(surface_capabilities_free_members, wgpuSurfaceCapabilitiesFreeMembers, void, (SurfaceCapabilities))                \
  X(surface_configure, wgpuSurfaceConfigure, void, (Surface, const SurfaceConfiguration*))                             \
  X(surface_unconfigure, wgpuSurfaceUnconfigure, void, (Surface))                                                      \
  X(surface_get_current_texture, wgpuSurfaceGetCurrentTexture, void, (Surface, SurfaceTexture*))                       \
  X(surface_present, wgpuSurfacePresent, void, (Surface))                                                              \
  X(surface_release, wgpuSurfaceRelease, void, (Surface))

// The library's functions, looked up by name when the library is loaded (webgpu_library.hpp).
struct WebGpu {
// Each X line expands to a function pointer that starts null: X(buffer_get_size,
// wgpuBufferGetSize, uint64_t, (Buffer)) becomes uint64_t(*buffer_get_size)(Buffer) = nullptr;.
// The symbol column is not used here.
#define FRESCOLINE_WEBGPU_MEMBER(member, symbol, result, parameters) result(*member) parameters = nullptr;
  // One member per X line, in list order; callers name the member, never the library symbol.
  FRESCOLINE_WEBGPU_FUNCTIONS(FRESCOLINE_WEBGPU_MEMBER)
#undef FRESCOLINE_WEBGPU_MEMBER
};

}  // namespace frescoline::imp
