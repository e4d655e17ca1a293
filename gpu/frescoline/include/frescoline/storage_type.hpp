#pragma once
// What a GPU buffer of the middleware is bound as.

#include <cstdint>

namespace platform {
class DebugFormatter;
}

namespace frescoline {

enum class StorageType : uint8_t { Uniform = 0, Storage = 1, Vertex = 2, Index = 3 };

// Uniform and storage buffers are told apart by size: a buffer that reaches the device's largest
// uniform binding cannot be bound as a uniform, so it becomes Storage, and a smaller one Uniform.
// Vertex and Index stay as asked.
StorageType resolve_storage_type(StorageType requested, uint64_t byte_size, uint64_t max_uniform_binding_size);

// The library maps and copies buffers only in whole 4-byte words, so a GPU-side buffer is the CPU
// side's size rounded up to a multiple of 4.
uint64_t gpu_buffer_size(uint64_t byte_size);

const char* storage_type_name(StorageType type);
void debug_fmt(platform::DebugFormatter& f, StorageType type);

}  // namespace frescoline
