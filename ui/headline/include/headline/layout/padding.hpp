#pragma once
// Insets around a child, in layout units of two pixels, in the order left, right, top, bottom. Each
// inset is a binding of its own, read whenever the padding is sized or drawn, so code inside the
// update pass can move a padded view (the group box feeds its border's top inset this way).

#include <cstdint>
#include <utility>
#include <vector>

#include "headline/binding.hpp"
#include "headline/framed_texture.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

struct Insets {
  uint16_t left = 0;
  uint16_t right = 0;
  uint16_t top = 0;
  uint16_t bottom = 0;
};

// The child's size grown by the insets (in units): minima by plain sums, maxima saturating and
// never below the minima, the baseline raised by the bottom inset.
Size padded_size(const Size& child, const Insets& units);
// The frame moved in by the insets; widths and heights floor at 0.
Frame padded_frame(const Frame& frame, const Insets& units);

// The four inset bindings, created in the order left, right, top, bottom.
struct InsetBindings {
  Binding<uint16_t> left;
  Binding<uint16_t> right;
  Binding<uint16_t> top;
  Binding<uint16_t> bottom;

  static InsetBindings holding(const Insets& units) {
    return InsetBindings{Binding<uint16_t>(units.left), Binding<uint16_t>(units.right), Binding<uint16_t>(units.top),
                         Binding<uint16_t>(units.bottom)};
  }
  Insets get() const { return Insets{left.get(), right.get(), top.get(), bottom.get()}; }
};

template <class Child>
class Padding final : public WrapperView<Padding<Child>, Child> {
 public:
  static constexpr std::string_view kTypeName = type_names::kPadding;

  // New bindings holding the given insets (units).
  Padding(Insets units, Child child) : Padding(InsetBindings::holding(units), std::move(child)) {}
  // Insets fed through bindings the caller keeps handles of.
  Padding(InsetBindings insets, Child child)
      : WrapperView<Padding<Child>, Child>(std::move(child)), insets_(std::move(insets)) {}

  void binding_identifiers(std::vector<BindingIdentifier*>& out) override {
    out.push_back(&insets_.left.identifier());
    out.push_back(&insets_.right.identifier());
    out.push_back(&insets_.top.identifier());
    out.push_back(&insets_.bottom.identifier());
  }

  Size size(DrawContext& context) override { return padded_size(this->child_.size(context), insets_.get()); }
  LayoutIdentity layout_identity() const override { return LayoutIdentity::Padding; }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    SavedFrame saved(canvas);
    canvas.frame = padded_frame(saved.saved(), insets_.get());
    this->child_.draw(context, canvas);
  }

  const InsetBindings& insets() const { return insets_; }

 private:
  InsetBindings insets_;
};

}  // namespace headline
