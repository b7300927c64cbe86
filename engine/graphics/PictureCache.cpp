#include "engine/graphics/PictureCache.h"

#include "engine/core/Log.h"

namespace tailor {

namespace {
// Failed names remembered at most; past it they are forgotten (and may be tried and named again).
constexpr size_t kMaxFailedNames = 100000;
}  // namespace

TexturePtr PictureCache::Get(const std::string& key, const Loader& load) {
  if (const auto it = index_.find(key); it != index_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->picture;
  }
  if (failed_.count(key)) return nullptr;
  TexturePtr t = load ? load() : nullptr;
  if (!t) {
    if (failed_.size() >= kMaxFailedNames) failed_.clear();
    failed_.insert(key);
    Log::Error("Picture \"" + key + "\" did not load: its cell stays empty");
    return nullptr;
  }
  lru_.push_front({key, t, BytesOf(*t)});
  index_[key] = lru_.begin();
  bytes_ += lru_.front().bytes;
  Trim();
  return t;
}

void PictureCache::Trim() {
  // The newest stays even when it alone is over the budget: its cell is asking for it.
  while (bytes_ > budget_ && lru_.size() > 1) {
    Entry& e = lru_.back();
    bytes_ -= e.bytes;
    index_.erase(e.key);
    lru_.pop_back();
  }
}

void PictureCache::Clear() {
  lru_.clear();
  index_.clear();
  failed_.clear();
  bytes_ = 0;
}

}  // namespace tailor
