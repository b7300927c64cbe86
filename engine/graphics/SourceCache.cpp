/*
 * Turns textures and render targets into pixman images over converted pixels and keeps them in one
 * process-wide cache, along with remembered answers about uniform blocks and opacity. Lookups by
 * texture or target compare the stored version with the source's and convert or scan again on a
 * mismatch, while derived images are found by their key alone. Uses are stamped with the current
 * frame number, which Sweep advances and then compares with the stamps to drop what has gone
 * unused. The tables have no lock, so calls must not overlap across threads.
 */
#include "engine/graphics/SourceCache.h"

#include <pixman.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

// Textures and render targets take their ids from separate counters, so one of each can have id 5;
// kind keeps their entries apart.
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
// The image reads straight from words or alpha, so neither vector may be resized while image is
// set. The destructor releases the image before the vectors go, and copying is deleted because two
// entries would release the same image.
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

struct UniformKey {  // one answer per block of a texture, for its latest version only
  uint64_t id;
  int x0, y0, x1, y1;
  bool operator==(const UniformKey&) const = default;
};
struct UniformHash {
  size_t operator()(const UniformKey& k) const {
    uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
    for (int v : {k.x0, k.y0, k.x1, k.y1}) h = (h ^ uint32_t(v)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};
struct UniformResult {
  uint64_t version;
  bool uniform;
  Color32 color;
  uint64_t lastUsed;
};

struct OpaqueResult {
  uint64_t version;
  bool translucent;  // a draw found a translucent texel in this version
  uint64_t lastUsed;
};

struct DerivedKey {
  uint64_t k[4];
  bool operator==(const DerivedKey& o) const { return std::equal(k, k + 4, o.k); }
};
struct DerivedHash {
  size_t operator()(const DerivedKey& d) const {
    uint64_t h = 1469598103934665603ull;
    for (uint64_t v : d.k) h = (h ^ v) * 1099511628211ull ^ (h >> 29);
    return static_cast<size_t>(h);
  }
};

struct Cache {
  std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> entries;
  std::unordered_map<DerivedKey, std::unique_ptr<Entry>, DerivedHash> derived;
  std::unordered_map<DerivedKey, uint64_t, DerivedHash> derivedAsked;  // key -> frame first asked
  std::unordered_map<UniformKey, UniformResult, UniformHash> uniform;
  std::unordered_map<uint64_t, OpaqueResult> opaque;  // texture id -> its latest version's answer
  uint64_t frame = 0;
  // Counts the pixels held by entries and derived. Code that rebuilds or erases one of those must
  // adjust it, since it decides how hard Sweep trims.
  size_t bytes = 0;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

// Alpha is left out, so tints that differ only in alpha share one copy: {255, 128, 0} packs to
// 0xFF8000 whatever its alpha.
uint32_t Pack(Color32 c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

Entry& Slot(const Key& key, uint64_t version, int w, int h, bool& fresh) {
  Cache& c = TheCache();
  auto& e = c.entries[key];
  if (!e) e = std::make_unique<Entry>();
  e->lastUsed = c.frame;
  fresh = !(e->image && e->version == version && e->width == w && e->height == h);
  // The old image goes first because the caller is about to resize the vectors under it. Its bytes
  // are subtracted while the vectors still have their old sizes, and the caller adds the new sizes
  // once they are filled.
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
  // A mask carries no colour, so its tint is stored as 0 and draws with different tints share one
  // mask.
  const Key key{tex.Id(), kind == SourceKind::Alpha ? 0u : Pack(tint), static_cast<uint8_t>(kind)};
  bool fresh = false;
  Entry& e = Slot(key, tex.Version(), w, h, fresh);
  if (!fresh) return e.image;
  const bool rgb = tex.Format() == TextureFormat::RGB24;
  if (kind == SourceKind::Alpha) {
    // pixman needs strides in multiples of 4 bytes: a width of 5 gives a stride of 8, with 3
    // padding bytes left at 0.
    const int stride = (w + 3) & ~3;
    e.alpha.assign(static_cast<size_t>(stride) * h, 0);
    e.words.clear();
    e.words.shrink_to_fit();
    for (int y = 0; y < h; ++y) {
      // Texture rows run bottom up and image rows top down: with h = 3, texture row 0 lands in
      // image row 2.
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
      if (tinted) TintPremultipliedRow(out, out, w, tint.r, tint.g, tint.b);
    }
    // Opaque pictures are declared without alpha so that the compositor turns "over" into a
    // plain copy (no per-pixel blend).
    const bool opaque = rgb || AllOpaque(e.words.data(), e.words.size());
    e.image = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, e.words.data(), w * 4);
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
  // The target's rows are already premultiplied and top row first, so the whole block is tinted in
  // one call. The const Pixels() is the one used here, which leaves the target's Untouched state
  // as it was.
  TintPremultipliedRow(rt.Pixels(), e.words.data(), w * h, tint.r, tint.g, tint.b);
  e.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, e.words.data(), w * 4);
  TheCache().bytes += e.words.size() * 4;
  return e.image;
}

// A block outside the texture or without area returns false and leaves out alone. Otherwise out is
// written even when the answer is false, and then holds just the block's first pixel.
bool SourceCache::Uniform(const Texture& tex, int x0, int y0, int x1, int y1, Color32& out) {
  if (x0 < 0 || y0 < 0 || x1 > tex.Width() || y1 > tex.Height() || x1 <= x0 || y1 <= y0) return false;
  Cache& c = TheCache();
  const UniformKey key{tex.Id(), x0, y0, x1, y1};
  auto it = c.uniform.find(key);
  if (it == c.uniform.end() || it->second.version != tex.Version()) {
    const bool rgb = tex.Format() == TextureFormat::RGB24;
    const Color32 first = tex.Row(y0)[x0];
    bool same = true;
    for (int y = y0; y < y1 && same; ++y) {
      const Color32* row = tex.Row(y);
      for (int x = x0; x < x1; ++x)
        if (!(row[x] == first)) {
          same = false;
          break;
        }
    }
    Color32 col = first;
    if (rgb) col.a = 255;
    // Replaces the answer for an older version, so a block keeps one record however often the
    // texture changes.
    it = c.uniform.insert_or_assign(key, UniformResult{tex.Version(), same, col, c.frame}).first;
  }
  it->second.lastUsed = c.frame;
  out = it->second.color;
  return it->second.uniform;
}

namespace {
// A new version starts as not translucent, because the edit may have removed the pixel that was
// found before. The reference stays usable while other textures are added, but not after Sweep or
// Clear erases the record.
OpaqueResult& OpacityOf(const Texture& tex) {
  Cache& c = TheCache();
  OpaqueResult& r = c.opaque.try_emplace(tex.Id(), OpaqueResult{tex.Version(), false, c.frame}).first->second;
  if (r.version != tex.Version()) r = {tex.Version(), false, c.frame};
  r.lastUsed = c.frame;
  return r;
}
}  // namespace

bool SourceCache::MaybeOpaque(const Texture& tex) { return !OpacityOf(tex).translucent; }

void SourceCache::MarkTranslucent(const Texture& tex) { OpacityOf(tex).translucent = true; }

void* SourceCache::GetDerived(const uint64_t key[4], int w, int h, bool opaque,
                              bool (*make)(void* img, const void* ctx), const void* ctx) {
  Cache& c = TheCache();
  const DerivedKey k{{key[0], key[1], key[2], key[3]}};
  auto it = c.derived.find(k);
  // A hit is returned without comparing w, h or a source version, so the key itself must differ
  // whenever the wanted picture would.
  if (it != c.derived.end()) {
    it->second->lastUsed = c.frame;
    return it->second->image;
  }
  if (w <= 0 || h <= 0) return nullptr;
  auto asked = c.derivedAsked.find(k);
  if (asked == c.derivedAsked.end()) {
    // One-off draws outside rendered frames (resizes) are never swept: keep the list short.
    if (c.derivedAsked.size() >= 1024) c.derivedAsked.clear();
    c.derivedAsked.emplace(k, c.frame);
    return nullptr;
  }
  // The request is used up before make runs. If make fails, the next call only records the key
  // again and the one after that retries. Both requests may fall in the same frame.
  c.derivedAsked.erase(asked);
  auto e = std::make_unique<Entry>();
  e->width = w;
  e->height = h;
  e->lastUsed = c.frame;
  e->words.assign(static_cast<size_t>(w) * h, 0u);
  e->image = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, e->words.data(), w * 4);
  // On failure the entry is destroyed here, before it has been counted in bytes or stored.
  if (!e->image || !make(e->image, ctx)) return nullptr;
  c.bytes += e->words.size() * 4;
  void* img = e->image;
  c.derived.emplace(k, std::move(e));
  return img;
}

void* SourceCache::FindDerived(const uint64_t key[4]) {
  Cache& c = TheCache();
  auto it = c.derived.find(DerivedKey{{key[0], key[1], key[2], key[3]}});
  if (it == c.derived.end()) return nullptr;
  it->second->lastUsed = c.frame;
  return it->second->image;
}

// Only the premultiplied copy goes; an alpha mask of the same texture stays. The pixels under the
// image are freed with it, so a pointer obtained from Get must no longer be drawn from.
void SourceCache::Forget(const Texture& tex, Color32 tint) {
  Cache& c = TheCache();
  auto it = c.entries.find(Key{tex.Id(), Pack(tint), static_cast<uint8_t>(SourceKind::Premultiplied)});
  if (it == c.entries.end()) return;
  c.bytes -= it->second->words.size() * 4 + it->second->alpha.size();
  c.entries.erase(it);
}

void SourceCache::Sweep() {
  Cache& c = TheCache();
  ++c.frame;
  // Copies unused for a few seconds go; a large cache is trimmed sooner.
  const uint64_t maxAge = c.bytes > (256u << 20) ? 2 : 180;
  // Up to the limit the tables are walked on every 30th frame only, so ages are checked late: an
  // entry last used at frame 5 is 175 old at frame 180 and stays until frame 210. Above the limit
  // the walk happens every frame.
  if (c.frame % 30 != 0 && c.bytes <= (256u << 20)) return;
  for (auto it = c.derived.begin(); it != c.derived.end();) {
    if (c.frame - it->second->lastUsed > maxAge) {
      c.bytes -= it->second->words.size() * 4;
      it = c.derived.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = c.derivedAsked.begin(); it != c.derivedAsked.end();) {
    // A second request must come soon after the first to count: a key first asked at frame 27 is
    // dropped by the walk at frame 30, while one from frame 29 survives it.
    if (c.frame - it->second > 2)
      it = c.derivedAsked.erase(it);
    else
      ++it;
  }
  for (auto it = c.uniform.begin(); it != c.uniform.end();) {
    if (c.frame - it->second.lastUsed > maxAge)
      it = c.uniform.erase(it);
    else
      ++it;
  }
  std::erase_if(c.opaque, [&](const auto& kv) { return c.frame - kv.second.lastUsed > maxAge; });
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    if (c.frame - it->second->lastUsed > maxAge) {
      c.bytes -= it->second->words.size() * 4 + it->second->alpha.size();
      it = c.entries.erase(it);
    } else {
      ++it;
    }
  }
}

// The frame counter keeps running, since only differences between frames matter. Images handed out
// earlier lose their pixels here.
void SourceCache::Clear() {
  TheCache().entries.clear();
  TheCache().uniform.clear();
  TheCache().opaque.clear();
  TheCache().derived.clear();
  TheCache().derivedAsked.clear();
  TheCache().bytes = 0;
}

size_t SourceCache::Bytes() { return TheCache().bytes; }

}  // namespace tailor
