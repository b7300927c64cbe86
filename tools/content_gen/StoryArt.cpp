/*
 * Paints the story pages and the three pictures that belong to a social link. Page fills a whole
 * screen from a table of texts and colours; nearly all its measures are shares of the width or
 * height, so the same code serves the phone and the tablet layout. Plank, Icon and Name each fetch
 * the same entry through LinkAt and draw the card, the sign and the label as separate images.
 * Every picture starts on its own Painter and is layered from the background forward.
 */
#include "content_gen/StoryArt.h"

#include <cairo.h>

#include <cmath>

#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {
constexpr double kPi = 3.14159265358979;

// Title and body hold one text per language, English at 0 and Russian at 1, the order Page relies
// on. Top and bottom are 0xRRGGBB ends of the background gradient; the top colour also paints the
// shirt.
struct PageText {
  const char* title[2];
  const char* body[2];
  unsigned top, bottom;
};
// The array's length comes from kPages. Raising that without adding an entry would leave null text
// pointers here. The texts reach cairo as UTF-8.
const PageText kPageText[StoryArt::kPages] = {
    {{"New this week", "Новое на неделе"}, {"Fresh prints for shirts and pants", "Свежие принты для рубашек и штанов"},
     0x5645EF, 0xB14AED},
    {{"Stickers & belts", "Стикеры и ремни"}, {"Decorate any design in seconds", "Украсьте любой дизайн за секунды"},
     0xF06C5B, 0xF2C14E},
    {{"Try it on in 3D", "Примерьте в 3D"}, {"See your outfit on a turning avatar", "Смотрите наряд на вращающемся аватаре"},
     0x1F9D8B, 0x4E7CF2},
};

// One line of text centred at y, shrunk to fit `room` when too wide.
void Line(cairo_t* cr, const char* text, double size, bool bold, double cx, double y, double room) {
  // The text is drawn in the source colour current at the call, so callers set the colour first.
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Width grows in step with font size, so one scaling is enough: a text 500 wide at size 45.9 in
  // a room of 464 is set at about 42.6. It is measured again because the centring below needs the
  // new width.
  if (e.x_advance > room) {
    cairo_set_font_size(cr, size * room / e.x_advance);
    cairo_text_extents(cr, text, &e);
  }
  // The centring is horizontal only; y is the baseline the letters stand on.
  cairo_move_to(cr, cx - e.x_advance / 2, y);
  cairo_show_text(cr, text);
}

// The order matters: Icon picks its sign by position in this table, so moving an entry means
// moving its branch there.
const StoryArt::Link kLinkTable[StoryArt::kLinks] = {
    {"videos", "https://example.com/tailor/videos", "Video lessons", 0xE5484D},
    {"community", "https://example.com/tailor/community", "Our community", 0x5645EF},
    {"store", "market://details?id=com.tailor.designer", "Rate the app", 0x1F9D8B},
};
}  // namespace

Image StoryArt::Page(bool tablet, bool russian, int index) {
  const int w = tablet ? kTabletW : kPhoneW, h = tablet ? kTabletH : kPhoneH;
  const PageText& t = kPageText[index % kPages];
  Painter p(w, h);
  cairo_t* cr = p.cr();
  // The gradient's axis leans right by 30% of the width on its way down, which tilts the colour
  // bands slightly.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w * 0.3, h);
  const Rgb a = Hex(t.top), b = Hex(t.bottom);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Soft circles and a few stars behind the picture.
  const double circles[][3] = {{0.15, 0.2, 0.22}, {0.9, 0.35, 0.3}, {0.2, 0.85, 0.26}};
  for (const auto& c : circles) {
    // Columns are x as a share of the width, y of the height, and radius of the width. On the
    // phone page the first circle is centred at (81, 192) with a radius of about 119.
    cairo_arc(cr, c[0] * w, c[1] * h, c[2] * w, 0, 2 * kPi);
    p.Color({1, 1, 1}, 0.09);
    cairo_fill(cr);
  }
  const double stars[][3] = {{0.18, 0.16, 14}, {0.82, 0.22, 10}, {0.75, 0.58, 12}, {0.12, 0.6, 9}};
  for (const auto& s : stars) {
    // Star sizes are given for a page 540 wide and scaled from there: 14 becomes about 20 on the
    // 768-wide tablet page.
    p.Star(s[0] * w, s[1] * h, s[2] * w / 540, s[2] * w / 540 * 0.45, 5);
    p.Color({1, 1, 1}, 0.5);
    cairo_fill(cr);
  }
  // The picture: a shirt on a white disc, its colour the page's.
  const double cx = w / 2.0, cy = h * 0.4, r = std::min(w, h) * 0.27;
  // The disc's radius is 27% of the shorter side, about 146 on the phone and 207 on the tablet.
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  p.Color({1, 1, 1}, 0.95);
  cairo_fill(cr);
  TShirtPath(cr, cx, cy + r * 0.05, r * 1.25 / 2);
  p.Color(a);
  cairo_fill(cr);
  p.Star(cx, cy + r * 0.02, r * 0.16, r * 0.07, 5);
  p.Color(Hex(0xF2C14E));
  cairo_fill(cr);
  // The texts.
  const int lang = russian ? 1 : 0;
  p.Color({1, 1, 1});
  // A room of 86% of the width keeps a margin of at least 7% on each side, however long the
  // translation is.
  Line(cr, t.title[lang], w * 0.085, true, cx, h * 0.72, w * 0.86);
  p.Color({1, 1, 1}, 0.88);
  Line(cr, t.body[lang], w * 0.045, false, cx, h * 0.79, w * 0.86);
  // A pill with the page's number, as a story sign-off.
  const std::string n = std::to_string(index + 1) + " / " + std::to_string(kPages);
  const double pw = w * 0.2, ph = w * 0.07;
  // A corner radius of half the height makes the ends round. The number's font size is half the
  // pill's height, and a baseline at 68% puts the digits near its middle.
  p.RoundedRect(cx - pw / 2, h * 0.86, pw, ph, ph / 2);
  p.Color({1, 1, 1}, 0.25);
  cairo_fill(cr);
  p.Color({1, 1, 1});
  Line(cr, n.c_str(), ph * 0.5, true, cx, h * 0.86 + ph * 0.68, pw);
  return p.ToImage();
}

