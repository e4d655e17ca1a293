#pragma once
// A titled section: the title above the content, stacked. For its neighbours it is what its content
// and title are together, so a section whose content ends in a group box stands as a GroupBox.

#include <utility>

#include "headline/layout/vstack.hpp"
#include "headline/type_names.hpp"
#include "headline/wrapper_view.hpp"

namespace headline {

template <class Content, class Title>
class Section final : public WrapperView<Section<Content, Title>, VStack<VViews2<Title, Content>>> {
 public:
  static constexpr std::string_view kTypeName = type_names::kSection;

  Section(Title title, Content content)
      : WrapperView<Section<Content, Title>, VStack<VViews2<Title, Content>>>(
            VStack<VViews2<Title, Content>>(std::move(title), std::move(content))) {}

  LayoutIdentity layout_identity() const override {
    return best(this->child_.template child<1>().layout_identity(), this->child_.template child<0>().layout_identity());
  }
};

}  // namespace headline
