// The toast: sized to its message, gone after its time, a new message starting the time again.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiKit.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

TEST_F(UiTest, ToastFollowsItsMessageAndGoesAfterItsTime) {
  Toast* toast = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    toast = UiKit::MakeToast("Toast", canvas, 300, {0, 0, 0, 1}, 36, {1, 1, 1, 1});
  });
  RunFrames(1);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Message(), "");
  EXPECT_FALSE(toast->gameObject()->activeSelf());

  toast->Show("Short");
  const float shortWidth = toast->gameObject()->rectTransform()->sizeDelta().x;
  EXPECT_EQ(toast->Message(), "Short");
  RunSeconds(2.0);
  // A new message replaces the shown one and gets the whole time (2.5 s) again.
  const std::string longText =
      "A much longer message that cannot fit on one line of the toast, so it wraps onto more lines";
  toast->Show(longText);
  const Vector2 longSize = toast->gameObject()->rectTransform()->sizeDelta();
  EXPECT_GT(longSize.x, shortWidth);
  EXPECT_EQ(longSize.x, toast->maxWidth);
  EXPECT_GT(longSize.y, toast->minHeight);
  RunSeconds(2.0);
  EXPECT_EQ(toast->Message(), longText);
  RunSeconds(0.9);  // past its time and the closing fade
  EXPECT_EQ(toast->Message(), "");
  EXPECT_FALSE(toast->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tailor
