/*
 * Checks how a View reports its size and GPU side, how nested middleware errors print in debug
 * form, and how the buffer-map callback answers success and failure. A fixed-size surface feeds
 * chosen point sizes through View::from_surface, including huge, fractional, negative and NaN
 * ones, and the ViewSize that size() yields is compared with the expected one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "device/staging_upload.hpp"
#include "frescoline/middleware_error.hpp"
#include "frescoline/view.hpp"
#include "futures/block_on.hpp"

namespace frescoline {
namespace {

// A coroutine that completes at once with the size, so block_on never has to wait.
futures::Async<SurfacePointSize> measured(SurfacePointSize size) { co_return size; }

// A window surface that reports a fixed size.
class FixedSizeSurface final : public ShellSurface {
 public:
  explicit FixedSizeSurface(SurfacePointSize size) : size_(size) {}
  // No native handles are needed to test sizes.
  NativeSurfaceHandles native_handles() const override { return {}; }
  futures::BoxFuture<SurfacePointSize> size() const override { return futures::box_future(measured(size_)); }

 private:
  SurfacePointSize size_;
};

TEST(ViewTest, AViewWithoutAWindowSurfaceIs800By600) {
  View view = View::from_surface(nullptr);
  EXPECT_EQ(futures::block_on(view.size()), (ViewSize{800, 600, 1.0}));
  // Without a surface there is no GPU surface either.
  EXPECT_EQ(view.gpu_side(), View::GpuSide::NotProvided);
}

TEST(ViewTest, SurfacePointsBecomeWholeSidesWithinSixteenBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Sides are truncated toward zero and held within 0..65535, NaN and negatives give 0, and the
  // scale passes through unchanged: 70000 and 1e12 become 65535, 0.9 becomes 0, and 479.99 becomes
  // 479.
  struct Case {
    SurfacePointSize reported;
    ViewSize expected;
  } cases[] = {
      {{640.0, 480.0, 2.0}, {640, 480, 2.0}},
      {{70000.0, 1e12, 1.5}, {65535, 65535, 1.5}},
      {{0.9, 479.99, 1.0}, {0, 479, 1.0}},
      {{-5.0, nan, 3.0}, {0, 0, 3.0}},
  };
  for (const Case& c : cases) {
    View view = View::from_surface(std::make_shared<FixedSizeSurface>(c.reported));
    EXPECT_EQ(futures::block_on(view.size()), c.expected) << c.reported.width << " x " << c.reported.height;
  }
}

TEST(MiddlewareErrorTest, DebugFormsNestTheWrappers) {
  // Each wrapper prints its own name around the debug form of what it holds, so the names nest
  // from the outside in.
  EXPECT_EQ(platform::debug_string(PickError{BackendError::no_such_adapter()}), "PickError(NoSuchAdapter)");
  EXPECT_EQ(platform::debug_string(MiddlewareError::imp(BackendError::no_such_adapter())), "Imp(NoSuchAdapter)");
  EXPECT_EQ(platform::debug_string(MiddlewareError::view(Error{BackendError::create_surface({"no window"})})),
            "View(Error(CreateSurface(CreateSurfaceError { inner: \"no window\" })))");
  EXPECT_EQ(platform::debug_string(MiddlewareError::bind(BindError{BackendError::request_device({"refused"})})),
            "Bind(BindError(RequestDevice(RequestDeviceError { inner: \"refused\" })))");
  EXPECT_EQ(platform::debug_string(MiddlewareError::gpu(PickError{BackendError::no_such_adapter()})),
            "Gpu(PickError(NoSuchAdapter))");
}

TEST(StagingUploadDeathTest, AFailedMappingIsFatalAndASuccessfulOneAnswers) {
  auto [sender, mapped] = ferrybell::continuation<futures::Unit>();
  imp::MapHandler answer = buffer_map_callback(std::move(sender));
  // A successful status completes the continuation, so block_on on mapped returns.
  answer(imp::MapAsyncStatus::Success, "");
  futures::block_on(mapped);

  // A failing status is fatal with BufferAsyncError in the message; a fresh continuation is made
  // inside the death statement.
  EXPECT_DEATH(
      {
        auto pair = ferrybell::continuation<futures::Unit>();
        buffer_map_callback(std::move(pair.first))(imp::MapAsyncStatus::Error, "lost");
      },
      "BufferAsyncError");
}

}  // namespace
}  // namespace frescoline
