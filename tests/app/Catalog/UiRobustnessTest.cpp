// Broken layout values (zero, negative, not-a-number, huge) must not crash any UI component or
// leak a not-a-number into what the user can scroll.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Scripts/Catalog/ContentManagerSizeSlider.h"
#include "Scripts/Catalog/Custom_ScrollRect.h"
#include "Scripts/Catalog/MultiSizeSlider_Manager.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Raw pointers into the scene that BuildEverything loads; nothing here frees them.
struct Everything {
  GameObject* canvas = nullptr;
  GameObject* list = nullptr;
  GameObject* content = nullptr;
  GameObject* slider = nullptr;
  GameObject* field = nullptr;
  Custom_ScrollRect* sr = nullptr;
  // Targets for the broken size and position. The five cells are pushed first, so all[0] is a cell
  // that Exercise can tap. The canvas is left out and keeps its own layout, while the slider's
  // fill and the field's text can be reached only through this list.
  std::vector<GameObject*> all;
};

// Builds the whole UI with sensible values, so the damage done later hits components that have
// already run.
Everything BuildEverything() {
  Everything e;
  LoadScene([&](Scene&) {
    e.canvas = MakeCanvas();
    e.list = MakeRect("List", e.canvas, {800, 800});
    e.list->AddComponent<Image>();
    e.list->AddComponent<RectMask>();
    e.sr = e.list->AddComponent<Custom_ScrollRect>();
    e.content = GameObject::Create("Content", e.list);
    e.content->rectTransform()->SetAnchors({0, 1}, {1, 1});
    e.content->rectTransform()->SetPivot({0.5f, 1});
    e.sr->content = e.content->rectTransform();
    auto* grid = e.content->AddComponent<GridLayoutGroup>();
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    e.content->AddComponent<ContentManagerSizeSlider>();
    auto tex = Texture::Create(8, 8);
    // A 2-pixel border on each side of the 8x8 sprite leaves a 4x4 centre.
    const float border[4] = {2, 2, 2, 2};
    auto sprite = Sprite::Create(tex, Rect{0, 0, 8, 8}, 100, border, "box");
    for (int i = 0; i < 5; ++i) {
      GameObject* cell = GameObject::Create("Cell", e.content);
      auto* img = cell->AddComponent<Image>();
      img->sprite = sprite;
      // Five cells give types 0, 1, 2, 0, 1, so three image types are drawn in every case.
      img->type = static_cast<Image::Type>(i % 3);
      cell->AddComponent<Button>();
      GameObject* label = GameObject::Create("Label", cell);
      label->rectTransform()->Stretch();
      label->AddComponent<Text>()->text = "Ячейка";
      e.all.push_back(cell);
    }
    e.slider = MakeRect("Slider", e.canvas, {600, 60}, {0, -600});
    e.slider->AddComponent<Image>();
    GameObject* fill = GameObject::Create("Fill", e.slider);
    auto* s = e.slider->AddComponent<Slider>();
    s->fillRect = fill->rectTransform();
    e.field = MakeRect("Field", e.canvas, {600, 100}, {0, 600});
    e.field->AddComponent<Image>();
    GameObject* t = GameObject::Create("Text", e.field);
    t->rectTransform()->Stretch();
    auto* input = e.field->AddComponent<InputField>();
    input->textComponent = t->AddComponent<Text>();
    GameObject* multi = MakeRect("Multi", e.canvas, {100, 100});
    auto* m = multi->AddComponent<MultiSizeSlider_Manager>();
    // Shares the content rect with the grid and ContentManagerSizeSlider, so several components
    // work on the same broken transform.
    m->childTransform = e.content->rectTransform();
    e.canvas->AddComponent<Animator>()->AddWindowStates();
    e.all.insert(e.all.end(), {e.list, e.content, e.slider, fill, e.field, t, multi});
  });
  // Runs frames while the layout is still valid, before the caller overwrites it.
  RunFrames(2);
  return e;
}

// Drives input, animation and drawing over the damaged scene. It asserts nothing itself: getting
// through both rounds without a crash is the check, and the caller inspects the scroll state
// afterwards.
void Exercise(Everything& e) {
  RenderTarget screen(108, 192);
  DeviceInfo::SetScreen(108, 192, 40);
  // Round 0 plays "open" and round 1 "close", so the second pass starts from whatever state the
  // first left behind.
  for (int round = 0; round < 2; ++round) {
    Tap(e.field);
    Input::PushText("абв");
    // The typed letters take two bytes each in UTF-8, so Backspace has to deal with a multi-byte
    // character.
    Input::PushKey(Input::KeyBackspace);
    Drag(WorldCenter(e.list), WorldCenter(e.list) + Vector2{30, 300}, 4);
    Drag(WorldCenter(e.slider), WorldCenter(e.slider) + Vector2{200, 0}, 3);
    Tap(e.all[0]);
    e.canvas->GetComponent<Animator>()->Play(round ? "close" : "open");
    RunFrames(20);
    UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  }
}

TEST_F(UiTest, BrokenSizesAndPositionsBreakNothing) {
  // Each pair is used twice: as rect size and position, then as grid cell size and spacing. 1e30
  // is still a finite float, but 1e30 * 1e30 overflows to infinity, so "huge" tests arithmetic
  // that starts from finite input.
  const struct {
    const char* name;
    Vector2 size, position;
  } cases[] = {{"zero", {0, 0}, {0, 0}},
               {"negative", {-300, -50}, {-100, 20}},
               {"nan size", {kNaN, kNaN}, {0, 0}},
               {"nan position", {100, 100}, {kNaN, kNaN}},
               {"infinite", {kInf, -kInf}, {kInf, kNaN}},
               {"huge", {1e30f, 1e30f}, {-1e30f, 1e30f}}};
  for (auto& c : cases) {
    // A fresh scene per case keeps one case's damage out of the next.
    Everything e = BuildEverything();
    for (GameObject* g : e.all) {
      g->rectTransform()->SetSizeDelta(c.size);
      g->rectTransform()->SetAnchoredPosition(c.position);
    }
    auto* grid = e.content->GetComponent<GridLayoutGroup>();
    grid->cellSize = c.size;
    grid->spacing = c.position;
    // Applied in every case, as is the NaN step below, so even "zero" runs with a column count far
    // above the five cells.
    grid->constraintCount = INT_MAX;
    e.content->GetComponent<ContentManagerSizeSlider>()->_step = kNaN;
    e.slider->GetComponent<Slider>()->maxValue = c.size.x;
    Exercise(e);
    // isfinite rejects infinity as well as NaN. EXPECT lets the remaining cases run after a
    // failure, and the name tells which one failed.
    EXPECT_TRUE(std::isfinite(e.sr->velocity.x) && std::isfinite(e.sr->velocity.y)) << c.name;
  }
}

}  // namespace
}  // namespace tailor
