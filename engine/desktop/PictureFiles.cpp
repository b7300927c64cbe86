/*
 * Finds the pictures of a folder and of its direct subfolders, and turns a single one into a
 * texture, whole or as a square thumbnail. Listing gathers names, sizes and times with stat, sorts
 * them, and only then opens files in that order to tell their kind. Both ways of loading go
 * through the same checked read before a decoder gets the bytes. A refusal comes back as a
 * GalleryImage with no texture, an error kind and a message naming the path. No state is kept
 * between calls.
 */
#include "engine/desktop/PictureFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

namespace fs = std::filesystem;

namespace {

GalleryImage Fail(GalleryLoadError e, const std::string& path, const std::string& why) {
  return {nullptr, e, "\"" + Log::Printable(path) + "\" " + why};
}

// Seconds and nanoseconds are joined in one integer, so files saved within the same second still
// sort by age.
int64_t ModifiedNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The first bytes of a file, enough to tell PNG and JPEG.
ImageKind SniffFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint8_t head[16] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // Only the bytes really read are passed on, so the zero padding after a very short file is not
  // judged as content.
  return ImageCodec::Sniff({head, static_cast<size_t>(std::max<std::streamsize>(0, in.gcount()))});
}

// The whole file after the checks every read makes; `error` set on a refusal.
std::vector<uint8_t> ReadChecked(const std::string& path, GalleryImage& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = Fail(GalleryLoadError::Unreadable, path, std::string("cannot be read: ") + std::strerror(errno));
    return {};
  }
  // Checked before the open below, since opening a named pipe could block until something writes
  // to it.
  if (!S_ISREG(st.st_mode)) {
    error = Fail(GalleryLoadError::Unreadable, path, "is not a file");
    return {};
  }
  // The size is refused before the buffer is allocated; exactly 67108864 bytes (64 << 20) still
  // passes.
  if (static_cast<uintmax_t>(st.st_size) > PictureFiles::kMaxFileBytes) {
    error = Fail(GalleryLoadError::TooLarge, path,
                 "has " + std::to_string(st.st_size) + " bytes, more than the " +
                     std::to_string(PictureFiles::kMaxFileBytes) + " a picture may have");
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Fail(GalleryLoadError::Unreadable, path, std::string("cannot be opened: ") + std::strerror(errno));
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after the stat gives fewer bytes than its size promised and is refused, not
  // decoded in part.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size()) && !bytes.empty()) {
    error = Fail(GalleryLoadError::Unreadable, path, "could not be read to its end");
    return {};
  }
  if (ImageCodec::Sniff(bytes) == ImageKind::Unknown) {
    error = Fail(GalleryLoadError::NotAnImage, path, "is not a PNG or JPEG picture");
    return {};
  }
  return bytes;
}

GalleryImage FromDecode(const std::string& path, DecodeResult r) {
  if (r) return {r.texture, GalleryLoadError::None, {}};
  return Fail(r.overBudget ? GalleryLoadError::TooLarge : GalleryLoadError::Damaged, path,
              (r.overBudget ? "is too large to open: " : "is damaged: ") + r.error);
}

// Regular, visible files of one folder, up to the entry budget.
void Collect(const fs::path& dir, const std::string& album, std::vector<PictureEntry>& out,
             std::vector<fs::path>* albums) {
  // With an error code, a folder that cannot be opened or read further ends the loop instead of
  // throwing; entries found before that stay in the list.
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  size_t seen = 0;
  // The budget counts every entry, hidden ones and folders too, and starts afresh for each folder.
  for (; !ec && it != fs::directory_iterator() && seen < PictureFiles::kMaxEntries; it.increment(ec), ++seen) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;  // hidden, and the gallery's own half-saved files
    struct stat st {};
    // stat follows links: a link to a folder counts as an album, and a broken link is skipped.
    if (::stat(it->path().c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // List passes null here when it reads an album, so the search stops one level down.
      if (albums && albums->size() < PictureFiles::kMaxAlbums) albums->push_back(it->path());
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    out.push_back({it->path().string(), name, album, ModifiedNs(st), static_cast<uintmax_t>(st.st_size)});
  }
}

// The block `r` of `t` averaged down to w x h: each target pixel is the mean of the source
// pixels it covers.
TexturePtr Shrink(const Texture& t, RectInt r, int w, int h) {
  auto out = Texture::CreateUninitialized(w, h);
  for (int y = 0; y < h; ++y) {
    // Neighbouring bands meet without gap or overlap: 10 rows shrunk to 4 give 0-2, 2-5, 5-7 and
    // 7-10, ends excluded. The max keeps at least one row in a band, so the division by n below is
    // never by zero.
    const int y0 = r.y + y * r.height / h, y1 = std::max(y0 + 1, r.y + (y + 1) * r.height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = r.x + x * r.width / w, x1 = std::max(x0 + 1, r.x + (x + 1) * r.width / w);
      // 32 bits hold the sum of 16843009 pixels of value 255, the most one target pixel may cover.
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const Color32 c = t.GetPixel32(sx, sy);
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      out->SetPixel32(x, y, {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                             static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)});
    }
  }
  out->Apply();
  return out;
}

