// The frame's phases and what each promises: their order, waits that end on a later frame, start
// steps only for active components, caches that follow every transform change, destruction that
// follows its own cascade, and a layout that is settled in the first frame drawn after a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StepRoutine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Presenter.h"
#include "engine/platform/FrameQueue.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

std::vector<std::string> g_trace;

// Keeps the module drivers of the process and puts them back, so a test may set its own.
class PipelineTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_trace.clear();
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) saved_[p] = Engine::Driver(static_cast<FramePhase>(p));
  }
  void TearDown() override {
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) Engine::SetDriver(static_cast<FramePhase>(p), saved_[p]);
    UiTest::TearDown();
  }
  Engine::PhaseDriver saved_[static_cast<int>(FramePhase::Count)] = {};
};

// --- the order of the phases ---------------------------------------------------------------------

class Tracer : public Component {
  TAILOR_COMPONENT(Tracer)
 public:
  Tracer() { AddRole(ComponentRole::Layout); }
  bool startRoutine = false;
  Ref<GameObject> destroyInUpdate;
  void Start() override {
    g_trace.push_back("start");
    if (startRoutine) StartCoroutine(Wait());
  }
  void Update() override {
    g_trace.push_back("update");
    if (GameObject* g = destroyInUpdate.Get()) Object::Destroy(g);
  }
  void LateUpdate() override { g_trace.push_back("late update"); }
  void ApplyLayout() override { g_trace.push_back("layout"); }
  void OnDestroy() override { g_trace.push_back("destroy " + gameObject()->name); }
  Coroutine Wait() {
    co_await NextFrame();
    g_trace.push_back("routine");
  }
};

TEST_F(PipelineTest, PhasesRunInTheirFixedOrder) {
  Engine::SetDriver(FramePhase::Input, [] { g_trace.push_back("input"); });
  Engine::SetDriver(FramePhase::NetworkPoll, [] { g_trace.push_back("network poll"); });
  Engine::SetDriver(FramePhase::PlatformCallbacks, [] { g_trace.push_back("platform callbacks"); });
  Engine::SetDriver(FramePhase::Render, [] { g_trace.push_back("render"); });
  Engine::SetDriver(FramePhase::Present, [] { g_trace.push_back("present"); });
  LoadScene([](Scene&) {
    auto* t = GameObject::Create("Main")->AddComponent<Tracer>();
    t->startRoutine = true;
    t->destroyInUpdate = GameObject::Create("Doomed");
    GameObject::Create("Doomed")->AddComponent<Tracer>();
    t->destroyInUpdate->AddComponent<Tracer>();
  });
  g_trace.clear();
  RunFrames(1);
  // Two tracers: "Main" and the second "Doomed" (the first "Doomed" goes in this frame).
  EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "network poll", "platform callbacks", "start", "start",
                                                "start", "update", "update", "update", "late update",
                                                "late update", "late update", "destroy Doomed", "layout",
                                                "layout", "render", "present"}));
  g_trace.clear();
  RunFrames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "network poll", "platform callbacks", "update", "update",
                                                "routine", "late update", "late update", "layout", "layout",
                                                "render", "present"}));
}

TEST_F(PipelineTest, PhaseNamesReadInOrder) {
  std::string names;
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p)
    names += std::string(p ? " > " : "") + Engine::PhaseName(static_cast<FramePhase>(p));
  EXPECT_EQ(names,
            "input > network poll > platform callbacks > starts > update > routines > late update > destroy > "
            "scene change > layout > render > present");
}

// --- a wait ends on a later frame than the one that began it -------------------------------------

struct WaitCase {
  const char* name;
  std::function<Coroutine(std::vector<long long>*)> routine;
  std::vector<long long> resumedAt;  // frame numbers
};

Coroutine WaitNextFrame(std::vector<long long>* out) {
  co_await NextFrame();
  out->push_back(Time::frameCount);
  co_await NextFrame();
  out->push_back(Time::frameCount);
}
Coroutine WaitZeroSeconds(std::vector<long long>* out) {
  co_await Seconds(0);
  out->push_back(Time::frameCount);
}
Coroutine WaitShort(std::vector<long long>* out) {
  co_await Seconds(0.001f);  // less than a frame
  out->push_back(Time::frameCount);
}
Coroutine WaitTrueCondition(std::vector<long long>* out) {
  co_await WaitUntil([] { return true; });
  out->push_back(Time::frameCount);
}

