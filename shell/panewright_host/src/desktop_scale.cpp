#include "panewright_host/desktop_scale.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace panewright_host {
namespace {

// The resolution at which toolkits draw at scale 1.
constexpr double kUnscaledDpi = 96.0;

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value of the last line that sets `name`; none when no line does.
std::optional<std::string_view> resource_value(std::string_view resources, std::string_view name) {
  std::optional<std::string_view> value;
  while (!resources.empty()) {
    const size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && trimmed(line.substr(0, colon)) == name) {
      value = trimmed(line.substr(colon + 1));
    }
  }
  return value;
}

}  // namespace

double scale_from_resources(std::string_view resources) {
  const std::optional<std::string_view> text = resource_value(resources, "Xft.dpi");
  if (!text) return 1.0;
  double dpi = 0.0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), dpi);
  // The whole value must be the number: "192dpi" is no resolution.
  if (error != std::errc() || end != text->data() + text->size()) return 1.0;
  if (!std::isfinite(dpi) || dpi <= 0.0) return 1.0;
  return std::clamp(dpi / kUnscaledDpi, kMinDesktopScale, kMaxDesktopScale);
}

double desktop_scale() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string_view(driver) != "x11") return 1.0;
  // A connection of its own to the display SDL uses (both follow DISPLAY): the resource text is
  // read when a connection opens, so a fresh one sees the resources as they are now.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1.0;
  const char* resources = XResourceManagerString(display);
  const double scale = scale_from_resources(resources ? resources : "");
  XCloseDisplay(display);
  return scale;
}

}  // namespace panewright_host
