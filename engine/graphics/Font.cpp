/*
 * Turns UTF-8 text into one quad per visible glyph on a DrawList, and measures text with the same
 * layout code. Both paths choose a face, decode the bytes into code points, break them into lines
 * and read the line metrics; drawing then places glyphs line by line from the top. Faces and
 * rasterised glyphs are shared by all callers through one state object, and font files are opened
 * on first use. When no face opens, hollow boxes with fixed proportions stand in, so layout still
 * works.
 */
#include "engine/graphics/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/Texture.h"

namespace tailor {
namespace {

constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMaxPixelSize = 512;
constexpr size_t kMaxCachedGlyphs = 8192;

struct Glyph {
  TexturePtr texture;  // null for blank glyphs (space)
  int left = 0, top = 0, width = 0, height = 0;  // bitmap placement, pixels, y up from baseline
  float advance = 0;                              // pixels
};

// One font file and its FreeType state. `tried` is set on the first attempt to open it, so a file
// that failed is not tried again until SetFontPath resets the struct. `pixelSize` mirrors the size
// last set on `face`.
struct Face {
  std::string path;
  FT_Face face = nullptr;
  bool tried = false;
  int pixelSize = 0;
  std::unordered_map<uint32_t, FT_UInt> index;  // code point -> glyph index
};

struct FontState {
  FT_Library library = nullptr;
  Face faces[2];  // regular, bold
  bool customBold = false;
  std::unordered_map<uint64_t, Glyph> glyphs;  // (face, size, glyph or code point) -> glyph
  std::vector<std::string> reported;

  FontState() {
    faces[0].path = kDefaultRegular;
    faces[1].path = BoldBeside(kDefaultRegular);
  }
  ~FontState() {
    for (Face& f : faces)
      if (f.face) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }

  // Puts "-Bold" before the extension: DejaVuSans.ttf gives DejaVuSans-Bold.ttf. A dot left of the
  // last slash belongs to a directory, so /my.fonts/Sans gets the suffix at its end.
  static std::string BoldBeside(const std::string& regular) {
    const auto dot = regular.rfind('.');
    const auto slash = regular.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return regular + "-Bold";
    return regular.substr(0, dot) + "-Bold" + regular.substr(dot);
  }

  void Report(const std::string& path, const char* why) {
    if (std::find(reported.begin(), reported.end(), path) != reported.end()) return;
    reported.push_back(path);
    Log::Error(std::string("Font file ") + why + ": \"" + path +
               "\" (option --font-path); text is drawn as boxes");
  }

  FT_Face Load(int which) {
    Face& f = faces[which];
    if (f.tried) return f.face;
    f.tried = true;
    if (!library && FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      Report(f.path, "cannot be read (FreeType failed to start)");
      return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f.path, ec)) {
      Report(f.path, "not found");
      return nullptr;
    }
    if (FT_New_Face(library, f.path.c_str(), 0, &f.face) != 0) {
      f.face = nullptr;
      Report(f.path, "cannot be read");
      return nullptr;
    }
    return f.face;
  }

  // The face for a style: bold falls back to regular when its file is missing.
  int Pick(bool bold) {
    if (bold && Load(1)) return 1;
    // -1 tells the helpers below that there is no face, and they switch to boxes and fixed
    // metrics.
    return Load(0) ? 0 : -1;
  }
};

FontState& State() {
  static FontState s;
  return s;
}

// Packs face + 1 into the top byte, the pixel size from bit 32 and the id into the low 32 bits:
// face 0, size 16, glyph 36 give 0x0100001000000024. Face 2 is no real slot; BoxGlyph uses it for
// its own entries.
uint64_t GlyphKey(int face, int px, uint32_t id) {
  return (uint64_t(face + 1) << 56) | (uint64_t(px) << 32) | id;
}

// A hollow rectangle standing in for glyphs when no font could be loaded.
const Glyph& BoxGlyph(int px, uint32_t cp) {
  FontState& s = State();
  const bool blank = cp == ' ' || cp == '\t' || cp == 0xA0;
  const uint64_t key = GlyphKey(2, px, blank ? 1u : 0u);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;
  Glyph g;
  // At 20 pixels the advance is 12, the box is 9 by 14 with an edge of 1, and left is 1.5 rounded
  // to 2. The lower bounds of 1 keep a box visible at tiny sizes.
  g.advance = std::max(1.0f, std::round(px * 0.6f));
  if (!blank) {
    const int w = std::max(1, int(std::lround(px * 0.45f))), h = std::max(1, int(std::lround(px * 0.7f)));
    const int t = std::max(1, px / 16);
    auto tex = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool edge = x < t || y < t || x >= w - t || y >= h - t;
        tex->SetPixel32(x, y, {255, 255, 255, static_cast<uint8_t>(edge ? 255 : 0)});
      }
    tex->Apply();
    tex->name = "glyph box";
    g.texture = tex;
    g.width = w;
    g.height = h;
    g.left = std::max(0, int(std::lround((g.advance - w) / 2)));
    g.top = h;
  }
  return s.glyphs.emplace(key, std::move(g)).first->second;
}

