// Engine misuse stops a test or debug program where it happens; a release build logs it and
// refuses the call, leaving the scene as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/EngineAssert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

struct MisuseCase {
  const char* name;
  const char* message;                    // in the report, both when fatal and when refused
  std::function<void()> misuse;     // the faulty call
  std::function<void()> unchanged;  // what a refused call must leave as it was
};

// P has the children x and y; x has the child z.
void Build(Scene&) {
  GameObject* p = GameObject::Create("P");
  GameObject* x = GameObject::Create("x", p);
  GameObject::Create("y", p);
  GameObject::Create("z", x);
}

GameObject* At(const char* path) { return FindOrFail(path); }

const MisuseCase kCases[] = {
    {"SecondTransform", "already has a transform",
     [] {
       // The pointer handed back must never be a component the engine has already freed.
       Transform* t = At("P/y")->AddComponent<Transform>();
       EXPECT_EQ(t, nullptr);
       if (t) t->SetLocalScale({2, 2, 2});
     },
     [] {
       GameObject* y = At("P/y");
       EXPECT_EQ(y->components().size(), 1u);
       EXPECT_EQ(y->transform(), y->components()[0].get());
       EXPECT_EQ(y->rectTransform(), y->transform());
     }},
    {"SecondRectTransform", "already has a transform",
     [] { EXPECT_EQ(At("P")->AddComponent<RectTransform>(), nullptr); },
     [] { EXPECT_EQ(At("P")->components().size(), 1u); }},
    {"TransformDestroyedAlone", "cannot be destroyed on its own",
     [] {
       Object::Destroy(At("P/x")->transform());
       RunFrames(1);
     },
     [] {
       ASSERT_NE(At("P/x"), nullptr);
       EXPECT_NE(At("P/x")->transform(), nullptr);
     }},
    {"ParentUnderItsOwnChild", "cannot become a child of itself or its descendant",
     [] { At("P/x")->SetParent(At("P/x/z")); },
     [] {
       EXPECT_EQ(At("P/x")->parent(), At("P"));
       EXPECT_EQ(At("P/x/z")->parent(), At("P/x"));
     }},
    {"ParentUnderItself", "cannot become a child of itself or its descendant",
     [] { At("P/y")->SetParent(At("P/y")); },
     [] { EXPECT_EQ(At("P/y")->GetSiblingIndex(), 1); }},
    {"ObjectWithNoScene", "created with no scene",
     [] {
       SceneManager::UnloadAll();
       EXPECT_EQ(GameObject::Create("Orphan"), nullptr);
     },
     [] { EXPECT_EQ(SceneManager::GetActiveScene(), nullptr); }},
};

class EngineMisuseTest : public UiTest, public ::testing::WithParamInterface<MisuseCase> {
 protected:
  void TearDown() override {
    EngineMisuse::SetFatal(true);
    UiTest::TearDown();
  }
};

TEST_P(EngineMisuseTest, StopsTheProgramWhereItHappens) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Scene* s = LoadScene(Build);
  ASSERT_TRUE(EngineMisuse::Fatal());
  ASSERT_NE(s, nullptr);
  EXPECT_DEATH(GetParam().misuse(), std::string("Engine misuse: .*") + GetParam().message);
}

TEST_P(EngineMisuseTest, InAReleaseBuildIsLoggedAndRefused) {
  ASSERT_NE(LoadScene(Build), nullptr);
  EngineMisuse::SetFatal(false);
  GetParam().misuse();
  EXPECT_TRUE(Log::Contains(std::string("Engine misuse: ")));
  EXPECT_TRUE(Log::Contains(GetParam().message));
  GetParam().unchanged();
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineMisuseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tailor
