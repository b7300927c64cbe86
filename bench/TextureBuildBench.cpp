// The texture build's per-pixel passes and the gallery write, each timed interleaved with its
// physical floor in the same loop:
//  - the wrapper over a whole template (CombineTextureWrapper), against a memcpy of the
//    template's bytes;
//  - belts over a 128 x 128 capture (AddBeltTexture), against a memcpy of the capture;
//  - a gallery save of a template-sized PNG (temporary file, sync, no-replace move), against a
//    plain write + fsync of the same bytes into the same folder.
// Counters: "ratio" = ours / floor time, plus the two times in microseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopGallery.h"

#include "Interleaved.h"

using namespace tailor;

namespace {

using interleaved::Interleaved;

// Pixels of every kind the passes meet: clear, opaque and partly covered.
TexturePtr Pattern(int w, int h, uint32_t seed) {
  auto t = Texture::Create(w, h);
  uint32_t s = seed * 2654435761u + 1;
  for (int i = 0; i < w * h; ++i) {
    s = s * 1664525u + 1013904223u;
    const uint8_t a = (s >> 30) == 0 ? 0 : (s >> 30) == 1 ? static_cast<uint8_t>(s >> 8) : 255;
    t->Data()[i] = {static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 12), a};
  }
  return t;
}

void BM_WrapperOverTemplateVsMemcpy(benchmark::State& state) {
  TextureMaker maker;
  maker.textureWrapper = {Pattern(512, 512, 1), Pattern(256, 256, 2), Pattern(256, 256, 3), Pattern(128, 256, 4),
                          Pattern(128, 256, 5), Pattern(256, 128, 6)};
  auto tmpl = Pattern(585, 559, 7);
  std::vector<Color32> copy(585 * 559);
  Interleaved(
      state, [&] { benchmark::DoNotOptimize(maker.CombineTextureWrapper(tmpl)); },
      [&] {
        std::memcpy(copy.data(), tmpl->Data(), tmpl->ByteSize());
        benchmark::DoNotOptimize(copy.data());
      });
}
BENCHMARK(BM_WrapperOverTemplateVsMemcpy);

void BM_BeltsOverCaptureVsMemcpy(benchmark::State& state) {
  auto part = Pattern(128, 128, 8), belts = Pattern(128, 128, 9);
  std::vector<Color32> copy(128 * 128);
  Interleaved(
      state, [&] { benchmark::DoNotOptimize(TextureMaker::AddBeltTexture(part, belts)); },
      [&] {
        std::memcpy(copy.data(), part->Data(), part->ByteSize());
        benchmark::DoNotOptimize(copy.data());
      });
}
BENCHMARK(BM_BeltsOverCaptureVsMemcpy);

void BM_GallerySaveVsWriteAndSync(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "gallery-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root = tmpl;
  std::filesystem::create_directory(root / "Album");
  DesktopGallery gallery([&] { return DesktopGallery::Folder{root.string(), false}; }, nullptr);
  std::vector<uint8_t> png(300 * 1024);
  for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<uint8_t>(i * 31);
  int n = 0;
  Interleaved(
      state,
      [&] {
        gallery.SaveImageToGallery(png, "Album", "Skin" + std::to_string(n) + ".png");
        std::filesystem::remove(root / "Album" / ("Skin" + std::to_string(n) + ".png"));
        ++n;
      },
      [&] {
        const std::string path = (root / "Album" / "plain.png").string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
          benchmark::DoNotOptimize(::write(fd, png.data(), png.size()));
          ::fsync(fd);
          ::close(fd);
        }
        std::filesystem::remove(path);
      });
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_GallerySaveVsWriteAndSync)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetEcho(false);  // every save logs its file
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
