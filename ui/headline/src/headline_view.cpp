#include "headline/headline_view.hpp"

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
std::vector<BindingIdentifier*> own_identifiers(HeadlineView& view) {
  std::vector<BindingIdentifier*> identifiers;
  view.binding_identifiers(identifiers);
  return identifiers;
}
}  // namespace

void HeadlineView::collect_dirty(DirtyViewSet& set) {
  bool dirty = false;
  for (BindingIdentifier* identifier : own_identifiers(*this)) dirty = dirty || identifier->dirty;
  if (dirty || observed_value_changed()) set.insert(*this, view_type());
  for_each_child([&](HeadlineView& child) { child.collect_dirty(set); });
}

void HeadlineView::begin_update() {
  std::vector<BindingIdentifier*> identifiers = own_identifiers(*this);
  // All are checked before any is opened.
  for (BindingIdentifier* identifier : identifiers) {
    if (identifier->dirty) {
      platform::fatal(
          "Bindings should not be dirty before update.  This is an API violation.  Please ensure that you are "
          "not updating bindings outside of the update pass.");
    }
  }
  for (BindingIdentifier* identifier : identifiers) identifier->open = true;
  for_each_child([](HeadlineView& child) { child.begin_update(); });
}

void HeadlineView::update(const DirtyViewSet& pass) {
  if (pass.contains(*this, view_type())) {
    for (BindingIdentifier* identifier : own_identifiers(*this)) identifier->dirty = false;
    take_values();
  }
  for_each_child([&](HeadlineView& child) { child.update(pass); });
}

void HeadlineView::end_update() {
  for (BindingIdentifier* identifier : own_identifiers(*this)) identifier->open = false;
  for_each_child([](HeadlineView& child) { child.end_update(); });
}

LayoutIdentity HeadlineView::layout_identity() const { return LayoutIdentity::Zero; }

void HeadlineView::take_values() {}

}  // namespace headline
