#include "engine/graphics/RenderTarget.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/Rasterizer.h"

namespace tailor {

namespace {
std::atomic<uint64_t> nextTargetId{1};
// Released temporaries kept for reuse; a handful is enough for the few sizes the app uses.
std::vector<RenderTargetPtr>& TemporaryPool() {
  static std::vector<RenderTargetPtr> pool;
  return pool;
}
constexpr size_t kMaxPooled = 8;
}  // namespace

RenderTarget* RenderTarget::active = nullptr;

RenderTarget::RenderTarget(int width, int height) : id_(nextTargetId++) { Resize(width, height); }

RenderTarget::~RenderTarget() {
  if (active == this) active = nullptr;
  Rasterizer::Invalidate(*this);  // drop what the rasterizer remembers of it
  if (image_) pixman_image_unref(static_cast<pixman_image_t*>(image_));
}

void RenderTarget::Resize(int width, int height) {
  if (image_) {
    pixman_image_unref(static_cast<pixman_image_t*>(image_));
    image_ = nullptr;
  }
  // Bad sizes make an empty target that draws and reads nothing.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  const size_t count = static_cast<size_t>(width_) * height_;
  pixels_.reset();
  if (count > 0) {
    pixels_.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
    if (!pixels_) throw std::bad_alloc();
  }
  cleared_ = true;
  clearWord_ = 0;
  ++version_;
}

void* RenderTarget::NativeImage() const {
  cleared_ = false;  // the compositor may draw through it
  if (!image_ && width_ > 0) {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_,
                                      const_cast<uint32_t*>(pixels_.get()), width_ * 4);
  }
  return image_;
}

void RenderTarget::Clear(const Color& c) {
  const uint32_t word = PremultiplyWord(c.ToColor32());
  const size_t count = static_cast<size_t>(width_) * height_;
  // Untouched pixels already hold the colour: writing them again would only take up their pages.
  const bool already = cleared_ && word == clearWord_;
  if (!already && count > 0) {
    if (word == 0)  // transparent black, the usual clear: memset beats the element loop
      std::memset(pixels_.get(), 0, count * sizeof(uint32_t));
    else
      std::fill(pixels_.get(), pixels_.get() + count, word);
  }
  cleared_ = true;
  clearWord_ = word;
  ++version_;
}

Color32 RenderTarget::GetPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // y counts from the bottom but rows are stored from the top: with height 10, y = 0 reads row 9.
  return UnpremultiplyWord(pixels_[static_cast<size_t>(height_ - 1 - y) * width_ + x]);
}

void RenderTarget::ReadPixels(Texture& dst, RectInt rect, int dstX, int dstY) const {
  // Clip the source rect to this target, then the destination to the texture.
  int x0 = rect.x, y0 = rect.y, x1 = rect.x + std::max(0, rect.width), y1 = rect.y + std::max(0, rect.height);
  int dx = dstX - rect.x, dy = dstY - rect.y;  // source -> destination offset
  x0 = std::max({x0, 0, -dx});
  y0 = std::max({y0, 0, -dy});
  x1 = std::min({x1, width_, dst.Width() - dx});
  y1 = std::min({y1, height_, dst.Height() - dy});
  if (x0 >= x1 || y0 >= y1) return;
  const bool rgb = dst.Format() == TextureFormat::RGB24;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* src = pixels_.get() + static_cast<size_t>(height_ - 1 - y) * width_;
    Color32* out = dst.Row(y + dy) + dx;
    UnpremultiplyRow(src + x0, out + x0, x1 - x0);
    if (rgb)
      for (int x = x0; x < x1; ++x) out[x].a = 255;
  }
}

TexturePtr RenderTarget::ToTexture() const {
  auto tex = Texture::Create(width_, height_);
  ReadPixels(*tex, {0, 0, width_, height_}, 0, 0);
  tex->Apply();
  return tex;
}

void RenderTarget::Upload(const Texture& src) {
  const int w = std::min(width_, src.Width()), h = std::min(height_, src.Height());
  for (int y = 0; y < h; ++y)
    PremultiplyRow(src.Row(y), pixels_.get() + static_cast<size_t>(height_ - 1 - y) * width_, w);
  cleared_ = false;
  ++version_;
}

std::shared_ptr<RenderTarget> RenderTarget::GetTemporary(int w, int h) {
  auto& pool = TemporaryPool();
  for (size_t i = 0; i < pool.size(); ++i) {
    if (pool[i]->Width() == std::max(0, w) && pool[i]->Height() == std::max(0, h)) {
      RenderTargetPtr rt = pool[i];
      // Leaving the pool keeps a second request from getting the same target; the clear and filter
      // reset then make it match a new one.
      pool.erase(pool.begin() + static_cast<long>(i));
      rt->Clear(Color::Clear());
      rt->filterMode = FilterMode::Bilinear;
      return rt;
    }
  }
  return std::make_shared<RenderTarget>(w, h);
}

// Pass the pointer by move: a caller that keeps its own copy leaves the count at 2, and the target
// is not pooled.
void RenderTarget::ReleaseTemporary(std::shared_ptr<RenderTarget> rt) {
  if (!rt) return;
  if (active == rt.get()) active = nullptr;
  auto& pool = TemporaryPool();
  // Only keep it when nobody else still holds it.
  if (rt.use_count() > 1) return;
  if (pool.size() >= kMaxPooled) pool.erase(pool.begin());
  pool.push_back(std::move(rt));
}

}  // namespace tailor
