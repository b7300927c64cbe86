// Image operation speed, each measured interleaved with its reference in the same loop so that
// clock and cache drift hit both alike:
//  - composing a shirt template with a mask, against a memcpy of the template's bytes;
//  - encoding a composed template as PNG, against libpng at its default settings (and the file
//    size against libpng's);
//  - resizing 256 x 256 to 128 x 128, against pixman's bilinear scale of the same image.
// Counters: "ratio" = ours / reference time, plus the two times in microseconds.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "Scripts/Common/Extensions.h"
#include "engine/core/Log.h"
#include "engine/io/ImageCodec.h"

#include "Interleaved.h"

using namespace tailor;

namespace {

using interleaved::Interleaved;

// Smooth value noise in 0..1, the look of a fabric texture.
float ValueNoise(float x, float y, uint32_t seed) {
  auto hash = [seed](int i, int j) {
    uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
  };
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = hash(xi, yi), b = hash(xi + 1, yi), c = hash(xi, yi + 1), d = hash(xi + 1, yi + 1);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// What the faces of a template are painted with.
enum class Paint { Fabric, Photo, Flat };

// A rendered face: a fabric texture under the soft shading of the body, or (every third slot)
// a plain paint colour under the same shading. Photo: a gallery picture, fine detail and sensor
// grain on every face. Flat: plain colours on every face.
TexturePtr Face(int w, int h, int seed, Paint paint = Paint::Fabric) {
  auto t = Texture::Create(w, h);
  uint32_t grain = static_cast<uint32_t>(seed) * 7919u + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float shade = 0.75f + 0.25f * std::sin(static_cast<float>(x) * 0.05f + static_cast<float>(seed));
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float n = 0.5f;
      if (paint == Paint::Photo) {
        grain = grain * 1664525u + 1013904223u;
        n = 0.5f * ValueNoise(fx / 9, fy / 9, seed) + 0.3f * ValueNoise(fx / 3, fy / 3, seed + 1) +
            0.2f * ValueNoise(fx / 1.3f, fy / 1.3f, seed + 2) + (static_cast<float>(grain >> 24) / 255 - 0.5f) * 0.12f;
      } else if (paint == Paint::Fabric && seed % 3 != 2) {
        n = 0.6f * ValueNoise(fx / 6, fy / 6, seed) + 0.3f * ValueNoise(fx / 2, fy / 2, seed + 1);
      }
      auto channel = [&](float base, float range) {
        return static_cast<uint8_t>(std::clamp((base + range * n) * shade, 0.0f, 255.0f));
      };
      t->SetPixel32(x, y, {channel(60, 120), channel(40, 80), channel(90, 100), 255});
    }
  return t;
}

std::vector<TexturePtr> Slots(Paint paint = Paint::Fabric) {
  std::vector<TexturePtr> s;
  for (int i = 0; i < 10; ++i) s.push_back(Face(i == 6 ? 256 : 128, 128, i * 11, paint));
  return s;
}

// Grey background with a darker outline per face, as template backgrounds look.
TexturePtr Background() {
  auto t = Texture::Create(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      const bool line = x % 66 == 17 || y % 130 == 74;
      t->SetPixel32(x, y, line ? Color32{90, 90, 90, 255} : Color32{205, 205, 205, 255});
    }
  return t;
}

// A shirt design's mask: covered, with uncovered (green) cuffs at the limb ends and a
// half-covered (blue) seam band.
TexturePtr Mask() {
  auto t = Texture::Create(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      Color32 c{255, 255, 255, 255};
      if (y >= 76 && y < 100) c = {0, 255, 0, 255};
      else if (y >= 100 && y < 106) c = {0, 0, 255, 255};
      t->SetPixel32(x, y, c);
    }
  return t;
}

void BM_ComposeShirtVsMemcpy(benchmark::State& state) {
  auto slots = Slots();
  auto mask = Mask(), bg = Background();
  std::vector<uint8_t> a(bg->ByteSize(), 1), b(bg->ByteSize(), 2);
  Interleaved(
      state,
      [&] { benchmark::DoNotOptimize(Extensions::CreateTexture(slots, mask, bg, false, false)); },
      [&] {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_ComposeShirtVsMemcpy);

void ToPngBuffer(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng with every setting left at its default.
std::vector<uint8_t> LibpngDefault(const Texture& t) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, ToPngBuffer, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(t.Width()), static_cast<png_uint_32>(t.Height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = t.Height() - 1; y >= 0; --y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(t.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Our encoder against libpng's defaults on one template: time and bytes.
void EncodeAgainstLibpng(benchmark::State& state, const TexturePtr& composed) {
  size_t ours = 0, theirs = 0;
  Interleaved(
      state, [&] { ours = ImageCodec::EncodePng(*composed).size(); },
      [&] { theirs = LibpngDefault(*composed).size(); });
  state.counters["ours_kb"] = static_cast<double>(ours) / 1024;
  state.counters["libpng_kb"] = static_cast<double>(theirs) / 1024;
  state.counters["size_ratio"] = static_cast<double>(ours) / static_cast<double>(theirs);
}

void PngEncodeVsLibpngDefault(benchmark::State& state, Paint paint) {
  EncodeAgainstLibpng(state, Extensions::CreateTexture(Slots(paint), Mask(), Background(), false, true));
}
void BM_PngEncodeVsLibpngDefault(benchmark::State& state) { PngEncodeVsLibpngDefault(state, Paint::Fabric); }
BENCHMARK(BM_PngEncodeVsLibpngDefault)->Unit(benchmark::kMillisecond);
// The same template with a photo on every face, and with plain colours on every face.
void BM_PngEncodePhotoVsLibpngDefault(benchmark::State& state) { PngEncodeVsLibpngDefault(state, Paint::Photo); }
BENCHMARK(BM_PngEncodePhotoVsLibpngDefault)->Unit(benchmark::kMillisecond);
void BM_PngEncodeFlatVsLibpngDefault(benchmark::State& state) { PngEncodeVsLibpngDefault(state, Paint::Flat); }
BENCHMARK(BM_PngEncodeFlatVsLibpngDefault)->Unit(benchmark::kMillisecond);

// A template as the app makes it: the sample catalogue's textures on the faces (scaled to the
// face size as the editor draws them) over a sample design's mask.
void BM_PngEncodeCatalogueVsLibpngDefault(benchmark::State& state) {
  const std::string root = TAILOR_CONTENT_DIR;
  const char* groups[] = {"Denim", "Plaid", "Camo", "Knit"};
  std::vector<TexturePtr> slots;
  for (int i = 0; i < 10; ++i) {
    const std::string path = root + "/Resources/Textures/" + groups[i % 4] + "/tex" + std::to_string(i % 8) + ".png";
    auto decoded = ImageCodec::DecodeFile(path);
    if (!decoded) {
      state.SkipWithError(("no sample texture " + path + " (build the content first)").c_str());
      return;
    }
    slots.push_back(Extensions::ResizeTexture(decoded.texture, i == 6 ? 256 : 128, 128));
  }
  auto mask = ImageCodec::DecodeFile(root + "/content/server/resources/vestra_android/Assets/Shirt/mask1/mask.png");
  if (!mask) {
    state.SkipWithError("no sample mask");
    return;
  }
  EncodeAgainstLibpng(state, Extensions::CreateTexture(slots, mask.texture, Background(), false, true));
}
BENCHMARK(BM_PngEncodeCatalogueVsLibpngDefault)->Unit(benchmark::kMillisecond);

// pixman's own bilinear scale of a 256 x 256 picture to 128 x 128 (premultiplied words;
// opaque here): the reference of the resize benchmarks.
class PixmanHalf {
 public:
  explicit PixmanHalf(const Texture& src) : srcWords_(256 * 256), dstWords_(128 * 128) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const Color32 c = src.GetPixel32(x, 255 - y);
        srcWords_[static_cast<size_t>(y) * 256 + x] = 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
      }
    ps_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 256, srcWords_.data(), 256 * 4);
    pd_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, 128, 128, dstWords_.data(), 128 * 4);
    pixman_transform_t tr;
    pixman_transform_init_scale(&tr, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
    pixman_image_set_transform(ps_, &tr);
    pixman_image_set_filter(ps_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(ps_, PIXMAN_REPEAT_PAD);
  }
  ~PixmanHalf() {
    pixman_image_unref(ps_);
    pixman_image_unref(pd_);
  }
  PixmanHalf(const PixmanHalf&) = delete;
  PixmanHalf& operator=(const PixmanHalf&) = delete;
  void Run() {
    pixman_image_composite32(PIXMAN_OP_SRC, ps_, nullptr, pd_, 0, 0, 0, 0, 0, 0, 128, 128);
    benchmark::DoNotOptimize(dstWords_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<uint32_t> srcWords_, dstWords_;
  pixman_image_t* ps_ = nullptr;
  pixman_image_t* pd_ = nullptr;
};

void BM_Resize256To128VsPixman(benchmark::State& state) {
  auto src = Face(256, 256, 3);
  PixmanHalf pixman(*src);
  // Each call gets a changed picture, as in the app (a new gallery picture or sticker), so that
  // no cached conversion or resampling of the previous call can be reused.
  uint8_t tick = 0;
  Interleaved(
      state,
      [&] {
        src->SetPixel32(0, 0, {++tick, 0, 0, 255});
        src->Apply();
        benchmark::DoNotOptimize(Extensions::ResizeTexture(src, 128, 128));
      },
      [&] { pixman.Run(); });
}
BENCHMARK(BM_Resize256To128VsPixman);

// The same picture again and again: what the rasterizer's caches make of repeated resizes.
void BM_Resize256To128RepeatedVsPixman(benchmark::State& state) {
  auto src = Face(256, 256, 3);
  PixmanHalf pixman(*src);
  Interleaved(
      state, [&] { benchmark::DoNotOptimize(Extensions::ResizeTexture(src, 128, 128)); }, [&] { pixman.Run(); });
}
BENCHMARK(BM_Resize256To128RepeatedVsPixman);

}  // namespace

int main(int argc, char** argv) {
  Log::SetEcho(false);  // the composition logs two lines per call
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
