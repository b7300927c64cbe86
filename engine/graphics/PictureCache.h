#pragma once
// Decoded pictures by name within a byte budget, for the cells of long lists: a cell asks for
// its picture as it comes into view and lets it go as it leaves; the pictures used least
// recently go first once the budget is passed. A picture that failed to load is remembered as
// failed and named in the log once, so that a cell scrolled past it again does not decode it again.
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/graphics/Texture.h"

namespace tailor {

class PictureCache {
 public:
  explicit PictureCache(size_t budgetBytes) : budget_(budgetBytes) {}
  // A copy (of a component that holds one) starts empty with the same budget.
  PictureCache(const PictureCache& o) : budget_(o.budget_) {}
  PictureCache& operator=(const PictureCache& o) {
    if (this != &o) {
      Clear();
      budget_ = o.budget_;
    }
    return *this;
  }
  using Loader = std::function<TexturePtr()>;

  // The picture kept under `key`, else what `load` gives (kept); none when it fails, now or
  // before.
  TexturePtr Get(const std::string& key, const Loader& load);
  bool Holds(const std::string& key) const { return index_.count(key) != 0; }
  bool Failed(const std::string& key) const { return failed_.count(key) != 0; }
  // What the kept pictures' pixels take, and the most they may.
  size_t bytes() const { return bytes_; }
  size_t budget() const { return budget_; }
  size_t pictures() const { return lru_.size(); }
  void Clear();

  static size_t BytesOf(const Texture& t) { return static_cast<size_t>(t.Width()) * static_cast<size_t>(t.Height()) * 4; }

 private:
  struct Entry {
    std::string key;
    TexturePtr picture;
    size_t bytes;
  };
  void Trim();
  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> lru_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
  std::unordered_set<std::string> failed_;
};

}  // namespace tailor
