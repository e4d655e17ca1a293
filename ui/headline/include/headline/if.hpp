#pragma once
// A conditional view: shows one of two children as a boolean binding says. When the condition
// changes, the side that becomes visible grows in and the other shrinks out over 0.175 s; each side
// draws with its own animation slot in force, so the alignments below it scale by that side's
// fraction.

#include <string_view>
#include <utility>
#include <vector>

#include "headline/animation.hpp"
#include "headline/binding.hpp"
#include "headline/headline_view.hpp"
#include "headline/type_names.hpp"
#include "platform/instant.hpp"

namespace headline {

// The state of a conditional view apart from its children's types.
class IfState {
 public:
  using Clock = platform::Instant (*)();

  // Current and previous start as the condition's value, so nothing animates until it changes.
  explicit IfState(Binding<bool> condition, Clock clock = &platform::Instant::now);

  const Binding<bool>& condition() const { return condition_; }
  // The update step: the condition's value becomes the current one.
  void take_condition() { current_ = condition_.get(); }

  // Once per drawn frame, before the children draw. Unchanged condition: steps the running slots and
  // clears those that finished. Changed: starts the newly shown side appearing and the other
  // disappearing; a change while they still run reverses both from the fractions they had reached.
  void step_animations();

  // Which sides the coming draw shows: the side of the current value, the side shown before, and a
  // side whose animation still runs.
  bool draws_true_side() const { return current_ || previous_ || !true_animation_.is_none(); }
  bool draws_false_side() const { return !current_ || !previous_ || !false_animation_.is_none(); }

  // Steps the animations, draws the false side then the true side (each with its own slot in
  // force), and ends the frame.
  void draw(DrawContext& context, FramedTexture& canvas, HeadlineView& when_true, HeadlineView& when_false);
  // The end of a drawn frame: the current value becomes the previous one.
  void finish_draw() { previous_ = current_; }

  bool current() const { return current_; }
  bool previous() const { return previous_; }
  const AnimationSlot& true_animation() const { return true_animation_; }
  const AnimationSlot& false_animation() const { return false_animation_; }

 private:
  void start_animations();
  void reverse_animations();

  Binding<bool> condition_;
  Clock clock_;
  bool current_;
  bool previous_;
  AnimationSlot true_animation_;
  AnimationSlot false_animation_;
};

template <class T, class F>
class If final : public TypedView<If<T, F>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kIf;

  If(Binding<bool> condition, T when_true, F when_false, IfState::Clock clock = &platform::Instant::now)
      : state_(std::move(condition), clock), when_true_(std::move(when_true)), when_false_(std::move(when_false)) {}

  void for_each_child(ChildVisitor visit) override {
    visit(when_true_);
    visit(when_false_);
  }
  void binding_identifiers(std::vector<BindingIdentifier*>& out) override {
    out.push_back(&state_.condition().identifier());
  }

  // The size of the side the condition selects.
  Size size(DrawContext& context) override {
    return state_.current() ? when_true_.size(context) : when_false_.size(context);
  }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    state_.draw(context, canvas, when_true_, when_false_);
  }

  IfState& state() { return state_; }
  T& when_true() { return when_true_; }
  F& when_false() { return when_false_; }

 protected:
  void take_values() override { state_.take_condition(); }

 private:
  IfState state_;
  T when_true_;
  F when_false_;
};

}  // namespace headline
