// Frames of the editor's sticker tool with many stickers (phone layout, front view, the views'
// cameras on), as ratios against a memcpy of one frame measured in the same run ("x_floor"),
// with the frame's own time beside it ("frame_ms", the budget being 16 ms on one core):
//  - a drag frame: one finger moving the selected sticker over the torso, 50 released stickers
//    on the torso (each seen through its copy in the torso's render);
//  - at rest: the same editor with nothing moving.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AppBoot.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"

using namespace tailor;

namespace {

using appboot::OneFrame;
using framefloor::Measured;

constexpr int kReleased = 50;

TextureMaker* Maker() { return FindObjectOfType<TextureMaker>(true); }

SpritePtr Picture() {
  auto t = Texture::Create(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) t->Row(y)[x] = (x / 16 + y / 16) % 2 ? Color32{240, 180, 40, 255} : Color32{0, 0, 0, 0};
  t->Apply();
  return Sprite::Create(t, {0, 0, 128, 128});
}

// The sticker tool open on the editor with 50 released stickers spread over the torso and one
// selected; returns the selected sticker's centre on screen.
GameObject* selected = nullptr;

bool AtStickers(Vector2& centre) {
  static Vector2 at;
  static bool ready = [] {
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
    const SpritePtr picture = Picture();
    GameObject* last = nullptr;
    // Spread over the torso, in world units of the editor's camera (100 pixels each here).
    const Vector3 torso = m->session->borderPartsCharater[0]->transform()->position();
    const float tx = (torso.x - framefloor::kW / 2.0f) / 100, ty = (torso.y - framefloor::kH / 2.0f) / 100;
    // Each new sticker releases the one before onto the torso (a sticker not dragged stays there).
    for (int i = 0; i <= kReleased; ++i) {
      const float x = tx - 1.2f + 2.4f * float(i % 10) / 9, y = ty + 1.2f - 2.4f * float(i / 10) / 5;
      maker->SelectSticker(picture, {x, y}, i, last, nullptr, float(i * 7), Vector2{0.5f, 0.5f});
    }
    if (!last || !appboot::Settle()) return false;
    const Vector3 p = last->transform()->position();
    at = {p.x, p.y};
    selected = last;
    return true;
  }();
  centre = at;
  return ready;
}

void BM_StickerDragFrame(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(c)) return state.SkipWithError("the sticker tool did not settle");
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
BENCHMARK(BM_StickerDragFrame)->Unit(benchmark::kMillisecond);

void BM_StickersAtRest(benchmark::State& state) {
  Vector2 c;
  if (!AtStickers(c)) return state.SkipWithError("the sticker tool did not settle");
  appboot::Settle(5);
  Measured(state, OneFrame);
}
BENCHMARK(BM_StickersAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
