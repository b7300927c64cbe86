// How a headless run ends: a run stopped by its frame limit, its real-time limit or a stop
// signal before it did what it was asked to (a script to its end, an object shown and settled)
// fails and says which step or object it was still waiting for.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/HeadlessRun.h"
#include "engine/host/ScriptDriver.h"
#include "engine/ui/Animator.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

struct EndCase {
  const char* name;
  const char* script;       // empty: no script
  const char* until;        // empty: no --until
  double untilTimeout;      // real seconds
  bool slowAnimation;       // an animator in the scene that takes days to finish its state
  long long stopAfter;      // a stop signal after this many frames (-1: none)
  int code;
  const char* error;        // the whole message when the run fails, "" when it succeeds
};

class HeadlessRunEnd : public ::testing::Test {
 protected:
  void TearDown() override { ResetEngine(); }

  // A canvas with a shown window (its short "open" plays on enable), a hidden one and, when
  // asked, a window whose "open" takes a million seconds.
  void Build(bool slow) {
    ResetEngine();
    LoadScene([slow](Scene&) {
      GameObject* c = MakeCanvas();
      GameObject* shown = MakeRect("Shown", c, {200, 200});
      auto* a = shown->AddComponent<Animator>();
      a->AddWindowStates();
      a->defaultState = "open";
      MakeRect("Hidden", c, {200, 200})->SetActive(false);
      if (slow) {
        auto* s = MakeRect("Slow", c, {200, 200})->AddComponent<Animator>();
        s->AddWindowStates(1e6f);
        s->defaultState = "open";
      }
    });
  }
};

TEST_F(HeadlessRunEnd, ARunEndedBeforeItsWorkIsDoneFailsNamingWhatItWaitedFor) {
  constexpr long long kLimit = 60;
  const EndCase cases[] = {
      {"a wait for an object longer than the frame limit", R"([{"waitActive": "Canvas/Hidden", "timeout": 100000},
          {"setActive": "Canvas/Hidden", "value": true}])", "", 0, false, -1, 3,
       "script step 1 (waitActive 'Canvas/Hidden'): not done when the run reached its limit of 60 frames "
       "(1 s of app time); 1 more step not run"},
      {"a wait for hidden", R"([{"waitActive": "Canvas/Shown", "value": false, "timeout": 100000}])", "", 0, false, -1,
       3,
       "script step 1 (waitActive 'Canvas/Shown'): not done when the run reached its limit of 60 frames "
       "(1 s of app time)"},
      {"a plain wait", R"([{"wait": 2.5}])", "", 0, false, -1, 3,
       "script step 1 (wait 2.5 s): not done when the run reached its limit of 60 frames (1 s of app time)"},
      {"a tap by name after a short wait", R"([{"waitFrames": 3}, {"tapNamed": "Nothing", "timeout": 100000}])", "", 0,
       false, -1, 3,
       "script step 2 (tapNamed 'Nothing'): not done when the run reached its limit of 60 frames (1 s of app time)"},
      {"a stop signal", R"([{"waitActive": "Canvas/Hidden", "timeout": 100000}])", "", 0, false, 10, 3,
       "script step 1 (waitActive 'Canvas/Hidden'): not done when the run was stopped"},
      {"a script that ends in time", R"([{"waitFrames": 5}, {"waitActive": "Canvas/Shown"}])", "", 0, false, -1, 0, ""},
      {"a script that quits early", R"([{"quit": true}, {"waitActive": "Canvas/Hidden", "timeout": 100000}])", "", 0,
       false, -1, 0, ""},
      {"--until an object never shown", "", "Canvas/Hidden", 1e5, false, -1, 3,
       "'Canvas/Hidden' was not active when the run reached its limit of 60 frames (1 s of app time)"},
      {"--until stopped", "", "Canvas/Hidden", 1e5, false, 10, 3,
       "'Canvas/Hidden' was not active when the run stopped"},
      {"--until shown but animating to the frame limit", "", "Canvas/Shown", 1e5, true, -1, 3,
       "'Canvas/Shown' was active but an animation was still running when the run reached its limit of 60 frames "
       "(1 s of app time)"},
      {"--until shown but animating past the timeout", "", "Canvas/Shown", 0, true, -1, 3,
       "'Canvas/Shown' was active but an animation was still running after 0 s"},
      {"--until shown and settled", "", "Canvas/Shown", 1e5, false, -1, 0, ""},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.slowAnimation);
    ScriptDriver script;
    HeadlessRun run;
    if (*c.script) {
      std::string err;
      ASSERT_TRUE(script.LoadText(c.script, err)) << err;
      run.script = &script;
      run.frames = 0;
    }
    run.untilPath = c.until;
    run.untilTimeout = c.untilTimeout;
    run.frameLimit = kLimit;
    if (c.stopAfter >= 0) run.stopRequested = [&c] { return Time::frameCount >= c.stopAfter; };
    const HeadlessOutcome out = RunHeadlessFrames(run);
    EXPECT_EQ(out.code, c.code) << out.error;
    EXPECT_EQ(out.error, c.error);
  }
}

}  // namespace
}  // namespace tailor
