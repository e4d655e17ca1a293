/*
 * Debug formatting for the middleware's error types. Each type writes its name and its inner value
 * through the platform's struct or tuple helpers.
 */
#include "frescoline/middleware_error.hpp"

namespace frescoline {

void CreateSurfaceError::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "CreateSurfaceError").field("inner", inner).finish();
}

void RequestDeviceError::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "RequestDeviceError").field("inner", inner).finish();
}

void BackendError::fmt(platform::DebugFormatter& f) const {
  // Any alternative of kind_ other than the surface and device errors prints as the bare word
  // NoSuchAdapter, with no fields.
  if (const auto* surface = std::get_if<CreateSurfaceError>(&kind_)) {
    platform::DebugTuple(f, "CreateSurface").field(*surface).finish();
  } else if (const auto* device = std::get_if<RequestDeviceError>(&kind_)) {
    platform::DebugTuple(f, "RequestDevice").field(*device).finish();
  } else {
    f.write("NoSuchAdapter");
  }
}

void MiddlewareError::fmt(platform::DebugFormatter& f) const {
  // Each variant but Imp wraps the backend error in the record its step uses.
  switch (variant_) {
    // error_ is wrapped in a temporary of the step's record type only for printing, so the output
    // shows that record's name around the inner error.
    case Variant::EntryPoint: platform::DebugTuple(f, "EntryPoint").field(EntryPointError{error_}).finish(); return;
    case Variant::Gpu: platform::DebugTuple(f, "Gpu").field(PickError{error_}).finish(); return;
    case Variant::Bind: platform::DebugTuple(f, "Bind").field(BindError{error_}).finish(); return;
    case Variant::Port: platform::DebugTuple(f, "Port").field(Error{error_}).finish(); return;
    case Variant::Imp: platform::DebugTuple(f, "Imp").field(error_).finish(); return;
    case Variant::View: platform::DebugTuple(f, "View").field(Error{error_}).finish(); return;
  }
}

}  // namespace frescoline
