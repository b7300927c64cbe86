// A script's waits: headless frames race through app time while replies take real time, so a
// wait for an object may not give up while only app time has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/ScriptDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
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


// A step's timeout is real seconds also when frames are slow: each frame here takes at least
// 0.1 s of real time but moves the app on by 1/60 s, so a limit held to app time as well would
// run six times as long as it says.
TEST_F(ScriptWaitTest, TimeoutsAreRealSecondsWhenFramesAreSlow) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {R"([{"waitActive": "Canvas/Late", "timeout": 0.3}])", "'Canvas/Late' not active after 0.3 s of real time"},
      {R"([{"tapNamed": "Late", "timeout": 0.3}])", "1 object(s) named 'Late', none shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ResetEngine();
    LoadScene([](Scene&) { GameObject::Create("Late", MakeCanvas())->SetActive(false); });
    ScriptDriver script;
    std::string err;
    ASSERT_TRUE(script.LoadText(c.script, err)) << err;
    const double appStart = Time::timeAsDouble;
    ScriptDriver::Status st = ScriptDriver::Status::Running;
    for (int frame = 0; frame < 60 && st == ScriptDriver::Status::Running; ++frame) {
      st = script.BeforeFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Engine::Frame(kFrame);
    }
    EXPECT_EQ(st, ScriptDriver::Status::Failed);
    EXPECT_NE(script.error().find(c.error), std::string::npos) << script.error();
    EXPECT_LT(Time::timeAsDouble - appStart, 0.3) << "the step waited for app time too";
  }
}

TEST_F(ScriptWaitTest, WaitActiveWithValueFalseWaitsForTheObjectToBeHidden) {
  ScriptDriver script;
  std::string err;
  // The object starts hidden: the wait for hidden ends at once, the wait for shown only after.
  ASSERT_TRUE(script.LoadText(R"([{"waitActive": "Canvas/Late", "value": false},
                                  {"waitActive": "Canvas/Late"},
                                  {"waitActive": "Canvas/Late", "value": false, "timeout": 0.2}])",
                              err))
      << err;
  EXPECT_EQ(Run(script, 0.05, 30), ScriptDriver::Status::Failed);
  EXPECT_NE(script.error().find("'Canvas/Late' still active"), std::string::npos) << script.error();
  ScriptDriver bad;
  EXPECT_FALSE(bad.LoadText(R"([{"waitActive": "Canvas/Late", "value": 0}])", err));
}


// Taps by name: the editor's tap areas sit deep in the scene, several views carry the same
// names, and only the one shown and uncovered may take the tap.
class ScriptTapNamedTest : public ::testing::Test {
 protected:
  std::vector<std::string> taps;

  void SetUp() override {
    ResetEngine();
    LoadScene([this](Scene&) {
      GameObject* c = MakeCanvas();
      // Drawing order: a hidden view, a view under a cover, then the view in use.
      GameObject* hidden = MakeRect("Back View", c, {300, 300}, {-300, 0});
      hidden->SetActive(false);
      GameObject* covered = MakeRect("Side View", c, {300, 300}, {0, 0});
      GameObject* shown = MakeRect("Front View", c, {300, 300}, {300, 0});
      for (GameObject* view : {hidden, covered, shown}) {
        GameObject* area = MakeRect("hand left 2", view, {200, 200});
        area->AddComponent<Image>();
        const std::string where = view->name;
        area->AddComponent<Button>()->onClick.AddListener([this, where] { taps.push_back(where); });
      }
      MakeRect("Cover", c, {300, 300}, {0, 0})->AddComponent<Image>();
      // Only covered: the later object of this name is under the cover too.
      GameObject* lone = MakeRect("toggle", covered, {100, 100});
      lone->AddComponent<Image>();
      // Appears later, in app time.
      GameObject* late = MakeRect("Late", c, {200, 200}, {0, 500});
      late->SetActive(false);
      GameObject* button = MakeRect("late button", late, {100, 100});
      button->AddComponent<Image>();
      button->AddComponent<Button>()->onClick.AddListener([this] { taps.push_back("Late"); });
    });
  }
  void TearDown() override { ResetEngine(); }

  // Runs the script to its end; `Canvas/Late` is shown once `showLateAt` of app time passed.
  ScriptDriver::Status Run(const std::string& text, double showLateAt = 1e9) {
    ScriptDriver script;
    std::string err;
    EXPECT_TRUE(script.LoadText(text, err)) << err;
    for (int frame = 0; frame < 2000; ++frame) {
      if (Time::timeAsDouble >= showLateAt)
        if (GameObject* g = FindOrFail("Canvas/Late")) g->SetActive(true);
      const auto st = script.BeforeFrame();
      if (st != ScriptDriver::Status::Running) {
        error = script.error();
        return st;
      }
      Engine::Frame(kFrame);
    }
    return ScriptDriver::Status::Running;
  }
  std::string error;
};