// Wraps the index, so 4 gives entry 1; it must not be negative. The reference points into the
// constant table and stays valid for the whole run.
const StoryArt::Link& StoryArt::LinkAt(int i) { return kLinkTable[i % kLinks]; }

// Paints just the card's background and chevron; two pale tints of the link's colour run from left
// to right.
Image StoryArt::Plank(int i) {
  const Link& l = LinkAt(i);
  Painter p(kPlankW, kPlankH);
  cairo_t* cr = p.cr();
  p.RoundedRect(0, 0, kPlankW, kPlankH, 28);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kPlankW, 0);
  const Rgb c = Hex(l.colour);
  const Rgb soft = c.Lighter(0.86), softer = c.Lighter(0.93);
  cairo_pattern_add_color_stop_rgb(g, 0, soft.r, soft.g, soft.b);
  cairo_pattern_add_color_stop_rgb(g, 1, softer.r, softer.g, softer.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A chevron on the right: the cell leads somewhere.
  cairo_set_line_width(cr, 8);
  // Round joins work because both strokes of the chevron are one path; as two separate lines the
  // tip would be two caps.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, kPlankW - 76, kPlankH / 2.0 - 22);
  cairo_line_to(cr, kPlankW - 54, kPlankH / 2.0);
  cairo_line_to(cr, kPlankW - 76, kPlankH / 2.0 + 22);
  p.Color(c, 0.8);
  cairo_stroke(cr);
  return p.ToImage();
}

Image StoryArt::Icon(int i) {
  const Link& l = LinkAt(i);
  Painter p(kIcon, kIcon);
  cairo_t* cr = p.cr();
  const double s = kIcon;
  p.RoundedRect(0, 0, s, s, s * 0.28);
  p.Color(Hex(l.colour));
  cairo_fill(cr);
  p.Color({1, 1, 1});
  cairo_set_line_width(cr, s * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The same modulo as in LinkAt, so sign and background colour come from the same entry.
  if (i % kLinks == 0) {  // a play sign
    cairo_move_to(cr, s * 0.4, s * 0.3);
    cairo_line_to(cr, s * 0.72, s * 0.5);
    cairo_line_to(cr, s * 0.4, s * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (i % kLinks == 1) {  // two speech bubbles
    p.RoundedRect(s * 0.2, s * 0.24, s * 0.44, s * 0.32, s * 0.1);
    cairo_fill(cr);
    p.RoundedRect(s * 0.38, s * 0.44, s * 0.42, s * 0.3, s * 0.1);
    // The second bubble lets the card's colour through, while the part over the first stays white,
    // which keeps the two apart.
    p.Color({1, 1, 1}, 0.75);
    cairo_fill(cr);
  } else {  // a star
    p.Star(s / 2, s / 2, s * 0.3, s * 0.13, 5);
    cairo_fill(cr);
  }
  return p.ToImage();
}

// Draws the label left-aligned on a transparent canvas. Unlike Line it does not shrink the text,
// so a name has to fit the 560 width at this size or its end is cut off.
Image StoryArt::Name(int i) {
  const Link& l = LinkAt(i);
  Painter p(kNameW, kNameH);
  cairo_t* cr = p.cr();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kNameH * 0.62);
  cairo_text_extents_t e;
  cairo_text_extents(cr, l.name, &e);
  // Centres the inked box instead of the baseline. y_bearing is negative for ink above the
  // baseline: with height 40 and bearing -35 the baseline lands at 51 and the ink spans 16 to 56,
  // around the middle at 36.
  cairo_move_to(cr, 2, kNameH / 2.0 - e.height / 2 - e.y_bearing);
  p.Color(Hex(0x1A1A1A));
  cairo_show_text(cr, l.name);
  return p.ToImage();
}

}  // namespace tailor::gen
