// The snow moves in steps, not every frame: each step redraws the screen behind the catalogue.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/Main/Snowfall.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiKit.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

std::vector<Vector2> Positions(GameObject* snow) {
  std::vector<Vector2> out;
  for (int i = 0; i < snow->childCount(); ++i) out.push_back(snow->GetChild(i)->rectTransform()->anchoredPosition());
  return out;
}

TEST_F(UiTest, FlakesStayBetweenStepsMoveDownAtEachStepAndComeBackAtTheTop) {
  GameObject* snow = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    snow = MakeRect("Snow", canvas, {400, 300});
    for (int i = 0; i < 6; ++i) MakeRect("Flake", snow, {10, 10});
    snow->AddComponent<Snowfall>()->sway = 0;
  });
  RunFrames(1);
  ASSERT_NE(snow, nullptr);
  const std::vector<Vector2> start = Positions(snow);
  RunFrames(2);  // 2/60 s: short of a step (1/15 s)
  EXPECT_EQ(Positions(snow), start);
  RunFrames(3);
  const std::vector<Vector2> stepped = Positions(snow);
  for (size_t i = 0; i < start.size(); ++i) {
    EXPECT_FLOAT_EQ(stepped[i].x, start[i].x) << i;
    EXPECT_LT(stepped[i].y, start[i].y) << i;
  }
  // Slowest speed 40 units/s: 10 s takes every flake out at the bottom at least once.
  RunSeconds(10);
  for (const Vector2& p : Positions(snow)) {
    EXPECT_GE(p.y, -150 - 60) << "a flake left below and never came back";
    EXPECT_LE(p.y, 150 + 60);
  }
}

// A window with nothing else moving sleeps until the next thing due: the snow must ask for its
// steps, or a resting window shows it frozen. Each frame below is the one a resting window runs,
// at the time the last frame asked to be woken.
TEST_F(UiTest, ARestingWindowIsWokenForEachStepAndTheFlakesMoveAtIt) {
  GameObject* snow = nullptr;
  Snowfall* fall = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    snow = MakeRect("Snow", canvas, {400, 300});
    for (int i = 0; i < 4; ++i) MakeRect("Flake", snow, {10, 10});
    fall = snow->AddComponent<Snowfall>();
    fall->sway = 0;
  });
  RunFrames(3);
  ASSERT_NE(fall, nullptr);
  std::vector<Vector2> before = Positions(snow);
  for (int step = 0; step < 30; ++step) {
    const Engine::Rest rest = Engine::NextWake();
    const double rest_for = rest.wakeAt - Time::timeAsDouble;
    ASSERT_GT(rest_for, 0) << "step " << step;
    ASSERT_LE(rest_for, fall->stepInterval + 1e-6) << "step " << step << ": the window would sleep past the step";
    Engine::Frame(rest_for);
    const std::vector<Vector2> now = Positions(snow);
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_NE(now[i].y, before[i].y) << "step " << step << ": flake " << i << " did not move when woken";
    before = now;
  }
}

}  // namespace
}  // namespace tailor