TEST_F(ScriptTapNamedTest, TapsTheFirstReachableObjectOrSaysWhyNone) {
  struct Case {
    const char* script;
    ScriptDriver::Status status;
    std::vector<std::string> taps;
    const char* error;  // part of the failure message
  };
  const Case cases[] = {
      {R"([{"tapNamed": "hand left 2"}])", ScriptDriver::Status::Finished, {"Front View"}, ""},
      {R"([{"tapNamed": "hand left 2"}, {"wait": 0.1}, {"tapNamed": "hand left 2"}])",
       ScriptDriver::Status::Finished, {"Front View", "Front View"}, ""},
      {R"([{"tapNamed": "toggle"}])", ScriptDriver::Status::Failed, {},
       "1 object(s) named 'toggle', none shown where a tap reaches it"},
      {R"([{"tapNamed": "no such part"}])", ScriptDriver::Status::Failed, {}, "no object named 'no such part'"},
      {R"([{"tapNamed": "late button"}])", ScriptDriver::Status::Failed, {}, "none shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    taps.clear();
    EXPECT_EQ(Run(c.script), c.status) << error;
    EXPECT_EQ(taps, c.taps);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(ScriptTapNamedTest, WithATimeoutWaitsForTheObjectToBeShown) {
  // Shown after half a second of app time: a success never waits on the real clock.
  EXPECT_EQ(Run(R"([{"tapNamed": "late button", "timeout": 30}])", 0.5), ScriptDriver::Status::Finished) << error;
  EXPECT_EQ(taps, std::vector<std::string>{"Late"});
  EXPECT_GE(Time::timeAsDouble, 0.5);
}

TEST(ScriptLoadTest, RefusesMalformedTapNamedSteps) {
  const char* bad[] = {R"([{"tapNamed": ""}])", R"([{"tapNamed": 3}])", R"([{"tapNamed": "x", "timeout": -1}])",
                       R"([{"tapNamed": "x", "timeout": "soon"}])"};
  for (const char* text : bad) {
    ScriptDriver script;
    std::string err;
    EXPECT_FALSE(script.LoadText(text, err)) << text;
    EXPECT_NE(err.find("tapNamed"), std::string::npos) << err;
  }
}


// A held drag leaves the finger down where it ended (so a screenshot can show what a held
// finger shows); "release" lifts it there.
TEST(ScriptHoldTest, AHeldDragKeepsTheFingerDownUntilReleased) {
  ResetEngine();
  std::vector<std::string> events;
  LoadScene([&events](Scene&) {
    GameObject* c = MakeCanvas();
    GameObject* pad = MakeRect("Pad", c, {400, 400});
    pad->AddComponent<Image>();
    auto* t = pad->AddComponent<EventTrigger>();
    t->Get(EventTriggerType::PointerDown).AddListener([&events](PointerEventData&) { events.push_back("down"); });
    t->Get(EventTriggerType::PointerUp).AddListener([&events](PointerEventData& d) {
      events.push_back("up " + std::to_string(static_cast<int>(d.position.x)));
    });
  });
  ScriptDriver script;
  std::string err;
  ASSERT_TRUE(script.LoadText(R"([{"drag": "Canvas/Pad", "by": [100, 0], "frames": 4, "hold": true}, {"waitFrames": 5}])",
                              err))
      << err;
  auto run = [&script] {
    for (int i = 0; i < 100; ++i) {
      const auto st = script.BeforeFrame();
      if (st != ScriptDriver::Status::Running) return st;
      Engine::Frame(kFrame);
    }
    return ScriptDriver::Status::Running;
  };
  EXPECT_EQ(run(), ScriptDriver::Status::Finished) << script.error();
  EXPECT_EQ(events, std::vector<std::string>{"down"}) << "the finger is still down after the held drag";

  ASSERT_TRUE(script.LoadText(R"([{"release": true}])", err)) << err;
  EXPECT_EQ(run(), ScriptDriver::Status::Finished) << script.error();
  // Lifted where the drag ended: the pad's centre (540) plus the drag.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up 640"}));

  ASSERT_TRUE(script.LoadText(R"([{"release": true}])", err)) << err;
  EXPECT_EQ(run(), ScriptDriver::Status::Failed);
  EXPECT_NE(script.error().find("no finger is held down"), std::string::npos) << script.error();
  EXPECT_FALSE(script.LoadText(R"([{"drag": "Canvas/Pad", "by": [1, 0], "hold": "yes"}])", err));
  EXPECT_NE(err.find("hold"), std::string::npos) << err;
  ResetEngine();
}

}  // namespace
}  // namespace tailor
