#pragma once
// An image in main memory: RGBA 8-bit (or RGB 8-bit, alpha fixed at 1), pixel (x, y) from the
// bottom-left, stored as rows from the bottom up. Shared by value through TexturePtr; the last
// holder releases it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Color.h"

namespace tailor {

enum class TextureFormat { RGBA32, RGB24 };
enum class FilterMode { Point, Bilinear };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// Leaves new elements uninitialised: a std::vector<Color32> would otherwise set every pixel one
// 4-byte store at a time before the texture clears it with a memset (several times slower). One
// made `zeroed` takes its memory from calloc: a large block comes as fresh zero pages that cost
// no memory until written (a clear picture never drawn into costs nothing). Every block is the
// C allocator's, so any instance frees any other's.
template <class T>
struct UninitializedAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  explicit UninitializedAllocator(bool zeroedBlocks) noexcept : zeroed(zeroedBlocks) {}
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>& o) noexcept : zeroed(o.zeroed) {}
  T* allocate(size_t n) {
    void* p = zeroed ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
    if (!p && n) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  template <class U>
  bool operator==(const UninitializedAllocator<U>&) const noexcept {
    return true;
  }
  // Copies of a texture fill their pixels at once: no need for zero pages.
  UninitializedAllocator select_on_container_copy_construction() const { return {}; }
  bool zeroed = false;
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
// Pixel storage: new pixels are left for the texture to clear in one memset, copies are one
// memcpy (an element-wise loop otherwise).
class PixelBuffer : public std::vector<Color32, UninitializedAllocator<Color32>> {
  using Base = std::vector<Color32, UninitializedAllocator<Color32>>;

 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t n) : Base(n) {}
  // n pixels that read as zero (transparent black), from fresh pages where the block is large.
  static PixelBuffer Zeroed(size_t n) { return PixelBuffer(n, UninitializedAllocator<Color32>(true)); }
  PixelBuffer(const PixelBuffer& o) : Base(o.size()) { CopyFrom(o); }
  PixelBuffer& operator=(const PixelBuffer& o) {
    if (this != &o) {
      Base::resize(o.size());
      CopyFrom(o);
    }
    return *this;
  }
  PixelBuffer(PixelBuffer&&) noexcept = default;
  PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

 private:
  PixelBuffer(size_t n, const UninitializedAllocator<Color32>& a) : Base(n, a) {}
  void CopyFrom(const PixelBuffer& o) {
    if (!o.empty()) std::memcpy(static_cast<void*>(data()), o.data(), o.size() * sizeof(Color32));
  }
};

class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  static TexturePtr Create(int width, int height, TextureFormat format = TextureFormat::RGBA32) {
    return std::make_shared<Texture>(width, height, format);
  }

  // For producers that write every pixel before the texture is read: the pixels start
  // unspecified (saves clearing a large image that is overwritten at once). RGBA only.
  static TexturePtr CreateUninitialized(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  // Reads clamp coordinates to the edge; writes outside the image are ignored.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);

  // Blocks are rows from the bottom up, each row left to right. A block that reaches outside
  // the image reads nothing and writes nothing (logged).
  std::vector<Color> GetPixels() const;
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  void SetPixels(const std::vector<Color>& colors);
  void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
  std::vector<Color32> GetPixels32() const { return {pixels_.begin(), pixels_.end()}; }
  void SetPixels32(std::span<const Color32> colors);

  // Direct access to the stored rows (bottom row first).
  Color32* Data() { return pixels_.data(); }
  const Color32* Data() const { return pixels_.data(); }
  Color32* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const Color32* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  size_t ByteSize() const { return pixels_.size() * sizeof(Color32); }

  // Marks the pixels as changed so that cached copies (the compositor's) are refreshed.
  void Apply() { ++version_; }
  uint64_t Version() const { return version_; }
  // A process-wide identity for caches keyed by texture.
  uint64_t Id() const { return id_; }

  void Resize(int width, int height);  // discards the contents
  TexturePtr Clone() const;

  FilterMode filterMode = FilterMode::Bilinear;
  std::string name;

 private:
  struct UninitializedTag {};
  Texture(int width, int height, UninitializedTag);
  bool BlockInside(int x, int y, int w, int h) const;
  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA32;
  void FillAll(Color32 c);
  PixelBuffer pixels_;
  uint64_t version_ = 1;
  uint64_t id_ = 0;
};

}  // namespace tailor
