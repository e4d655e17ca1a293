#pragma once
// The interface every UI view implements. A view is a plain value that owns its children by value;
// containers are templates over their children's concrete types, so the whole tree is known when it
// is built. The update-pass operations have defaults that work from three small hooks (the view's
// own bindings, whether an observed value changed, and taking new values), and visit the children
// through `for_each_child`.

#include <type_traits>
#include <utility>
#include <vector>

#include "headline/binding_identifier.hpp"
#include "headline/dirty_view_set.hpp"
#include "headline/layout_identity.hpp"
#include "headline/prepare_list.hpp"
#include "headline/size.hpp"
#include "headline/view_type.hpp"

namespace headline {

// The drawing state handed down the tree while it is sized and drawn, and the CPU canvas with its
// current frame.
class DrawContext;
class FramedTexture;

class HeadlineView;

// A borrowed callable over one child view; lives no longer than the call it is passed to.
class ChildVisitor {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ChildVisitor> && std::is_invocable_v<F&, HeadlineView&>)
  ChildVisitor(F&& visit)  // NOLINT: converts from any callable, like a function reference
      : object_(const_cast<void*>(static_cast<const void*>(&visit))),
        call_([](void* object, HeadlineView& child) { (*static_cast<std::remove_reference_t<F>*>(object))(child); }) {}

  void operator()(HeadlineView& child) const { call_(object_, child); }

 private:
  void* object_;
  void (*call_)(void*, HeadlineView&);
};

class HeadlineView {
 public:
  HeadlineView() = default;
  HeadlineView(const HeadlineView&) = default;
  HeadlineView(HeadlineView&&) = default;
  HeadlineView& operator=(const HeadlineView&) = default;
  HeadlineView& operator=(HeadlineView&&) = default;
  virtual ~HeadlineView() = default;

  // The descriptor of the view's composed type (TypedView below provides it).
  virtual const ViewType& view_type() const = 0;

  // Calls `visit` on every child, in child order. Leaves have none.
  virtual void for_each_child(ChildVisitor visit);

  // Preparation: appends the view's own step, then lets the children prepare in child order, so the
  // list is the tree in depth-first pre-order.
  virtual void prepare(PrepareList& list);
  // The view's own step: by default one that completes on its first poll.
  virtual PrepareStep own_prepare_step();

  // Appends the identifiers of the bindings this view owns itself (not its children's).
  virtual void binding_identifiers(std::vector<BindingIdentifier*>& out);
  // For views that observe shared values: whether one of them differs from what was last observed.
  virtual bool observed_value_changed();

  // Inserts the view when one of its bindings is dirty or an observed value changed, then visits the
  // children in child order.
  virtual void collect_dirty(DirtyViewSet& set);
  // Fatal when one of the view's bindings is already dirty ("Bindings should not be dirty before
  // update. ..."); otherwise opens them all for sending, then the children's.
  virtual void begin_update();
  // When the view is in the pass set: clears its bindings' dirty flags and takes the new values
  // (`take_values`); then the children's updates.
  virtual void update(const DirtyViewSet& pass);
  // Closes the view's bindings for sending, then the children's.
  virtual void end_update();

  // The intrinsic size, in canvas pixels, in the given drawing state.
  virtual Size size(DrawContext& context) = 0;
  // What the view is for a stack that holds it; depends only on what was fixed when it was built.
  virtual LayoutIdentity layout_identity() const;
  // Draws into the canvas's current frame.
  virtual void draw(DrawContext& context, FramedTexture& canvas) = 0;

 protected:
  // Runs in `update` when the view is in the pass set, after its dirty flags were cleared.
  virtual void take_values();
};

// Supplies `view_type` from `Self::kTypeName` (a name of headline/type_names.hpp).
template <class Self>
class TypedView : public HeadlineView {
 public:
  const ViewType& view_type() const final { return view_type_of<Self>(); }
};

}  // namespace headline
