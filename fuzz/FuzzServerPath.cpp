// The content server's request handling without sockets: the path to a file under the tree,
// the Range header and the search key. Input: path, then optional lines for the Range header,
// a search key (also matched as a pattern against the next line) and a text.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "content_server/ContentServer.h"
#include "content_server/SearchIndex.h"

using namespace tailor;
namespace fs = std::filesystem;

namespace {
fs::path base, root;
std::unique_ptr<SearchIndex> searchIndex;
const std::vector<std::string> kKinds = {"Pants", "Shirt", "Sticker"};

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A served file must be a regular file inside the tree, reached through no dot-named entry.
void CheckServed(const ContentServer::FileLookup& found) {
  if (found.status != 200) {
    FUZZ_CHECK(found.status == 400 || found.status == 403 || found.status == 404);
    return;
  }
  FUZZ_CHECK(fs::is_regular_file(found.file));
  auto r = root.begin();
  auto f = found.file.begin();
  for (; r != root.end(); ++r, ++f) FUZZ_CHECK(f != found.file.end() && *r == *f);
  for (; f != found.file.end(); ++f) FUZZ_CHECK(!f->empty() && f->native()[0] != '.');
  FUZZ_CHECK(found.file.native().find("secret") == std::string::npos);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  base = fs::temp_directory_path() / ("tailor-fuzz-path-" + std::to_string(::getpid()));
  fs::remove_all(base);
  WriteFile(base / "secret.txt", "outside");
  WriteFile(base / "tree/a.txt", "0123456789");
  WriteFile(base / "tree/dir/b.txt", "b");
  WriteFile(base / "tree/.hidden-secret", "hidden");
  WriteFile(base / "tree/dir/.env-secret", "hidden");
  fs::create_symlink(base / "secret.txt", base / "tree/out-link");
  fs::create_directory_symlink(base, base / "tree/dir/up");
  fs::create_symlink(base / "tree/.hidden-secret", base / "tree/dir/to-hidden");
  fs::create_symlink(base / "tree/a.txt", base / "tree/dir/to-a");
  root = fs::canonical(base / "tree");
  // A small index: a kind of designs and stickers with words of every length and odd characters.
  std::vector<SearchRecord> records;
  const char* const tags[] = {"cat", "a", "ab", "100%", "snake_case", "o'neil", "say \"hi\"", "ёжик", "a/b", "*"};
  for (int i = 0; i < 30; ++i)
    records.push_back({kKinds[size_t(i % 3)], "id" + std::to_string(i), "name " + std::to_string(i), "{base}/t.png",
                       "{base}/f.png", {tags[size_t(i) % std::size(tags)], tags[size_t(i * 7) % std::size(tags)]}});
  std::string error;
  if (!SearchIndex::Write((base / "index.sqlite").string(), records, &error)) std::abort();
  searchIndex = std::make_unique<SearchIndex>((base / "index.sqlite").string());
  std::atexit([] {
    searchIndex.reset();
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string path, range, pattern, text;
  std::getline(in, path);
  std::getline(in, range);
  std::getline(in, pattern);
  std::getline(in, text);

  CheckServed(ContentServer::ResolveFile(root, path));
  std::string decoded;
  if (ContentServer::PercentDecode(path, decoded)) {
    FUZZ_CHECK(decoded.find('\0') == std::string::npos && decoded.size() <= path.size());
    CheckServed(ContentServer::ResolveFile(root, decoded));
  }

  for (uint64_t fileSize : {uint64_t{0}, uint64_t{1}, uint64_t{10}, uint64_t{1} << 40}) {
    const ContentServer::ByteRange r = ContentServer::ParseRange(range, fileSize);
    if (r.satisfiable) FUZZ_CHECK(r.requested && r.first <= r.last && r.last < fileSize);
  }

  // The search key is matched against every tag of the index: it must stay cheap.
  if (pattern.size() <= 256 && text.size() <= 4096) ContentServer::WildcardMatch(pattern, text);

  // As a key: a kind the index holds, or words with no separator in them; a page of at most
  // the page size, never an error, for any key the server lets through.
  const SearchIndex::Query q = SearchIndex::Parse(pattern, kKinds);
  FUZZ_CHECK(q.kind.empty() || std::find(kKinds.begin(), kKinds.end(), q.kind) != kKinds.end());
  for (const std::string& w : q.words) {
    FUZZ_CHECK(!w.empty() && w.find_first_of(" \t\n\r\f\v*") == std::string::npos);
    FUZZ_CHECK(std::none_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
  }
  if (!pattern.empty() && pattern.size() <= 256 && pattern.find('\0') == std::string::npos) {
    const int page = 1 + static_cast<int>(text.size() % 4);
    const SearchIndex::Page found = searchIndex->Find(pattern, page);
    FUZZ_CHECK(found.status == SearchIndex::Status::Ok);
    FUZZ_CHECK(found.records.size() <= static_cast<size_t>(SearchIndex::kPageSize));
  }
  return 0;
}
