#include "Scripts/Common/ResultThumbnails.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/StepRoutine.h"
#include "engine/io/WebRequest.h"

namespace tailor {

namespace {

// The routine keeps only what it needs once the request is answered; `deliver` belongs to the
// host's own lists, and the routine ends with the host.
Coroutine Fetch(std::string url, ImageBudget budget, std::function<void(TexturePtr)> deliver) {
  auto req = WebRequest::GetTexture(url, budget);
  req->SendWebRequest();
  co_await Await(*req);
  TexturePtr picture = req->result() == WebResult::Success ? req->texture() : nullptr;
  if (!picture && req->result() == WebResult::ConnectionError) Log::Info(req->error());
  deliver(std::move(picture));
}

}  // namespace

TexturePtr ResultThumbnails::Want(Component* host, const std::string& url, int result, Arrived arrived) {
  if (url.empty()) return nullptr;
  if (cache_.Holds(url)) return cache_.Get(url, nullptr);
  if (cache_.Failed(url)) return nullptr;
  if (auto it = waiting_.find(url); it != waiting_.end()) {
    std::vector<int>& r = it->second.results;
    if (std::find(r.begin(), r.end(), result) == r.end()) r.push_back(result);
    return nullptr;
  }
  if (!host) return nullptr;
  waiting_[url] = Waiting{{result}, std::move(arrived)};
  ++downloads_;
  const int generation = generation_;
  host->StartCoroutine(Fetch(url, decode_, [this, generation, url](TexturePtr picture) {
    Deliver(generation, url, std::move(picture));
  }));
  return nullptr;
}

void ResultThumbnails::Deliver(int generation, const std::string& url, TexturePtr picture) {
  if (generation != generation_) return;  // for a list that has gone
  auto it = waiting_.find(url);
  if (it == waiting_.end()) return;
  Waiting w = std::move(it->second);
  waiting_.erase(it);
  // A failure is remembered (and logged) by the cache, so it is not asked again.
  TexturePtr kept = cache_.Get(url, [&] { return picture; });
  if (!kept) return;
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
}

}  // namespace tailor
