// Writes the fuzz targets' seed corpora: small valid inputs made with the project's own encoder
// and generator output, plus the libraries it reads with (libjpeg-turbo, libzip).
//   tailor-fuzz-seeds OUT_DIR LOADER_JSON
// OUT_DIR gets png/, jpeg/, bundle/, json/ and server_path/.
#include <turbojpeg.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/ImageCodec.h"

using namespace tailor;
namespace fs = std::filesystem;

namespace {

// Builds small images, archives and texts in memory and writes each below OUT_DIR, in one folder
// per kind of input. The helpers hand back whole byte buffers, and the Write overloads create
// missing parent folders, so main needs no setup and no order between the corpora. The description
// read from LOADER_JSON is used three times: as a JSON seed and inside both archives. Pictures and
// JPEG data come from fixed arithmetic rather than a random source, so their pixels repeat from
// run to run.
void Write(const fs::path& path, const void* data, size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) { Write(path, bytes.data(), bytes.size()); }
void Write(const fs::path& path, const std::string& text) { Write(path, text.data(), text.size()); }

// Red and green are gradients, blue is noise from a generator seeded by the size, and alpha falls
// by 10 per column. In the 5x3 picture the last pixel (4, 2) has red 160, green 120 and alpha 215.
// Larger pictures wrap in the casts: at x = 7 red is 280, stored as 24.
TexturePtr Pattern(int w, int h, TextureFormat format = TextureFormat::RGBA32) {
  auto t = Texture::Create(w, h, format);
  uint32_t seed = static_cast<uint32_t>(w * 31 + h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same
      // everywhere. The top byte is used because the low bits of such a generator repeat quickly.
      seed = seed * 1103515245u + 12345u;
      t->SetPixel32(x, y, {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(seed >> 24),
                           static_cast<uint8_t>(255 - x * 10)});
    }
  return t;
}

// Returns an empty vector when compression fails, which would still be written as an empty seed.
std::vector<uint8_t> Jpeg(int w, int h, int subsampling, bool progressive) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  tjhandle tj = tjInitCompress();
  // A null buffer makes tjCompress2 allocate the output itself, which is why it is released with
  // tjFree after the copy.
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  std::vector<uint8_t> out;
  if (tjCompress2(tj, rgb.data(), w, w * 3, h, TJPF_RGB, &buf, &len, subsampling, 75,
                  progressive ? TJFLAG_PROGRESSIVE : 0) == 0)
    out.assign(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// Goes through a temporary file named after the process, then reads it back. An archive that
// cannot be opened or closed gives an empty vector; an entry that cannot be added is left out.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries, bool stored) {
  const fs::path tmp = fs::temp_directory_path() / ("tailor-seed-" + std::to_string(::getpid()) + ".zip");
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return {};
  for (const auto& [name, bytes] : entries) {
    // The final 0 leaves the bytes with the caller. libzip reads them only in zip_close, so
    // entries must stay alive until then; copying an entry inside the loop would leave a dangling
    // pointer.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      // zip_file_add takes the source over only when it succeeds, so after a failure it is still
      // ours to free.
      zip_source_free(src);
      continue;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(z) != 0) {
    // A failed zip_close leaves the archive open, and zip_discard is what releases it.
    zip_discard(z);
    return {};
  }
  std::ifstream in(tmp, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(tmp);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tailor-fuzz-seeds OUT_DIR LOADER_JSON\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::ifstream loaderIn(argv[2], std::ios::binary);
  const std::string loader((std::istreambuf_iterator<char>(loaderIn)), std::istreambuf_iterator<char>());
  // A missing file and an empty one both end here, before anything is written.
  if (loader.empty()) {
    std::fprintf(stderr, "tailor-fuzz-seeds: cannot read %s\n", argv[2]);
    return 1;
  }

  Write(out / "png/rgba-1x1.png", ImageCodec::EncodePng(*Pattern(1, 1)));
  Write(out / "png/rgba-5x3.png", ImageCodec::EncodePng(*Pattern(5, 3)));
  Write(out / "png/rgb-16x9.png", ImageCodec::EncodePng(*Pattern(16, 9, TextureFormat::RGB24)));

  Write(out / "jpeg/baseline-444-8x8.jpg", Jpeg(8, 8, TJSAMP_444, false));
  // With 4:2:0 the coding unit is 16x16, so 17x9 needs two units across and leaves both partly
  // filled: the edge case the even sizes miss.
  Write(out / "jpeg/baseline-420-17x9.jpg", Jpeg(17, 9, TJSAMP_420, false));
  Write(out / "jpeg/progressive-422-16x16.jpg", Jpeg(16, 16, TJSAMP_422, true));
  Write(out / "jpeg/gray-8x16.jpg", Jpeg(8, 16, TJSAMP_GRAY, false));

  const std::vector<uint8_t> loaderBytes(loader.begin(), loader.end());
  const std::vector<uint8_t> picture = ImageCodec::EncodePng(*Pattern(2, 2));
  // Stored entries keep their bytes readable in the archive, so mutations can hit the JSON
  // directly; the deflated twin exercises decompression.
  Write(out / "bundle/stored.zip", Zip({{"assets/resources/Loader.json", loaderBytes},
                                        {"assets/resources/Masks/1.Shirt/mask0/preview_img.png", picture}},
                                       true));
  Write(out / "bundle/deflated.zip", Zip({{"assets/resources/Loader.json", loaderBytes},
                                          {"assets/resources/Stickers/Fun/sticker1.png", picture}},
                                         false));

  Write(out / "json/loader.json", loader);
  Write(out / "json/version-number.json",
        std::string(R"({"version_android": 7, "asset_bundle_android": "http://127.0.0.1:47800/resources/b.zip"})"));
  Write(out / "json/version-text.json", std::string(R"({"version_android": "12", "asset_bundle_android": ""})"));
  // These are the three keys the JSON target asks Settings for.
  Write(out / "json/settings.json", std::string("{\n  \"numberSession\": 3,\n  \"session\": 2,\n  \"name\": \"x\"\n}"));
  Write(out / "json/config.json",
        std::string(R"({"server": {"api": "http://a", "resources": "http://b"}, "offline": true, "n": 1.5, "l": [1]})"));

  Write(out / "server_path/file-range.txt", std::string("/a.txt\nbytes=0-3\n"));
  Write(out / "server_path/suffix-range.txt", std::string("/dir/b.txt\nbytes=-2\n"));
  // Decodes to /../secret.txt. The target resolves the path both as written and decoded, so one
  // seed covers both.
  Write(out / "server_path/encoded-dots.txt", std::string("/%2e%2e/secret.txt\nbytes=5-\n"));
  Write(out / "server_path/hidden.txt", std::string("/dir/to-hidden\nbytes=0-0,2-3\n"));
  // The up link leads out of the tree and the rest of the path comes back in. The empty second
  // line means no Range header.
  Write(out / "server_path/search.txt", std::string("/dir/up/tree/a.txt\n\n*Sh*rt*\nRed Shirt\n"));
  Write(out / "server_path/search-kind.txt", std::string("/a.txt\n\n*Shirt*\nxx\n"));
  // Capitals, quotes, OR, percent and underscore test that the key is split into lowercase words
  // and not read as query syntax.
  Write(out / "server_path/search-words.txt", std::string("/a.txt\n\nCat a\"b' OR 100% _x\nabc\n"));
  return 0;
}
