#pragma once
// Writing every byte to a file descriptor: a short write continues with the rest, and a write that a
// signal interrupted is repeated.

#include <cstddef>
#include <span>

namespace platform {

// False when a write fails; errno then tells why.
bool write_all(int fd, std::span<const std::byte> bytes);

}  // namespace platform
