#include "engine/io/ImageCodec.h"

#include <spng.h>
#include <turbojpeg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/Log.h"

namespace tailor {

namespace {

// Ancillary chunks (text, ICC profiles) are of no use to us; these caps keep a hostile file from
// making the decoder buffer or inflate large amounts of them. The library wants the chunk size
// limit not above the cache limit.
constexpr size_t kPngChunkSizeLimit = 32u << 20;
constexpr size_t kPngChunkCacheLimit = 32u << 20;
// A progressive JPEG has about ten scans; thousands make the decoder spin for a long time.
constexpr int kJpegMaxScans = 100;
// Files larger than this are not images we could have made or accepted.
constexpr uintmax_t kMaxFileBytes = 256u << 20;

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

bool Fits(int64_t w, int64_t h, const ImageBudget& budget) {
  return w <= budget.maxSide && h <= budget.maxSide && w * h <= budget.maxPixels;
}

void FlipRows(Texture& tex) {
  const int w = tex.Width(), h = tex.Height();
  for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(tex.Row(top), tex.Row(top) + w, tex.Row(bottom));
}

struct SpngCtxDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngCtxDeleter>;

struct TjDeleter {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

DecodeResult Fail(std::string why) {
  DecodeResult r;
  r.error = std::move(why);
  return r;
}

DecodeResult NoPixels(const char* codec, int64_t w, int64_t h) {
  return Fail(std::string(codec) + ": image has no pixels (" + SizeText(w, h) + ")");
}

DecodeResult OverBudget(const char* codec, int64_t w, int64_t h, const ImageBudget& budget) {
  DecodeResult r = Fail(std::string(codec) + ": image too large (" + SizeText(w, h) + ") for a " + budget.purpose +
                        " (at most " + std::to_string(budget.maxSide) + " a side, " +
                        std::to_string(budget.maxPixels) + " pixels)");
  r.overBudget = true;
  return r;
}

// Opens a PNG and reads its header. Every chunk's CRC-32 is still checked (the last data chunk's
// by reading on to the end), and it covers the compressed data, so the second checksum over the
// inflated bytes adds time and no safety. The header is read whatever it claims, so that a
// picture over its budget is told apart from a broken one; nothing is allocated before the
// budget check. False with `failure` set when the picture cannot be decoded.
bool OpenPng(std::span<const uint8_t> bytes, const ImageBudget& budget, SpngCtx& ctx, spng_ihdr& ihdr,
             DecodeResult& failure) {
  ctx.reset(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
  if (!ctx) return failure = Fail("PNG: out of memory"), false;
  constexpr uint32_t kHeaderSideLimit = 0x7fffffff;
  if (spng_set_image_limits(ctx.get(), kHeaderSideLimit, kHeaderSideLimit) != 0 ||
      spng_set_chunk_limits(ctx.get(), kPngChunkSizeLimit, kPngChunkCacheLimit) != 0)
    return failure = Fail("PNG: cannot set limits"), false;
  if (int e = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()); e != 0)
    return failure = Fail(std::string("PNG: ") + spng_strerror(e)), false;
  ihdr = {};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr); e != 0)
    return failure = Fail(std::string("PNG: ") + spng_strerror(e)), false;
  if (ihdr.width == 0 || ihdr.height == 0) return failure = NoPixels("PNG", ihdr.width, ihdr.height), false;
  if (!Fits(ihdr.width, ihdr.height, budget))
    return failure = OverBudget("PNG", ihdr.width, ihdr.height, budget), false;
  return true;
}

DecodeResult DecodePng(std::span<const uint8_t> bytes, const ImageBudget& budget) {
  SpngCtx ctx;
  spng_ihdr ihdr{};
  if (DecodeResult failure; !OpenPng(bytes, budget, ctx, ihdr, failure)) return failure;
  size_t size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); e != 0)
    return Fail(std::string("PNG: ") + spng_strerror(e));
  const size_t expected = static_cast<size_t>(ihdr.width) * ihdr.height * 4;
  if (size != expected) return Fail("PNG: unexpected decoded size");

  // Every byte is written by the decoder (a failure drops the texture), so no clearing first.
  auto tex = Texture::CreateUninitialized(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  if (tex->ByteSize() != size) return Fail("PNG: cannot allocate " + SizeText(ihdr.width, ihdr.height));
  if (ihdr.interlace_method != 0) {
    // Interlaced rows arrive pass by pass: decode whole, then turn it over.
    if (int e = spng_decode_image(ctx.get(), tex->Data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); e != 0)
      return Fail(std::string("PNG: ") + spng_strerror(e));
    if (int e = spng_decode_chunks(ctx.get()); e != 0) return Fail(std::string("PNG: ") + spng_strerror(e));
    FlipRows(*tex);
    tex->Apply();
    return {tex, {}};
  }
  if (int e = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE); e != 0)
    return Fail(std::string("PNG: ") + spng_strerror(e));
  // PNG rows run top-down, ours bottom-up: each row goes straight to its place.
  const size_t rowBytes = static_cast<size_t>(ihdr.width) * 4;
  for (int y = static_cast<int>(ihdr.height) - 1;; --y) {
    const int e = spng_decode_row(ctx.get(), tex->Row(y), rowBytes);
    if (e == SPNG_EOI) break;
    if (e != 0) return Fail(std::string("PNG: ") + spng_strerror(e));
    if (y == 0) return Fail("PNG: more rows than its header says");
  }
  // The rows end before the last data chunk's checksum is read: reading on to the end checks it.
  if (int e = spng_decode_chunks(ctx.get()); e != 0) return Fail(std::string("PNG: ") + spng_strerror(e));
  tex->Apply();
  return {tex, {}};
}

