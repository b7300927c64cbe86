#include "engine/graphics/SourceCache.h"

#include <pixman.h>

#include <unordered_map>
#include <vector>

#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

struct Key {
  uint64_t id;
  uint32_t tint;
  uint8_t kind;  // SourceKind, or 2 for a render target
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    return std::hash<uint64_t>()(k.id * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.tint) << 8) ^ k.kind);
  }
};
struct Entry {
  uint64_t version = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> words;  // premultiplied
  std::vector<uint8_t> alpha;   // alpha masks, rows padded to 4 bytes
  pixman_image_t* image = nullptr;
  uint64_t lastUsed = 0;
  ~Entry() {
    if (image) pixman_image_unref(image);
  }
  Entry() = default;
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
};

struct Cache {
  std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> entries;
  uint64_t frame = 0;
  size_t bytes = 0;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

uint32_t Pack(Color32 c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// Multiplies the colour channels of premultiplied words by a tint (alpha unchanged).
void TintRow(const uint32_t* src, uint32_t* dst, int n, uint32_t tr, uint32_t tg, uint32_t tb) {
  for (int i = 0; i < n; ++i) {
    const uint32_t w = src[i];
    dst[i] = (w & 0xFF000000u) | (Mul255((w >> 16) & 255, tr) << 16) | (Mul255((w >> 8) & 255, tg) << 8) |
             Mul255(w & 255, tb);
  }
}

Entry& Slot(const Key& key, uint64_t version, int w, int h, bool& fresh) {
  Cache& c = TheCache();
  auto& e = c.entries[key];
  if (!e) e = std::make_unique<Entry>();
  e->lastUsed = c.frame;
  fresh = !(e->image && e->version == version && e->width == w && e->height == h);
  if (fresh) {
    if (e->image) pixman_image_unref(e->image);
    e->image = nullptr;
    c.bytes -= e->words.size() * 4 + e->alpha.size();
    e->version = version;
    e->width = w;
    e->height = h;
  }
  return *e;
}

}  // namespace

void* SourceCache::Get(const Texture& tex, SourceKind kind, Color32 tint) {
  const int w = tex.Width(), h = tex.Height();
  if (w <= 0 || h <= 0) return nullptr;
  const Key key{tex.Id(), kind == SourceKind::Alpha ? 0u : Pack(tint), static_cast<uint8_t>(kind)};
  bool fresh = false;
  Entry& e = Slot(key, tex.Version(), w, h, fresh);
  if (!fresh) return e.image;
  const bool rgb = tex.Format() == TextureFormat::RGB24;
  if (kind == SourceKind::Alpha) {
    const int stride = (w + 3) & ~3;
    e.alpha.assign(static_cast<size_t>(stride) * h, 0);
    e.words.clear();
    e.words.shrink_to_fit();
    for (int y = 0; y < h; ++y) {
      uint8_t* out = e.alpha.data() + static_cast<size_t>(h - 1 - y) * stride;
      if (rgb)
        std::fill(out, out + w, uint8_t{255});
      else
        AlphaRow(tex.Row(y), out, w);
    }
    e.image = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(e.alpha.data()), stride);
  } else {
    e.words.resize(static_cast<size_t>(w) * h);
    e.alpha.clear();
    e.alpha.shrink_to_fit();
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    for (int y = 0; y < h; ++y) {
      uint32_t* out = e.words.data() + static_cast<size_t>(h - 1 - y) * w;
      PremultiplyRow(tex.Row(y), out, w);
      if (rgb)
        for (int x = 0; x < w; ++x) out[x] |= 0xFF000000u;
      if (tinted) TintRow(out, out, w, tint.r, tint.g, tint.b);
    }
    e.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, e.words.data(), w * 4);
  }
  TheCache().bytes += e.words.size() * 4 + e.alpha.size();
  return e.image;
}

void* SourceCache::GetTinted(const RenderTarget& rt, Color32 tint) {
  const int w = rt.Width(), h = rt.Height();
  if (w <= 0 || h <= 0) return nullptr;
  const Key key{rt.Id(), Pack(tint), 2};
  bool fresh = false;
  Entry& e = Slot(key, rt.Version(), w, h, fresh);
  if (!fresh) return e.image;
  e.words.resize(static_cast<size_t>(w) * h);
  TintRow(rt.Pixels(), e.words.data(), w * h, tint.r, tint.g, tint.b);
  e.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, e.words.data(), w * 4);
  TheCache().bytes += e.words.size() * 4;
  return e.image;
}

void SourceCache::Sweep() {
  Cache& c = TheCache();
  ++c.frame;
  // Copies unused for a few seconds go; a large cache is trimmed sooner.
  const uint64_t maxAge = c.bytes > (256u << 20) ? 2 : 600;
  if (c.frame % 30 != 0 && c.bytes <= (256u << 20)) return;
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    if (c.frame - it->second->lastUsed > maxAge) {
      c.bytes -= it->second->words.size() * 4 + it->second->alpha.size();
      it = c.entries.erase(it);
    } else {
      ++it;
    }
  }
}

void SourceCache::Clear() {
  TheCache().entries.clear();
  TheCache().bytes = 0;
}

size_t SourceCache::Bytes() { return TheCache().bytes; }

}  // namespace tailor
