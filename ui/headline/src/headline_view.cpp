#include "headline/headline_view.hpp"

#include <span>

#include "platform/fatal.hpp"

namespace headline {

void HeadlineView::for_each_child(ChildVisitor) {}

void HeadlineView::prepare(PrepareList& list) {
  list.push(own_prepare_step());
  for_each_child([&](HeadlineView& child) { child.prepare(list); });
}

PrepareStep HeadlineView::own_prepare_step() { return ready_step(); }

void HeadlineView::binding_identifiers(std::vector<BindingIdentifier*>&) {}

bool HeadlineView::observed_value_changed() { return false; }

namespace {

// A view's own identifiers, gathered into one buffer per thread that every call reuses, so the
// passes over the tree allocate nothing once the buffer has grown. Uses nest like a stack: each
// takes the part past what was there when it began and gives it back when it ends; none is held
// while the children are visited.
class OwnIdentifiers {
 public:
  explicit OwnIdentifiers(HeadlineView& view) : mark_(buffer().size()) { view.binding_identifiers(buffer()); }
  ~OwnIdentifiers() { buffer().resize(mark_); }
  OwnIdentifiers(const OwnIdentifiers&) = delete;
  OwnIdentifiers& operator=(const OwnIdentifiers&) = delete;

  std::span<BindingIdentifier* const> list() const { return std::span(buffer()).subspan(mark_); }

 private:
  static std::vector<BindingIdentifier*>& buffer() {
    thread_local std::vector<BindingIdentifier*> identifiers;
    return identifiers;
  }
  size_t mark_;
};

template <class F>
void for_each_own_identifier(HeadlineView& view, F&& f) {
  OwnIdentifiers own(view);
  for (BindingIdentifier* identifier : own.list()) f(*identifier);
}

bool any_dirty(HeadlineView& view) {
  bool dirty = false;
  for_each_own_identifier(view, [&](BindingIdentifier& identifier) { dirty = dirty || identifier.dirty; });
  return dirty;
}

}  // namespace

void HeadlineView::collect_dirty(DirtyViewSet& set) {
  if (any_dirty(*this) || observed_value_changed()) set.insert(*this, view_type());
  for_each_child([&](HeadlineView& child) { child.collect_dirty(set); });
}

void HeadlineView::begin_update() {
  // All are checked before any is opened.
  if (any_dirty(*this)) {
    platform::fatal(
        "Bindings should not be dirty before update.  This is an API violation.  Please ensure that you are not "
        "updating bindings outside of the update pass.");
  }
  for_each_own_identifier(*this, [](BindingIdentifier& identifier) { identifier.open = true; });
  for_each_child([](HeadlineView& child) { child.begin_update(); });
}

void HeadlineView::update(const DirtyViewSet& pass) {
  if (pass.contains(*this, view_type())) {
    for_each_own_identifier(*this, [](BindingIdentifier& identifier) { identifier.dirty = false; });
    take_values();
  }
  for_each_child([&](HeadlineView& child) { child.update(pass); });
}

void HeadlineView::end_update() {
  for_each_own_identifier(*this, [](BindingIdentifier& identifier) { identifier.open = false; });
  for_each_child([](HeadlineView& child) { child.end_update(); });
}

LayoutIdentity HeadlineView::layout_identity() const { return LayoutIdentity::Zero; }

void HeadlineView::take_values() {}

}  // namespace headline
