// Content bundles: zip archives from the network, checked whole when opened.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/io/ContentBundle.h"

using namespace tailor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BundleLimits limits;
  // Four entries of the full 1 MiB already reach the 4 MiB total, so small inputs can exercise
  // both limits.
  limits.maxEntryBytes = 1u << 20;
  limits.maxTotalBytes = 4u << 20;
  limits.maxEntries = 1000;
  std::string loadError, verifyError;
  const bool verified = ContentBundle::Verify(std::span<const uint8_t>(data, size), &verifyError, limits);
  // The bundle gets its own copy, because the fuzzer owns data only for the length of this call.
  ContentBundlePtr bundle = ContentBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), &loadError, limits);
  // Both ways of opening agree, and a refusal says why.
  FUZZ_CHECK(verified == (bundle != nullptr));
  if (!bundle) {
    FUZZ_CHECK(!loadError.empty() && !verifyError.empty());
    fuzz::EndRun();
    return 0;
  }
  const std::vector<std::string> names = bundle->AssetNames();
  FUZZ_CHECK(names.size() <= limits.maxEntries);
  uint64_t total = 0;
  // Each listed name must be found and readable as bytes and as text of equal length; the sizes
  // are summed to check the total against what was really unpacked.
  for (const std::string& name : names) {
    FUZZ_CHECK(bundle->Contains(name));
    const auto bytes = bundle->LoadBytes(name);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(bytes->size() <= limits.maxEntryBytes);
    total += bytes->size();
    const auto text = bundle->LoadText(name);
    FUZZ_CHECK(text.has_value() && text->size() == bytes->size());
  }
  FUZZ_CHECK(total <= limits.maxTotalBytes);
  FUZZ_CHECK(!bundle->LoadBytes("no/such/asset-\x01").has_value());
  bundle->Unload();
  // The names are a separate vector and outlive Unload, after which a formerly readable entry must
  // be refused. An empty bundle has no front element to ask for.
  FUZZ_CHECK(names.empty() || !bundle->LoadBytes(names.front()).has_value());
  fuzz::EndRun();
  return 0;
}