// The largest centred square of a w x h picture.
RectInt CentreSquare(int w, int h) {
  // An odd spare pixel falls to the far side: 5 x 2 gives a square of 2 starting at x = 1.
  const int s = std::min(w, h);
  return {(w - s) / 2, (h - s) / 2, s, s};
}

}  // namespace

std::vector<PictureEntry> PictureFiles::List(const std::string& folder, size_t limit) {
  std::vector<PictureEntry> files;
  std::vector<fs::path> albums;
  Collect(folder, "", files, &albums);
  std::sort(albums.begin(), albums.end());
  for (const auto& a : albums) Collect(a, a.filename().string(), files, nullptr);
  // Name and album settle equal times, so the order does not depend on how the file system lists
  // entries; two albums may hold files of the same name.
  std::sort(files.begin(), files.end(), [](const PictureEntry& a, const PictureEntry& b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    if (a.name != b.name) return a.name < b.name;
    return a.album < b.album;
  });
  // Newest first until the list is full; only what holds a picture counts.
  std::vector<PictureEntry> out;
  // Counts files opened, pictures or not, while out counts only pictures; sorting first lets the
  // loop stop opening files once the newest `limit` are found.
  size_t looked = 0;
  for (auto& f : files) {
    if (out.size() >= limit || ++looked > kMaxEntries) break;  // a folder of other files ends too
    if (SniffFile(f.path) != ImageKind::Unknown) out.push_back(std::move(f));
  }
  return out;
}

GalleryImage PictureFiles::Read(const std::string& path) {
  GalleryImage error;
  const std::vector<uint8_t> bytes = ReadChecked(path, error);
  // An empty vector is the sign of a refusal, with the reason already in error.
  if (bytes.empty()) return error;
  return FromDecode(path, ImageCodec::Decode(bytes));
}

GalleryImage PictureFiles::Thumbnail(const std::string& path, int side) {
  GalleryImage error;
  const std::vector<uint8_t> bytes = ReadChecked(path, error);
  if (bytes.empty()) return error;
  const ImageHeader head = ImageCodec::Probe(bytes);
  if (!head || head.width <= 0 || head.height <= 0) return Fail(GalleryLoadError::Damaged, path, "is damaged: " + head.error);
  const RectInt square = CentreSquare(head.width, head.height);
  // Never above the picture's short side: 120 x 80 with side 200 gives 80. The lower bound of 1
  // covers a side of zero or less.
  const int t = std::max(1, std::min(side, square.width));
  if (head.kind == ImageKind::Png) return FromDecode(path, ImageCodec::DecodeReduced(bytes, {square, t, t}));
  // A JPEG decodes at the smallest of its scales whose short side still covers the thumbnail;
  // the rest is averaged away here.
  ImageBudget budget;
  budget.purpose = "thumbnail";
  // Scales t from the short side to the long one: 4000 x 3000 with t = 200 gives 266 + 1 = 267.
  // The 1 makes up for the division rounding down, and the product is taken in 64 bits so it
  // cannot overflow.
  budget.useSide = static_cast<int>(std::min<int64_t>(
      budget.maxSide, int64_t{t} * std::max(head.width, head.height) / std::max(1, square.width) + 1));
  GalleryImage whole = FromDecode(path, ImageCodec::Decode(bytes, budget));
  if (whole) {
    const Texture& d = *whole.texture;
    // The square is taken anew from the decoded size, because the one above is in full-size
    // pixels. Shrink finishes reading d before the assignment lets go of the old texture.
    whole.texture = Shrink(d, CentreSquare(d.Width(), d.Height()), t, t);
  }
  return whole;
}

}  // namespace tailor