// Counts start-of-scan markers by walking the segments: a length-prefixed segment (a comment,
// an APP block) may hold any bytes, so only markers between segments count. Entropy-coded data
// holds no marker (its 0xFF bytes are stuffed with 0x00); restart markers stay inside a scan.
// Counting stops past `limit`.
int CountJpegScans(std::span<const uint8_t> bytes, int limit) {
  const size_t n = bytes.size();
  int scans = 0;
  size_t i = 2;  // after the start-of-image marker
  while (i + 1 < n && scans <= limit) {
    if (bytes[i] != 0xFF) {
      ++i;  // not where a marker should be: the decoder will say what is wrong
      continue;
    }
    const uint8_t marker = bytes[i + 1];
    if (marker == 0xFF) {
      ++i;  // fill byte
      continue;
    }
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;  // markers without a length
      continue;
    }
    if (i + 3 >= n) break;
    const size_t length = (size_t{bytes[i + 2]} << 8) | bytes[i + 3];
    if (length < 2) break;
    i += 2 + length;
    if (marker != 0xDA) continue;
    ++scans;
    // Skip the scan's entropy-coded data up to the next marker that is no restart.
    for (; i + 1 < n; ++i) {
      if (bytes[i] != 0xFF) continue;
      const uint8_t next = bytes[i + 1];
      if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
    }
  }
  return scans;
}

// The scale a JPEG is decoded at: the smallest that still covers the budget's use size and fits
// its maximum, else the largest that fits; none when even the smallest is over the maximum.
bool PickJpegScale(int w, int h, const ImageBudget& budget, tjscalingfactor* out) {
  int count = 0;
  const tjscalingfactor* factors = budget.useSide > 0 ? tjGetScalingFactors(&count) : nullptr;
  if (!factors || count <= 0) {
    *out = {1, 1};
    return Fits(w, h, budget);
  }
  // Reduced scales only, largest first (the library lists them from 2/1 down to 1/8).
  std::vector<tjscalingfactor> scales(factors, factors + count);
  std::erase_if(scales, [](const tjscalingfactor& f) { return f.num > f.denom; });
  std::sort(scales.begin(), scales.end(), [](const tjscalingfactor& a, const tjscalingfactor& b) {
    return static_cast<int64_t>(a.num) * b.denom > static_cast<int64_t>(b.num) * a.denom;
  });
  bool found = false;
  for (const tjscalingfactor& f : scales) {
    const int sw = TJSCALED(w, f), sh = TJSCALED(h, f);
    if (!Fits(sw, sh, budget)) continue;
    if (found && std::max(sw, sh) < budget.useSide) break;
    *out = f;
    found = true;
  }
  return found;
}

