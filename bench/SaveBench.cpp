// A whole save in the real editor (phone layout, shirt, every part painted, the shading and a
// wrapper on, a mask with every kind of pixel): the build's frames, the composition, the PNG and
// the gallery write, as the frame loop runs them. Reported:
//  - max_frame_ms: the longest frame of the save (engine phases, routines and the screen), the
//    number that must stay under 16 ms on one core; frames: how many frames the save spans;
//  - view_switch_ms: a frame that only switches the view (what the cameras and the screen cost);
//  - where the time goes inside the save, each part timed alone in the same run: the part
//    captures of one view (capture_view_ms), the front step's six (front_captures_ms), the composition alone (compose_ms,
//    Extensions::CreateTexture on the captured slots), the wrapper pass (wrapper_ms), the PNG
//    encode (png_ms) and the gallery write (gallery_ms);
//  - max_frame_x_compose: the longest frame as a multiple of the composition alone;
//  - frameN_ms: the longest N-th frame of the save (0: the tap's frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "AppBoot.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/LoadShadowEffect.h"
#include "Scripts/Editor/EditSession.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "engine/desktop/DesktopGallery.h"
#include "engine/graphics/Material.h"
#include "engine/io/ImageCodec.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/RawImage.h"

using namespace tailor;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

const std::filesystem::path kGallery = "/tmp/tailor-save-bench";

TexturePtr Plain(int w, int h, Color32 c) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->Row(y)[x] = c;
  t->Apply();
  return t;
}

// A picture with some structure, so the PNG encoder meets real work (not one flat colour).
TexturePtr Stripes(int w, int h) {
  auto t = Texture::Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->Row(y)[x] = {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>((x ^ y) * 7), 255};
  t->Apply();
  return t;
}

Manager* TheManager() { return FindObjectOfType<Manager>(true); }
TextureMaker* Maker() { return FindObjectOfType<TextureMaker>(true); }

// The editor over the catalogue, a shirt with everything a save can meet.
bool AtPaintedEditor() {
  static bool ready = [] {
    if (!appboot::AtMainWindow()) return false;
    Scene* s = SceneManager::GetActiveScene();
    Manager* m = TheManager();
    TextureMaker* maker = Maker();
    GameObject* editor = s->Find("Canvas/EditorWindow");
    if (!editor || !m || !maker) return false;
    s->Find("Canvas/MainWindow")->SetActive(false);
    editor->SetActive(true);
    maker->_DrawMode(DrawMode::FRONT);
    m->session->NumberCategory = 0;

    // The mask: covered, with bands not covered and half covered.
    auto mask = Texture::Create(585, 559);
    for (int y = 0; y < 559; ++y)
      for (int x = 0; x < 585; ++x)
        mask->Row(y)[x] = x % 40 < 6 ? Color32{0, 255, 0, 255} : x % 40 < 12 ? Color32{0, 0, 255, 255} : Color32{255, 255, 255, 255};
    mask->Apply();
    maker->maskTexture = mask;

    // A shading sheet cut into its faces, switched on.
    LoadShadowEffect& shade = m->session->ShadowEffectManager;
    shade.AcceptSheet(Plain(585, 559, {128, 128, 128, 200}));
    shade.SetTypeShadowsFromMask(0);
    m->session->isActiveShadow = true;

    // A wrapper over the torso faces.
    maker->SelectWripper({Stripes(1536, 768), Stripes(512, 512), Stripes(512, 512), Stripes(256, 512), Stripes(256, 512),
                          Stripes(512, 256)},
                         false);

    // Every part painted with a picture.
    maker->textureSelected = Stripes(100, 100);
    for (const char* part : {"body bottom", "body top", "hand left 2", "hand right 2"}) maker->ClickPart(part);

    std::filesystem::remove_all(kGallery);
    std::filesystem::create_directories(kGallery);
    Gallery::SetInstance(std::make_unique<DesktopGallery>(
        [] { return DesktopGallery::Folder{kGallery.string(), false}; }, [](const std::string&) { return false; }));
    return appboot::Settle();
  }();
  return ready;
}

// Closes the result window and clears the album, outside the timing.
void AfterSave(TextureMaker* maker) {
  maker->CloseSaveWindow();
  for (int i = 0; i < 40; ++i) appboot::OneFrame();
  for (const auto& e : std::filesystem::directory_iterator(kGallery)) std::filesystem::remove_all(e.path());
}

