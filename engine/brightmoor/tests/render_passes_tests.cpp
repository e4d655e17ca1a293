// The main port's passes on an offscreen engine of the program's size, and the frame loop's wait on
// the dirty marks the port collects.

#include "brightmoor/render_passes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "captured_stderr.hpp"
#include "frescoline/pass_descriptor.hpp"
#include "frescoline/view.hpp"
#include "frescoline/work_done.hpp"
#include "futures/block_on.hpp"
#include "passes/road_vehicle_pass.hpp"
#include "taskloom/executor_slots.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/vulkan_driver.hpp"
#include "vandrel/investigatable.hpp"
#include "wideloom/executor.hpp"

namespace brightmoor {
namespace {

using testing::ElementsAre;

frescoline::Engine program_sized_engine() {
  auto engine = futures::block_on(
      frescoline::Engine::create(frescoline::View::offscreen({640, 480, 1.0}), kInitialCameraPosition));
  if (!engine) ADD_FAILURE() << platform::debug_string(engine.error());
  testkit::keep_vulkan_driver_loaded();
  return std::move(engine).value();
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The four passes in an offscreen port, set up as the start-up does (from the repository's assets).
class MainPortTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    saved_ = new std::filesystem::path(std::filesystem::current_path());
    std::filesystem::current_path(BRIGHTMOOR_SOURCE_DIR);
    pool_ = new wideloom::Executor(wideloom::Executor::create("default", 4));
    taskloom::set_thread_executor(pool_->clone_box());
    engine_ = new frescoline::Engine(program_sized_engine());
    const noise::LayeredNoise noise = noise::startup_noise();
    const frescoline::PortReporter reporter = engine_->main_port_mut()->reporter();
    operator_ = new missing_key::Operator(missing_key::Operator::with_pointer(reporter, nullptr));
    vandrel::InspectorValue inspector{investigator::Selection{}};
    inspector_ = new waitmesh::Observer<investigator::Selection>(inspector.observer());
    ledgerline_test::CapturedStdout captured;
    VehicleRecord vehicle =
        futures::block_on(create_vehicle(engine_->bound_device(), noise, *operator_, std::move(inspector)));
    headline_render::HeadlineRenderPass ui =
        futures::block_on(create_ui_pass(*engine_, reporter, *inspector_, UiSize{640, 480}));
    auto [sender, reply] = ferrybell::continuation<SetUpReply>();
    SetUpInputs inputs{std::move(ui), std::move(vehicle), noise, *engine_, {640, 480}};
    futures::block_on(add_render_passes(std::move(inputs), std::move(sender)));
    std::fflush(stdout);
    std::cout.flush();
    set_up_output_ = new std::string(captured.finish());
    reply_ = new SetUpReply(futures::block_on(std::move(reply)));
  }
  static void TearDownTestSuite() {
    // A frame still on the GPU holds its passes' resources, and the device with them, until its
    // work-done callback runs: let it finish, so that the device goes here and not during exit.
    futures::block_on(frescoline::submitted_work_done(engine_->bound_device()));
    delete reply_;
    delete inspector_;
    delete set_up_output_;
    delete operator_;
    delete engine_;
    taskloom::set_thread_executor(nullptr);
    delete pool_;
    std::filesystem::current_path(*saved_);
    delete saved_;
  }

  static inline std::filesystem::path* saved_ = nullptr;
  static inline wideloom::Executor* pool_ = nullptr;
  static inline frescoline::Engine* engine_ = nullptr;
  static inline missing_key::Operator* operator_ = nullptr;
  static inline std::string* set_up_output_ = nullptr;
  static inline SetUpReply* reply_ = nullptr;
  static inline waitmesh::Observer<investigator::Selection>* inspector_ = nullptr;
};

TEST_F(MainPortTest, ThePortHoldsTheFourPassesInOrderAndTheLockIsFreeWhenTheReplyComes) {
  // The lock is free: a second set-up task's hold would have made this wait for ever.
  frescoline::Engine::MainPortGuard port = engine_->main_port_mut();
  std::vector<std::string> labels;
  std::vector<uint32_t> counts;
  for (const frescoline::PassDescriptor& pass : port->passes()) {
    labels.push_back(pass.label);
    counts.push_back(pass.count);
  }
  EXPECT_THAT(labels, ElementsAre("terrain", "vandrel", "vandrel_vehicle", "headline_render_pass"));
  EXPECT_THAT(counts, ElementsAre(7938u, 60u, 2u, 4u));
  const auto& terrain = port->passes()[0];
  EXPECT_EQ(terrain.depth, 1);
  EXPECT_EQ(terrain.blend, 0);
  EXPECT_EQ(terrain.bind_style.entries().size(), 5u);
  EXPECT_EQ(port->passes()[1].bind_style.entries().size(), 7u);
  EXPECT_EQ(port->passes()[2].bind_style.entries().size(), 9u);
  EXPECT_EQ(port->passes()[3].bind_style.entries().size(), 1u);
  EXPECT_EQ(reply_->meters_per_block, 384.0f);
  EXPECT_EQ(reply_->lights->width, 384);
  // The UI pass draws the very texture the reply hands on to the UI render loop.
  const auto senders = port->dirty_senders();
  EXPECT_EQ(std::count(senders.begin(), senders.end(), reply_->ui_pass.texture.render_side()->dirty_receiver()), 1);
  EXPECT_EQ(reply_->ui_pass.texture.shared()->multibuffer.debug_label(), "headline render pass");
  EXPECT_EQ(reply_->ui_pass.width, 640);
  EXPECT_EQ(reply_->ui_pass.height, 480);
}

// The vehicle announces the inspector channel it was given and is the operator's one target.
TEST_F(MainPortTest, TheVehicleAnnouncesItsInspectorChannelAndIsTheOperatorsTarget) {
  EXPECT_THAT(*set_up_output_, testing::StartsWith("inspector sender will be Value { shared: Shared { value: "
                                                   "Some([]), active_observations: [] } }\n"));
  const VehicleRecord& vehicle = reply_->vehicle;
  ASSERT_EQ(operator_->shared->targets.size(), 1u);
  EXPECT_EQ(operator_->shared->targets[0], vehicle.vehicle);
  EXPECT_EQ(vehicle.vehicle->state().y, 350.0f);
}

// The vehicle's and the UI layer's lines first (all made before the set-up), then the set-up's;
// the PNG loader's lines (three images) come between the first pass and the second.
TEST_F(MainPortTest, TheSetUpWritesItsLinesInOrder) {
  const std::string& out = *set_up_output_;
  std::vector<size_t> at;
  for (const char* line : {"inspector sender will be ", "Creating overlay with port reporter\n", "Headline view type\n",
                           "building visrep...\n", "building terrain lights...\n", "now up to 1 passes\n",
                           "now up to 2 passes\n", "now up to 3 passes\n", "now up to 4 passes\n"}) {
    at.push_back(out.find(line));
    ASSERT_NE(at.back(), std::string::npos) << line << " missing in:\n" << out;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << out;
  const std::string images = out.substr(at[5], at[6] - at[5]);
  EXPECT_EQ(count_of(images, "PNG Info:"), 3u) << images;
  EXPECT_EQ(count_of(out, "PNG Info:"), 3u) << out;
}

// The camera is bound by the terrain, road and vehicle passes: collected three times, it ends every
// wait at once, so the loop renders frame after frame.
TEST_F(MainPortTest, AfterAFrameTheWaitEndsAtOnceThroughTheCameraBoundThrice) {
  frescoline::Engine::MainPortGuard port = engine_->main_port_mut();
  futures::block_on(port->render_frame());
  const auto senders = port->dirty_senders();
  EXPECT_EQ(std::count(senders.begin(), senders.end(), port->camera()->changed()), 3);
  testkit::CountingWaker waker;
  auto wait = wait_for_binding_change(*port);
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
  // The frame uploaded the UI texture and held it until its GPU work was done; once that is done,
  // the texture is free for the UI loop's next write at once.
  futures::block_on(frescoline::submitted_work_done(port->bound_device()));
  auto write = reply_->ui_pass.texture.access_write();
  EXPECT_TRUE(write.poll(waker.waker()).is_ready());
}

// A port whose one pass binds only the vehicle's selection buffer: after a frame it is clean, so the
// wait sleeps until the buffer is written; a buffer written before the wait ends it at once.
TEST(FrameLoopWaitTest, ADynamicBufferEndsTheWaitWhenWrittenAndAtOnceWhenWrittenBefore) {
  frescoline::Engine engine = program_sized_engine();
  frescoline::Engine::MainPortGuard port = engine.main_port_mut();
  auto selected = futures::block_on(frescoline::DynamicBuffer<passes::SelectedUniform>::create(
      port->bound_device(), 1, frescoline::StorageType::Uniform, "selected",
      [](size_t) { return passes::SelectedUniform{}; }));
  frescoline::PassDescriptor pass;
  pass.label = "selection only";
  pass.vertex_shader = {"@vertex fn main(@builtin(vertex_index) i: u32) -> @builtin(position) vec4<f32> {\n"
                        "  return vec4<f32>(0.0, 0.0, 0.5, 1.0);\n}\n",
                        "selection only"};
  pass.fragment_shader = {"struct S { mousedown: u32, vehicle_is_selected: u32 };\n"
                          "@group(0) @binding(4) var<uniform> s: S;\n"
                          "@fragment fn main() -> @location(0) vec4<f32> {\n"
                          "  return vec4<f32>(f32(s.vehicle_is_selected), 0.0, 0.0, 1.0);\n}\n",
                          "selection only"};
  pass.count = 1;
  pass.bind_style.bind_dynamic_buffer(frescoline::BindSlot{4}, frescoline::BindStage::Fragment, selected);
  futures::block_on(port->add_fixed_pass(std::move(pass)));
  futures::block_on(port->render_frame());

  auto write_selected = [&] {
    auto guard = futures::block_on(selected.access_write());
    const passes::SelectedUniform value{0, 1};
    guard.write(std::as_bytes(std::span(&value, 1)), 0);  // released here: the buffer is dirty
  };

  testkit::CountingWaker waker;
  auto clean_then_dirty = wait_for_binding_change(*port);
  EXPECT_TRUE(clean_then_dirty.poll(waker.waker()).is_pending());
  write_selected();
  EXPECT_EQ(waker.wakes(), 1);
  EXPECT_TRUE(clean_then_dirty.poll(waker.waker()).is_ready());

  futures::block_on(port->render_frame());
  write_selected();
  auto already_dirty = wait_for_binding_change(*port);
  EXPECT_TRUE(already_dirty.poll(waker.waker()).is_ready());
}

}  // namespace
}  // namespace brightmoor