DecodeResult DecodeJpeg(std::span<const uint8_t> bytes, const ImageBudget& budget) {
  TjHandle tj(tjInitDecompress());
  if (!tj) return Fail("JPEG: cannot start decoder");
  if (bytes.size() > static_cast<size_t>(0x7fffffff)) return Fail("JPEG: file too large");
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  const auto len = static_cast<unsigned long>(bytes.size());
  if (tjDecompressHeader3(tj.get(), bytes.data(), len, &w, &h, &subsamp, &colorspace) != 0)
    return Fail(std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  // The library has no pixel limit of its own: check the header before allocating anything.
  if (w <= 0 || h <= 0) return NoPixels("JPEG", w, h);
  tjscalingfactor scale{1, 1};
  if (!PickJpegScale(w, h, budget, &scale)) return OverBudget("JPEG", w, h, budget);
  if (CountJpegScans(bytes, kJpegMaxScans) > kJpegMaxScans) return Fail("JPEG: too many scans");

  const int sw = TJSCALED(w, scale), sh = TJSCALED(h, scale);
  auto tex = Texture::Create(sw, sh);
  if (tex->ByteSize() != static_cast<size_t>(sw) * sh * 4) return Fail("JPEG: cannot allocate " + SizeText(sw, sh));
  // Bottom-up output matches our row order; a warning (truncated data) counts as a failure.
  // Asking for the scaled size makes the library decode at that scale.
  const int flags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(tj.get(), bytes.data(), len, reinterpret_cast<unsigned char*>(tex->Data()), sw, sw * 4, sh,
                    TJPF_RGBA, flags) != 0)
    return Fail(std::string("JPEG: ") + tjGetErrorStr2(tj.get()));
  tex->Apply();
  return {tex, {}};
}

struct SpngEncodeResult {
  std::vector<uint8_t> bytes;
  std::string error;
};

SpngEncodeResult EncodeWithSpng(const Texture& texture) {
  SpngEncodeResult out;
  const int w = texture.Width(), h = texture.Height();
  if (texture.Empty()) {
    out.error = "cannot encode an image without pixels";
    return out;
  }
  SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    out.error = "out of memory";
    return out;
  }
  const bool rgb = texture.Format() == TextureFormat::RGB24;
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(w);
  ihdr.height = static_cast<uint32_t>(h);
  ihdr.bit_depth = 8;
  ihdr.color_type = rgb ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  // Measured on composed templates (fabric, photo-like and flat faces): level 4 is the cheapest
  // level with lazy matching, worth about 11 % of the file over levels 1-3; choosing between SUB
  // and UP per row keeps the file within 1 % of libpng's defaults (level 6, all five filters)
  // at a third of the time or less. Each further filter costs more time than it saves bytes;
  // Z_FILTERED, Z_RLE, other window sizes and memory levels only made files larger.
  int e = spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 4);
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, 0);  // Z_DEFAULT_STRATEGY
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_IMG_MEM_LEVEL, 8);
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_IMG_WINDOW_BITS, 15);
  if (e == 0) e = spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB | SPNG_FILTER_CHOICE_UP);
  if (e == 0) e = spng_set_ihdr(ctx.get(), &ihdr);
  if (e == 0) e = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
  std::vector<uint8_t> rgbRow;
  if (rgb) rgbRow.resize(static_cast<size_t>(w) * 3);
  // PNG rows run top-down: feed our rows from the top one.
  for (int y = h - 1; e == 0 && y >= 0; --y) {
    const Color32* row = texture.Row(y);
    if (rgb) {
      for (int x = 0; x < w; ++x) {
        rgbRow[3 * x] = row[x].r;
        rgbRow[3 * x + 1] = row[x].g;
        rgbRow[3 * x + 2] = row[x].b;
      }
      e = spng_encode_row(ctx.get(), rgbRow.data(), rgbRow.size());
    } else {
      e = spng_encode_row(ctx.get(), row, static_cast<size_t>(w) * 4);
    }
  }
  // The last row reports SPNG_EOI: the image is complete.
  if (e == SPNG_EOI) e = 0;
  if (e != 0) {
    out.error = spng_strerror(e);
    return out;
  }
  size_t len = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &e);
  if (buf == nullptr || e != 0) {
    out.error = buf == nullptr ? "no output" : spng_strerror(e);
    std::free(buf);
    return out;
  }
  const auto* p = static_cast<const uint8_t*>(buf);
  out.bytes.assign(p, p + len);
  std::free(buf);
  return out;
}

