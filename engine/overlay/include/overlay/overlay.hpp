#pragma once
// The status panel in the bottom-right corner: where the program comes from and its version, then
// the frame rate and the GPU and CPU frame times, from three observers of the main port's reporter.
// Whenever one of them changes, the update pass rebuilds the text.
//
//   Overlay overlay(fps_observer, gpu_observer, cpu_observer);  // prints "Creating overlay ..."

#include <cstdint>
#include <string>

#include "headline/binding.hpp"
#include "headline/layout/align.hpp"
#include "headline/layout/padding.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/patterned.hpp"
#include "headline/rect.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"
#include "tessaro/text.hpp"
#include "waitmesh/value.hpp"

namespace overlay {

// The look of the panel (colours 0xAARRGGBB, insets in layout units).
namespace overlay_look {
inline constexpr uint32_t kBackground = 0xFF1C1408;
inline constexpr uint32_t kTextColour = 0xFF8D6A2D;
inline constexpr uint16_t kInset = 14;
}  // namespace overlay_look

// The panel's two lines for the reporter's values: frames per second, and the GPU and CPU times in
// tenths of a millisecond.
std::string overlay_text(int32_t frames_per_second, int32_t gpu_time, int32_t cpu_time);

using OverlayBox = headline::ZStack<headline::ZViews2<headline::Rect, headline::Padding<headline::Patterned<tessaro::Text>>>>;
using OverlayTree = headline::Patterned<headline::Align<headline::Align<OverlayBox>>>;

class Overlay final : public headline::WrapperView<Overlay, OverlayTree> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kOverlay;
  using Observer = waitmesh::Observer<int32_t>;

  // Observers in the order frames per second, GPU time, CPU time. A value that is gone is a fatal
  // stop ("value hungup: Hungup").
  Overlay(const Observer& frames_per_second, const Observer& gpu_time, const Observer& cpu_time);

  bool observed_value_changed() override;

  // The three observers, for waiting until one of the values changes.
  const Observer& frames_per_second() const { return frames_per_second_; }
  const Observer& gpu_time() const { return gpu_time_; }
  const Observer& cpu_time() const { return cpu_time_; }

 protected:
  void take_values() override { text_.send(observed_text()); }

 private:
  // What the construction makes before the tree is assembled, in the order it makes it.
  struct Pieces;
  explicit Overlay(Pieces pieces);
  static Pieces make_pieces(const Observer& frames_per_second, const Observer& gpu_time, const Observer& cpu_time);
  // Observes the three values (which makes the overlay clean again) and formats them.
  std::string observed_text();

  Observer frames_per_second_;
  Observer gpu_time_;
  Observer cpu_time_;
  headline::Binding<std::string> text_;
};

}  // namespace overlay
