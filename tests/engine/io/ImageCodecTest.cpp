/*
 * Checks ImageCodec against images built in the tests: what it recognises, the row order and bytes
 * it returns, and how it refuses damaged, oversized or over-budget input. HandMadePng writes PNGs
 * whose header may disagree with the data, EncodeJpeg calls TurboJPEG, and ImageCodec::EncodePng
 * supplies ordinary PNGs. PNG and JPEG rows start at the top while a texture's row 0 is the
 * bottom, so fixtures such as RedOverBlueJpeg differ between top and bottom. Pseudo-random data
 * uses fixed seeds, so a failure repeats from run to run.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/ImageCodec.h"
#include "support/PngBytes.h"

namespace tailor {
namespace {

// ---- A tiny PNG writer (stored deflate blocks) so that fixtures with any header can be built ----

using pngtest::Put32;
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  pngtest::AppendChunk(out, type, data);
}

// RGBA8 PNG whose raw scanlines (top row first) are `rows`; the header may claim any size.
std::vector<uint8_t> HandMadePng(uint32_t w, uint32_t h, const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  std::vector<uint8_t> raw;
  for (const auto& r : rows) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // A stored block has a 16-bit length, hence at most 65535 bytes: 70000 bytes become blocks of
  // 65535 and 4465. The loop runs once even for empty `raw`, since a deflate stream needs a final
  // block; the fixtures without rows rely on this.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    // The last-block flag. The length follows, low byte first, then its complement, which a
    // decoder compares with it.
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the uncompressed bytes, filter bytes included, stored high byte first. With it
  // right, a fixture is refused for its header or missing rows and not for this checksum.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

// A 4 x 3 test picture: every pixel distinct, alpha varying.
TexturePtr Pattern(int w = 4, int h = 3, TextureFormat f = TextureFormat::RGBA32) {
  auto t = Texture::Create(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->SetPixel32(x, y, {static_cast<uint8_t>(x * 40 + 1), static_cast<uint8_t>(y * 50 + 2),
                           static_cast<uint8_t>(x * y * 7), static_cast<uint8_t>(255 - x * 20 - y * 30)});
  return t;
}

std::vector<uint8_t> EncodeJpeg(int w, int h, const std::vector<uint8_t>& rgbTopDown, bool progressive = false) {
  tjhandle tj = tjInitCompress();
  // Left null with length 0 so that TurboJPEG allocates the buffer, which must go back through
  // tjFree once the copy is made.
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  const int flags = progressive ? TJFLAG_PROGRESSIVE : 0;
  // No chroma subsampling and quality 95 keep colours close enough to the input for the narrow
  // thresholds of the tests. The pitch of w * 3 means rows without padding.
  const int rc = tjCompress2(tj, rgbTopDown.data(), w, w * 3, h, TJPF_RGB, &buf, &len, TJSAMP_444, 95, flags);
  std::vector<uint8_t> out;
  if (rc == 0) out.assign(buf, buf + len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// 16 x 16: top half red, bottom half blue.
std::vector<uint8_t> RedOverBlueJpeg(bool progressive = false) {
  // Zero-filled, so green stays 0. The colour changes at row 8, on the edge of JPEG's 8 x 8
  // blocks, so each block holds one flat colour and loses little.
  std::vector<uint8_t> rgb(16 * 16 * 3);
  for (int row = 0; row < 16; ++row)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &rgb[(row * 16 + x) * 3];
      p[0] = row < 8 ? 255 : 0;
      p[2] = row < 8 ? 0 : 255;
    }
  return EncodeJpeg(16, 16, rgb, progressive);
}

// 64 x 64 of noise: most of the file is scan data.
std::vector<uint8_t> NoiseJpeg() {
  std::vector<uint8_t> rgb(64 * 64 * 3);
  uint32_t seed = 12345;
  for (auto& v : rgb) v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  return EncodeJpeg(64, 64, rgb);
}

std::filesystem::path TempDir() {
  auto dir = std::filesystem::path(TAILOR_TEST_OUTPUT_DIR) / "codec";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(ImageCodec, SniffsMagicBytesNotNames) {
  const std::vector<uint8_t> html = {'<', '!', 'D', 'O', 'C', 'T', 'Y', 'P', 'E', ' ', 'h', 't', 'm', 'l', '>'};
  EXPECT_EQ(ImageCodec::Sniff(HandMadePng(1, 1, {{1, 2, 3, 4}})), ImageKind::Png);
  EXPECT_EQ(ImageCodec::Sniff(RedOverBlueJpeg()), ImageKind::Jpeg);
  EXPECT_EQ(ImageCodec::Sniff(html), ImageKind::Unknown);
  EXPECT_EQ(ImageCodec::Sniff({}), ImageKind::Unknown);
  EXPECT_FALSE(ImageCodec::Decode(html));

  // A JPEG saved under a .png name still decodes as a JPEG.
  const auto path = TempDir() / "really-a-jpeg.png";
  const auto jpeg = RedOverBlueJpeg();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<long>(jpeg.size()));
  DecodeResult r = ImageCodec::DecodeFile(path.string());
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.texture->Width(), 16);
}

TEST(ImageCodec, PngRowsAreFlippedToBottomUp) {
  // Top scanline red, bottom scanline green.
  auto png = HandMadePng(2, 2, {{255, 0, 0, 255, 255, 0, 0, 255}, {0, 255, 0, 255, 0, 255, 0, 128}});
  DecodeResult r = ImageCodec::Decode(png);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.texture->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(r.texture->GetPixel32(1, 0), (Color32{0, 255, 0, 128}));
}

TEST(ImageCodec, JpegRowsAreBottomUp) {
  DecodeResult r = ImageCodec::Decode(RedOverBlueJpeg());
  ASSERT_TRUE(r) << r.error;
  // Rows 14 and 1 lie well inside the two halves; ranges are used because JPEG is lossy. JPEG has
  // no alpha, so the result must be opaque.
  const Color32 top = r.texture->GetPixel32(8, 14), bottom = r.texture->GetPixel32(8, 1);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_GT(bottom.b, 240);
  EXPECT_LT(bottom.r, 15);
  EXPECT_EQ(top.a, 255);
}

TEST(ImageCodec, ProgressiveJpegDecodes) {
  DecodeResult r = ImageCodec::Decode(RedOverBlueJpeg(true));
  ASSERT_TRUE(r) << r.error;
  EXPECT_GT(r.texture->GetPixel32(3, 15).r, 240);
}

TEST(ImageCodec, PngRoundTripKeepsEveryByte) {
  for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
    // Odd sizes catch row padding: an RGB row of 7 pixels is 21 bytes, no multiple of 4.
    auto src = Pattern(7, 5, f);
    const auto bytes = ImageCodec::EncodePng(*src);
    ASSERT_FALSE(bytes.empty());
    DecodeResult r = ImageCodec::Decode(bytes);
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.texture->Width(), 7);
    ASSERT_EQ(r.texture->Height(), 5);
    EXPECT_EQ(r.texture->GetPixels32(), src->GetPixels32()) << (f == TextureFormat::RGB24 ? "RGB" : "RGBA");
  }
  // The RGB form is really written with three channels (colour type 2).
  const auto rgb = ImageCodec::EncodePng(*Pattern(7, 5, TextureFormat::RGB24));
  // The signature (8 bytes), chunk length and type (8), width and height (8) and bit depth (1)
  // come first, which puts the colour type at byte 25.
  EXPECT_EQ(rgb[25], 2);
}

TEST(ImageCodec, EmptyImageIsNotEncoded) {
  Texture empty(0, 0);
  EXPECT_TRUE(ImageCodec::EncodePng(empty).empty());
  std::string error;
  EXPECT_FALSE(ImageCodec::WritePngFile(empty, (TempDir() / "empty.png").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "empty.png"));
}

TEST(ImageCodec, WritePngFileReplacesWholeFileAndLeavesNoTemporary) {
  const auto dir = TempDir() / "write";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = (dir / "out.png").string();
  std::ofstream(path) << "old contents";
  auto src = Pattern();
  ASSERT_TRUE(ImageCodec::WritePngFile(*src, path));
  DecodeResult r = ImageCodec::DecodeFile(path);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.texture->GetPixels32(), src->GetPixels32());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  // An unwritable place: failure reported, nothing left behind.
  std::string error;
  EXPECT_FALSE(ImageCodec::WritePngFile(*src, (dir / "missing" / "out.png").string(), &error));
  EXPECT_FALSE(error.empty());
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

// Decode must refuse each of these with a message. Cuts are placed by the format: a PNG's header
// data runs from byte 16 to byte 28, so keeping 20 bytes ends inside it.
std::vector<BadCase> BadInputs() {
  std::vector<BadCase> cases;
  const auto png = ImageCodec::EncodePng(*Pattern(32, 32));
  const auto jpeg = RedOverBlueJpeg();
  const std::vector<uint8_t> row4(4 * 4, 200);

  cases.push_back({"png signature only", {png.begin(), png.begin() + 8}});
  cases.push_back({"png cut inside the header", {png.begin(), png.begin() + 20}});
  cases.push_back({"png cut inside the data", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}});
  auto flipped = png;
  flipped[flipped.size() / 2] ^= 0x5A;  // breaks a CRC
  cases.push_back({"png with a corrupt data byte", flipped});
  cases.push_back({"png 0 x 0", HandMadePng(0, 0, {})});
  cases.push_back({"png wider than 8192", HandMadePng(8193, 1, {})});
  // One row more than 8192 x 4096 = 33554432 pixels. Both sides are within the side limit, so the
  // pixel count has to be checked too.
  cases.push_back({"png over 32 megapixels", HandMadePng(8192, 4097, {})});
  // In 32 bits the product of these sides wraps to 1, so a pixel check done in that width would
  // let the size through.
  cases.push_back({"png 2^31 a side", HandMadePng(0x7fffffffu, 0x7fffffffu, {})});
  // Claims 4 x 4 but carries one row: the decoder must stop at the end of the data.
  cases.push_back({"png with too few rows", HandMadePng(4, 4, {row4})});

  cases.push_back({"jpeg start marker only", {0xFF, 0xD8, 0xFF}});
  const auto noise = NoiseJpeg();
  cases.push_back({"jpeg cut inside the scan", {noise.begin(), noise.begin() + static_cast<long>(noise.size() * 2 / 3)}});
  cases.push_back({"jpeg without the end marker", {noise.begin(), noise.end() - 2}});
  auto garbled = jpeg;
  // Stops before the last two bytes, so the end marker survives and the refusal is not for a
  // missing one.
  for (size_t i = garbled.size() / 2; i < garbled.size() - 2; ++i) garbled[i] = 0xFF;
  cases.push_back({"jpeg with garbled scan data", garbled});

  // Patch the frame header to claim 9000 x 9000 (and then 8000 x 8000, over the pixel limit).
  for (uint16_t side : {uint16_t{9000}, uint16_t{8000}}) {
    auto big = jpeg;
    // Looks for the frame header, baseline (C0) or progressive (C2), starting after the two-byte
    // start marker. Behind its marker come two length bytes and the precision, then height and
    // width, high byte first: 9000 is 0x23 0x28, 8000 is 0x1F 0x40. At 8000 each side is allowed,
    // but 64 million pixels are not.
    for (size_t i = 2; i + 8 < big.size(); ++i)
      if (big[i] == 0xFF && (big[i + 1] == 0xC0 || big[i + 1] == 0xC2)) {
        big[i + 5] = big[i + 7] = static_cast<uint8_t>(side >> 8);
        big[i + 6] = big[i + 8] = static_cast<uint8_t>(side);
        break;
      }
    cases.push_back({side == 9000 ? "jpeg 9000 x 9000" : "jpeg 8000 x 8000", big});
  }
  // A progressive file followed by hundreds of extra scan headers.
  auto scans = RedOverBlueJpeg(true);
  if (scans.size() >= 2) scans.erase(scans.end() - 2, scans.end());  // drop the end marker
  // Each is a 10-byte header for one component; its length of 8 counts itself but not the marker.
  // No scan data follows, so the file stays small while asking the decoder for 300 more passes.
  for (int i = 0; i < 300; ++i) scans.insert(scans.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00});
  scans.insert(scans.end(), {0xFF, 0xD9});
  cases.push_back({"jpeg with 300 scans", scans});
  return cases;
}

TEST(ImageCodec, BadInputIsAnErrorNeverACrash) {
  for (const BadCase& c : BadInputs()) {
    DecodeResult r = ImageCodec::Decode(c.bytes);
    EXPECT_FALSE(r) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
  }
}

// Segments before the frame may hold any bytes, "FF DA" pairs too: only real scans count.
TEST(ImageCodec, MarkerLookalikesInsideSegmentsAreNoScans) {
  // Puts one segment straight after the start marker, where a decoder has to step over it by its
  // length.
  auto withSegment = [](uint8_t marker, size_t pairs) {
    std::vector<uint8_t> jpeg = RedOverBlueJpeg();
    std::vector<uint8_t> segment = {0xFF, marker, 0, 0};
    for (size_t i = 0; i < pairs; ++i) segment.insert(segment.end(), {0xFF, 0xDA});
    // The length counts its own two bytes but not the marker: 200 pairs give 402, written 0x01
    // 0x92. The 16000 pairs give 32002, still within 16 bits.
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"comment of 200 FF DA pairs", withSegment(0xFE, 200)},
      {"comment of 16000 FF DA pairs", withSegment(0xFE, 16000)},
      {"application segment of 500 FF DA pairs", withSegment(0xE1, 500)},
  };
  for (const Case& c : cases) {
    DecodeResult r = ImageCodec::Decode(c.bytes);
    ASSERT_TRUE(r) << c.name << ": " << r.error;
    EXPECT_EQ(r.texture->Width(), 16) << c.name;
    // The value is 254 and not the 255 put in, since JPEG loses a step. It is the same in each
    // case because the segment does not touch the image data.
    EXPECT_EQ(r.texture->GetPixel32(0, 15).r, 254) << c.name;  // the top row is red
  }
}

// A damaged checksum on any chunk of the image data refuses the file, the last one included.
TEST(ImageCodec, EveryImageDataChunksChecksumIsChecked) {
  // 64 x 64 noise in several IDAT chunks (the encoder's output split at two points).
  auto noise = Texture::Create(64, 64);
  uint32_t seed = 99;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1103515245u + 12345u;
      noise->SetPixel32(x, y, {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                               static_cast<uint8_t>(seed >> 8), 255});
    }
  const std::vector<uint8_t> single = ImageCodec::EncodePng(*noise);
  std::vector<uint8_t> split(single.begin(), single.begin() + 8);
  std::vector<uint8_t> idat;
  for (const pngtest::ChunkAt& c : pngtest::Chunks(single)) {
    // A chunk is a length (4 bytes), a type (4), its data and a checksum (4), hence the 8 here and
    // the 12 below.
    const auto data = single.begin() + static_cast<long>(c.offset + 8);
    if (c.type == "IDAT") idat.insert(idat.end(), data, data + c.length);
    // The three new chunks must be written before the IEND copied below, as IEND closes the file.
    // The last takes the remainder: 100 bytes would split into 33, 33 and 34.
    if (c.type == "IEND") {
      const size_t third = idat.size() / 3;
      pngtest::AppendChunk(split, "IDAT", {idat.begin(), idat.begin() + static_cast<long>(third)});
      pngtest::AppendChunk(split, "IDAT", {idat.begin() + static_cast<long>(third), idat.begin() + static_cast<long>(2 * third)});
      pngtest::AppendChunk(split, "IDAT", {idat.begin() + static_cast<long>(2 * third), idat.end()});
    }
    if (c.type != "IDAT") split.insert(split.end(), single.begin() + static_cast<long>(c.offset),
                                       single.begin() + static_cast<long>(c.offset + 12 + c.length));
  }
  // The undamaged split must decode, or the refusals below would prove nothing about checksums.
  ASSERT_TRUE(ImageCodec::Decode(split));
  // Changes the first checksum byte of the IDAT with the given index; `seen` counts IDAT chunks
  // only, as the type is compared first. The last chunk matters because all pixels may be out
  // before its checksum is read.
  auto damageCrc = [](std::vector<uint8_t> png, size_t idatIndex) {
    size_t seen = 0;
    for (const pngtest::ChunkAt& c : pngtest::Chunks(png))
      if (c.type == "IDAT" && seen++ == idatIndex) png[c.offset + 8 + c.length] ^= 0x5A;
    return png;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"single IDAT", damageCrc(single, 0)},
      {"first of three", damageCrc(split, 0)},
      {"second of three", damageCrc(split, 1)},
      {"last of three", damageCrc(split, 2)},
  };
  for (const Case& c : cases) {
    DecodeResult r = ImageCodec::Decode(c.bytes);
    EXPECT_FALSE(r) << c.name;
  }
}

// Both limits are inclusive: for 64 x 32 a side limit of 64 and a pixel limit of 2048 pass, 63 and
// 2047 do not.
TEST(ImageCodec, LimitsAreTheCallersToChoose) {
  const auto png = ImageCodec::EncodePng(*Pattern(64, 32));
  ImageLimits small;
  small.maxSide = 63;
  EXPECT_FALSE(ImageCodec::Decode(png, small));
  small.maxSide = 64;
  small.maxPixels = 64 * 32 - 1;
  EXPECT_FALSE(ImageCodec::Decode(png, small));
  small.maxPixels = 64 * 32;
  EXPECT_TRUE(ImageCodec::Decode(png, small));
}

TEST(ImageCodec, MissingFileIsAnError) {
  DecodeResult r = ImageCodec::DecodeFile((TempDir() / "does-not-exist.png").string());
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("does-not-exist.png"), std::string::npos);
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// Random byte damage and cuts: every outcome is a clean error or an image within the limits
// (the sanitizer build turns any bad read or write into a failure).
// 8 x 4 in four 4 x 2 blocks (from the bottom-left): red, green / blue, white.
TexturePtr Quadrants() {
  auto t = Texture::Create(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      t->SetPixel32(x, y, y < 2 ? (x < 4 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 255})
                                : (x < 4 ? Color32{0, 0, 255, 255} : Color32{255, 255, 255, 255}));
  return t;
}

struct ReducedCase {
  const char* name;
  ImageReduction reduction;
  int width, height;
  std::vector<Color32> pixels;  // row by row from the bottom
};

TEST(ImageCodec, ReducedDecodeAveragesTheBlockDownToTheSize) {
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  // A reduction is a block (x, y, width, height from the bottom-left) and the size wanted. In the
  // fourth case columns 2 to 5 hold two red and two green, so both channels average 127.5, rounded
  // to 128. In the last, a 4 x 2 block is not enlarged to 40 x 40.
  const std::vector<ReducedCase> cases = {
      {"whole picture to 2 x 2", {{0, 0, 8, 4}, 2, 2}, 2, 2, {red, green, blue, white}},
      {"right half to 1 x 2", {{4, 0, 4, 4}, 1, 2}, 1, 2, {green, white}},
      {"top band to 2 x 1", {{0, 2, 8, 2}, 2, 1}, 2, 1, {blue, white}},
      {"block over red and green to one pixel", {{2, 0, 4, 2}, 1, 1}, 1, 1, {{128, 128, 0, 255}}},
      {"larger than the block keeps the block's size", {{4, 2, 4, 2}, 40, 40}, 4, 2, std::vector<Color32>(8, white)},
  };
  const std::vector<uint8_t> png = ImageCodec::EncodePng(*Quadrants());
  for (const ReducedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult r = ImageCodec::DecodeReduced(png, c.reduction);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.sourceWidth, 8);
    EXPECT_EQ(r.sourceHeight, 4);
    ASSERT_EQ(r.texture->Width(), c.width);
    ASSERT_EQ(r.texture->Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(r.texture->GetPixel32(x, y), c.pixels[static_cast<size_t>(y * c.width + x)]) << x << "," << y;
  }
}

// The clear pixel has weight 0, so the colour stays 255 while alpha averages 127.5, rounded to
// 128. A plain average would give grey, seen as dark fringes round cut-out shapes.
TEST(ImageCodec, ReducedDecodeWeighsColoursByAlpha) {
  // A clear black pixel beside an opaque white one: the average stays white, half covered.
  auto t = Texture::Create(2, 1);
  t->SetPixel32(0, 0, {0, 0, 0, 0});
  t->SetPixel32(1, 0, {255, 255, 255, 255});
  DecodeResult r = ImageCodec::DecodeReduced(ImageCodec::EncodePng(*t), {{0, 0, 2, 1}, 1, 1});
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.texture->GetPixel32(0, 0), (Color32{255, 255, 255, 128}));
}

TEST(ImageCodec, ReducedDecodeOfJpegAndBlocksOutside) {
  // JPEG goes the whole-picture way; the result is the same kind of reduction.
  DecodeResult j = ImageCodec::DecodeReduced(RedOverBlueJpeg(), {{0, 0, 16, 16}, 1, 2});
  ASSERT_TRUE(j) << j.error;
  const Color32 bottom = j.texture->GetPixel32(0, 0), top = j.texture->GetPixel32(0, 1);
  EXPECT_LE(bottom.r, 4);
  EXPECT_GE(bottom.b, 250);
  EXPECT_GE(top.r, 250);
  EXPECT_LE(top.b, 4);

  const std::vector<uint8_t> png = ImageCodec::EncodePng(*Quadrants());
  // Past the right edge (4 + 8 > 8), past the top (1 + 4 > 4) and left of the picture. Such blocks
  // are refused, not clipped.
  for (const RectInt outside : {RectInt{4, 0, 8, 4}, RectInt{0, 1, 8, 4}, RectInt{-1, 0, 2, 2}}) {
    DecodeResult r = ImageCodec::DecodeReduced(png, {outside, 1, 1});
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.sourceWidth, 8);  // the caller can still tell a too-small picture from a bad one
    EXPECT_EQ(r.sourceHeight, 4);
  }
  EXPECT_FALSE(ImageCodec::DecodeReduced({}, {{0, 0, 1, 1}, 1, 1}));
}

TEST(ImageCodec, DamagedFilesNeverCrash) {
  const std::vector<std::vector<uint8_t>> originals = {ImageCodec::EncodePng(*Pattern(40, 30)), NoiseJpeg(),
                                                       RedOverBlueJpeg(true)};
  uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  // Larger than each original but still small, so a damaged header cannot ask for a huge picture.
  ImageLimits limits;
  limits.maxSide = 512;
  limits.maxPixels = 512 * 512;
  for (const auto& original : originals) {
    ASSERT_GT(original.size(), 16u);
    for (int round = 0; round < 300; ++round) {
      auto bytes = original;
      const int flips = 1 + static_cast<int>(next() % 8);
      // The first 8 bytes stay as they are, so the file is still recognised and the damage reaches
      // the decoder behind it.
      for (int k = 0; k < flips; ++k) bytes[8 + next() % (bytes.size() - 8)] = static_cast<uint8_t>(next());
      if (round % 3 == 0) bytes.resize(8 + next() % (bytes.size() - 8));
      // The block fits inside each undamaged original. Success is allowed, since some damage only
      // changes colours, but the size must then be right.
      DecodeResult reduced = ImageCodec::DecodeReduced(bytes, {{0, 0, 16, 16}, 4, 4}, limits);
      if (reduced) {
        EXPECT_EQ(reduced.texture->Width(), 4);
      }
      DecodeResult r = ImageCodec::Decode(bytes, limits);
      if (r) {
        EXPECT_GT(r.texture->Width(), 0);
        EXPECT_LE(r.texture->Width(), 512);
        EXPECT_LE(static_cast<int64_t>(r.texture->Width()) * r.texture->Height(), 512 * 512);
      } else {
        EXPECT_FALSE(r.error.empty());
      }
    }
  }
}

}  // namespace
}  // namespace tailor

namespace tailor {
namespace {

// w x h, top half red and bottom half blue.
std::vector<uint8_t> RedOverBlue(bool jpeg, int w, int h) {
  // Texture rows count from the bottom and JPEG rows from the top, so the two branches test
  // opposite halves to make the same picture.
  if (!jpeg) {
    auto t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t->Row(y)[x] = y >= h / 2 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255};
    return ImageCodec::EncodePng(*t);
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(row) * w + x) * 3];
      p[0] = row < h / 2 ? 255 : 0;
      p[2] = row < h / 2 ? 0 : 255;
    }
  return EncodeJpeg(w, h, rgb);
}

// A picture larger than its use is decoded smaller where JPEG allows it; what is still over
// the maximum is refused, and said to be over budget rather than broken.
TEST(ImageCodec, PicturesAreDecodedWithinTheirBudget) {
  // The fields are the purpose, the size the picture is used at, the largest side and the most
  // pixels. A use size of 0 stands for pixel-for-pixel use, which rules out any reduction.
  const ImageBudget thumb{"thumbnail", 64, 128, 128 * 128};
  const ImageBudget exact{"sheet", 0, 128, 128 * 128};
  const ImageBudget fewPixels{"badge", 16, 128, 1000};
  struct Case {
    const char* name;
    bool jpeg;
    int w, h;
    ImageBudget budget;
    int wantW, wantH;  // 0 x 0: refused
  };
  // With `thumb`, 300 x 200 goes to a quarter (75 x 50), as an eighth would make its long side 38,
  // under 64. 1024 x 1024 used at 200 would want a quarter, but 256 is over 128, so it takes an
  // eighth. 2048 x 256 is still 256 wide at an eighth and is refused. 256 x 256 for `fewPixels`
  // gives at best 32 x 32 = 1024 pixels, over 1000. A PNG is not scaled down, so it is kept whole
  // or refused.
  const Case cases[] = {
      {"PNG within the maximum is kept whole", false, 100, 60, thumb, 100, 60},
      {"PNG over the maximum is refused by its header", false, 200, 100, thumb, 0, 0},
      {"JPEG within its use size is kept whole", true, 48, 40, thumb, 48, 40},
      {"JPEG larger than its use takes the smallest scale that covers it", true, 512, 256, thumb, 64, 32},
      {"JPEG a little over its use keeps the scale that covers it", true, 300, 200, thumb, 75, 50},
      {"JPEG that fits only below its use size takes the scale that fits", true, 1024, 1024,
       ImageBudget{"big", 200, 128, 128 * 128}, 128, 128},
      {"JPEG over the maximum even at one eighth is refused", true, 2048, 256, thumb, 0, 0},
      {"JPEG used pixel for pixel is never reduced", true, 200, 100, exact, 0, 0},
      {"JPEG used pixel for pixel within the maximum is kept", true, 120, 100, exact, 120, 100},
      {"the pixel count binds as well as the side", true, 256, 256, fewPixels, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = RedOverBlue(c.jpeg, c.w, c.h);
    ASSERT_FALSE(bytes.empty());
    DecodeResult r = ImageCodec::Decode(bytes, c.budget);
    if (c.wantW == 0) {
      EXPECT_FALSE(r);
      EXPECT_TRUE(r.overBudget);
      EXPECT_NE(r.error.find(c.budget.purpose), std::string::npos) << r.error;
      continue;
    }
    ASSERT_TRUE(r) << r.error;
    EXPECT_FALSE(r.overBudget);
    EXPECT_EQ(r.texture->Width(), c.wantW);
    EXPECT_EQ(r.texture->Height(), c.wantH);
    // Still the same picture: red on top, blue at the bottom (rows count from the bottom).
    const Color32 top = r.texture->GetPixel32(c.wantW / 2, c.wantH - 1);
    const Color32 bottom = r.texture->GetPixel32(c.wantW / 2, 0);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
  }
  // A broken picture is no budget matter.
  DecodeResult broken = ImageCodec::Decode(HandMadePng(2, 2, {{1, 2}}), thumb);
  EXPECT_FALSE(broken);
  EXPECT_FALSE(broken.overBudget);
}

}  // namespace
}  // namespace tailor
