#include <gtest/gtest.h>

#include "Scripts/Common/Extensions.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tailor {
namespace {

TEST(ExtensionsPointer, ScreenPointGoesIntoTheRectanglesLocalSpace) {
  SceneManager::Register("PointerTest", [](Scene&) {});
  ASSERT_TRUE(SceneManager::LoadScene("PointerTest"));
  // A canvas scaled by 0.5 with its bottom-left at the screen origin, and a rectangle in it.
  GameObject* root = GameObject::Create("Canvas");
  root->rectTransform()->SetSizeDelta({2000, 4000});
  root->rectTransform()->SetLocalScale({0.5f, 0.5f, 1});
  root->rectTransform()->SetLocalPosition({500, 1000, 0});
  GameObject* square = GameObject::Create("Square", root);
  square->rectTransform()->SetAnchoredPosition({200, -400});
  square->rectTransform()->SetLocalEulerAngles({0, 0, 90});
  struct Case {
    Vector2 screen;
    Vector3 local;
  };
  // The square's pivot is at screen (600, 800); turned 90 degrees, screen +x is local -y.
  const Case cases[] = {{{600, 800}, {0, 0, 0}}, {{610, 800}, {0, -20, 0}}, {{600, 805}, {10, 0, 0}}};
  for (const auto& c : cases) {
    const Vector3 p = Extensions::ScreenPointToLocal(c.screen, nullptr, square->rectTransform(), nullptr);
    EXPECT_NEAR(p.x, c.local.x, 1e-3) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(p.y, c.local.y, 1e-3) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_EQ(Extensions::ScreenPointToLocal({NAN, 1}, nullptr, square->rectTransform(), nullptr), (Vector3{0, 0, 0}));
  EXPECT_EQ(Extensions::ScreenPointToLocal({1, 1}, nullptr, nullptr, nullptr), (Vector3{0, 0, 0}));
  SceneManager::UnloadAll();
}

}  // namespace
}  // namespace tailor
