#pragma once
// The host's window object: the shell's handle on one native window.

#include "host_object.hpp"
#include "native_window.hpp"

struct PanewrightHostWindow final : panewright_host::HostObject {
  explicit PanewrightHostWindow(panewright_host::SharedNativeWindow native) : native(std::move(native)) {}
  // Closes (hides) the native window on the first thread; it lives on while a surface of it does.
  ~PanewrightHostWindow() override;

  const panewright_host::SharedNativeWindow native;
};
