/*
 * Stores an image's pixels in one block of rows and gives checked access to single pixels, blocks
 * or the whole image. The pixel setters force alpha to 255 for RGB24 and leave the version alone,
 * so callers finish a batch of edits with Apply before cached copies notice them. Resize bumps the
 * version itself. Ids come from one atomic counter, which lets caches tell textures apart.
 */
#include "engine/graphics/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"

namespace tailor {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Negative sizes become 0, leaving no pixels. The buffer is sized from width_ and height_, which
// works because the class declares them before pixels_; members are initialised in that order.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format),
      pixels_(PixelBuffer::Zeroed(static_cast<size_t>(width_) * height_)),
      id_(g_nextTextureId++) {
  // The pixels start transparent black; RGB pictures start opaque black.
  if (format == TextureFormat::RGB24) FillAll(Color32{0, 0, 0, 255});
}

Texture::Texture(int width, int height, UninitializedTag)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(static_cast<size_t>(width_) * height_),
      id_(g_nextTextureId++) {}

TexturePtr Texture::CreateUninitialized(int width, int height) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  return TexturePtr(new Texture(width, height, UninitializedTag{}));
}

void Texture::FillAll(Color32 c) {
  if (pixels_.empty()) return;
  if (c == Color32{}) {
    std::memset(static_cast<void*>(pixels_.data()), 0, ByteSize());
    return;
  }
  // Fill the first pixels, then double the filled part with copies.
  pixels_[0] = c;
  size_t done = 1;
  // The copied part is never longer than the finished part, so source and destination cannot
  // overlap. For 10 pixels, done goes 1, 2, 4, 8 and the last copy takes the remaining 2.
  while (done < pixels_.size()) {
    const size_t n = std::min(done, pixels_.size() - done);
    std::memcpy(static_cast<void*>(pixels_.data() + done), pixels_.data(), n * sizeof(Color32));
    done += n;
  }
}

Color32 Texture::GetPixel32(int x, int y) const {
  // Clamping needs at least one pixel: with a width of 0 the upper bound would be -1 and so would
  // the index.
  if (Empty()) return {};
  return pixels_[static_cast<size_t>(ClampInt(y, 0, height_ - 1)) * width_ + ClampInt(x, 0, width_ - 1)];
}

Color Texture::GetPixel(int x, int y) const { return Color::FromColor32(GetPixel32(x, y)); }

void Texture::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (format_ == TextureFormat::RGB24) c.a = 255;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Texture::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, c.ToColor32()); }

// A block may touch the edge and may have no area: in a texture 4 wide, x = 3 with w = 1 passes
// and w = 2 is refused.
bool Texture::BlockInside(int x, int y, int w, int h) const {
  if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
    Log::Error("Texture block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
               std::to_string(w) + ", " + std::to_string(h) + ") outside " +
               std::to_string(width_) + " x " + std::to_string(height_));
    return false;
  }
  return true;
}

std::vector<Color> Texture::GetPixels() const { return GetPixels(0, 0, width_, height_); }

std::vector<Color> Texture::GetPixels(int x, int y, int w, int h) const {
  std::vector<Color> out;
  if (!BlockInside(x, y, w, h)) return out;
  out.reserve(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    const Color32* src = Row(y + row) + x;
    for (int col = 0; col < w; ++col) out.push_back(Color::FromColor32(src[col]));
  }
  return out;
}

void Texture::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
  if (!BlockInside(x, y, w, h)) return;
  // Checked before the first write, so a short list changes nothing. Surplus colours are ignored.
  if (colors.size() < static_cast<size_t>(w) * h) {
    Log::Error("Texture.SetPixels: " + std::to_string(colors.size()) + " colours for a block of " +
               std::to_string(w * h));
    return;
  }
  const bool opaque = format_ == TextureFormat::RGB24;
  for (int row = 0; row < h; ++row) {
    Color32* dst = Row(y + row) + x;
    const Color* src = colors.data() + static_cast<size_t>(row) * w;
    for (int col = 0; col < w; ++col) {
      Color32 c = src[col].ToColor32();
      if (opaque) c.a = 255;
      dst[col] = c;
    }
  }
}

void Texture::SetPixels32(std::span<const Color32> colors) {
  if (colors.size() < pixels_.size()) {
    Log::Error("Texture.SetPixels32: too few colours");
    return;
  }
  std::copy_n(colors.begin(), pixels_.size(), pixels_.begin());
  if (format_ == TextureFormat::RGB24)
    for (auto& p : pixels_) p.a = 255;
}

void Texture::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.resize(static_cast<size_t>(width_) * height_);
  // Growing the buffer leaves the added pixels uninitialised and keeps old ones at positions that
  // no longer fit the new width, so everything is cleared.
  FillAll(Color32{});
  ++version_;
}

TexturePtr Texture::Clone() const {
  auto t = std::make_shared<Texture>(*this);
  // The copy constructor also copied the id. Sharing it would let a cache keyed by id and version
  // return one texture's pixels for the other.
  t->id_ = g_nextTextureId++;
  return t;
}

}  // namespace tailor