// Area-averages the rows of a block into a smaller picture as they arrive, keeping one output
// row of sums. Colours are weighted by alpha, so clear pixels do not darken their neighbours.
class RowReducer {
 public:
  RowReducer(RectInt region, int width, int height)
      : region_(region), out_(Texture::CreateUninitialized(width, height)), sums_(static_cast<size_t>(width)) {
    column_.resize(static_cast<size_t>(region.width));
    for (int x = 0; x < region.width; ++x)
      column_[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * width / region.width);
  }
  // `row` is picture row y (from the bottom) and starts at the picture's column 0.
  void Add(int y, const uint8_t* row) {
    if (y < region_.y || y >= region_.y + region_.height) return;
    const int oy = static_cast<int>(static_cast<int64_t>(y - region_.y) * out_->Height() / region_.height);
    if (oy != currentRow_) {
      Flush();
      currentRow_ = oy;
    }
    const uint8_t* p = row + static_cast<size_t>(region_.x) * 4;
    for (int x = 0; x < region_.width; ++x, p += 4) {
      Sum& s = sums_[static_cast<size_t>(column_[static_cast<size_t>(x)])];
      const uint32_t a = p[3];
      s.ra += p[0] * a, s.ga += p[1] * a, s.ba += p[2] * a, s.a += a;
      s.r += p[0], s.g += p[1], s.b += p[2], ++s.n;
    }
  }
  TexturePtr Finish() {
    Flush();
    out_->Apply();
    return out_;
  }

 private:
  struct Sum {
    uint64_t ra = 0, ga = 0, ba = 0, a = 0, r = 0, g = 0, b = 0, n = 0;
  };
  static uint8_t Div(uint64_t v, uint64_t d) { return static_cast<uint8_t>((v + d / 2) / d); }
  void Flush() {
    if (currentRow_ < 0) return;
    Color32* dst = out_->Row(currentRow_);
    for (size_t x = 0; x < sums_.size(); ++x) {
      Sum& s = sums_[x];
      if (s.n == 0) {
        dst[x] = {0, 0, 0, 0};
      } else if (s.a == 0) {
        dst[x] = {Div(s.r, s.n), Div(s.g, s.n), Div(s.b, s.n), 0};
      } else {
        dst[x] = {Div(s.ra, s.a), Div(s.ga, s.a), Div(s.ba, s.a), Div(s.a, s.n)};
      }
      s = {};
    }
  }
  RectInt region_;
  TexturePtr out_;
  std::vector<Sum> sums_;
  std::vector<int> column_;
  int currentRow_ = -1;
};

}  // namespace

ImageKind ImageCodec::Sniff(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ImageKind::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  return ImageKind::Unknown;
}

DecodeResult ImageCodec::Decode(std::span<const uint8_t> bytes, const ImageBudget& budget) {
  switch (Sniff(bytes)) {
    case ImageKind::Png: return DecodePng(bytes, budget);
    case ImageKind::Jpeg: return DecodeJpeg(bytes, budget);
    case ImageKind::Unknown: break;
  }
  return Fail(bytes.empty() ? "no image data" : "not a PNG or JPEG image");
}

ImageHeader ImageCodec::Probe(std::span<const uint8_t> bytes) {
  ImageHeader info;
  info.kind = Sniff(bytes);
  if (info.kind == ImageKind::Png) {
    SpngCtx ctx(spng_ctx_new(0));
    spng_ihdr ihdr{};
    int e = ctx ? spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) : SPNG_EMEM;
    if (e == 0) e = spng_get_ihdr(ctx.get(), &ihdr);
    if (e != 0) {
      info.error = std::string("PNG: ") + spng_strerror(e);
    } else if (ihdr.width > 0x7fffffffu || ihdr.height > 0x7fffffffu) {
      info.error = "PNG: image too large (" + SizeText(ihdr.width, ihdr.height) + ")";
    } else {
      info.width = static_cast<int>(ihdr.width);
      info.height = static_cast<int>(ihdr.height);
    }
  } else if (info.kind == ImageKind::Jpeg) {
    TjHandle tj(tjInitDecompress());
    int subsamp = 0, colorspace = 0;
    if (!tj || bytes.size() > static_cast<size_t>(0x7fffffff) ||
        tjDecompressHeader3(tj.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &info.width,
                            &info.height, &subsamp, &colorspace) != 0)
      info.error = std::string("JPEG: ") + (tj ? tjGetErrorStr2(tj.get()) : "cannot start decoder");
  } else {
    info.error = bytes.empty() ? "no image data" : "not a PNG or JPEG image";
  }
  return info;
}

namespace {
// The whole file, within the size no image of ours exceeds; empty with `error` set otherwise.
std::vector<uint8_t> ReadImageFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path + ": " + ec.message();
    return {};
  }
  if (size > kMaxFileBytes) {
    error = "file too large: " + path;
    return {};
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    error = "cannot open " + path;
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) error = "cannot read " + path;
  return bytes;
}
}  // namespace

