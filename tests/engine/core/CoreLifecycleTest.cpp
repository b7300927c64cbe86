// Lifecycle order, activation, destruction and copying of scene objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tailor {
namespace {

std::vector<std::string> g_events;

class Recorder : public Component {
  TAILOR_COMPONENT(Recorder)
 public:
  std::string tag;
  Ref<GameObject> other;
  std::vector<Ref<Component>> list;
  void Awake() override { g_events.push_back(tag + ".Awake"); }
  void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
  void Start() override { g_events.push_back(tag + ".Start"); }
  void Update() override { g_events.push_back(tag + ".Update"); }
  void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

// No steps of its own: the frame stops calling its base ones.
class Plain : public Component {
  TAILOR_COMPONENT(Plain)
};
// Steps of its own over a type without any: its objects must keep running them.
class LoudPlain : public Plain {
  TAILOR_COMPONENT(LoudPlain)
 public:
  void Update() override { g_events.push_back("loud.Update"); }
  void LateUpdate() override { g_events.push_back("loud.LateUpdate"); }
};

// Switches `target` on or off in its Update, once, as a game's script might.
class Switcher : public Component {
  TAILOR_COMPONENT(Switcher)
 public:
  Ref<GameObject> target;
  std::string tag;
  bool on = true;
  bool armed = false;
  void Update() override {
    g_events.push_back(tag + ".Update");
    if (!armed) return;
    armed = false;
    if (GameObject* g = target.Get()) g->SetActive(on);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    SceneManager::UnloadAll();
    }
  void TearDown() override {
    SceneManager::UnloadAll();
    SceneManager::ClearRegistry();
  }
  static Recorder* Add(GameObject* go, std::string tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
  }
  void Load(SceneManager::Builder b) {
    SceneManager::Register("T", std::move(b));
    SceneManager::LoadScene("T");
  }
  static bool Has(const std::string& e) {
    return std::find(g_events.begin(), g_events.end(), e) != g_events.end();
  }
  static int IndexOf(const std::string& e) {
    auto it = std::find(g_events.begin(), g_events.end(), e);
    return it == g_events.end() ? -1 : static_cast<int>(it - g_events.begin());
  }
};

TEST_F(SceneTest, EveryCreationStepOfALoadedSceneRunsBeforeAnyStart) {
  Load([](Scene&) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", a);
    Add(a, "a");
    Add(b, "b");
    auto* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    Add(hidden, "h");
  });
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable", "a.Start",
                                                "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  EXPECT_FALSE(Has("h.Awake"));  // inactive objects wake at their first activation
  SceneManager::GetActiveScene()->Find("Hidden")->SetActive(true);
  EXPECT_EQ(g_events.back(), "h.OnEnable");
  EXPECT_TRUE(Has("h.Awake"));
  EXPECT_FALSE(Has("h.Start"));  // start waits for the next frame
  Engine::Frame(1.0 / 60);
  EXPECT_LT(IndexOf("h.Start"), IndexOf("h.Update"));
}

// The frame's walk drops components whose steps are the base ones (those inactive at first once
// they are switched on and run); those with steps of their own keep running in the order they were added, one
// woken late and one of a type derived from a dropped one included; one destroyed after the
// list was compacted leaves it.
TEST_F(SceneTest, StepsRunInOrderOfAdditionWhileComponentsWithoutStepsLeaveTheWalk) {
  Load([](Scene&) {
    for (int i = 0; i < 100; ++i) GameObject::Create("p" + std::to_string(i))->AddComponent<Plain>();
    Add(GameObject::Create("A"), "a");
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    for (int i = 0; i < 100; ++i) GameObject::Create("q" + std::to_string(i), late)->AddComponent<Plain>();
    late->AddComponent<LoudPlain>();
    Add(late, "b");
    Add(GameObject::Create("C"), "c");
  });
  auto steps = [] {
    std::vector<std::string> out;
    for (const std::string& e : g_events)
      if (e.ends_with("Update")) out.push_back(e);
    return out;
  };
  for (int i = 0; i < 3; ++i) Engine::Frame(1.0 / 60);
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
  SceneManager::GetActiveScene()->Find("Late")->SetActive(true);
  Engine::Frame(1.0 / 60);
  for (int i = 0; i < 2; ++i) {
    g_events.clear();
    Engine::Frame(1.0 / 60);
    EXPECT_EQ(steps(), (std::vector<std::string>{"a.Update", "loud.Update", "b.Update", "c.Update", "a.LateUpdate",
                                                 "loud.LateUpdate", "b.LateUpdate", "c.LateUpdate"}))
        << "frame " << i;
  }
  // One destroyed after the list was compacted leaves it.
  Object::Destroy(SceneManager::GetActiveScene()->Find("C"));
  Engine::Frame(1.0 / 60);
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(steps(), (std::vector<std::string>{"a.Update", "loud.Update", "b.Update", "a.LateUpdate", "loud.LateUpdate",
                                               "b.LateUpdate"}));
}

// A component switched off leaves the walk and comes back in its place when switched on: in the
// same frame when the one switching it on runs before it, from the next when after it.
TEST_F(SceneTest, AComponentSwitchedOnDuringTheUpdatesRunsWhereItsPlaceIs) {
  Load([](Scene&) {
    GameObject* early = GameObject::Create("Early");
    Add(early, "early");
    auto* first = GameObject::Create("First")->AddComponent<Switcher>();
    GameObject* late = GameObject::Create("Late");
    Add(late, "late");
    auto* last = GameObject::Create("Last")->AddComponent<Switcher>();
    first->target = late;
    first->tag = "first";
    last->target = early;
    last->tag = "last";
  });
  Scene* s = SceneManager::GetActiveScene();
  auto* first = s->Find("First")->GetComponent<Switcher>();
  auto* last = s->Find("Last")->GetComponent<Switcher>();
  auto updates = [] {
    std::vector<std::string> out;
    for (const std::string& e : g_events)
      if (e.ends_with(".Update")) out.push_back(e);
    return out;
  };
  Engine::Frame(1.0 / 60);
  s->Find("Early")->SetActive(false);
  s->Find("Late")->SetActive(false);
  for (int i = 0; i < 2; ++i) Engine::Frame(1.0 / 60);  // both leave the walk
  // Then enough leave it for it to be compacted: the two switched off lose their places there.
  for (int i = 0; i < 100; ++i) GameObject::Create("p" + std::to_string(i))->AddComponent<Plain>();
  for (int i = 0; i < 2; ++i) Engine::Frame(1.0 / 60);
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(updates(), (std::vector<std::string>{"first.Update", "last.Update"}));

  first->on = last->on = true;
  first->armed = last->armed = true;
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(updates(), (std::vector<std::string>{"first.Update", "late.Update", "last.Update"}))
      << "the one before its switch waits a frame";
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "first.Update", "late.Update", "last.Update"}));

  // Off and on again within one frame's updates: it runs that frame, in its place.
  s->Find("Late")->SetActive(false);
  Engine::Frame(1.0 / 60);
  first->armed = true;
  g_events.clear();
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "first.Update", "late.Update", "last.Update"}));
}

