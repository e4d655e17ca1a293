#pragma once
// The GPU middleware's error values. Only a failed surface creation is returned as a value
// (MiddlewareError::View); every other failure of opening the GPU is a fatal stop. The remaining
// variants belong to the error model and to its debug text.

#include <string>
#include <utility>
#include <variant>

#include "platform/debug_format.hpp"

namespace frescoline {

// The library's report of a surface it could not create.
struct CreateSurfaceError {
  std::string inner;
  void fmt(platform::DebugFormatter& f) const;
};

// The library's report of a refused device request.
struct RequestDeviceError {
  std::string inner;
  void fmt(platform::DebugFormatter& f) const;
};

class BackendError {
 public:
  struct NoSuchAdapter {};

  static BackendError create_surface(CreateSurfaceError error) { return BackendError(std::move(error)); }
  static BackendError no_such_adapter() { return BackendError(NoSuchAdapter{}); }
  static BackendError request_device(RequestDeviceError error) { return BackendError(std::move(error)); }

  const std::variant<CreateSurfaceError, NoSuchAdapter, RequestDeviceError>& kind() const { return kind_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  explicit BackendError(std::variant<CreateSurfaceError, NoSuchAdapter, RequestDeviceError> kind)
      : kind_(std::move(kind)) {}
  std::variant<CreateSurfaceError, NoSuchAdapter, RequestDeviceError> kind_;
};

namespace detail {
// A one-field tuple record around a BackendError, printed as `Name(backend error)`.
template <class Tag>
struct BackendErrorWrapper {
  BackendError error;
  void fmt(platform::DebugFormatter& f) const { platform::DebugTuple(f, Tag::kName).field(error).finish(); }
};
struct EntryPointErrorTag { static constexpr const char* kName = "EntryPointError"; };
struct PickErrorTag { static constexpr const char* kName = "PickError"; };
struct BindErrorTag { static constexpr const char* kName = "BindError"; };
struct ErrorTag { static constexpr const char* kName = "Error"; };
}  // namespace detail

using EntryPointError = detail::BackendErrorWrapper<detail::EntryPointErrorTag>;
using PickError = detail::BackendErrorWrapper<detail::PickErrorTag>;
using BindError = detail::BackendErrorWrapper<detail::BindErrorTag>;
// The error of view and port operations.
using Error = detail::BackendErrorWrapper<detail::ErrorTag>;

class MiddlewareError {
 public:
  enum class Variant { EntryPoint, Gpu, Bind, Port, Imp, View };

  static MiddlewareError entry_point(EntryPointError e) { return MiddlewareError(Variant::EntryPoint, std::move(e.error)); }
  static MiddlewareError gpu(PickError e) { return MiddlewareError(Variant::Gpu, std::move(e.error)); }
  static MiddlewareError bind(BindError e) { return MiddlewareError(Variant::Bind, std::move(e.error)); }
  static MiddlewareError port(Error e) { return MiddlewareError(Variant::Port, std::move(e.error)); }
  static MiddlewareError imp(BackendError e) { return MiddlewareError(Variant::Imp, std::move(e)); }
  static MiddlewareError view(Error e) { return MiddlewareError(Variant::View, std::move(e.error)); }

  Variant variant() const { return variant_; }
  // The BackendError inside, whatever wrapper held it.
  const BackendError& backend_error() const { return error_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  MiddlewareError(Variant variant, BackendError error) : variant_(variant), error_(std::move(error)) {}
  Variant variant_;
  BackendError error_;
};

}  // namespace frescoline
