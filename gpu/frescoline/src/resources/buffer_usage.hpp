#pragma once
// The library's buffer usages of a middleware buffer, from what it is bound as.

#include "frescoline/storage_type.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

// The device buffer's usages: the storage type's own, plus copy-destination.
imp::BufferUsage device_buffer_usage(StorageType type);

}  // namespace frescoline