bool SetSize(Face& f, int px) {
  if (f.pixelSize == px) return true;
  if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px)) != 0) return false;
  f.pixelSize = px;
  return true;
}

// The reference points into the cache and holds until a later call clears it, so callers read what
// they need before asking for the next glyph.
const Glyph& GetGlyph(int faceIdx, int px, uint32_t cp) {
  FontState& s = State();
  if (faceIdx < 0) return BoxGlyph(px, cp);
  Face& f = s.faces[faceIdx];
  auto ix = f.index.find(cp);
  FT_UInt gi;
  if (ix == f.index.end()) {
    // FreeType returns 0 for a character the font lacks, so all such characters share the entry of
    // the font's missing-glyph shape.
    gi = FT_Get_Char_Index(f.face, cp);
    f.index.emplace(cp, gi);
  } else {
    gi = ix->second;
  }
  const uint64_t key = GlyphKey(faceIdx, px, gi);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;
  // Dropping everything bounds the cache without tracking use. Quads already appended hold their
  // own reference to the texture, so they still draw.
  if (s.glyphs.size() >= kMaxCachedGlyphs) s.glyphs.clear();
  Glyph g;
  if (SetSize(f, px) && FT_Load_Glyph(f.face, gi, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = slot->advance.x / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // A glyph without pixels, such as a space, is cached with its advance but no texture, so
    // Append moves the pen and adds no quad.
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      auto tex = Texture::Create(w, h);
      for (int row = 0; row < h; ++row) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        Color32* dst = tex->Row(h - 1 - row);  // FreeType rows run top-down
        for (int x = 0; x < w; ++x) dst[x] = {255, 255, 255, src[x]};
      }
      tex->Apply();
      g.texture = tex;
      g.width = w;
      g.height = h;
    }
  } else {
    return BoxGlyph(px, cp);
  }
  return s.glyphs.emplace(key, std::move(g)).first->second;
}

// UTF-8 to code points; malformed bytes become U+FFFD.
// Fills `out`, so that a caller can keep one buffer and draw text without allocating.
void Decode(std::string_view s, std::vector<uint32_t>& out) {
  out.clear();
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead. C3 A9 has length 2 and becomes (3 << 6) | 0x29 = 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the Unicode range. Just one byte is
    // skipped, so a good character after a broken one is kept; C0 80 gives two U+FFFD.
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
}

struct Metrics {
  float ascender, descender, lineHeight;  // pixels; descender negative
};

Metrics FaceMetrics(int faceIdx, int px, float lineSpacing) {
  if (faceIdx >= 0) {
    Face& f = State().faces[faceIdx];
    if (SetSize(f, px)) {
      const auto& m = f.face->size->metrics;
      return {m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f * lineSpacing};
    }
  }
  return {px * 0.8f, -px * 0.2f, px * 1.17f * lineSpacing};
}

float Kerning(int faceIdx, uint32_t prev, uint32_t cp) {
  if (faceIdx < 0 || prev == 0) return 0;
  Face& f = State().faces[faceIdx];
  if (!FT_HAS_KERNING(f.face)) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, prev), FT_Get_Char_Index(f.face, cp), FT_KERNING_DEFAULT,
                     &k) != 0)
    return 0;
  return k.x / 64.0f;
}

struct Line {
  size_t begin = 0, end = 0;  // code point range, without the break
  float width = 0;            // pixels
};

