#pragma once
// A content bundle: a zip archive, in memory or read from its file, whose entries are assets found by name
// ("assets/resources/Loader.json"). The archive is checked whole when it is opened: every
// entry is read to its end so that its CRC is verified, and a bundle that fails is refused.
// Entry names are only keys; nothing is ever written to a path taken from them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

struct DecodeResult;
struct ImageReduction;

class ContentBundle;
using ContentBundlePtr = std::shared_ptr<ContentBundle>;

struct BundleLimits {
  uint64_t maxEntryBytes = 256ull << 20;   // one asset, uncompressed
  uint64_t maxTotalBytes = 1024ull << 20;  // all assets, uncompressed
  uint64_t maxEntries = 100000;
};

class ContentBundle {
 public:
  // Null when the bytes are not a sound archive; `error` says why.
  static ContentBundlePtr LoadFromMemory(std::vector<uint8_t> bytes, std::string* error = nullptr,
                                         const BundleLimits& limits = {});
  static ContentBundlePtr LoadFromFile(const std::string& path, std::string* error = nullptr,
                                       const BundleLimits& limits = {});
  // The same checks without keeping the archive.
  static bool Verify(std::span<const uint8_t> bytes, std::string* error = nullptr,
                     const BundleLimits& limits = {});

  ~ContentBundle();
  ContentBundle(const ContentBundle&) = delete;
  ContentBundle& operator=(const ContentBundle&) = delete;

  // Names match exactly, or else ignoring ASCII case.
  bool Contains(const std::string& name) const;
  std::vector<std::string> AssetNames() const;
  std::optional<std::vector<uint8_t>> LoadBytes(const std::string& name) const;
  std::optional<std::string> LoadText(const std::string& name) const;
  // Decoded image within `budget`; null (logged) when missing, not an image or over budget.
  TexturePtr LoadTexture(const std::string& name, const ImageBudget& budget = {}) const;
  SpritePtr LoadSprite(const std::string& name, const ImageBudget& budget = {}) const;
  // Starts decoding a picture asset on a worker thread; the next LoadTexture/LoadSprite of the
  // same name and budget takes the result.
  void PrefetchTexture(const std::string& name, const ImageBudget& budget = {}) const;
  // A block of a picture asset at a smaller size (ImageCodec::DecodeReduced), and its prefetch;
  // the whole picture must be within `budget`.
  DecodeResult LoadTextureReduced(const std::string& name, const ImageReduction& reduction,
                                  const ImageBudget& budget = {}) const;
  void PrefetchTextureReduced(const std::string& name, const ImageReduction& reduction,
                              const ImageBudget& budget = {}) const;

  // What a picture asset's header says (its size), without decoding it; an error when missing.
  ImageHeader ProbeTexture(const std::string& name) const;

  // The archive as it was loaded from memory; empty for one read from its file, and once unloaded.
  std::span<const uint8_t> RawBytes() const;

  // Releases the archive; assets already taken stay valid. Later loads find nothing.
  void Unload();
  bool Loaded() const;

  struct Impl;

 private:
  ContentBundle();
  std::string PrefetchKey(const std::string& name, const ImageBudget& budget) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tailor
