// Frames of the editor with the colour picker open (phone layout), as ratios against a memcpy of
// one phone frame measured in the same run ("x_floor"):
//  - at rest: nothing changes, nothing is sampled;
//  - dragging: the finger moves on the square every frame, so each frame draws the 100 x 100
//    square through its material (from its shaded picture while the hue holds), reads it back,
//    and shows the colour in the handle, the bubble and the swatch;
//  - a new hue every frame (the slider set): the square is shaded again in the new hue;
//  - the hue slider dragged by the finger (the goal: at most 5 x the floor): the finger moves
//    along the strip by some three columns a frame, to and fro, so that every frame the knob
//    moves and the square, the handle and the swatch show a new hue;
//  - one sample alone: the draw and read-back of the square (GetColorHandle), for scale.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AppBoot.h"
#include "Scripts/Colour/ColorPicker.h"
#include "Scripts/Colour/GradientSlider_Manager.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Slider.h"

using namespace tailor;

namespace {

using appboot::OneFrame;
using framefloor::Measured;

Vector2 Centre(GameObject* go) {
  Vector3 c[4];
  go->rectTransform()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// The editor with the picker open, settled.
GameObject* Square() {
  static GameObject* square = []() -> GameObject* {
    if (!appboot::AtMainWindow()) return nullptr;
    Scene* s = SceneManager::GetActiveScene();
    GameObject* editor = s->Find("Canvas/EditorWindow");
    auto* maker = FindObjectOfType<TextureMaker>(true);
    GameObject* window = editor ? editor->Find("ColorPicker") : nullptr;
    if (!window || !maker) return nullptr;
    s->Find("Canvas/MainWindow")->SetActive(false);
    editor->SetActive(true);
    maker->_DrawMode(DrawMode::FRONT);
    window->GetComponent<ColorPicker>()->Open();
    if (!appboot::Settle()) return nullptr;
    return window->Find("Card/Square Area/Gradient");
  }();
  return square;
}

void BM_PickerAtRest(benchmark::State& state) {
  if (!Square()) return state.SkipWithError("the picker did not settle");
  Measured(state, OneFrame);
}
BENCHMARK(BM_PickerAtRest)->Unit(benchmark::kMicrosecond);

void BM_PickerDragFrame(benchmark::State& state) {
  GameObject* square = Square();
  if (!square) return state.SkipWithError("the picker did not settle");
  const Vector2 c = Centre(square);
  Input::Push({PointerPhase::Down, 0, c});
  OneFrame();
  int i = 0;
  // A small circle around the centre: every frame a new place and a new colour.
  Measured(state, [&] {
    const float a = static_cast<float>(i++ % 60) * 0.1047f;
    Input::Push({PointerPhase::Move, 0, {c.x + 120 * std::cos(a), c.y + 120 * std::sin(a)}});
    OneFrame();
  });
  Input::Push({PointerPhase::Up, 0, c});
  OneFrame();
  appboot::Settle();
}
BENCHMARK(BM_PickerDragFrame)->Unit(benchmark::kMicrosecond);

void BM_PickerHueFrame(benchmark::State& state) {
  GameObject* square = Square();
  if (!square) return state.SkipWithError("the picker did not settle");
  auto* slider = square->parent()->parent()->Find("Hue Slider")->GetComponent<Slider>();
  int i = 0;
  // The slider moved every frame: the square is drawn in a new hue, and sampled again.
  Measured(state, [&] {
    slider->SetValue(static_cast<float>(i++ % 99));
    OneFrame();
  });
  appboot::Settle();
}
BENCHMARK(BM_PickerHueFrame)->Unit(benchmark::kMicrosecond);

void BM_PickerHueDragFrame(benchmark::State& state) {
  GameObject* square = Square();
  if (!square) return state.SkipWithError("the picker did not settle");
  GameObject* sliderObj = square->parent()->parent()->Find("Hue Slider");
  auto* slider = sliderObj->GetComponent<Slider>();
  GameObject* knob = sliderObj->Find("Handle Area/Handle");
  if (!slider || !knob) return state.SkipWithError("no hue slider");
  Vector3 c[4];
  sliderObj->Find("Handle Area")->rectTransform()->GetWorldCorners(c);
  const float left = c[0].x, right = c[2].x, y = (c[0].y + c[2].y) * 0.5f;
  const float step = (right - left) / 99.0f * 3.1f;
  slider->SetValue(0);
  appboot::Settle();
  Vector2 at = Centre(knob);
  Input::Push({PointerPhase::Down, 0, at});
  OneFrame();
  float dir = 1;
  int lastColumn = -1, sameColumn = 0;
  Measured(state, [&] {
    if (at.x + dir * step > right || at.x + dir * step < left) dir = -dir;
    at = {at.x + dir * step, y};
    Input::Push({PointerPhase::Move, 0, at});
    OneFrame();
    const int column = static_cast<int>(slider->value());
    sameColumn += column == lastColumn;
    lastColumn = column;
  });
  Input::Push({PointerPhase::Up, 0, at});
  OneFrame();
  appboot::Settle();
  // Every frame must have shown a new hue, else this measured something cheaper.
  if (sameColumn > 0) state.SkipWithError("the drag left the hue unchanged on some frames");
}
BENCHMARK(BM_PickerHueDragFrame)->Unit(benchmark::kMicrosecond);

void BM_PickerOneSample(benchmark::State& state) {
  GameObject* square = Square();
  if (!square) return state.SkipWithError("the picker did not settle");
  auto* g = square->parent()->parent()->parent()->GetComponent<GradientSlider_Manager>();
  if (!g) return state.SkipWithError("no square");
  Measured(state, [g] { benchmark::DoNotOptimize(g->GetColorHandle({37, 61})); });
}
BENCHMARK(BM_PickerOneSample)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
