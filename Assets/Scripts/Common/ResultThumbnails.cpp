#include "Scripts/Common/ResultThumbnails.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/StepRoutine.h"
#include "engine/io/WebRequest.h"

namespace tailor {

namespace {

// The routine keeps only what it needs once the request is answered; `deliver` belongs to the
// host's own lists, and the routine ends with the host.
Coroutine Fetch(std::string url, std::function<void(std::vector<uint8_t>, bool)> deliver) {
  auto req = WebRequest::Get(url);
  req->SendWebRequest();
  co_await Await(*req);
  const bool got = req->result() == WebResult::Success;
  if (!got && req->result() == WebResult::ConnectionError) Log::Info(req->error());
  deliver(got ? req->TakeData() : std::vector<uint8_t>(), got);
}

}  // namespace

TexturePtr ResultThumbnails::Want(Component* host, const std::string& url, int result, Arrived arrived) {
  if (url.empty()) return nullptr;
  if (cache_.Holds(url)) return cache_.Get(url, nullptr);
  if (cache_.Failed(url)) return nullptr;
  if (auto f = fileIndex_.find(url); f != fileIndex_.end()) {
    files_.splice(files_.begin(), files_, f->second);
    return Decode(url, f->second->bytes);
  }
  if (auto it = waiting_.find(url); it != waiting_.end()) {
    std::vector<int>& r = it->second.results;
    if (std::find(r.begin(), r.end(), result) == r.end()) r.push_back(result);
    return nullptr;
  }
  if (!host) return nullptr;
  waiting_[url] = Waiting{{result}, std::move(arrived)};
  ++downloads_;
  const int generation = generation_;
  host->StartCoroutine(Fetch(url, [this, generation, url](std::vector<uint8_t> bytes, bool got) {
    Deliver(generation, url, std::move(bytes), got);
  }));
  return nullptr;
}

TexturePtr ResultThumbnails::Decode(const std::string& url, const std::vector<uint8_t>& bytes) {
  return cache_.Get(url, [&]() -> TexturePtr {
    DecodeResult d = ImageCodec::Decode(std::span<const uint8_t>(bytes.data(), bytes.size()), decode_);
    if (!d && d.overBudget) Log::Error("Picture " + url + " skipped: " + d.error);
    return d.texture;
  });
}

void ResultThumbnails::KeepFile(const std::string& url, std::vector<uint8_t> bytes) {
  // A file larger than the whole budget is not kept: it would push every other out.
  if (bytes.size() > fileBudget_ || fileIndex_.count(url)) return;
  fileBytes_ += bytes.size();
  files_.push_front({url, std::move(bytes)});
  fileIndex_[url] = files_.begin();
  while (fileBytes_ > fileBudget_ && !files_.empty()) {
    fileBytes_ -= files_.back().bytes.size();
    fileIndex_.erase(files_.back().url);
    files_.pop_back();
  }
}

void ResultThumbnails::Deliver(int generation, const std::string& url, std::vector<uint8_t> bytes, bool got) {
  if (generation != generation_) return;  // for a list that has gone
  auto it = waiting_.find(url);
  if (it == waiting_.end()) return;
  Waiting w = std::move(it->second);
  waiting_.erase(it);
  // A failure is remembered (and logged) by the cache, so it is not asked again.
  TexturePtr kept = got ? Decode(url, bytes) : cache_.Get(url, nullptr);
  if (!kept) return;
  KeepFile(url, std::move(bytes));
  for (int r : w.results)
    if (w.arrived) w.arrived(r, kept);
}

void ResultThumbnails::Stopped() {
  ++generation_;
  waiting_.clear();
}

void ResultThumbnails::Clear() {
  Stopped();
  cache_.Clear();
  files_.clear();
  fileIndex_.clear();
  fileBytes_ = 0;
}

}  // namespace tailor