TEST_F(SceneTest, ActiveInHierarchyFollowsAncestors) {
  Load([](Scene&) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", a);
    auto* c = GameObject::Create("C", b);
    Add(c, "c");
  });
  Scene* s = SceneManager::GetActiveScene();
  GameObject* a = s->Find("A");
  GameObject* b = s->Find("A/B");
  GameObject* c = s->Find("A/B/C");
  ASSERT_TRUE(a && b && c);
  a->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(g_events.back(), "c.OnDisable");
  b->SetActive(false);
  a->SetActive(true);
  EXPECT_FALSE(c->activeInHierarchy());  // B is still off
  b->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(g_events.back(), "c.OnEnable");
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.Awake"), 1);
}

TEST_F(SceneTest, DestroyIsDeferredAndReferencesReadNoneAfterwards) {
  Load([](Scene&) { Add(GameObject::Create("A"), "a"); });
  Scene* s = SceneManager::GetActiveScene();
  Ref<GameObject> a = s->Find("A");
  Ref<Recorder> r = a->GetComponent<Recorder>();
  Engine::Frame(1.0 / 60);
  Object::Destroy(a.Get());
  EXPECT_TRUE(a);  // still there until the end of the frame
  Engine::Frame(1.0 / 60);
  EXPECT_FALSE(a);
  EXPECT_FALSE(r);
  EXPECT_EQ(s->Find("A"), nullptr);
  EXPECT_TRUE(Has("a.OnDestroy"));
  EXPECT_LT(IndexOf("a.OnDisable"), IndexOf("a.OnDestroy"));
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
  Load([](Scene&) {
    auto* p = GameObject::Create("P");
    for (const char* n : {"x", "y", "z"}) GameObject::Create(n, p);
  });
  GameObject* p = SceneManager::GetActiveScene()->Find("P");
  GameObject* z = p->Find("z");
  z->SetSiblingIndex(0);
  EXPECT_EQ(p->GetChild(0)->name, "z");
  EXPECT_EQ(p->GetChild(2)->name, "y");
  EXPECT_EQ(p->Find("y")->GetSiblingIndex(), 2);
  GameObject* x = p->Find("x");
  x->SetParent(z);
  EXPECT_EQ(p->childCount(), 2);
  EXPECT_EQ(x->Path(), "P/z/x");
}

