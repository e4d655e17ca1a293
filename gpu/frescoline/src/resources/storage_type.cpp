/*
 * Decides which storage type a buffer really gets, and maps each type to its device buffer usage
 * flags, its padded byte size and its debug name.
 */
#include "frescoline/storage_type.hpp"

#include "platform/debug_format.hpp"
#include "resources/buffer_usage.hpp"

namespace frescoline {

StorageType resolve_storage_type(StorageType requested, uint64_t byte_size, uint64_t max_uniform_binding_size) {
  // Vertex and Index pass through unchanged. Uniform and Storage are chosen by size alone, so a
  // requested Storage can come back as Uniform: 256 bytes against a limit of 65536 give Uniform,
  // while a size equal to the limit gives Storage.
  if (requested != StorageType::Uniform && requested != StorageType::Storage) return requested;
  return byte_size >= max_uniform_binding_size ? StorageType::Storage : StorageType::Uniform;
}

imp::BufferUsage device_buffer_usage(StorageType type) {
  switch (type) {
    // Every type adds CopyDst, so initial contents can be copied into the buffer after it is
    // created.
    case StorageType::Uniform: return imp::BufferUsage::Uniform | imp::BufferUsage::CopyDst;
    case StorageType::Storage: return imp::BufferUsage::Storage | imp::BufferUsage::CopyDst;
    case StorageType::Vertex: return imp::BufferUsage::Vertex | imp::BufferUsage::CopyDst;
    case StorageType::Index: return imp::BufferUsage::Index | imp::BufferUsage::CopyDst;
  }
  // Reached only for a value outside the four enumerators; such a buffer gets no binding usage.
  return imp::BufferUsage::CopyDst;
}

// Rounds up to a multiple of 4 by adding 3 and clearing the low two bits: 0 gives 0, 5 gives 8, 8
// gives 8.
uint64_t gpu_buffer_size(uint64_t byte_size) { return (byte_size + 3) & ~uint64_t{3}; }

const char* storage_type_name(StorageType type) {
  switch (type) {
    case StorageType::Uniform: return "Uniform";
    case StorageType::Storage: return "Storage";
    case StorageType::Vertex: return "Vertex";
    case StorageType::Index: return "Index";
  }
  return "?";
}

void debug_fmt(platform::DebugFormatter& f, StorageType type) { f.write(storage_type_name(type)); }

}  // namespace frescoline
