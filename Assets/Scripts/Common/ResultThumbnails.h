#pragma once
// The thumbnails of a long list of search results, fetched as their cells come near: the
// decoded pictures are kept by address in a PictureCache within a byte budget, each address is
// asked once at a time, and what arrives goes to the results that asked for it (and to their
// cells of the moment, whichever those are by then), never to the cell that once showed them.
// A thumbnail that fails is named in the log once and not asked again until the list is
// cleared.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/PictureCache.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

class Component;

class ResultThumbnails {
 public:
  // Called for each result that asked for an address once its picture is kept.
  using Arrived = std::function<void(int result, const TexturePtr& picture)>;

  ResultThumbnails(size_t budgetBytes, ImageBudget decode) : cache_(budgetBytes), decode_(decode) {}

  // The picture of `url` for result `result`: at hand, or none and (unless it failed, or is on
  // its way) its download starts as a routine of `host`; `arrived` then hears of it.
  TexturePtr Want(Component* host, const std::string& url, int result, Arrived arrived);
  bool Failed(const std::string& url) const { return cache_.Failed(url); }
  bool Loading(const std::string& url) const { return waiting_.count(url) != 0; }
  // The downloads of `host` were stopped (it was hidden, or stopped them): none is on its way.
  void Stopped();
  // A new list: pictures, failures and downloads of the old one are forgotten.
  void Clear();
  const PictureCache& cache() const { return cache_; }
  int downloads() const { return downloads_; }

 private:
  struct Waiting {
    std::vector<int> results;
    Arrived arrived;
  };
  void Deliver(int generation, const std::string& url, TexturePtr picture);

  PictureCache cache_;
  ImageBudget decode_;
  std::unordered_map<std::string, Waiting> waiting_;
  int generation_ = 0;
  int downloads_ = 0;  // started since construction: what scrolling back costs in requests
};

}  // namespace tailor