// Breaks at newlines and, when maxWidth > 0, at spaces (or inside a word too long for a line).
void Layout(const std::vector<uint32_t>& cps, int faceIdx, int px, float maxWidth, std::vector<Line>& lines) {
  lines.clear();
  Line cur;
  float pen = 0;
  size_t lastSpace = SIZE_MAX;
  float widthAtSpace = 0;
  uint32_t prev = 0;
  auto finish = [&](size_t end, float width) {
    cur.end = end;
    cur.width = width;
    lines.push_back(cur);
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t cp = cps[i];
    if (cp == '\n') {
      finish(i, pen);
      cur = Line{i + 1};
      pen = 0;
      lastSpace = SIZE_MAX;
      prev = 0;
      continue;
    }
    if (cp == '\r') continue;
    const float adv = GetGlyph(faceIdx, px, cp).advance + Kerning(faceIdx, prev, cp);
    if (maxWidth > 0 && pen + adv > maxWidth && i > cur.begin && cp != ' ') {
      if (lastSpace != SIZE_MAX) {
        finish(lastSpace, widthAtSpace);
        cur = Line{lastSpace + 1};
        i = lastSpace;  // re-lay the word on the new line
      } else {
        finish(i, pen);
        cur = Line{i};
        // The loop's increment brings i back to this character, now first on its line.
        --i;
      }
      pen = 0;
      lastSpace = SIZE_MAX;
      prev = 0;
      continue;
    }
    if (cp == ' ') {
      lastSpace = i;
      widthAtSpace = pen;
    }
    pen += adv;
    prev = cp;
  }
  // Runs even when the last line is empty, so `lines` has at least one entry and size() - 1 in the
  // callers cannot wrap around.
  finish(cps.size(), pen);
}

// Scratch buffers of the text layout, kept between calls (one set per thread).
struct TextScratch {
  std::vector<uint32_t> cps;
  std::vector<Line> lines;
};
TextScratch& Scratch() {
  thread_local TextScratch s;
  return s;
}

}  // namespace

void TextRenderer::Append(DrawList& out, std::string_view text, const TextStyle& style, Rect local,
                          const Affine2D& xform, const ClipRect& clip) {
  if (text.empty()) return;
  // The determinant is the factor by which areas grow, so its root is the mean scale, and the
  // absolute value covers flips: a = d = 2 gives 4, then 2.
  const double det = double(xform.a) * xform.d - double(xform.b) * xform.c;
  const double scale = std::sqrt(std::fabs(det));  // target pixels per local unit
  if (!std::isfinite(scale) || scale < 1e-6 || !std::isfinite(style.fontSize)) return;
  const double pxSize = style.fontSize * scale;
  if (!(pxSize >= 0.5)) return;
  const int px = std::min(kMaxPixelSize, std::max(1, int(std::lround(pxSize))));
  // Glyphs larger than the cache allows are drawn scaled up from the largest size.
  const double k = pxSize / px;  // glyph pixels -> target pixels
  // Font size 36 at scale 20 wants 720 pixels; px stops at 512, so k is 1.40625 and unit
  // 0.0703125, which enlarges the quads to the wanted size.
  const double unit = k / scale;  // glyph pixels -> local units

  const int faceIdx = State().Pick(style.bold);
  TextScratch& scratch = Scratch();
  std::vector<uint32_t>& cps = scratch.cps;
  std::vector<Line>& lines = scratch.lines;
  Decode(text, cps);
  const float maxWidthPx = style.wrap ? float(local.width / unit) : 0.0f;
  Layout(cps, faceIdx, px, maxWidthPx, lines);
  const Metrics m = FaceMetrics(faceIdx, px, style.lineSpacing > 0 ? style.lineSpacing : 1);

  const int anchor = static_cast<int>(style.alignment);
  const int col = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // The last line adds its ascent and descent but no line gap. A block 40 high in a rect of 100,
  // placed in the middle, has its top at 70 and 30 free on either side.
  const double blockH = (lines.size() - 1) * m.lineHeight + (m.ascender - m.descender);
  const double rectH = local.height / unit, rectW = local.width / unit;
  // Glyph-pixel coordinates with the origin at local's bottom-left.
  double top = row == 0 ? rectH : row == 1 ? rectH - (rectH - blockH) / 2 : blockH;
  double baseline = top - m.ascender;

  // Snap glyphs to whole target pixels when the text is not rotated, so it stays crisp.
  const bool snap = xform.b == 0 && xform.c == 0 && std::fabs(k - 1) < 1e-6;
  auto toLocalX = [&](double gx) { return local.x + gx * unit; };
  auto toLocalY = [&](double gy) { return local.y + gy * unit; };
  auto snapX = [&](double lx) {
    if (!snap) return lx;
    // With a = 2 and tx = 0, 3.3 maps to 6.6, rounds to 7 and returns as 3.5. The division is
    // defined because the scale check above rules out a zero a or d here.
    const double t = std::round(xform.a * lx + xform.tx);
    return (t - xform.tx) / xform.a;
  };
  auto snapY = [&](double ly) {
    if (!snap) return ly;
    const double t = std::round(xform.d * ly + xform.ty);
    return (t - xform.ty) / xform.d;
  };

  for (const Line& line : lines) {
    double pen = col == 0 ? 0 : col == 1 ? (rectW - line.width) / 2 : rectW - line.width;
    uint32_t prev = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      const uint32_t cp = cps[i];
      if (cp == '\r') continue;
      pen += Kerning(faceIdx, prev, cp);
      const Glyph& g = GetGlyph(faceIdx, px, cp);
      if (g.texture) {
        QuadCmd q;
        q.texture = g.texture;
        q.uv = {0, 0, float(g.width), float(g.height)};
        // y0 is the bottom edge: with baseline 10, top 7 and height 9 it is 8, so 2 pixels hang
        // below the baseline. The quad is snapped but the pen keeps its fraction, so rounding does
        // not add up along the line.
        const double x0 = snapX(toLocalX(pen + g.left)), y0 = snapY(toLocalY(baseline + g.top - g.height));
        q.local = {float(x0), float(y0), float(g.width * unit), float(g.height * unit)};
        q.transform = xform;
        q.tint = style.color;
        q.clip = clip;
        q.alphaMask = true;
        q.filter = snap ? FilterMode::Point : FilterMode::Bilinear;
        out.Add(q);
      }
      pen += g.advance;
      prev = cp;
    }
    baseline -= m.lineHeight;
  }
}