TEST_F(SceneTest, InstantiateCopiesDeepRemapsInnerReferencesAndKeepsOuterOnes) {
  Load([](Scene&) {
    auto* outside = GameObject::Create("Outside");
    auto* tmpl = GameObject::Create("Template");
    auto* child = GameObject::Create("Child", tmpl);
    child->SetActive(false);
    auto* r = Add(tmpl, "t");
    r->other = child;
    r->list = {Ref<Component>(child->transform()), Ref<Component>(outside->transform())};
    GameObject::Create("Parent");
  });
  Scene* s = SceneManager::GetActiveScene();
  GameObject* tmpl = s->Find("Template");
  GameObject* parent = s->Find("Parent");
  GameObject::Create("First", parent);
  g_events.clear();
  GameObject* copy = Instantiate(tmpl, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSiblingIndex(), 1);  // appended last
  EXPECT_EQ(copy->name, "Template");
  auto* r = copy->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r, tmpl->GetComponent<Recorder>());
  EXPECT_EQ(r->other.Get(), copy->Find("Child"));
  EXPECT_FALSE(copy->Find("Child")->activeSelf());  // active flags kept
  EXPECT_EQ(r->list[0].Get(), copy->Find("Child")->transform());
  EXPECT_EQ(r->list[1].Get(), s->Find("Outside")->transform());
  EXPECT_EQ(g_events, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  // The copy is a separate object: destroying the template leaves it intact.
  Object::Destroy(tmpl);
  Engine::Frame(1.0 / 60);
  EXPECT_TRUE(r->other);
}

TEST_F(SceneTest, LoadSceneReplacesTheActiveSceneAtTheEndOfTheFrame) {
  SceneManager::Register("One", [](Scene&) { Add(GameObject::Create("A"), "one"); });
  SceneManager::Register("Two", [](Scene&) { Add(GameObject::Create("B"), "two"); });
  SceneManager::LoadScene("One");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  EXPECT_FALSE(SceneManager::LoadScene("Missing"));
  SceneManager::LoadScene("Two");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  Engine::Frame(1.0 / 60);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
  EXPECT_TRUE(Has("one.OnDestroy"));
  EXPECT_TRUE(Has("two.Awake"));
}

TEST_F(SceneTest, RectTransformLayoutFromAnchorsAndPivot) {
  Load([](Scene&) {
    auto* root = GameObject::Create("Root");
    root->rectTransform()->SetSizeDelta({1000, 2000});
    root->rectTransform()->SetLocalPosition({500, 1000, 0});
    auto* stretch = GameObject::Create("Stretch", root);
    stretch->rectTransform()->SetAnchors({0, 0}, {1, 0.5f});
    stretch->rectTransform()->SetSizeDelta({-100, 0});
    auto* corner = GameObject::Create("Corner", root);
    corner->rectTransform()->SetAnchors({1, 1}, {1, 1});
    corner->rectTransform()->SetPivot({1, 1});
    corner->rectTransform()->SetSizeDelta({200, 100});
    corner->rectTransform()->SetAnchoredPosition({-10, -20});
  });
  Scene* s = SceneManager::GetActiveScene();
  auto* stretch = s->Find("Root/Stretch")->rectTransform();
  EXPECT_EQ(stretch->rect(), (Rect{-450, -500, 900, 1000}));
  EXPECT_EQ(stretch->WorldRect(), (Rect{50, 0, 900, 1000}));
  auto* corner = s->Find("Root/Corner")->rectTransform();
  EXPECT_EQ(corner->WorldRect(), (Rect{790, 1880, 200, 100}));
  // The local position of a laid-out rectangle is where its anchors put it, and setting it
  // moves the anchored position.
  EXPECT_EQ(corner->localPosition(), (Vector3{490, 980, 0}));
  corner->SetLocalPosition({400, 900, 0});
  EXPECT_EQ(corner->anchoredPosition(), (Vector2{-100, -100}));
  corner->SetAnchoredPosition({-10, -20});
  corner->SetHeight(300);
  EXPECT_FLOAT_EQ(corner->rect().height, 300);
  s->Find("Root")->rectTransform()->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(corner->WorldRect(), (Rect{645, 1340, 100, 150}));
}

}  // namespace
}  // namespace tailor
