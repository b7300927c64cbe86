// Frames of the editor's sticker tool with many stickers (phone layout, front view, the views'
// cameras on), as ratios against a memcpy of one frame measured in the same run ("x_floor"),
// with the frame's own time beside it ("frame_ms", the budget being 16 ms on one core). The
// argument is the number of released stickers on the torso (each seen through its copy in the
// torso's render); the runs go up in count, each adding to the stickers of the one before:
//  - a drag frame: one finger moving the selected sticker over the torso;
//  - at rest: the same editor with nothing moving.
//  - the sticker list: the same editor before any sticker is released, at rest and scrolled by a
//    finger's pace (48 pixels a frame, turning at either end), the catalogue's sticker groups in
//    view (run with TAILOR_BENCH_RESOURCES=<bench/big-catalogue.sh N OUT SOURCE M> to size them).
// Each run boots on a data dir of its own (a second boot on a used one starts differently).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppBoot.h"
#include "Scripts/Catalog/Content_Loader.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/ScrollRect.h"

using namespace tailor;

namespace {

using appboot::OneFrame;
using framefloor::Measured;

TextureMaker* Maker() { return FindObjectOfType<TextureMaker>(true); }

SpritePtr Picture() {
  auto t = Texture::Create(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) t->Row(y)[x] = (x / 16 + y / 16) % 2 ? Color32{240, 180, 40, 255} : Color32{0, 0, 0, 0};
  t->Apply();
  return Sprite::Create(t, {0, 0, 128, 128});
}

// The sticker tool open on the editor with `released` released stickers spread over the torso
// (10 to a row) and one more selected; returns the selected sticker's centre on screen. Called
// with a growing count, it adds the stickers the count lacks.
GameObject* selected = nullptr;
int placed = -1;  // stickers released so far

bool AtStickers(int released, Vector2& centre) {
  static Vector2 at;
  static bool opened = [] {
    if (!appboot::AtMainWindow()) return false;
    Scene* s = SceneManager::GetActiveScene();
    GameObject* editor = s->Find("Canvas/EditorWindow");
    TextureMaker* maker = Maker();
    Manager* m = FindObjectOfType<Manager>(true);
    if (!editor || !maker || !m) return false;
    s->Find("Canvas/MainWindow")->SetActive(false);
    editor->SetActive(true);
    maker->_DrawMode(DrawMode::FRONT);
    if (!appboot::Settle()) return false;
    m->SelectMenu(1);
    return true;
  }();
  if (!opened || released < placed) return false;
  if (released > placed) {
    TextureMaker* maker = Maker();
    Manager* m = FindObjectOfType<Manager>(true);
    const SpritePtr picture = Picture();
    GameObject* last = selected;
    // Spread over the torso, in world units of the editor's camera (100 pixels each here).
    const Vector3 torso = m->session->borderPartsCharater[0]->transform()->position();
    const float tx = (torso.x - framefloor::kW / 2.0f) / 100, ty = (torso.y - framefloor::kH / 2.0f) / 100;
    const float rows = float(std::max(1, released / 10));
    // Each new sticker releases the one before onto the torso (a sticker not dragged stays there).
    for (int i = placed + 1; i <= released; ++i) {
      const float x = tx - 1.2f + 2.4f * float(i % 10) / 9, y = ty + 1.2f - 2.4f * float(i / 10) / rows;
      maker->SelectSticker(picture, {x, y}, i, last, nullptr, float(i * 7), Vector2{0.5f, 0.5f});
    }
    if (!last || !appboot::Settle()) return false;
    const Vector3 p = last->transform()->position();
    at = {p.x, p.y};
    selected = last;
    placed = released;
  }
  centre = at;
  return true;
}

void BM_StickerDragFrame(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(int(state.range(0)), c)) return state.SkipWithError("the sticker tool did not settle");
  Input::Push({PointerPhase::Down, 0, c});
  OneFrame();
  const double floor = framefloor::FloorSeconds();
  double total = 0;
  int step = 0;
  for (auto _ : state) {
    // Back and forth over the torso, 12 pixels a frame.
    const float dx = float((step++ % 20) < 10 ? step % 10 : 10 - step % 10) * 12;
    const auto t0 = std::chrono::steady_clock::now();
    Input::Push({PointerPhase::Move, 0, {c.x + dx + 40, c.y}});
    OneFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const float moved = selected->transform()->position().x - c.x;
  Input::Push({PointerPhase::Up, 0, c});
  OneFrame();
  if (moved == 0) {
    return state.SkipWithError("the finger did not move the sticker");
  }
  state.counters["x_floor"] = total / double(state.iterations()) / floor;
  state.counters["frame_ms"] = total / double(state.iterations()) * 1e3;
}

void BM_StickersAtRest(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(int(state.range(0)), c)) return state.SkipWithError("the sticker tool did not settle");
  appboot::Settle(5);
  Measured(state, OneFrame);
  state.counters["frame_ms"] = state.counters["x_floor"] * state.counters["floor_ms"];
}

ScrollRect* StickerList() {
  Content_Loader* cl = FindObjectOfType<Content_Loader>(true);
  return cl ? cl->mainScrollRectInStickers.Get() : nullptr;
}

void BM_StickerListAtRest(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(0, c)) return state.SkipWithError("the sticker tool did not settle");
  ScrollRect* sr = StickerList();
  if (!sr || !sr->gameObject()->activeInHierarchy()) return state.SkipWithError("no sticker list in view");
  sr->SetVerticalNormalizedPosition(1);
  appboot::Settle(5);
  Measured(state, OneFrame);
  state.counters["frame_ms"] = state.counters["x_floor"] * state.counters["floor_ms"];
}

void BM_StickerListScroll(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(0, c)) return state.SkipWithError("the sticker tool did not settle");
  ScrollRect* sr = StickerList();
  if (!sr || !sr->gameObject()->activeInHierarchy() || !sr->content) return state.SkipWithError("no sticker list in view");
  const RectTransform* view = sr->viewport ? sr->viewport.Get() : sr->gameObject()->rectTransform();
  const float range = sr->content->rect().height - view->rect().height;
  if (range <= 0) return state.SkipWithError("the sticker list does not scroll");
  sr->SetVerticalNormalizedPosition(1);
  appboot::Settle(5);
  const double floor = framefloor::FloorSeconds();
  double total = 0, offset = 0, step = 48;
  for (auto _ : state) {
    if (offset + step > range || offset + step < 0) step = -step;
    offset += step;
    const auto t0 = std::chrono::steady_clock::now();
    sr->SetVerticalNormalizedPosition(1 - float(offset / range));
    OneFrame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["x_floor"] = total / double(state.iterations()) / floor;
  state.counters["frame_ms"] = total / double(state.iterations()) * 1e3;
  state.counters["list_px"] = range;
}

// The sticker list first, before any sticker is released.
BENCHMARK(BM_StickerListAtRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StickerListScroll)->Unit(benchmark::kMicrosecond);
// In order of count: each count's stickers are added to the last one's.
BENCHMARK(BM_StickerDragFrame)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickersAtRest)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StickerDragFrame)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickersAtRest)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // A fresh data dir per run, removed at the end.
  std::string dir = (std::filesystem::temp_directory_path() / "tailor-sticker-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  appboot::DataDir() = dir;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