Vector2 TextRenderer::Measure(std::string_view text, const TextStyle& style, float maxWidth) {
  if (text.empty() || !(style.fontSize >= 0.5f)) return {};
  const int px = std::min(kMaxPixelSize, std::max(1, int(std::lround(style.fontSize))));
  // No transform is known here, so glyphs are measured at the font size itself; Append lays out at
  // the on-screen size, where advances can differ a little.
  const double unit = style.fontSize / px;
  const int faceIdx = State().Pick(style.bold);
  TextScratch& scratch = Scratch();
  std::vector<uint32_t>& cps = scratch.cps;
  std::vector<Line>& lines = scratch.lines;
  Decode(text, cps);
  Layout(cps, faceIdx, px, style.wrap && maxWidth > 0 ? float(maxWidth / unit) : 0, lines);
  const Metrics m = FaceMetrics(faceIdx, px, style.lineSpacing > 0 ? style.lineSpacing : 1);
  float w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  const double h = (lines.size() - 1) * m.lineHeight + (m.ascender - m.descender);
  return {float(w * unit), float(h * unit)};
}

namespace {
uint64_t g_glyphGeneration = 1;
}  // namespace

void TextRenderer::SetFontPath(const std::string& regularPath, const std::string& boldPath) {
  FontState& s = State();
  // Resetting each Face drops the index map and size, which belong to the old file, and lets Load
  // try again.
  for (Face& f : s.faces) {
    if (f.face) FT_Done_Face(f.face);
    f = Face{};
  }
  s.faces[0].path = regularPath.empty() ? kDefaultRegular : regularPath;
  s.faces[1].path = boldPath.empty() ? FontState::BoldBeside(s.faces[0].path) : boldPath;
  // Glyph keys hold the face slot, not the path, so old entries would be taken for the new font's.
  s.glyphs.clear();
  ++g_glyphGeneration;
  s.reported.clear();
}

std::string TextRenderer::FontPath() { return State().faces[0].path; }

// Opens the regular face if that was not tried yet, so the first call can read the file and log an
// error.
bool TextRenderer::FontLoaded() { return State().Load(0) != nullptr; }

void TextRenderer::ClearCache() {
  State().glyphs.clear();
  ++g_glyphGeneration;
}
uint64_t TextRenderer::GlyphGeneration() { return g_glyphGeneration; }

}  // namespace tailor
