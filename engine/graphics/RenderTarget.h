#pragma once
// A texture that cameras and the UI draw into. Pixels are kept premultiplied, top row first, in
// the compositor's native 32-bit format so that drawing needs no conversion; readback converts to
// straight RGBA with the usual bottom-left origin.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class RenderTarget;
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

class RenderTarget {
 public:
  RenderTarget(int width, int height);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Clear(const Color& c);
  // Reads rect (x, y, w, h; bottom-left origin) into dst at (dstX, dstY), straight RGBA. The part
  // of the rect outside this target or outside dst is skipped.
  void ReadPixels(Texture& dst, RectInt rect, int dstX, int dstY) const;
  TexturePtr ToTexture() const;  // whole target as a new straight-RGBA texture
  // Straight RGBA of one pixel (bottom-left origin); clear black outside.
  Color32 GetPixel32(int x, int y) const;
  // Copies a straight-RGBA texture of the same size in (the inverse of ToTexture).
  void Upload(const Texture& src);

  void Resize(int width, int height);  // discards the contents

  FilterMode filterMode = FilterMode::Bilinear;
  static RenderTarget* active;  // the active render target (readers read from it)
  static std::shared_ptr<RenderTarget> GetTemporary(int w, int h);
  static void ReleaseTemporary(std::shared_ptr<RenderTarget> rt);

  // Premultiplied ARGB words (0xAARRGGBB), top row first, stride = Width() words.
  uint32_t* Pixels() {
    cleared_ = false;  // handing out the pixels counts as a write
    return pixels_.get();
  }
  const uint32_t* Pixels() const { return pixels_.get(); }
  // True while every pixel still holds the colour of the last Clear (or Resize), as `word`:
  // nothing has been drawn, uploaded or handed out for writing since.
  bool Untouched(uint32_t& word) const {
    word = clearWord_;
    return cleared_;
  }
  // Bumps whenever the pixels change, so that a target used as a source is redrawn and that the
  // rasterizer notices writes it did not make itself.
  uint64_t Version() const { return version_; }
  void MarkChanged() {
    ++version_;
    cleared_ = false;
  }
  uint64_t Id() const { return id_; }
  // The compositor's image over Pixels() (a pixman_image_t*), created on first use.
  void* NativeImage() const;

 private:
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  int width_ = 0, height_ = 0;
  // Zeroed by calloc: a large target takes fresh pages that cost no memory until first written,
  // so the targets of screens not shown yet (the editor's views) weigh nothing at start.
  std::unique_ptr<uint32_t[], Free> pixels_;
  uint64_t version_ = 1;
  uint64_t id_ = 0;
  mutable void* image_ = nullptr;
  mutable bool cleared_ = true;  // see Untouched
  uint32_t clearWord_ = 0;
};

}  // namespace tailor
