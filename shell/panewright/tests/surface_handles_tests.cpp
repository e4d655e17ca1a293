/*
 * Tests that an empty optional Surface reports HandleError::NotSupported for both its window
 * handle and its display handle.
 */
#include "panewright/surface_handles.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SurfaceHandlesTest, AHolderWithoutASurfaceHasNoHandles) {
  std::optional<panewright::Surface> empty;
  auto window = panewright::surface_window_handle(empty);
  auto display = panewright::surface_display_handle(empty);
  ASSERT_FALSE(window.is_ok());
  ASSERT_FALSE(display.is_ok());
  EXPECT_EQ(window.error(), panewright::HandleError::NotSupported);
  EXPECT_EQ(display.error(), panewright::HandleError::NotSupported);
}

}  // namespace
