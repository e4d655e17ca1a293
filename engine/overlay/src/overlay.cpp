/*
 * Builds the status panel: it formats the three reporter values into two lines of text, builds the
 * view tree around a text binding, and refreshes that binding on update. The public constructor
 * delegates through make_pieces, which copies and reads the three observers once, formats the
 * first text and assembles the tree, so the WrapperView base can be built from the finished tree.
 * The observer copies and the binding then become the members. Afterwards observed_value_changed
 * asks whether any observer is dirty, and take_values rereads all three and sends the new text to
 * the binding.
 */
#include "overlay/overlay.hpp"

#include <cstdio>
#include <iostream>

#include "platform/fatal.hpp"

namespace overlay {

namespace {

// The product's address, shown before the version.
constexpr const char* kProductAddress = "https://brightmoor.dev/ ";
constexpr const char* kVersion = "0.1.0";
constexpr const char* kVersionSuffix = "";

// An empty observation goes to platform::fatal with the hung-up message, so callers only ever get
// a value.
int32_t observe(Overlay::Observer& observer) {
  auto observed = observer.observe();
  if (!observed) platform::fatal("value hungup: Hungup");
  return observed.value();
}

// A time in tenths of a millisecond with one decimal, computed in single precision.
std::string tenths(int32_t value) {
  char text[32];
  // The division happens in float before widening for printf, so 123 becomes 12.3 and prints
  // "12.3", and 5 prints "0.5".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(static_cast<float>(value) / 10.0f));
  return text;
}

}  // namespace

std::string overlay_text(int32_t frames_per_second, int32_t gpu_time, int32_t cpu_time) {
  char fps[16];
  // "%3d" pads to at least three characters, so 60 prints " 60" and 7 prints "  7". A wider value
  // prints in full, and 16 bytes hold any int32.
  std::snprintf(fps, sizeof fps, "%3d", frames_per_second);
  // Worked example: overlay_text(60, 123, 45) gives a second line of "fl  60[FPS⁝size=small] gpu
  // 12.3[ms⁝size=small] cpu 4.5[ms⁝size=small]".
  std::string text = std::string(kProductAddress) + kVersion + kVersionSuffix + " \nfl ";
  text += fps;
  text += "[FPS⁝size=small] gpu ";
  text += tenths(gpu_time);
  text += "[ms⁝size=small] cpu ";
  text += tenths(cpu_time);
  text += "[ms⁝size=small]";
  return text;
}

// Everything the private constructor moves out. The tree goes to the base, and the rest goes to
// the members in their declared order.
struct Overlay::Pieces {
  Observer frames_per_second;
  Observer gpu_time;
  Observer cpu_time;
  headline::Binding<std::string> text;
  OverlayTree tree;
};

Overlay::Pieces Overlay::make_pieces(const Observer& frames_per_second, const Observer& gpu_time,
                                   const Observer& cpu_time) {
  std::cout << "Creating overlay with port reporter\n" << std::flush;
  // The parameters are const, and observe needs a mutable observer, so each one is copied first
  // and the copy is what the overlay keeps.
  Observer fps_copy = frames_per_second;
  Observer gpu_copy = gpu_time;
  Observer cpu_copy = cpu_time;
  const int32_t fps = observe(fps_copy);
  const int32_t gpu = observe(gpu_copy);
  const int32_t cpu = observe(cpu_copy);
  headline::Binding<std::string> text(overlay_text(fps, gpu, cpu));
  namespace look = overlay_look;
  using headline::Pattern;
  headline::Padding padded(headline::Insets{look::kInset, look::kInset, look::kInset, look::kInset},
                           headline::Patterned(Pattern::solid(look::kTextColour), tessaro::Text(text)));
  // A background pattern wraps vertical, then horizontal, alignment around a box that stacks a
  // Rect behind the text, with an inset of 14 on every side.
  OverlayTree tree(Pattern::solid(look::kBackground),
                   headline::Align(headline::AlignAxis::Vertical,
                                   headline::Align(headline::AlignAxis::Horizontal,
                                                   OverlayBox(headline::Rect(), std::move(padded)))));
  return Pieces{std::move(fps_copy), std::move(gpu_copy), std::move(cpu_copy), std::move(text), std::move(tree)};
}

Overlay::Overlay(const Observer& frames_per_second, const Observer& gpu_time, const Observer& cpu_time)
    : Overlay(make_pieces(frames_per_second, gpu_time, cpu_time)) {}

Overlay::Overlay(Pieces pieces)
    : WrapperView(std::move(pieces.tree)),
      frames_per_second_(std::move(pieces.frames_per_second)),
      gpu_time_(std::move(pieces.gpu_time)),
      cpu_time_(std::move(pieces.cpu_time)),
      text_(std::move(pieces.text)) {}

// This call does not read the values, and it stops at the first dirty observer.
bool Overlay::observed_value_changed() {
  return frames_per_second_.is_dirty() || gpu_time_.is_dirty() || cpu_time_.is_dirty();
}

std::string Overlay::observed_text() {
  const int32_t fps = observe(frames_per_second_);
  const int32_t gpu = observe(gpu_time_);
  const int32_t cpu = observe(cpu_time_);
  return overlay_text(fps, gpu, cpu);
}

}  // namespace overlay
