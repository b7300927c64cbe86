// Frames of the editor window with its avatar (phone layout, front view, the views' cameras on),
// as ratios against a memcpy of the same frame measured in the same run ("x_floor"):
//  - at rest: nothing changes, so the cameras' subtrees and the screen compare and redraw nothing;
//  - at rest after a paint: the same with every part painted and its "open" pop over;
//  - a paint frame: a tap's painting of the lower torso (front, back and side holders) and the
//    frame that shows it, the editor cleared again between iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AppBoot.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/RawImage.h"

using namespace tailor;

namespace {

using appboot::OneFrame;
using framefloor::Measured;

TextureMaker* Maker() { return FindObjectOfType<TextureMaker>(true); }

// The editor shown over the catalogue, front view, settled.
bool AtEditor() {
  static bool ready = [] {
    if (!appboot::AtMainWindow()) return false;
    Scene* s = SceneManager::GetActiveScene();
    GameObject* editor = s->Find("Canvas/EditorWindow");
    TextureMaker* maker = Maker();
    if (!editor || !maker) return false;
    s->Find("Canvas/MainWindow")->SetActive(false);
    editor->SetActive(true);
    maker->_DrawMode(DrawMode::FRONT);
    return appboot::Settle();
  }();
  return ready;
}

TexturePtr Plain(Color32 c) {
  auto t = Texture::Create(100, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) t->Row(y)[x] = c;
  t->Apply();
  return t;
}

GameObject* PaintLayer(const Ref<GameObject>& holder, const TexturePtr& paint) {
  GameObject* layer = holder->GetChild(0);
  RawImage* picture = layer->childCount() ? layer->GetChild(0)->GetComponent<RawImage>() : layer->GetComponent<RawImage>();
  picture->texture = paint;
  return layer;
}

// The screen's pixels redrawn in one more frame (the last render of a frame is the screen's).
long long RedrawnInFrame() {
  OneFrame();
  return Rasterizer::LastStats().redrawnPixels;
}

void BM_EditorAtRest(benchmark::State& state) {
  if (!AtEditor()) return state.SkipWithError("the editor did not settle");
  Measured(state, OneFrame);
  state.counters["redrawn_px"] = double(RedrawnInFrame());
}
BENCHMARK(BM_EditorAtRest)->Unit(benchmark::kMicrosecond);

void BM_EditorAtRestAfterPaint(benchmark::State& state) {
  if (!AtEditor()) return state.SkipWithError("the editor did not settle");
  static bool painted = [] {
    auto& f = Maker()->charOptionsFront;
    const TexturePtr paint = Plain({86, 69, 239, 255});
    for (auto* list : {&f.PartsBody, &f.Parts_lHand, &f.Parts_rHand, &f.Parts_lLeg, &f.Parts_rLeg})
      for (auto& h : *list) PaintLayer(h, paint)->SetActive(true);
    return appboot::Settle();
  }();
  if (!painted) return state.SkipWithError("the painted editor did not settle");
  Measured(state, OneFrame);
  state.counters["redrawn_px"] = double(RedrawnInFrame());
}
BENCHMARK(BM_EditorAtRestAfterPaint)->Unit(benchmark::kMicrosecond);

void BM_EditorPaintFrame(benchmark::State& state) {
  if (!AtEditor()) return state.SkipWithError("the editor did not settle");
  TextureMaker* maker = Maker();
  maker->SelectColor({0.9f, 0.28f, 0.3f, 1});
  double total = 0;
  const double floor = framefloor::FloorSeconds();
  for (auto _ : state) {
    state.PauseTiming();
    maker->ClearCanvasTexture();
    appboot::Settle(2);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // The tap's work (all three views) and the frame that shows it.
    maker->ClickPart("body bottom");
    OneFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_floor"] = total / double(state.iterations()) / floor;
  state.counters["floor_ms"] = floor * 1e3;
}
BENCHMARK(BM_EditorPaintFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
