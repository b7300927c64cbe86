// Frame cost of a content bundle download, against the 60 Hz frame budget. A 64 MB bundle
// (stored entries of noise, so that nothing compresses) is served on 127.0.0.1 by the content
// server and fetched while frames are paced at 60 Hz; each frame polls the transfer and looks
// at the request, as the loading window does. Reported per frame: the longest and the 99th
// percentile time the download took from the frame, and the longest against the 16.7 ms budget.
//
//   streamed: the bundle cache's way, streamed into a file, checked on a worker, renamed
//   in_memory: the body grown in memory, then opened, checked and written out on the frame
//              (how bundles were handled before)
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "content_server/ContentServer.h"
#include "engine/core/AppPaths.h"
#include "engine/core/Log.h"
#include "engine/io/BundleCache.h"
#include "engine/io/BundleRequest.h"
#include "engine/io/ContentBundle.h"
#include "engine/io/WebRequest.h"

using namespace tailor;
namespace fs = std::filesystem;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / ("tailor-download-bench-" + std::to_string(::getpid()));
  return root;
}

// 63 MB of noise in stored entries of 1 MB, plus a description.
void WriteBundle(const fs::path& path) {
  fs::create_directories(path.parent_path());
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  static std::vector<std::string> blobs;
  std::mt19937 rng(7);
  for (int i = 0; i < 63; ++i) {
    std::string b(1u << 20, '\0');
    for (char& c : b) c = static_cast<char>(rng());
    blobs.push_back(std::move(b));
  }
  blobs.push_back(R"({"marker": "bench"})");
  for (size_t i = 0; i < blobs.size(); ++i) {
    const std::string name = i + 1 == blobs.size() ? "assets/resources/Loader.json"
                                                   : "assets/resources/blob" + std::to_string(i) + ".bin";
    zip_source_t* src = zip_source_buffer(z, blobs[i].data(), blobs[i].size(), 0);
    const zip_int64_t at = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  zip_close(z);
}

struct FrameStats {
  std::vector<double> ms;
  void Report(benchmark::State& state) const {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.back();
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(ms.size());
    state.counters["max_frame_ms"] = worst;
    state.counters["p99_frame_ms"] = p99;
    state.counters["max_vs_budget"] = worst / kFrameMs;
  }
};

// Runs paced frames until `done` holds, timing `frame` in each.
template <class Frame, class Done>
FrameStats PacedFrames(Frame frame, Done done) {
  FrameStats s;
  using Clock = std::chrono::steady_clock;
  for (int n = 0; n < 60 * 120 && !done(); ++n) {
    const auto start = Clock::now();
    frame();
    const auto end = Clock::now();
    s.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(kFrameMs * 1000)));
  }
  return s;
}

struct Fixture {
  ContentServer server;
  std::string url;
  Fixture() {
    Log::SetEcho(false);
    WriteBundle(Root() / "tree/bundles/big.zip");
    server.Start((Root() / "tree").string());
    url = server.BaseUrl() + "/bundles/big.zip";
    AppPaths::SetDataDir((Root() / "data").string());
  }
  ~Fixture() {
    server.Stop();
    fs::remove_all(Root());
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Streamed(benchmark::State& state) {
  FrameStats stats;
  for (auto _ : state) {
    BundleCache::ClearCache();
    auto req = BundleCache::Request(F().url, 1);
    float progress = 0;
    stats = PacedFrames(
        [&] {
          WebRequest::PollAll();
          if (!req->isDone()) progress = req->downloadProgress();
        },
        [&] { return req->isDone(); });
    benchmark::DoNotOptimize(progress);
    if (req->result() != WebResult::Success) state.SkipWithError(req->error().c_str());
  }
  stats.Report(state);
}

void InMemory(benchmark::State& state) {
  FrameStats stats;
  for (auto _ : state) {
    BundleCache::ClearCache();
    auto web = WebRequest::GetBundle(F().url);
    web->SendWebRequest();
    ContentBundlePtr bundle;
    bool finished = false;
    stats = PacedFrames(
        [&] {
          WebRequest::PollAll();
          if (!web->isDone()) {
            benchmark::DoNotOptimize(web->downloadProgress());
            return;
          }
          bundle = ContentBundle::LoadFromMemory(web->TakeData());
          if (bundle) {
            const std::string path = BundleCache::PathFor(F().url, 1);
            BundleCache::ready();
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
              std::fwrite(bundle->RawBytes().data(), 1, bundle->RawBytes().size(), f);
              std::fflush(f);
              ::fsync(fileno(f));
              std::fclose(f);
            }
          }
          finished = true;
        },
        [&] { return finished; });
    if (!bundle) state.SkipWithError("the bundle did not arrive");
  }
  stats.Report(state);
}

}  // namespace

BENCHMARK(Streamed)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(InMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
