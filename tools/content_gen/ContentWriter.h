#pragma once
// Writes the sample content in its two forms under one output folder:
//   Resources/        the app's built-in content (addressed by path without extension)
//   content/server/   the content server's tree: the API reply, the content bundle (a zip of the
//                     catalogue under "assets/resources/..."), the app version text, the house
//                     ad, each design's overlays, mask and shading sheet, the search service's
//                     lookbook designs, stickers, suggested keys and index, the story set
//                     (number and pages per layout and language) and the social links
//   content/static/   with a public address: the same tree as a static deployment for that
//                     address (StaticSite.h), or wherever `staticOutDir` says
// Both folders are owned by the generator: each carries a marker file, and a folder without it
// is never deleted. Every run rewrites them whole, byte for byte the same.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tailor::gen {

struct SearchContent;

struct ContentOptions {
  std::string outDir;
  uint32_t bundleVersion = 1;
  std::string appVersionText = "1,0";  // as the server's version file holds it: a comma
  std::string adUrl = "https://example.com/tailor";
  int storiesNumber = 1;  // the published story set
  std::string publicUrl;     // set: also write the static deployment for this address
  std::string staticOutDir;  // its folder; empty: content/static under outDir
};

// The list of the built-in folder's files that the app reads instead of walking the folder.
inline constexpr const char* kContentIndexFile = "ContentIndex.txt";

class ContentWriter {
 public:
  static constexpr const char* kMarker = ".tailor-content-gen";

  explicit ContentWriter(ContentOptions options) : options_(std::move(options)) {}
  // False (reason on stderr) when a folder cannot be prepared or a file cannot be written.
  bool Run();
  int FilesWritten() const { return files_; }

 private:
  bool Prepare(const std::string& dir);
  bool WriteIndex(const std::string& resources);
  bool Write(const std::string& path, const void* data, size_t size);
  bool Write(const std::string& path, const std::string& text) { return Write(path, text.data(), text.size()); }
  // The search service's files: the lookbook designs and search stickers with their thumbnails,
  // the suggested keys and the index (api/search.sqlite). `art` gives a drawn picture's PNG.
  using ArtCacheView = std::function<const std::vector<uint8_t>&(const std::string&)>;
  bool WriteSearch(const std::string& server, const ArtCacheView& art, const SearchContent& c);

  ContentOptions options_;
  int files_ = 0;
};

}  // namespace tailor::gen