// Starts its routine in its third Update (frame 3), so the wait begins in the middle of a frame.
class StartsInUpdate : public Component {
  TAILOR_COMPONENT(StartsInUpdate)
 public:
  std::function<Coroutine(std::vector<long long>*)> routine;
  std::vector<long long> resumedAt;
  void Update() override {
    if (Time::frameCount == 3) StartCoroutine(routine(&resumedAt));
  }
};

class RoutineWaits : public PipelineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnALaterFrameThanTheirWait) {
  StartsInUpdate* c = nullptr;
  LoadScene([&](Scene&) {
    c = GameObject::Create("Host")->AddComponent<StartsInUpdate>();
    c->routine = GetParam().routine;
  });
  RunFrames(6);
  EXPECT_EQ(c->resumedAt, GetParam().resumedAt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoutineWaits,
                         ::testing::Values(WaitCase{"NextFrame", WaitNextFrame, {4, 5}},
                                           WaitCase{"ZeroSeconds", WaitZeroSeconds, {4}},
                                           WaitCase{"LessThanAFrame", WaitShort, {4}},
                                           WaitCase{"ConditionAlreadyTrue", WaitTrueCondition, {4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- start steps run only for active, enabled components -----------------------------------------

class Starter : public Component {
  TAILOR_COMPONENT(Starter)
 public:
  int starts = 0, updates = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

struct StartCase {
  const char* name;
  std::function<void(GameObject* parent, GameObject* self, Starter* c, bool off)> set;
};

class StartOnlyWhenActive : public PipelineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartOnlyWhenActive, StartWaitsForTheNextActivationAndRunsOnce) {
  GameObject *parent = nullptr, *self = nullptr;
  Starter* c = nullptr;
  LoadScene([&](Scene&) {
    parent = GameObject::Create("Parent");
    self = GameObject::Create("Self", parent);
    c = self->AddComponent<Starter>();
  });
  // Queued for a start when the scene came up; switched off before the frame that would run it.
  GetParam().set(parent, self, c, true);
  RunFrames(3);
  EXPECT_EQ(c->starts, 0);
  EXPECT_EQ(c->updates, 0);
  GetParam().set(parent, self, c, false);
  RunFrames(2);
  EXPECT_EQ(c->starts, 1);
  EXPECT_EQ(c->updates, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, StartOnlyWhenActive,
    ::testing::Values(StartCase{"ObjectInactive", [](GameObject*, GameObject* s, Starter*, bool off) { s->SetActive(!off); }},
                      StartCase{"ParentInactive", [](GameObject* p, GameObject*, Starter*, bool off) { p->SetActive(!off); }},
                      StartCase{"ComponentDisabled", [](GameObject*, GameObject*, Starter* c, bool off) { c->SetEnabled(!off); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- cached world matrices and rectangles follow every change ------------------------------------

struct ChangeCase {
  const char* name;
  std::function<void(RectTransform* parent)> change;
  Rect childWorld;  // the child's world rectangle after the change
};

class CachesFollowChanges : public PipelineTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(CachesFollowChanges, ChildWorldRectangleIsRecomputed) {
  RectTransform *parent = nullptr, *child = nullptr;
  LoadScene([&](Scene&) {
    GameObject* p = GameObject::Create("Parent", nullptr);
    p->rectTransform()->SetSizeDelta({200, 100});
    p->rectTransform()->SetLocalPosition({100, 50, 0});  // bottom-left corner at the origin
    GameObject* c = GameObject::Create("Child", p);
    c->rectTransform()->SetAnchors({0, 0}, {1, 1});
    c->rectTransform()->SetSizeDelta({-20, -20});
    parent = p->rectTransform();
    child = c->rectTransform();
  });
  // Read first, so that every cache holds the old values.
  ASSERT_EQ(child->WorldRect(), (Rect{10, 10, 180, 80}));
  ASSERT_EQ(child->rect(), (Rect{-90, -40, 180, 80}));
  GetParam().change(parent);
  const Rect r = child->WorldRect(), want = GetParam().childWorld;
  EXPECT_NEAR(r.x, want.x, 1e-3);
  EXPECT_NEAR(r.y, want.y, 1e-3);
  EXPECT_NEAR(r.width, want.width, 1e-3);
  EXPECT_NEAR(r.height, want.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, CachesFollowChanges,
    ::testing::Values(
        ChangeCase{"LocalScale", [](RectTransform* p) { p->SetLocalScale({2, 0.5f, 1}); }, Rect{-80, 30, 360, 40}},
        ChangeCase{"LocalPosition", [](RectTransform* p) { p->SetLocalPosition({150, 50, 0}); }, Rect{60, 10, 180, 80}},
        ChangeCase{"SizeDelta", [](RectTransform* p) { p->SetSizeDelta({300, 100}); }, Rect{-40, 10, 280, 80}},
        ChangeCase{"Pivot", [](RectTransform* p) { p->SetPivot({0, 0}); }, Rect{110, 60, 180, 80}},
        ChangeCase{"Height", [](RectTransform* p) { p->SetHeight(200); }, Rect{10, -40, 180, 180}},
        ChangeCase{"QuarterTurn", [](RectTransform* p) { p->SetLocalEulerAngles({0, 0, 90}); }, Rect{60, -40, 80, 180}},
        ChangeCase{"AnchoredPosition", [](RectTransform* p) { p->SetAnchoredPosition({-30, 20}); },
                   Rect{-20, 30, 180, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- destruction follows its cascade within the frame --------------------------------------------

class Chain : public Component {
  TAILOR_COMPONENT(Chain)
 public:
  Ref<GameObject> next;
  void OnDestroy() override {
    g_trace.push_back(gameObject()->name);
    if (GameObject* n = next.Get()) Object::Destroy(n);
  }
};

TEST_F(PipelineTest, DestroyStepsThatDestroyMoreAreFollowedToTheEndInTheSameFrame) {
  std::vector<Ref<GameObject>> links;
  LoadScene([&](Scene&) {
    GameObject* prev = nullptr;
    for (const char* n : {"a", "b", "c", "d"}) {
      GameObject* g = GameObject::Create(n);
      g->AddComponent<Chain>();
      if (prev) prev->GetComponent<Chain>()->next = g;
      links.emplace_back(g);
      prev = g;
    }
  });
  Object::Destroy(links[0].Get());
  RunFrames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a", "b", "c", "d"}));
  for (auto& l : links) EXPECT_EQ(l.Get(), nullptr);
}

// --- the first frame drawn after a change shows the settled layout -------------------------------

// Keeps its own height at its grid's height plus a header, as a list entry whose grid grows
// does: a size that flows up from a child to the list that stacks the entries.
class FitsItsGrid : public Component {
  TAILOR_COMPONENT(FitsItsGrid)
 public:
  FitsItsGrid() { AddRole(ComponentRole::Layout); }
  Ref<GridLayoutGroup> grid;
  float header = 60;
  void ApplyLayout() override {
    GridLayoutGroup* g = grid.Get();
    if (!g) return;
    int shown = 0;
    for (int i = 0; i < g->gameObject()->childCount(); ++i) shown += g->gameObject()->GetChild(i)->activeSelf();
    const int rows = (shown + g->constraintCount - 1) / g->constraintCount;
    const float gridHeight = static_cast<float>(rows) * g->cellSize.y;
    RectTransform* gr = g->rectTransform();
    if (gr->rect().height != gridHeight) gr->SetHeight(gridHeight);
    RectTransform* own = rectTransform();
    if (own->rect().height != header + gridHeight) own->SetHeight(header + gridHeight);
  }
};

struct Drawn {
  std::vector<float> entryTops;  // world y of each entry's top edge
  float lastCellBottom = 0;      // world y of the last cell's bottom edge
};
std::vector<Drawn> g_drawn;
RectTransform* g_list = nullptr;

void CaptureLayout() {
  Drawn d;
  GameObject* list = g_list->gameObject();
  if (!list->activeInHierarchy()) return;
  for (int i = 0; i < list->childCount(); ++i) d.entryTops.push_back(list->GetChild(i)->rectTransform()->WorldRect().yMax());
  GameObject* lastGrid = list->GetChild(list->childCount() - 1)->Find("Grid");
  GameObject* lastCell = lastGrid->GetChild(lastGrid->childCount() - 1);
  d.lastCellBottom = lastCell->rectTransform()->WorldRect().yMin();
  g_drawn.push_back(d);
}

// Opens a list of two entries, each a header over a grid of three columns, in an Update.
class Opener : public Component {
  TAILOR_COMPONENT(Opener)
 public:
  Ref<GameObject> panel;
  std::vector<Ref<GameObject>> grids;
  bool open = false;
  void Update() override {
    if (!open) return;
    open = false;
    panel->SetActive(true);
    for (size_t g = 0; g < grids.size(); ++g)
      for (int i = 0; i < (g == 0 ? 7 : 4); ++i) MakeRect("Cell", grids[g].Get(), {10, 10})->AddComponent<Image>();
  }
};

TEST_F(PipelineTest, APanelThatOpensIsDrawnFirstWithItsSettledNestedLayout) {
  Opener* opener = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    opener = canvas->AddComponent<Opener>();
    GameObject* panel = MakeRect("Panel", canvas, {1000, 1800});
    panel->SetActive(false);
    opener->panel = panel;
    GameObject* list = MakeRect("List", panel, {1000, 0});
    list->rectTransform()->SetAnchors({0, 1}, {1, 1});
    list->rectTransform()->SetPivot({0.5f, 1});
    list->rectTransform()->SetSizeDelta({0, 0});
    list->AddComponent<VerticalLayoutGroup>()->spacing = 20;
    g_list = list->rectTransform();
    for (int e = 0; e < 2; ++e) {
      GameObject* entry = MakeRect("Entry" + std::to_string(e), list, {1000, 60});
      GameObject* grid = MakeRect("Grid", entry, {1000, 0});
      grid->rectTransform()->SetAnchors({0, 0}, {1, 0});
      grid->rectTransform()->SetPivot({0.5f, 0});
      grid->rectTransform()->SetSizeDelta({0, 0});
      auto* g = grid->AddComponent<GridLayoutGroup>();
      g->cellSize = {300, 200};
      g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      g->constraintCount = 3;
      entry->AddComponent<FitsItsGrid>()->grid = g;
      opener->grids.emplace_back(grid);
    }
  });
  RunFrames(2);
  g_drawn.clear();
  Engine::SetDriver(FramePhase::Render, &CaptureLayout);
  opener->open = true;
  RunFrames(3);
  ASSERT_EQ(g_drawn.size(), 3u);
  // Canvas top at 1920 - (1920 - 1800) / 2 = 1860. Entry 0: 60 + 3 rows of 200 = 660 high;
  // entry 1: 60 + 2 rows = 460 high, 20 below entry 0.
  const Drawn& first = g_drawn[0];
  EXPECT_EQ(first.entryTops, (std::vector<float>{1860, 1180}));
  EXPECT_FLOAT_EQ(first.lastCellBottom, 1180 - 60 - 400);
  // Every frame after shows the same layout: nothing was left for later.
  for (const Drawn& d : g_drawn) {
    EXPECT_EQ(d.entryTops, first.entryTops);
    EXPECT_EQ(d.lastCellBottom, first.lastCellBottom);
  }
}


// --- what a frame tells the window about resting -------------------------------------------------

class Waiter : public Component {
  TAILOR_COMPONENT(Waiter)
};

Coroutine SleepTwoSeconds() { co_await Seconds(2); }
Coroutine EveryFrame() {
  for (;;) co_await NextFrame();
}
Coroutine UntilNever() { co_await WaitUntil([] { return false; }); }

std::unique_ptr<FrameQueue> g_queue;

struct RestCase {
  const char* name;
  std::function<void(GameObject* host)> start;
  bool busy;      // the next frame must come at the frame rate
  bool poll;      // something outside must be looked at soon
  double wakeIn;  // seconds from the start to the next deadline; < 0: none
  int framesLater;  // frames after which the rest is checked again
  bool busyLater;
};

class RestPlanning : public PipelineTest, public ::testing::WithParamInterface<RestCase> {
 protected:
  void TearDown() override {
    g_queue.reset();
    PipelineTest::TearDown();
  }
};

TEST_P(RestPlanning, TheFrameSaysWhenTheNextOneIsNeeded) {
  GameObject* host = nullptr;
  LoadScene([&](Scene&) {
    GameObject* canvas = MakeCanvas();
    host = MakeRect("Host", canvas, {400, 400});
    host->AddComponent<Waiter>();
  });
  RunFrames(3);
  ASSERT_FALSE(Engine::NextWake().busy) << "a scene that waits for nothing rests";
  const double t0 = Time::timeAsDouble;
  GetParam().start(host);
  RunFrames(1);
  const Engine::Rest r = Engine::NextWake();
  EXPECT_EQ(r.busy, GetParam().busy);
  EXPECT_EQ(r.poll, GetParam().poll);
  if (GetParam().wakeIn >= 0)
    EXPECT_NEAR(r.wakeAt, t0 + GetParam().wakeIn, 1e-6);
  else
    EXPECT_GT(r.wakeAt, 1e299);
  RunFrames(GetParam().framesLater);
  EXPECT_EQ(Engine::NextWake().busy, GetParam().busyLater);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RestPlanning,
    ::testing::Values(
        RestCase{"Nothing", [](GameObject*) {}, false, false, -1, 1, false},
        RestCase{"RoutineWaitsSeconds",
                 [](GameObject* h) { h->GetComponent<Waiter>()->StartCoroutine(SleepTwoSeconds()); }, false, false, 2,
                 1, false},
        RestCase{"RoutineEveryFrame", [](GameObject* h) { h->GetComponent<Waiter>()->StartCoroutine(EveryFrame()); },
                 true, false, -1, 30, true},
        RestCase{"RoutineWaitsACondition",
                 [](GameObject* h) { h->GetComponent<Waiter>()->StartCoroutine(UntilNever()); }, false, true, -1, 1,
                 false},
        RestCase{"DelayedCallback",
                 [](GameObject*) {
                   g_queue = std::make_unique<FrameQueue>();
                   g_queue->Post([] {}, 1.5);
                 },
                 false, false, 1.5, 1, false},
        // A quarter-second tween keeps the frame rate while it plays, and lets go once it is over.
        RestCase{"Tween",
                 [](GameObject* h) {
                   auto* a = h->AddComponent<Animator>();
                   a->AddState({"grow", 0.25f, false, Easing::Linear, {{AnimProperty::Scale, {1, 1}, {2, 2}}}});
                   a->Play("grow");
                 },
                 true, false, -1, 20, false},
        RestCase{"ScrollInertia",
                 [](GameObject* h) {
                   GameObject* content = MakeRect("Content", h, {400, 4000});
                   auto* sr = h->AddComponent<ScrollRect>();
                   sr->content = content->rectTransform();
                   sr->horizontal = false;
                   sr->movementType = ScrollRect::MovementType::Unrestricted;
                   sr->velocity = {0, 3000};
                 },
                 true, false, -1, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });



// Two components that undo each other's layout: the frame stops after its rounds and says so once.
class Toggler : public Component {
  TAILOR_COMPONENT(Toggler)
 public:
  Toggler() { AddRole(ComponentRole::Layout); }
  void ApplyLayout() override {
    RectTransform* rt = rectTransform();
    rt->SetHeight(rt->rect().height == 100 ? 200 : 100);
  }
};

TEST_F(PipelineTest, ALayoutThatNeverSettlesStopsAndIsReportedOnce) {
  LoadScene([](Scene&) { MakeRect("Flip", MakeCanvas(), {100, 100})->AddComponent<Toggler>(); });
  RunFrames(3);
  int reports = 0;
  for (const LogLine& l : Log::Lines()) reports += l.text.find("the layout still moves after 8 passes") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

// --- only a changed frame is presented -----------------------------------------------------------

TEST_F(PipelineTest, TheRenderPhaseReportsAChangeOnlyWhenAPixelChanged) {
  Image* img = nullptr;
  LoadScene([&](Scene&) { img = MakeRect("Box", MakeCanvas(), {200, 200})->AddComponent<Image>(); });
  Presenter::Init(1080, 1920);
  Engine::SetDriver(FramePhase::Render, &Presenter::RenderPhase);
  std::vector<bool> changed;
  auto frame = [&] {
    RunFrames(1);
    changed.push_back(Presenter::FrameChanged());
  };
  frame();  // the first frame draws the box
  frame();
  img->color = Color(1, 0, 0, 1);
  frame();
  frame();
  img->rectTransform()->SetAnchoredPosition({0, 0});  // written, but not moved
  frame();
  img->rectTransform()->SetAnchoredPosition({10, 0});
  frame();
  EXPECT_EQ(changed, (std::vector<bool>{true, false, true, false, false, true}));
  Presenter::Shutdown();
}

// --- one input phase, whatever scenes came before ------------------------------------------------

TEST_F(PipelineTest, InputReachesOnlyTheCurrentSceneAfterManyScenesWithEventSystems) {
  int clicks = 0;
  auto build = [&](Scene&) {
    GameObject* canvas = MakeCanvas();
    GameObject* b = MakeRect("Button", canvas, {400, 200});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  };
  for (int i = 0; i < 5; ++i) {
    LoadScene(build, "Scene" + std::to_string(i));
    RunFrames(1);
  }
  Tap("Canvas/Button");
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tailor
