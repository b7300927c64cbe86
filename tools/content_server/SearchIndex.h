#pragma once
// The search service's data: an SQLite file the content generator writes once and the server
// only reads. Records are the lookbook's designs and the search stickers.
//
// A key finds records in one of two ways:
//  - "*Kind*" (an asterisk, a kind name the index holds, an asterisk; any case): every record
//    of that kind, e.g. "*Shirt*" the shirts only, never the T-shirts ("*TShirt*").
//  - anything else is free text: split at spaces and asterisks into words; a sticker is found
//    when every word is part of its name or of one of its tags (any case). Words of three or
//    more characters are looked up in a trigram full-text index, shorter ones in a table of
//    every one- and two-character piece of the sticker's words, so no key scans the records.
// Results come in the order the records were written, `kPageSize` a page, pages counted from 1;
// a page past the end is empty.
//
// Thread safety: one SearchIndex serves any number of threads. Each query borrows one of a few
// read-only connections (opened on demand, kept for reuse), so queries run side by side.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tailor {

struct SearchRecord {
  std::string kind;  // "Shirt", "Pants", "TShirt", "Sticker"
  std::string uuid;
  std::string name;
  std::string thumbnailUrl;  // "{base}" stands for the server's address
  std::string fileUrl;
  std::vector<std::string> tags;
};

class SearchIndex {
 public:
  static constexpr int kPageSize = 10;
  static constexpr int kMaxPage = 1000;   // a page past it is refused, not looked for
  static constexpr const char* kWordKind = "Sticker";  // the kind free words search

  // What a key asks for: a kind (`kind` set) or words (folded to lower case, without repeats).
  struct Query {
    std::string kind;
    std::vector<std::string> words;
  };
  // `kinds`: the kind names the index holds.
  static Query Parse(const std::string& key, const std::vector<std::string>& kinds);

  // Writes `records` (in this order) as a new index at `path`. It is built under a temporary
  // name beside it (its folder made if needed) and renamed into place, so a reader never
  // sees half a file.
  static bool Write(const std::string& path, const std::vector<SearchRecord>& records, std::string* error);

  explicit SearchIndex(std::string path);
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // Unavailable: there is no index file; Damaged: the file is not a readable index of this
  // format (or a read inside it failed).
  enum class Status { Ok, Unavailable, Damaged };
  struct Page {
    Status status = Status::Ok;
    std::string error;  // why, when not Ok
    std::vector<SearchRecord> records;
  };
  // One page (1..kMaxPage) of what `key` finds.
  Page Find(const std::string& key, int page);

  const std::string& Path() const { return path_; }

  struct Connection;

 private:
  // A connection, or null with the status and reason.
  std::unique_ptr<Connection> Acquire(Status* status, std::string* error);
  void Release(std::unique_ptr<Connection> c);

  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace tailor
