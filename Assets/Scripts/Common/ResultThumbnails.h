#pragma once
// The thumbnails of a long list of search results, fetched as their cells come near: the
// decoded pictures are kept by address in a PictureCache within a byte budget, each address is
// asked once at a time, and what arrives goes to the results that asked for it (and to their
// cells of the moment, whichever those are by then), never to the cell that once showed them.
// A thumbnail that fails is named in the log once and not asked again until the list is
// cleared. The downloaded files are kept too, within a budget of their own: a thumbnail file is
// about a fifth of its decoded picture, so a list scrolled back to pictures the decoded budget
// let go decodes them again instead of downloading them again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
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

  ResultThumbnails(size_t budgetBytes, size_t fileBudgetBytes, ImageBudget decode)
      : cache_(budgetBytes), fileBudget_(fileBudgetBytes), decode_(decode) {}
  // The budgets of a copy are the same; what it keeps starts empty.
  ResultThumbnails(const ResultThumbnails& o) : ResultThumbnails(o.cache_.budget(), o.fileBudget_, o.decode_) {}
  ResultThumbnails& operator=(const ResultThumbnails&) = delete;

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
  // The downloaded files kept, and the most they may take.
  size_t fileBytes() const { return fileBytes_; }
  size_t fileBudget() const { return fileBudget_; }

 private:
  struct Waiting {
    std::vector<int> results;
    Arrived arrived;
  };
  struct File {
    std::string url;
    std::vector<uint8_t> bytes;
  };
  void Deliver(int generation, const std::string& url, std::vector<uint8_t> bytes, bool got);
  // The picture of a kept file, decoded into the cache (a file that is no picture fails there).
  TexturePtr Decode(const std::string& url, const std::vector<uint8_t>& bytes);
  void KeepFile(const std::string& url, std::vector<uint8_t> bytes);

  PictureCache cache_;
  size_t fileBudget_;
  size_t fileBytes_ = 0;
  std::list<File> files_;  // most recent first
  std::unordered_map<std::string, std::list<File>::iterator> fileIndex_;
  ImageBudget decode_;
  std::unordered_map<std::string, Waiting> waiting_;
  int generation_ = 0;
  int downloads_ = 0;  // started since construction: what scrolling back costs in requests
};

}  // namespace tailor
