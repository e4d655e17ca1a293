/*
 * Builds the inspector's view tree and keeps it fed from the inspector channel. The builder reads
 * the channel once and seeds a properties binding from the shown record, or from placeholders when
 * nothing is selected. It creates the five row texts from that binding and wraps the section in a
 * pane under a conditional view driven by a shown flag. On each update pass the inspector reads
 * the channel again, sends the flag and, when something is selected, the record; the properties
 * view then turns that record into row texts.
 */
#include "investigator/investigator.hpp"

#include "platform/fatal.hpp"
#include "platform/float_text.hpp"

namespace investigator {

using headline::Binding;
using headline::Pattern;

namespace {

constexpr const char* kNoInspect = "no inspect";

// Stops with "no inspect" when the observer yields no selection, as after the channel hangs up;
// otherwise the selection is moved out.
Selection observe_channel(waitmesh::Observer<Selection>& observer) {
  auto observed = observer.observe();
  if (!observed) platform::fatal(kNoInspect);
  return std::move(observed).value();
}

}  // namespace

PropertyTexts PropertyTexts::of(const ObjectProperties& properties) {
  Binding<std::string> id(std::to_string(properties.id));
  Binding<std::string> type(properties.type);
  Binding<std::string> x(platform::float_text(properties.position[0]));
  Binding<std::string> y(platform::float_text(properties.position[1]));
  Binding<std::string> z(platform::float_text(properties.position[2]));
  return PropertyTexts{std::move(id), std::move(type), std::move(x), std::move(y), std::move(z)};
}

// The coordinates go through float_text, so 1.0f shows as "1" and 1e10f as "10000000000".
void PropertyTexts::send(const ObjectProperties& properties) const {
  x.send(platform::float_text(properties.position[0]));
  y.send(platform::float_text(properties.position[1]));
  z.send(platform::float_text(properties.position[2]));
  type.send(properties.type);
  id.send(std::to_string(properties.id));
}

std::optional<ObjectProperties> shown_properties(const Selection& selection) {
  if (selection.empty()) return std::nullopt;
  const std::vector<ObjectProperties>& sections = selection.back().sections;
  // Only the last object is read: for a selection of A then B, A's sections are never checked.
  if (sections.empty()) platform::fatal_missing_value();
  if (sections.size() > 1) platform::fatal("assertion failed: inspectable.sections.is_empty()");
  return sections.back();
}

ObjectPropertiesView::ObjectPropertiesView(Binding<ObjectProperties> properties, PropertyTexts texts)
    : WrapperView(build(texts)), properties_(std::move(properties)), texts_(std::move(texts)) {}

PropertiesSection ObjectPropertiesView::build(const PropertyTexts& texts) {
  const std::string unit = "m/s";
  // The rows are built first, then the key rows and the title, so the bindings come in that order.
  LongProperty x("x:", texts.x, unit);
  LongProperty y("y:", texts.y, unit);
  LongProperty z("z:", texts.z, unit);
  Property id("id", texts.id);
  Property type("type", texts.type);
  // The position box's title has a binding of its own, made here after all five rows.
  Text position_title{Binding<std::string>("position")};
  PositionBox position(std::move(position_title), PositionStack(headline::VStack(std::move(x), std::move(y)), std::move(z)));
  SectionTitle title(section_look::kTitleStyle,
                     headline::Patterned(Pattern::solid(section_look::kTitleColour),
                                         Text(Binding<std::string>("Object properties"))));
  // The stack's order of id, type and position is what position_box() relies on when it takes the
  // stack's third child.
  return PropertiesSection(std::move(title), PropertyStack(std::move(id), std::move(type), std::move(position)));
}

void Investigator::take_values() {
  const Selection selection = observe_channel(observer_);
  // The flag is sent even for an empty selection, while the record is not, so the properties
  // binding keeps the last record and the panel slides out still showing it.
  shown_.send(!selection.empty());
  if (std::optional<ObjectProperties> properties = shown_properties(selection)) properties_.send(std::move(*properties));
}

Investigator build_object_properties_view(waitmesh::Observer<Selection> observer, headline::IfState::Clock clock) {
  const Selection selection = observe_channel(observer);
  Binding<bool> shown(!selection.empty());
  // Nothing selected yet: the panel holds placeholders until something is.
  ObjectProperties initial{0, "None", {0, 0, 0}};
  if (std::optional<ObjectProperties> selected = shown_properties(selection)) initial = std::move(*selected);
  Binding<ObjectProperties> properties(std::move(initial));
  PropertyTexts texts = PropertyTexts::of(properties.get());
  // The view keeps a copy of the properties binding and the inspector keeps the original; the
  // view's update step reads the records the inspector sends through it.
  ObjectPropertiesView view(properties, std::move(texts));
  InspectorPane pane(headline::SList<headline::VViews1<ObjectPropertiesView>, headline::Separator>(std::move(view)));
  // The conditional view is driven by a copy of the shown flag, and its clock times the slide in
  // and out.
  InvestigatorTree tree(shown, headline::Align(headline::AlignAxis::Horizontal, std::move(pane)), headline::Empty(), clock);
  return Investigator(std::move(observer), std::move(shown), std::move(properties), std::move(tree));
}

}  // namespace investigator
