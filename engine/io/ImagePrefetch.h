#pragma once
// Decoding pictures ahead on worker threads. A loader that knows which pictures it will ask for
// next starts them here; the later load takes the decoded result (waiting only if a decode is
// still running) instead of decoding on the frame. Keys are the caller's own names. Only the
// decoding runs off the main thread; results are handed over whole, and callers stay on one
// thread. Decoded pictures not taken yet are held only up to a few MB: past that the workers
// wait, and a Take of a decode no worker has started runs it on the caller.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/ImageCodec.h"

namespace tailor {

class ImagePrefetch {
 public:
  // Decodes what `read` returns (run on a worker too) within `budget` under `key`, unless one
  // is pending there.
  static void Start(const std::string& key, std::function<std::vector<uint8_t>()> read,
                    const ImageBudget& budget = {});
  // Same with a decoder of one's own (a reduced decode, say), also run on the worker.
  using Decoder = std::function<DecodeResult(std::span<const uint8_t>)>;
  static void Start(const std::string& key, std::function<std::vector<uint8_t>()> read, Decoder decode);
  // The decoded picture for `key`, waiting for it if need be; nothing when none was started.
  // The entry is handed over once.
  static std::optional<DecodeResult> Take(const std::string& key);
  static bool Pending(const std::string& key);
  // Drops every entry (running decodes finish and are thrown away).
  static void Clear();
};

}  // namespace tailor