void BM_WholeSave(benchmark::State& state) {
  if (!AtPaintedEditor()) return state.SkipWithError("the editor did not settle");
  TextureMaker* maker = Maker();
  double maxFrame = 0, total = 0;
  int frames = 0;
  std::vector<double> perFrame(16, 0.0);  // the longest of each frame of the save, by its place
  for (auto _ : state) {
    int n = 0;
    const auto t0 = Clock::now();
    maker->SaveTexture();  // the tap's work: the first step of the build
    appboot::OneFrame();
    double longest = Ms(t0, Clock::now());
    perFrame[0] = std::max(perFrame[0], longest);
    for (++n; maker->IsSaving() && n < 100; ++n) {
      const auto f0 = Clock::now();
      appboot::OneFrame();
      const double ms = Ms(f0, Clock::now());
      longest = std::max(longest, ms);
      if (size_t(n) < perFrame.size()) perFrame[size_t(n)] = std::max(perFrame[size_t(n)], ms);
    }
    total += Ms(t0, Clock::now());
    maxFrame = std::max(maxFrame, longest);
    frames = n;
    state.PauseTiming();
    AfterSave(maker);
    state.ResumeTiming();
  }
  if (!maker->createdTexture) return state.SkipWithError("nothing was built");

  // Each part alone, on what this save built.
  constexpr int reps = 5;
  auto best = [](auto&& body) {
    double b = 1e9;
    for (int i = 0; i < reps; ++i) {
      const auto t0 = Clock::now();
      body();
      b = std::min(b, Ms(t0, Clock::now()));
    }
    return b;
  };
  Manager* m = TheManager();
  LoadShadowEffect& shade = m->session->ShadowEffectManager;
  const double captureView = best([&] {
    for (size_t k = 0; k < 3; ++k)
      benchmark::DoNotOptimize(maker->CreateFragmentTextureWithShadow(shade.CharPatternParts[k].Get(), shade.shadowParts[k], false, nullptr));
  });
  // A view switch's frame alone (the cameras and the screen drawing the other view).
  const double viewSwitch = best([&] {
    maker->_DrawMode(maker->_DrawMode() == DrawMode::FRONT ? DrawMode::BACK : DrawMode::FRONT);
    appboot::OneFrame();
  });
  maker->_DrawMode(DrawMode::FRONT);
  appboot::Settle(2);
  // The front step's six captures alone: the three views from above and the three part images.
  auto top = [](const Ref<GameObject>& holder) {
    return holder->GetChild(0)->GetChild(0)->GetComponent<RawImage>();
  };
  auto& f = maker->charOptionsFront;
  const double frontCaptures = best([&] {
    for (RawImage* img : {top(f.PartsBody[2]), top(f.Parts_lHand[1]), top(f.Parts_rHand[1])})
      benchmark::DoNotOptimize(maker->CreateFragmentTextureWithShadow(img, shade.shadowParts[12], true, nullptr));
    for (size_t k = 0; k < 3; ++k)
      benchmark::DoNotOptimize(maker->CreateFragmentTextureWithShadow(shade.CharPatternParts[k].Get(), shade.shadowParts[k], false, nullptr));
  });
  std::vector<TexturePtr> slots;
  for (int i = 0; i < 10; ++i) slots.push_back(i == 6 ? Stripes(256, 128) : Stripes(128, 128));
  const double compose = best([&] {
    benchmark::DoNotOptimize(Extensions::CreateTexture(slots, maker->maskTexture, maker->mocapTexture, false, true));
  });
  const TexturePtr composed = Extensions::CreateTexture(slots, maker->maskTexture, maker->mocapTexture, false, true);
  const double wrapper = best([&] { benchmark::DoNotOptimize(maker->CombineTextureWrapper(composed)); });
  const double png = best([&] { benchmark::DoNotOptimize(ImageCodec::EncodePng(*maker->createdTexture)); });
  const std::vector<uint8_t> bytes = ImageCodec::EncodePng(*maker->createdTexture);
  int name = 0;
  const double gallery = best([&] {
    Gallery::Instance().SaveImageToGallery(bytes, "My Skins from Roblox", "Skin" + std::to_string(name++) + ".png");
  });
  AfterSave(maker);

  const double iters = double(state.iterations());
  state.counters["max_frame_ms"] = maxFrame;
  state.counters["save_ms"] = total / iters;
  state.counters["frames"] = frames;
  state.counters["capture_view_ms"] = captureView;
  state.counters["compose_ms"] = compose;
  state.counters["view_switch_ms"] = viewSwitch;
  state.counters["front_captures_ms"] = frontCaptures;
  state.counters["wrapper_ms"] = wrapper;
  state.counters["png_ms"] = png;
  state.counters["gallery_ms"] = gallery;
  state.counters["max_frame_x_compose"] = maxFrame / compose;
  for (int i = 0; i < frames && i < int(perFrame.size()); ++i) state.counters["frame" + std::to_string(i) + "_ms"] = perFrame[size_t(i)];
}
BENCHMARK(BM_WholeSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
