// Frames of the editor's sticker search with its results at their cap (phone layout): the app's
// scenes with the built-in catalogue, searching the content server (its search index, the
// thumbnails 128 x 128 PNG files it serves) on 127.0.0.1, the list paged to its last page as the
// list's end asks. As ratios against a memcpy of one frame measured in the same run ("x_floor"),
// with the frame's own time beside it ("frame_ms"):
//  - a scroll frame: the results moved by a finger's step (24 units a frame), over the whole
//    list down and back, thumbnails fetched as the list shows them;
//  - at rest: the same list at its end with nothing moving.
// Beside them: the results, the result cells that exist ("cells") and the decoded thumbnails the
// cells and the list's cache hold ("thumbs_MB").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AppBoot.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Main/Manager.h"
#include "Scripts/Online/StickersPanel_Manager.h"
#include "content_server/ContentServer.h"
#include "content_server/SearchIndex.h"
#include "engine/core/Transform.h"
#include "engine/io/ImageCodec.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"

using namespace tailor;
namespace fs = std::filesystem;

namespace {

using appboot::OneFrame;
using framefloor::Measured;

constexpr int kRecords = 300;  // more than the pages at the cap hold
constexpr int kSide = 128;

fs::path& Root() {
  static fs::path root;
  return root;
}

ContentServer& Server() {
  static ContentServer server;
  return server;
}

bool WriteContent() {
  std::vector<SearchRecord> records;
  fs::create_directories(Root() / "api");
  fs::create_directories(Root() / "resources/thumbs");
  for (int i = 0; i < kRecords; ++i) {
    SearchRecord r;
    r.kind = "Sticker";
    r.uuid = "id" + std::to_string(i);
    r.name = "cap " + std::to_string(i);
    r.tags = {"cap"};
    r.thumbnailUrl = "{base}/resources/thumbs/" + std::to_string(i) + ".png";
    r.fileUrl = "{base}/resources/thumbs/" + std::to_string(i) + ".png";
    records.push_back(std::move(r));
    auto t = Texture::Create(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        t->Row(y)[x] = Color32{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 255};
    const std::vector<uint8_t> png = ImageCodec::EncodePng(*t);
    std::ofstream(Root() / "resources/thumbs" / (std::to_string(i) + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::string error;
  return SearchIndex::Write((Root() / "api/search.sqlite").string(), records, &error);
}

template <class P>
size_t ResultCount(const P& p) {
  if constexpr (requires { p.results(); })
    return p.results().size();
  else
    return p.allObjFindedStickers.size();
}

StickersPanel_Manager* Panel() {
  Manager* m = FindObjectOfType<Manager>(true);
  return m ? m->stickersPanel_Manager.Get() : nullptr;
}

// Runs frames until `done` (at most `limit`), sleeping a little while requests are out.
template <class F>
bool FramesUntil(F done, int limit = 20000) {
  for (int n = 0; n < limit && !done(); ++n) {
    OneFrame();
    if (WebRequest::ActiveCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return done();
}

// The sticker search open on the editor with "cap" searched and paged to its last page.
bool AtCap() {
  static bool ready = [] {
    if (!WriteContent() || !appboot::AtMainWindow()) return false;
    if (!Server().Start(Root().string())) return false;
    Config::Set("server.api", Server().BaseUrl());
    Scene* s = SceneManager::GetActiveScene();
    GameObject* editor = s->Find("Canvas/EditorWindow");
    TextureMaker* maker = FindObjectOfType<TextureMaker>(true);
    Manager* m = FindObjectOfType<Manager>(true);
    if (!editor || !maker || !m) return false;
    s->Find("Canvas/MainWindow")->SetActive(false);
    editor->SetActive(true);
    maker->_DrawMode(DrawMode::FRONT);
    if (!appboot::Settle()) return false;
    m->SelectMenu(1);
    if (!appboot::Settle()) return false;
    StickersPanel_Manager* p = Panel();
    if (!p || !p->inputField) return false;
    p->inputField->SetText("cap");
    const size_t cap = static_cast<size_t>(StickersPanel_Manager::kMaxPages) * SearchIndex::kPageSize;
    if (!FramesUntil([&] { return !p->isTimerActive && ResultCount(*p) >= 20 && !p->waitIcon->activeSelf(); }))
      return false;
    // The list's end asks for the next page while the list keeps growing.
    for (int k = 0; k < 100 && ResultCount(*p) < cap; ++k) {
      const size_t before = ResultCount(*p);
      p->vecticalScrollRect->SetVerticalNormalizedPosition(0);
      OneFrame();
      p->sliderPositionValueY(0);
      if (!FramesUntil([&] { return ResultCount(*p) > before && !p->waitIcon->activeSelf(); })) return false;
    }
    return ResultCount(*p) == cap && FramesUntil([] { return WebRequest::ActiveCount() == 0; }) && appboot::Settle();
  }();
  return ready;
}

// A template, so that the same source builds against the list before it kept cells near its view.
template <class P>
void ReportOf(benchmark::State& state, P* p) {
  GameObject* list = p->contentParents[1].Get();
  int cells = 0;
  std::set<const Texture*> held;
  double bytes = 0;
  for (int i = 1; i < list->childCount(); ++i) {
    GameObject* c = list->GetChild(i);
    ++cells;
    const RawImage* img = c->childCount() ? c->GetChild(0)->GetComponent<RawImage>() : nullptr;
    if (img && img->texture && held.insert(img->texture.get()).second)
      bytes += double(img->texture->Width()) * img->texture->Height() * 4;
  }
  if constexpr (requires { p->thumbnails(); }) {
    bytes = std::max(bytes, double(p->thumbnails().cache().bytes()));
    state.counters["downloads"] = p->thumbnails().downloads();
  }
  state.counters["results"] = double(ResultCount(*p));
  state.counters["cells"] = cells;
  state.counters["thumbs_MB"] = bytes / (1 << 20);
}

void Report(benchmark::State& state) { ReportOf(state, Panel()); }

void BM_SearchResultsScrollFrame(benchmark::State& state) {
  if (!AtCap()) return state.SkipWithError("the search did not reach its cap");
  StickersPanel_Manager* p = Panel();
  RectTransform* content = p->contentParents[1]->rectTransform();
  ScrollRect* sr = p->vecticalScrollRect.Get();
  sr->SetVerticalNormalizedPosition(1);
  OneFrame();
  const float range = content->rect().height - sr->rectTransform()->rect().height;
  const int steps = std::max(1, static_cast<int>(range / 24));
  const Vector2 top = content->anchoredPosition();
  int step = 0;
  Measured(state, [&] {
    // Down the whole list and back, 24 units a frame.
    const int k = step++ % (2 * steps);
    content->SetAnchoredPosition(top + Vector2(0, 24.0f * static_cast<float>(k < steps ? k : 2 * steps - k)));
    OneFrame();
  });
  state.counters["frame_ms"] = state.counters["x_floor"] * state.counters["floor_ms"];
  Report(state);
}
BENCHMARK(BM_SearchResultsScrollFrame)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_SearchResultsAtRest(benchmark::State& state) {
  if (!AtCap()) return state.SkipWithError("the search did not reach its cap");
  FramesUntil([] { return WebRequest::ActiveCount() == 0; });
  appboot::Settle(5);
  Measured(state, OneFrame);
  state.counters["frame_ms"] = state.counters["x_floor"] * state.counters["floor_ms"];
  Report(state);
}
BENCHMARK(BM_SearchResultsAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // A fresh data dir and content root per run, removed at the end.
  std::string dir = (fs::temp_directory_path() / "tailor-search-list-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  appboot::DataDir() = dir + "/data";
  Root() = fs::path(dir) / "content";
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Server().Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
