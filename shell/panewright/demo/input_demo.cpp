// Shows the keyboard and the mouse the way the engine sees them. Opens the default window, prints its
// surface size, then polls the keyboard and the mouse every 2 ms and prints every change: a key's
// index going down or up, a button going down (with the pointer's location) or up, the scroll totals.
// Escape ends it with status 0; with --seconds N it gives up after N seconds with status 1.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "futures/block_on.hpp"
#include "panewright/application.hpp"
#include "panewright/keyboard.hpp"
#include "panewright/mouse.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/window.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/float_text.hpp"
#include "platform/stderr.hpp"

namespace {

using namespace std::chrono_literals;
using panewright::KeyboardKey;

void print(const std::string& line) { platform::write_to_stdout(line + "\n"); }
std::string number(double value) { return platform::float_text(value); }

std::string location_text(const std::optional<panewright::MouseLocation>& location) {
  if (!location) return "outside the window";
  return "at " + number(location->pos_x) + ", " + number(location->pos_y);
}

int exit_status = 1;

void show_input(std::optional<std::chrono::seconds> limit) {
  panewright::Window window = futures::block_on(panewright::Window::create_default());
  panewright::Surface surface = futures::block_on(window.surface());
  panewright::SurfaceSize size = futures::block_on(surface.size());
  print("surface size: " + number(size.width) + " x " + number(size.height) + " points, scale " + number(size.scale));

  panewright::Keyboard keyboard = panewright::Keyboard::coalesced();
  panewright::Mouse mouse = panewright::Mouse::coalesced();
  print("ready");

  std::array<bool, panewright::kKeyboardKeyCount> keys_down{};
  std::array<bool, panewright::Mouse::kButtonSlots> buttons_down{};
  double scroll_x = 0, scroll_y = 0;
  auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::hours(24 * 365));
  while (std::chrono::steady_clock::now() < deadline) {
    for (KeyboardKey key : panewright::all_keys()) {
      size_t index = static_cast<size_t>(key);
      bool down = keyboard.is_pressed(key);
      if (down == keys_down[index]) continue;
      keys_down[index] = down;
      print("key " + std::to_string(index) + (down ? " down" : " up"));
    }
    if (keys_down[static_cast<size_t>(KeyboardKey::Escape)]) {
      exit_status = 0;
      break;
    }
    for (size_t button = 0; button < buttons_down.size(); ++button) {
      bool down = mouse.button_state(static_cast<uint8_t>(button));
      if (down == buttons_down[button]) continue;
      buttons_down[button] = down;
      print("button " + std::to_string(button) + (down ? " down " + location_text(mouse.window_pos()) : " up"));
    }
    if (mouse.scroll_delta_x() != scroll_x || mouse.scroll_delta_y() != scroll_y) {
      scroll_x = mouse.scroll_delta_x();
      scroll_y = mouse.scroll_delta_y();
      print("scroll " + number(scroll_x) + ", " + number(scroll_y));
    }
    std::this_thread::sleep_for(2ms);
  }
  if (exit_status != 0) print("no Escape within the time limit");
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::chrono::seconds> limit;
  if (argc == 3 && std::string_view(argv[1]) == "--seconds") {
    char* end = nullptr;
    long seconds = std::strtol(argv[2], &end, 10);
    if (*end == '\0' && seconds > 0) limit = std::chrono::seconds(seconds);
  }
  if (argc != 1 && !limit) {
    platform::write_to_stderr("usage: panewright_input_demo [--seconds N]\n");
    return 2;
  }
  panewright::application::main([limit] {
    show_input(limit);
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
  return exit_status;
}
