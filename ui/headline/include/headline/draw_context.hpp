#pragma once
// The drawing state handed down the view tree with every size and draw call. Wrappers that change a
// field for their child (a pattern, the text style, the animation slot) put it back afterwards. The
// defaults are the root's, apart from the proposed size, which the render loop sets to the UI size.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "headline/animation.hpp"
#include "headline/pattern.hpp"
#include "headline/size.hpp"

namespace headline {

// The text layout engine's font system and glyph cache; absent until the fonts are loaded.
class TextState;

class DrawContext {
 public:
  std::shared_ptr<TextState> text_state;
  // The text view's layout bounds; kUnbounded means none.
  uint16_t proposed_width = kUnbounded;
  uint16_t proposed_height = kUnbounded;
  Pattern fill_pattern = Pattern::solid(0xFF000000);
  // Set by StrokePatterned for its child; the rounded rectangle needs one.
  std::optional<Pattern> stroke_pattern;
  // The text style index, 0 to 3.
  uint8_t text_style = 2;
  // The animation of the conditional view's side being drawn; none outside one.
  AnimationSlot animation;
  // Set by a conditional view whose reveal or hide still runs after this draw; the render loop then
  // draws the next frame without waiting for an observed change, so the animation does not freeze.
  bool animations_running = false;

  // How much of their extent alignments give their child: 1 when no animation is in force.
  float animation_fraction() const { return animation.fraction(); }
};

// Puts a new value into one field of the drawing state for a child and the old one back afterwards.
template <class T>
class Override {
 public:
  Override(T& field, T value) : field_(field), saved_(std::exchange(field, std::move(value))) {}
  ~Override() { field_ = std::move(saved_); }
  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;

 private:
  T& field_;
  T saved_;
};

}  // namespace headline
