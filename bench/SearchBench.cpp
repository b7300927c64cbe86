// A search page from an index of 10,000 records (a tenth each shirts, pants and T-shirts, the
// rest stickers tagged with common words), on one core:
//   ours: the index file as the server reads it (SearchIndex::Find) and the reply written
//   ref:  the way searches were answered before: the whole JSON file read and parsed, every
//         record's tags matched against the key, the page cut out and written
// Reported: the median time of each per page, and their ratio (ours / ref); the goal is a
// median under 2 ms. `served_us` is the median of the same page asked over HTTP on 127.0.0.1
// (a new connection each time), for scale.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "content_server/ContentServer.h"
#include "content_server/SearchIndex.h"
#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/io/WebRequest.h"

using namespace tailor;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kRecords = 10000;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / ("tailor-search-bench-" + std::to_string(::getpid()));
  return root;
}

std::vector<SearchRecord> MakeRecords() {
  static const char* const words[] = {"cat", "dog", "fox", "bear", "panda", "heart", "star", "fire", "moon", "sun",
                                      "cloud", "flower", "crown", "red", "blue", "green", "pink", "gold", "cute",
                                      "happy", "sleepy", "love", "night", "summer", "animal", "symbol", "text"};
  std::mt19937 rng(17);
  std::vector<SearchRecord> out;
  for (int i = 0; i < kRecords; ++i) {
    SearchRecord r;
    const int kind = i % 10;
    r.kind = kind == 0 ? "Shirt" : kind == 1 ? "Pants" : kind == 2 ? "TShirt" : "Sticker";
    r.uuid = "id" + std::to_string(i);
    r.name = std::string(words[rng() % std::size(words)]) + " " + std::to_string(i);
    if (r.kind != "Sticker") r.tags.push_back(r.kind);
    for (int t = 0; t < 5; ++t) r.tags.push_back(words[rng() % std::size(words)]);
    r.thumbnailUrl = "{base}/resources/vestra_ios/thumbs/" + r.uuid + ".png";
    r.fileUrl = "{base}/resources/vestra_ios/full/" + r.uuid + ".png";
    out.push_back(std::move(r));
  }
  return out;
}

struct Files {
  std::string jsonPath;
  std::unique_ptr<SearchIndex> index;
  ContentServer server;
  int port = 0;
};

Files& Setup() {
  static Files files;
  if (files.index) return files;
  {
    const std::vector<SearchRecord> records = MakeRecords();
    std::string error;
    if (!SearchIndex::Write((Root() / "api/search.sqlite").string(), records, &error)) std::abort();
    json doc;
    doc["results"] = json::array();
    for (const SearchRecord& r : records)
      doc["results"].push_back(
          {{"thumbnail_url", r.thumbnailUrl}, {"uuid", r.uuid}, {"file_url", r.fileUrl}, {"tags", r.tags}});
    files.jsonPath = (Root() / "api/search_index.json").string();
    std::ofstream(files.jsonPath) << doc.dump();
    files.index = std::make_unique<SearchIndex>((Root() / "api/search.sqlite").string());
  }
  return files;
}

const std::string kBase = "http://127.0.0.1:8080";

std::string Address(const std::string& url) { return url.rfind("{base}", 0) == 0 ? kBase + url.substr(6) : url; }

std::string OursPage(SearchIndex& index, const std::string& key, int page) {
  SearchIndex::Page found = index.Find(key, page);
  json results = json::array();
  for (const SearchRecord& r : found.records)
    results.push_back({{"thumbnail_url", Address(r.thumbnailUrl)},
                       {"uuid", r.uuid},
                       {"file_url", Address(r.fileUrl)},
                       {"tags", r.tags},
                       {"name", r.name}});
  return json{{"page", page}, {"results", std::move(results)}}.dump();
}

std::string RefPage(const std::string& path, const std::string& pattern, int page) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  json index = JsonReader::Parse(text);
  json results = json::array();
  size_t total = 0;
  const size_t first = static_cast<size_t>(page - 1) * SearchIndex::kPageSize;
  for (const json& rec : index["results"]) {
    const json& tags = rec["tags"];
    const bool hit = std::any_of(tags.begin(), tags.end(), [&](const json& tag) {
      return tag.is_string() && ContentServer::WildcardMatch(pattern, tag.get<std::string>());
    });
    if (!hit) continue;
    if (total >= first && results.size() < static_cast<size_t>(SearchIndex::kPageSize)) {
      json r = rec;
      r["thumbnail_url"] = Address(r["thumbnail_url"].get<std::string>());
      r["file_url"] = Address(r["file_url"].get<std::string>());
      results.push_back(std::move(r));
    }
    ++total;
  }
  return json{{"count", total}, {"page", page}, {"results", std::move(results)}}.dump();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// key as the server gets it, the pattern the JSON file way used for the same records, a page.
void Search(benchmark::State& state, const std::string& key, const std::string& pattern, int page) {
  Files& f = Setup();
  using Clock = std::chrono::steady_clock;
  auto us = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); };
  std::vector<double> ours, ref;
  size_t results = 0;
  std::string decoded;
  ContentServer::PercentDecode(key, decoded);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::string a = RefPage(f.jsonPath, pattern, page);
    const auto t1 = Clock::now();
    std::string b = OursPage(*f.index, decoded, page);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(a);
    results = JsonReader::Parse(b)["results"].size();
    ref.push_back(us(t0, t1));
    ours.push_back(us(t1, t2));
  }
  // The same page over HTTP.
  if (!f.port) {
    Log::SetEcho(false);  // the server logs every request
    f.port = f.server.Start(Root().string());
  }
  std::vector<double> served;
  for (int i = 0; i < 50; ++i) {
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(f.port) + "/api/search/" + key +
                             "/?page=" + std::to_string(page));
    const auto t0 = Clock::now();
    r->SendWebRequest();
    while (!r->isDone()) WebRequest::PollAll();
    served.push_back(us(t0, Clock::now()));
    Log::Clear();  // the server logs every request
    if (r->result() != WebResult::Success) state.SkipWithError("the server refused the page");
  }
  state.counters["results"] = static_cast<double>(results);
  state.counters["ours_median_us"] = Median(ours);
  state.counters["ref_median_us"] = Median(ref);
  state.counters["ratio"] = Median(ours) / Median(ref);
  state.counters["served_us"] = Median(served);
}

BENCHMARK_CAPTURE(Search, kind_page2, "*Shirt*", "*Shirt*", 2)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, word_page1, "cat", "*cat*", 1)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, word_page20, "heart", "*heart*", 20)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, short_word, "ca", "*ca*", 1)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, two_words, "red%20cat", "*red*", 1)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, no_match, "zebra", "*zebra*", 1)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Setup().server.Stop();
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return 0;
}