ImageHeader ImageCodec::ProbeFile(const std::string& path) {
  std::string error;
  std::vector<uint8_t> bytes = ReadImageFile(path, error);
  ImageHeader info;
  if (!error.empty()) {
    info.error = error;
    return info;
  }
  info = Probe(bytes);
  if (!info) info.error = path + ": " + info.error;
  return info;
}

DecodeResult ImageCodec::DecodeFile(const std::string& path, const ImageBudget& budget) {
  std::string error;
  std::vector<uint8_t> bytes = ReadImageFile(path, error);
  if (!error.empty()) return Fail(error);
  DecodeResult r = Decode(bytes, budget);
  if (!r) r.error = path + ": " + r.error;
  return r;
}

std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture) {
  SpngEncodeResult r = EncodeWithSpng(texture);
  if (!r.error.empty()) Log::Error("PNG encoding failed: " + r.error);
  return std::move(r.bytes);
}

bool ImageCodec::WritePngFile(const Texture& texture, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Log::Error("Cannot write " + path + ": " + why);
    return false;
  };
  SpngEncodeResult enc = EncodeWithSpng(texture);
  if (!enc.error.empty()) return fail("PNG encoding failed: " + enc.error);

  // A temporary file beside the target, renamed over it only when complete.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return fail(std::strerror(errno));
  size_t done = 0;
  while (done < enc.bytes.size()) {
    const ssize_t n = ::write(fd, enc.bytes.data() + done, enc.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    const std::string why = std::strerror(synced ? errno : syncErrno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // mkstemp makes the file private; an image file is an ordinary user file.
  ::chmod(tmp.c_str(), 0644);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

DecodeResult ImageCodec::DecodeReduced(std::span<const uint8_t> bytes, const ImageReduction& reduction,
                                       const ImageLimits& limits) {
  const RectInt region = reduction.region;
  int width = reduction.width, height = reduction.height;
  if (region.width <= 0 || region.height <= 0 || width <= 0 || height <= 0)
    return Fail("reduced decode: empty block or size");
  width = std::min(width, region.width);
  height = std::min(height, region.height);
  auto inside = [&](int w, int h) {
    return region.x >= 0 && region.y >= 0 && int64_t{region.x} + region.width <= w && int64_t{region.y} + region.height <= h;
  };
  auto outside = [&](int w, int h) {
    DecodeResult r = Fail("block outside the picture (" + SizeText(w, h) + ")");
    r.sourceWidth = w, r.sourceHeight = h;
    return r;
  };
  if (Sniff(bytes) == ImageKind::Png) {
    SpngCtx ctx;
    spng_ihdr ihdr{};
    if (DecodeResult failure; !OpenPng(bytes, limits, ctx, ihdr, failure)) return failure;
    const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
    if (!inside(w, h)) return outside(w, h);
    if (ihdr.interlace_method == 0) {
      if (int e = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
          e != 0)
        return Fail(std::string("PNG: ") + spng_strerror(e));
      RowReducer reducer(region, width, height);
      std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
      // Rows arrive top-down; the ones above the block are read and dropped, and decoding stops
      // after its last row.
      for (int y = h - 1; y >= region.y; --y) {
        const int e = spng_decode_row(ctx.get(), row.data(), row.size());
        if (e != 0 && !(e == SPNG_EOI && y == 0)) return Fail(std::string("PNG: ") + spng_strerror(e));
        reducer.Add(y, row.data());
      }
      DecodeResult r{reducer.Finish(), {}};
      r.sourceWidth = w, r.sourceHeight = h;
      return r;
    }
  }
  // Interlaced PNG and JPEG: decoded whole, then reduced.
  // At full size: the block is given in the whole picture's pixels.
  ImageBudget fullSize = limits;
  fullSize.useSide = 0;
  DecodeResult whole = Decode(bytes, fullSize);
  if (!whole) return whole;
  const Texture& t = *whole.texture;
  if (!inside(t.Width(), t.Height())) return outside(t.Width(), t.Height());
  RowReducer reducer(region, width, height);
  for (int y = region.y + region.height - 1; y >= region.y; --y)
    reducer.Add(y, reinterpret_cast<const uint8_t*>(t.Row(y)));
  DecodeResult r{reducer.Finish(), {}};
  r.sourceWidth = t.Width(), r.sourceHeight = t.Height();
  return r;
}

}  // namespace tailor
