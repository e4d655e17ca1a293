#pragma once
// A GPU buffer created once with its contents ("{label}_static_with_data") and never written again:
// no CPU side, no tracker, no dirty flag.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frescoline/bound_device.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/storage_type.hpp"
#include "futures/async.hpp"

namespace frescoline {

inline constexpr const char* kStaticBufferTaskLabel = "create static buffer with data";
inline constexpr const char* kStaticWithDataSuffix = "_static_with_data";

struct StaticBuffer {
  BufferCell buffer;
  StorageType storage_type = StorageType::Uniform;

  // The storage type is resolved against the device's largest uniform binding (in the GPU task
  // "create static buffer with data"); the buffer is the bytes rounded up to whole words, the padding
  // zero. No bytes at all is a fatal stop of the layer ("cannot map an empty range").
  static futures::Async<StaticBuffer> create_with_bytes(BoundDevice bound_device, StorageType requested,
                                                        std::string debug_label, std::vector<std::byte> bytes);

  // `count` elements from the initializer; more bytes than size_t counts stop before any is made
  // (element_byte_size).
  template <class T>
  static futures::Async<StaticBuffer> create(BoundDevice bound_device, size_t count, StorageType requested,
                                             std::string debug_label, std::function<T(size_t)> initializer) {
    return create_with_bytes(std::move(bound_device), requested, std::move(debug_label),
                             element_bytes<T>(count, initializer));
  }

  void fmt(platform::DebugFormatter& f) const;
};

}  // namespace frescoline
