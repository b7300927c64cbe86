// A script's waits: headless frames race through app time while replies take real time, so a
// wait for an object may not give up while only app time has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/ScriptDriver.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;
using Clock = std::chrono::steady_clock;

class ScriptWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    LoadScene([](Scene&) {
      GameObject* c = MakeCanvas();
      GameObject::Create("Late", c)->SetActive(false);
    });
  }
  void TearDown() override { ResetEngine(); }

  // Runs frames (each 1/60 s of app time, no sleeping) until the script ends or `wall` of real
  // time has passed; the object appears once `appearAfter` of real time and `appAfter` of app
  // time have passed.
  ScriptDriver::Status Run(ScriptDriver& script, double appearAfter, double wall, double appAfter = 0) {
    const auto start = Clock::now();
    for (;;) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (elapsed >= appearAfter && Time::timeAsDouble >= appAfter)
        if (GameObject* g = FindOrFail("Canvas/Late")) g->SetActive(true);
      const auto st = script.BeforeFrame();
      if (st != ScriptDriver::Status::Running || elapsed > wall) return st;
      Engine::Frame(kFrame);
    }
  }
};

TEST_F(ScriptWaitTest, WaitActiveOutlastsAppTimeUntilRealTimeAlsoPasses) {
  ScriptDriver script;
  std::string err;
  ASSERT_TRUE(script.LoadText(R"([{"waitActive": "Canvas/Late", "timeout": 3}])", err)) << err;
  // More than the limit of app time passes before the object shows up, but not of real time.
  EXPECT_EQ(Run(script, 0.1, 30, 3.5), ScriptDriver::Status::Finished) << script.error();
}

TEST_F(ScriptWaitTest, WaitActiveFailsOnceBothTimesPassed) {
  ScriptDriver script;
  std::string err;
  ASSERT_TRUE(script.LoadText(R"([{"waitActive": "Canvas/Late", "timeout": 0.2}])", err)) << err;
  EXPECT_EQ(Run(script, 1e9, 30), ScriptDriver::Status::Failed);
  EXPECT_NE(script.error().find("'Canvas/Late' not active"), std::string::npos) << script.error();
}

}  // namespace
}  // namespace tailor
