#pragma once
// The object inspector: a panel at the right edge that shows the selected object's id, type and
// position. It observes the inspector channel; while the channel holds an object the panel grows in
// from the right edge, and when the selection is cleared it slides out, still showing the values it
// showed last.
//
//   waitmesh::Value<Selection> channel(Selection{});
//   Investigator view = build_object_properties_view(channel.observer());

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "headline/binding.hpp"
#include "headline/empty.hpp"
#include "headline/if.hpp"
#include "headline/kit/group_box.hpp"
#include "headline/kit/pane.hpp"
#include "headline/kit/section.hpp"
#include "headline/kit/separator.hpp"
#include "headline/layout/align.hpp"
#include "headline/layout/slist.hpp"
#include "headline/layout/vstack.hpp"
#include "headline/patterned.hpp"
#include "headline/styled.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"
#include "investigatable/investigatable.hpp"
#include "investigator/property.hpp"
#include "tessaro/text.hpp"
#include "waitmesh/value.hpp"

namespace investigator {

// The look of the section title (colour 0xAARRGGBB).
namespace section_look {
inline constexpr uint8_t kTitleStyle = 0;
inline constexpr uint32_t kTitleColour = 0xFF3D474B;
}  // namespace section_look

// The texts the panel shows, fed from the properties record.
struct PropertyTexts {
  headline::Binding<std::string> id;
  headline::Binding<std::string> type;
  headline::Binding<std::string> x;
  headline::Binding<std::string> y;
  headline::Binding<std::string> z;

  // Creates the five bindings, in this order, holding the record's texts.
  static PropertyTexts of(const ObjectProperties& properties);
  // Sends the record's texts (only those that differ make their views dirty).
  void send(const ObjectProperties& properties) const;
};

using PositionStack = headline::VStack<headline::VViews2<headline::VStack<headline::VViews2<LongProperty, LongProperty>>, LongProperty>>;
using PositionBox = headline::GroupBox<PositionStack, Text>;
using PropertyStack = headline::VStack<headline::VViews3<Property, Property, PositionBox>>;
using SectionTitle = headline::Styled<headline::Patterned<Text>>;
using PropertiesSection = headline::Section<PropertyStack, SectionTitle>;

// The "Object properties" section; its update step turns a changed record into the row texts.
class ObjectPropertiesView final : public headline::WrapperView<ObjectPropertiesView, PropertiesSection> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kObjectPropertiesView;

  ObjectPropertiesView(headline::Binding<ObjectProperties> properties, PropertyTexts texts);

  void binding_identifiers(std::vector<headline::BindingIdentifier*>& out) override {
    out.push_back(&properties_.identifier());
  }

  const PropertyTexts& texts() const { return texts_; }
  PositionBox& position_box() { return this->child_.child().template child<1>().template child<2>(); }

 protected:
  void take_values() override { texts_.send(properties_.get()); }

 private:
  static PropertiesSection build(const PropertyTexts& texts);

  headline::Binding<ObjectProperties> properties_;
  PropertyTexts texts_;
};

using InspectorPane = headline::Pane<headline::SList<headline::VViews1<ObjectPropertiesView>, headline::Separator>>;
using InvestigatorTree = headline::If<headline::Align<InspectorPane>, headline::Empty>;

class Investigator final : public headline::WrapperView<Investigator, InvestigatorTree> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kInvestigator;

  Investigator(waitmesh::Observer<Selection> observer, headline::Binding<bool> shown,
               headline::Binding<ObjectProperties> properties, InvestigatorTree tree)
      : WrapperView(std::move(tree)),
        observer_(std::move(observer)),
        shown_(std::move(shown)),
        properties_(std::move(properties)) {}

  bool observed_value_changed() override { return observer_.is_dirty(); }

  // The inspector channel's observer, for waiting until the selection changes.
  const waitmesh::Observer<Selection>& observer() const { return observer_; }
  InvestigatorTree& conditional() { return this->child_; }
  ObjectPropertiesView& properties_view() { return this->child_.when_true().child().content().child(); }
  // A copy of the observer of the position box's measured title height, for waiting on it.
  waitmesh::Observer<uint16_t> title_height_observer() { return properties_view().position_box().title_row().height_observer(); }

 protected:
  // Reads the channel and sends whether something is selected and, if so, its properties.
  void take_values() override;

 private:
  waitmesh::Observer<Selection> observer_;
  headline::Binding<bool> shown_;
  headline::Binding<ObjectProperties> properties_;
};

// Builds the inspector on the channel's observer. Fatal "no inspect" when the channel has no value;
// the conditional view's clock can be fixed for pictures.
Investigator build_object_properties_view(waitmesh::Observer<Selection> observer,
                                          headline::IfState::Clock clock = &platform::Instant::now);

// The record a selection shows: the only section of its last object. An object without a section or
// with several is a fatal stop. Nothing selected: none.
std::optional<ObjectProperties> shown_properties(const Selection& selection);

}  // namespace investigator
