/*
 * Computes fabric swatches pixel by pixel, without any vector drawing. Make chooses a fabric by
 * group name; each fabric prepares its colours and seeds, then hands PerPixel a function that
 * turns a position into a colour. The woven and striped patterns come from modulo arithmetic on x
 * and y, so their periods have to divide the tile size for repeats to meet at the edges. Noise
 * adds thread, fade and grain variation on top, seeded from constants and the index, so a given
 * swatch does not depend on earlier calls.
 */
#include "content_gen/TextureArt.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content_gen/Noise.h"
#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {

constexpr int N = TextureArt::kSize;

// Clamps before scaling because a value outside 0 to 1 would not fit a byte. 0.5 becomes 128, and
// the alpha is fully opaque.
Rgba ToRgba(const Rgb& c) {
  auto b = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return {b(c.r), b(c.g), b(c.b), 255};
}

// Gives 0 up to e0, 1 from e1 on and an S-curve between, with 0.5 halfway. The edges must differ,
// since their distance is the divisor.
double SmoothStep(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// f(x, y) returns an Rgb and is used only during this call, which is why the fabrics can pass
// lambdas that capture their locals by reference.
template <class F>
Image PerPixel(F f) {
  Image img(N, N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) img.Set(x, y, ToRgba(f(x, y)));
  return img;
}

Image Denim(int i) {
  static const unsigned kWash[] = {0x1F3A5F, 0x3B5B8C, 0x7FA3C9, 0x2A2A2E,
                                   0x6E7580, 0x5F7FA8, 0x172A45, 0xB9C7D6};
  Rgb warp = Hex(kWash[i % 8]);
  Rgb weft = warp.Lighter(0.55).Mix(Hex(0xEDEAE2), 0.3);
  // Slub, fade and grain use different offsets from this seed so that their patterns do not
  // coincide.
  uint32_t seed = 11 + uint32_t(i);
  bool faded = i == 2 || i == 5 || i == 7;
  return PerPixel([&](int x, int y) {
    double u = double(x) / N, v = double(y) / N;
    // Slubs: thread thickness varies along the warp (vertical) threads.
    double slub = Noise::Fractal(u, v, 64, 4, 2, seed);
    double fade = Noise::Fractal(u, v, 3, 3, 3, seed + 7);
    // One pixel in four shows the weft, and the spot moves one column left with each row down,
    // which draws the diagonal of the twill.
    bool weftUp = ((x + y) & 3) == 0;  // 3/1 right-hand twill
    Rgb c = weftUp ? weft : warp.Lighter((slub - 0.5) * 0.25);
    // A faded wash is only ever lightened, by up to 0.35, where the fade noise is high. The others
    // shift slightly both ways: noise of 0.2 gives -0.036, which the next line turns into
    // Darker(0.036).
    double lift = faded ? SmoothStep(0.35, 0.8, fade) * 0.35 : (fade - 0.5) * 0.12;
    c = lift > 0 ? c.Lighter(lift) : c.Darker(-lift);
    double grain = Noise::Periodic(u, v, 128, 128, seed + 3) - 0.5;
    return c.Lighter(grain * 0.08);
  });
}

struct Stripe {
  unsigned color;
  int width;
};

// A symmetric tartan sett repeated across the tile; widths of one half sum to a divisor of 256.
Image Tartan(const std::vector<Stripe>& half) {
  // One full repeat is the half followed by its mirror image. The stripes at both turning points
  // double: in the first sett the 20-wide red becomes 40 where repeats meet. The half must not be
  // empty, since its length is the modulo below.
  std::vector<Rgb> line;
  for (const Stripe& s : half)
    for (int k = 0; k < s.width; ++k) line.push_back(Hex(s.color));
  for (auto it = half.rbegin(); it != half.rend(); ++it)
    for (int k = 0; k < it->width; ++k) line.push_back(Hex(it->color));
  int period = int(line.size());
  return PerPixel([&](int x, int y) {
    Rgb warp = line[size_t(x % period)], weft = line[size_t(y % period)];
    bool warpUp = ((x + y) & 3) < 2;  // 2/2 twill
    // A little of the hidden thread shows through, so crossings of two colours look blended while
    // a colour crossing itself stays pure.
    Rgb c = (warpUp ? warp : weft).Mix(warpUp ? weft : warp, 0.18);
    double grain = Noise::Periodic(double(x) / N, double(y) / N, 128, 128, 5) - 0.5;
    return c.Lighter(grain * 0.06);
  });
}

Image Plaid(int i) {
  // Each half sums to 32 or 64 so the full sett (twice) divides 256.
  static const std::vector<std::vector<Stripe>> kSetts = {
      {{0xB22222, 20}, {0x1A1A1A, 8}, {0xB22222, 2}, {0x1A1A1A, 2}},           // buffalo red
      {{0x1D3557, 14}, {0x2E7D32, 12}, {0x1A1A1A, 4}, {0xF2C14E, 2}},          // black watch
      {{0xC62828, 12}, {0x1B2A49, 6}, {0xC62828, 4}, {0xF5F5F5, 2}, {0x2E7D32, 8}},
      {{0xEDE6D6, 14}, {0x8C6D46, 6}, {0xEDE6D6, 6}, {0xC0392B, 2}, {0x8C6D46, 4}},
      {{0xF7A8C4, 12}, {0xFFFFFF, 6}, {0x9B5DE5, 4}, {0xFFFFFF, 2}, {0xF7A8C4, 8}},
      {{0x2F3E63, 16}, {0x7FA3C9, 8}, {0xF5F5F5, 2}, {0x2F3E63, 6}},
      {{0x3E2723, 10}, {0xD7A86E, 12}, {0x3E2723, 2}, {0xFFF3E0, 2}, {0x6D4C41, 6}},
      {{0x1A1A1A, 14}, {0x9AA5B1, 10}, {0xE5484D, 2}, {0x1A1A1A, 6}},
  };
  // All eight halves sum to 32, giving a repeat of 64. The index wraps by the table's size, so a
  // sett can be added without a change here.
  return Tartan(kSetts[size_t(i) % kSetts.size()]);
}

// Starts from the palette's first colour and lays the other three over it as noise blobs, later
// ones covering earlier ones.
Image Camo(int i) {
  static const unsigned kPalettes[][4] = {
      {0x4B5320, 0x6B7B3A, 0x3B2F1E, 0x1F2418},  // woodland
      {0xD6C29A, 0xB99B6B, 0x8C7051, 0xE9DCC0},  // desert
      {0x8E9296, 0xC9CCD0, 0x4A4E54, 0x1F2226},  // urban
      {0xF2F4F5, 0xC9D1D8, 0x9AA5B1, 0x5F6B78},  // snow
      {0xF7A8C4, 0xE5678F, 0xFFD6E5, 0x9B3D62},  // pink
      {0x2F3E63, 0x4A78B0, 0x1B2A49, 0x7FA3C9},  // navy
  };
  const unsigned* p = kPalettes[i % 6];
  uint32_t seed = 101 + uint32_t(i) * 17;
  return PerPixel([&](int x, int y) {
    double u = double(x) / N, v = double(y) / N;
    Rgb c = Hex(p[0]);
    const double kThreshold[] = {0.52, 0.56, 0.6};
    for (int layer = 0; layer < 3; ++layer) {
      double n = Noise::Fractal(u, v, 4, 4, 3, seed + uint32_t(layer) * 31);
      // The blend takes place within 0.012 of noise, which gives blobs a narrow soft rim: at
      // threshold 0.52 there is nothing below 0.514 and full colour above 0.526. The rising
      // thresholds make later colours rarer.
      c = c.Mix(Hex(p[layer + 1]), SmoothStep(kThreshold[layer] - 0.006, kThreshold[layer] + 0.006, n));
    }
    double grain = Noise::Periodic(u, v, 128, 128, seed + 9) - 0.5;
    return c.Lighter(grain * 0.05);
  });
}

// Each 16 x 16 cell is one stitch: two ellipses leaning towards each other as the legs of a V,
// bright in the middle and dark in the gaps.
Image Knit(int i) {
  static const unsigned kBase[] = {0xEFE6D2, 0xB5543C, 0x2F3E63, 0x2E8B57, 0x9AA5B1, 0xF2C14E};
  Rgb base = Hex(kBase[i % 6]);
  Rgb second = i == 2 ? Hex(0xF5F5F5) : (i == 5 ? Hex(0xB5543C) : base);
  constexpr int kCell = 16;  // 16 x 16 stitches per tile
  return PerPixel([&](int x, int y) {
    int cx = x / kCell, cy = y / kCell;
    double u = x % kCell + 0.5, v = y % kCell + 0.5;
    // Stripes of rows (navy) or a diamond motif (gold) in the second colour.
    bool alt = false;
    if (i == 2) alt = (cy % 4) == 0;
    if (i == 5) {
      int mx = cx % 8, my = cy % 8;
      // Measured in stitches from the middle of an 8 x 8 block, the sums run 1, 2, 3 and up, so
      // the limit of 2.6 selects a diamond of twelve stitches.
      alt = std::abs(mx - 3.5) + std::abs(my - 3.5) < 2.6;
    }
    Rgb c = alt ? second : base;
    // Returns the squared distance from a leg's centre, turned by angle and scaled to the ellipse:
    // 0 at the centre, 1 on its edge, more outside.
    auto leg = [&](double ox, double angle) {
      double dx = u - ox, dy = v - 8;
      double rx = dx * std::cos(angle) - dy * std::sin(angle), ry = dx * std::sin(angle) + dy * std::cos(angle);
      return (rx / 3.3) * (rx / 3.3) + (ry / 6.8) * (ry / 6.8);
    };
    double d = std::min(leg(4.6, 0.5), leg(11.4, -0.5));
    double shade = std::clamp(1 - d, 0.0, 1.0);
    double heather = Noise::Periodic(double(x) / N, double(y) / N, 64, 64, 77 + uint32_t(i)) - 0.5;
    // The root keeps the leg bright over most of its width and drops steeply at the edge: a shade
    // of 0.25 already counts as 0.5.
    Rgb out = c.Darker(0.42).Mix(c.Lighter(0.12), std::sqrt(shade));
    return out.Lighter(heather * (i == 4 ? 0.18 : 0.06));
  });
}

Image Stripes(int i) {
  static const std::pair<unsigned, unsigned> kPairs[] = {{0xF5F5F5, 0x1D3557}, {0xFFFFFF, 0xE5484D},
                                                         {0xF2C14E, 0x1A1A1A}, {0xB9B2FF, 0x5645EF},
                                                         {0xE9DCC0, 0x2E8B57}, {0xFFD6E5, 0xF7A8C4}};
  const unsigned a = kPairs[i % 6].first, b = kPairs[i % 6].second;
  int period = (i % 3 == 0) ? 32 : 64;
  return PerPixel([&](int x, int y) {
    // Of the six styles, 0, 2 and 4 run horizontally, 1 diagonally, and 3 and 5 vertically.
    int t = (i % 2 == 0) ? y : (i % 3 == 1 ? x + y : x);
    double phase = double(t % period) / period;
    // The second colour fades in at mid-period and out again just before the end, so phase 1
    // matches phase 0 and repeats join without a step.
    double w = SmoothStep(0.48, 0.52, phase) - SmoothStep(0.98, 1.0, phase);
    return Hex(a).Mix(Hex(b), w);
  });
}

// The tint moves from grey towards violet in steps of a fifth, so i = 3 mixes in 60%. Indices five
// apart share a tint but differ in their noise seed.
Image Heather(int i) {
  Rgb c = Hex(0x9AA5B1).Mix(Hex(0x5645EF), (i % 5) / 5.0);
  return PerPixel([&](int x, int y) {
    return c.Lighter((Noise::Periodic(double(x) / N, double(y) / N, 64, 64, uint32_t(i)) - 0.5) * 0.2);
  });
}

}  // namespace

// Names are matched exactly; any other name gets Heather.
Image TextureArt::Make(const std::string& group, int index) {
  if (group == "Denim") return Denim(index);
  if (group == "Plaid") return Plaid(index);
  if (group == "Camo") return Camo(index);
  if (group == "Knit") return Knit(index);
  if (group == "Stripes") return Stripes(index);
  return Heather(index);
}

}  // namespace tailor::gen
