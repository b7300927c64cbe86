/*
 * Turns one Design into its pictures: a colour-coded mask and a shading sheet in template layout,
 * transparent line-art overlays for torso and limb, and a small preview. The torso rows and the
 * limb cover steer them all, and one template row is four overlay pixels, which is what keeps mask
 * and overlay edges together. An overlay is built in a fixed order: soft volume clipped to the
 * garment, then details, then a wash that replaces everything outside it. Shading reads the
 * finished mask to find the covered pixels. The drawing helpers share one cairo context, so
 * colour, line width and dashes set by one stay in force for the next unless reset.
 */
#include "content_gen/DesignArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content_gen/Noise.h"
#include "content_gen/Painter.h"

namespace tailor::gen {

namespace {

// The mask's code: green is not covered, white is covered, blue is the two rows at a garment's
// edge and red is a marker pixel. Shading compares the channels with exactly 0 and 255, so these
// must stay pure values.
const Rgba kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kWhite{255, 255, 255, 255};
const Rgb kInkColor{0.1, 0.1, 0.12};

// Here x and y are the left column and the lowest row, as rows count upwards; the last pixel
// inside is x + w - 1, y + h - 1.
struct Face {
  int x, y, w, h;
};
// Template faces, bottom-up, as the composition reads them.
constexpr Face kTorso[] = {{231, 357, 128, 128}, {427, 357, 128, 128}, {361, 357, 64, 128}, {165, 357, 64, 128}};
// The torso sides cover rows 357 to 484, so this top face starts two pixels above them, and the
// bottom face, ending at row 354, stops two pixels below. Shading relies on that gap for its
// borders.
constexpr Face kTorsoTop{231, 487, 128, 64}, kTorsoBottom{231, 291, 128, 64};
// Two limbs of four sides each, the first from column 19 and the second from column 308, again
// with two pixels between sides.
constexpr Face kLimbSides[] = {{19, 76, 64, 128},  {85, 76, 64, 128},  {151, 76, 64, 128}, {217, 76, 64, 128},
                               {308, 76, 64, 128}, {374, 76, 64, 128}, {440, 76, 64, 128}, {506, 76, 64, 128}};
// The end faces share columns with the last side of the first limb and the first side of the
// second.
constexpr Face kLimbTops[] = {{217, 206, 64, 64}, {308, 206, 64, 64}};
constexpr Face kLimbBottoms[] = {{217, 10, 64, 64}, {308, 10, 64, 64}};

constexpr double kPreviewSizeD = DesignArt::kPreviewSize;

bool IsShirt(const Design& d) { return d.kind == 0; }
bool Has(const Design& d, std::initializer_list<Garment> gs) {
  return std::find(gs.begin(), gs.end(), d.garment) != gs.end();
}

// Fills the face and nothing outside it; the rows are passed on bottom-up.
void FillFace(Image& img, const Face& f, Rgba c) {
  for (int y = f.y; y < f.y + f.h; ++y)
    for (int x = f.x; x < f.x + f.w; ++x) img.SetBottomUp(x, y, c);
}

// The colour of a torso face row (0 = its top row) in the mask.
Rgba TorsoRow(const Design& d, int rowFromTop) {
  int covered = d.torsoRows;
  // A fully covered face has no edge inside it, so it gets no blue rows.
  if (covered >= 128) return kWhite;
  // Shirts are counted from the top and pants from the bottom, so one comparison serves both. A
  // shirt of 100 rows is white for rows 0 to 97, blue for 98 and 99 and green from 100. Pants of
  // 100 rows have their blue at rows 28 and 29 from the top.
  int r = IsShirt(d) ? rowFromTop : 127 - rowFromTop;  // counted from the garment's edge side
  if (r >= covered) return kGreen;
  return r >= covered - 2 ? kBlue : kWhite;
}

Rgba LimbRow(const Design& d, int rowFromTop) {
  // Sleeves and legs both start at the top, so no flip is needed. With 0 rows covered every row is
  // green, and with 128 every row is white.
  int covered = DesignArt::LimbRows(d);
  if (rowFromTop >= covered) return kGreen;
  return (covered < 128 && rowFromTop >= covered - 2) ? kBlue : kWhite;
}

// --- overlays --------------------------------------------------------------------------------

void Ink(Painter& p, double alpha = 0.5, double width = 5) {
  // Sets colour and width for the strokes that follow and leaves the path alone, so it can be
  // called between fill_preserve and stroke.
  p.Color(kInkColor, alpha);
  cairo_set_line_width(p.cr(), width);
}

void Stitch(Painter& p, double x0, double y0, double x1, double y1, double alpha = 0.45) {
  cairo_t* cr = p.cr();
  double dash[] = {12, 9};
  cairo_set_dash(cr, dash, 2, 0);
  Ink(p, alpha, 3.5);
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  // The dash pattern belongs to the context, not to the line; left on, it would break up later
  // solid strokes.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Button(Painter& p, double x, double y, const Rgb& color, double r = 11) {
  cairo_t* cr = p.cr();
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  p.Color(color, 0.95);
  // Preserving the path lets the same circle be stroked as the outline.
  cairo_fill_preserve(cr);
  Ink(p, 0.6, 2.5);
  cairo_stroke(cr);
  // Four holes in a square: k % 2 picks the column and k / 2 the row, so k = 2 is the lower left
  // one, y growing downwards.
  for (int k = 0; k < 4; ++k) {
    cairo_new_path(cr);
    cairo_arc(cr, x + (k % 2 ? 3.5 : -3.5), y + (k / 2 ? 3.5 : -3.5), 1.6, 0, 2 * M_PI);
    p.Color(kInkColor, 0.6);
    cairo_fill(cr);
  }
}

// Soft darkening towards the left and right edges and a faint light from above.
void Volume(Painter& p) {
  // The light at the end is painted over the whole surface, so the caller has to clip to the
  // garment first.
  cairo_t* cr = p.cr();
  double w = p.Width(), h = p.Height(), edge = w * 0.14;
  for (int side = 0; side < 2; ++side) {
    // Both gradients run from the outer edge inwards. On the right x1 is less than x0, which is
    // why the rectangle starts at the smaller of the two.
    double x0 = side ? w : 0, x1 = side ? w - edge : edge;
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.16);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, std::min(x0, x1), 0, edge, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.45, h * 0.05, 1, w * 0.45, h * 0.05, w * 0.7);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.14);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// The body outside the garment: washed out with faint hatching, from row y0 to y1.
void Wash(Painter& p, double y0, double y1) {
  // An empty range does nothing, so a fully covered garment can be passed in without a special
  // case.
  if (y1 <= y0) return;
  cairo_t* cr = p.cr();
  cairo_save(cr);
  cairo_rectangle(cr, 0, y0, p.Width(), y1 - y0);
  cairo_clip(cr);
  // SOURCE replaces the pixels, alpha included, instead of blending. Details that ran past the
  // garment's edge disappear here, so this has to follow the garment's drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  p.Color({1, 1, 1}, 0.55);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  Ink(p, 0.08, 3);
  // The hatching leans right by as much as it descends, so lines must start up to a full height
  // left of the picture to fill its lower left corner.
  for (double x = -p.Height(); x < p.Width() + p.Height(); x += 28) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x + (y1 - y0), y1);
  }
  cairo_stroke(cr);
  // Brings back the unclipped area and the colour and width that were set before.
  cairo_restore(cr);
}

// Here y is the garment's lower edge and everything is drawn upwards from it: a ribbed band 56
// high, which is 14 template rows, or two rows of stitches 22 and 34 above the edge.
void Hem(Painter& p, double y, bool ribbed) {
  cairo_t* cr = p.cr();
  double w = p.Width();
  if (ribbed) {
    cairo_rectangle(cr, 0, y - 56, w, 56);
    p.Color(kInkColor, 0.1);
    cairo_fill(cr);
    Ink(p, 0.25, 3);
    for (double x = 10; x < w; x += 16) {
      cairo_move_to(cr, x, y - 52);
      cairo_line_to(cr, x, y - 4);
    }
    cairo_stroke(cr);
    Ink(p, 0.5, 4);
    cairo_move_to(cr, 0, y - 56);
    cairo_line_to(cr, w, y - 56);
    cairo_stroke(cr);
  } else {
    Stitch(p, 8, y - 22, w - 8, y - 22);
    Stitch(p, 8, y - 34, w - 8, y - 34, 0.3);
  }
}

void CrewNeck(Painter& p, double r, bool rib) {
  cairo_t* cr = p.cr();
  double cx = p.Width() / 2;
  cairo_new_path(cr);
  // The centre lies on the top edge and y grows downwards, so the angles 0 to pi give the half
  // circle inside the picture. The second arc runs backwards, which closes the two into a ring 26
  // wide.
  cairo_arc(cr, cx, 0, r + 26, 0, M_PI);
  cairo_arc_negative(cr, cx, 0, r, M_PI, 0);
  cairo_close_path(cr);
  p.Color(kInkColor, rib ? 0.14 : 0.08);
  cairo_fill_preserve(cr);
  Ink(p, 0.5, 4);
  cairo_stroke(cr);
  cairo_new_path(cr);
  // The stitches stop 0.05 radians short of both ends, so they do not touch the top edge.
  cairo_arc(cr, cx, 0, r + 38, 0.05, M_PI - 0.05);
  double dash[] = {12, 9};
  cairo_set_dash(cr, dash, 2, 0);
  Ink(p, 0.35, 3);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void VNeck(Painter& p, double depth) {
  cairo_t* cr = p.cr();
  double cx = p.Width() / 2;
  cairo_new_path(cr);
  // Goes down and up the outer V, then back along the inner one, so the fill is just the band
  // between them. The outer tip is 34 below the inner, whose depth is given.
  cairo_move_to(cr, cx - 96, 0);
  cairo_line_to(cr, cx, depth + 34);
  cairo_line_to(cr, cx + 96, 0);
  cairo_line_to(cr, cx + 70, 0);
  cairo_line_to(cr, cx, depth);
  cairo_line_to(cr, cx - 70, 0);
  cairo_close_path(cr);
  p.Color(kInkColor, 0.12);
  cairo_fill_preserve(cr);
  Ink(p, 0.5, 4);
  cairo_stroke(cr);
}

void ShirtCollar(Painter& p) {
  cairo_t* cr = p.cr();
  double cx = p.Width() / 2;
  // The sign mirrors every x offset about the centre line, so one set of points draws both halves;
  // the same trick is used throughout.
  for (int s : {-1, 1}) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx + s * 110, 0);
    cairo_line_to(cr, cx + s * 6, 40);
    cairo_line_to(cr, cx + s * 78, 120);
    cairo_line_to(cr, cx + s * 150, 0);
    cairo_close_path(cr);
    p.Color({1, 1, 1}, 0.35);
    cairo_fill_preserve(cr);
    Ink(p, 0.55, 4);
    cairo_stroke(cr);
  }
}

void ShirtFront(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  // Four overlay pixels per template row: 128 rows end at 512 and 100 rows at 400.
  double w = p.Width(), bottom = d.torsoRows * 4.0;
  double cx = w / 2;
  // Cases that break get the plain stitched hem after the switch; those that return have drawn a
  // ribbed one themselves.
  switch (d.garment) {
    case Garment::VNeck:
    case Garment::Jersey:
      VNeck(p, 150);
      break;
    case Garment::Polo:
      cairo_rectangle(cr, cx - 22, 30, 44, 190);
      p.Color(kInkColor, 0.08);
      cairo_fill_preserve(cr);
      Ink(p, 0.45, 4);
      cairo_stroke(cr);
      // Drawn after the button strip so that the collar lies over its upper end. The three buttons
      // at 80, 135 and 190 stay inside the strip, which runs from 30 to 220.
      ShirtCollar(p);
      for (int k = 0; k < 3; ++k) Button(p, cx, 80 + k * 55, d.accent);
      break;
    case Garment::ButtonUp:
      ShirtCollar(p);
      Ink(p, 0.45, 4);
      cairo_move_to(cr, cx - 22, 40);
      cairo_line_to(cr, cx - 22, bottom);
      cairo_move_to(cr, cx + 22, 40);
      cairo_line_to(cr, cx + 22, bottom);
      cairo_stroke(cr);
      // Stops 40 above the hem, so a shorter shirt gets fewer buttons: a bottom at 512 gives six,
      // from 90 to 450.
      for (double y = 90; y < bottom - 40; y += 72) Button(p, cx, y, d.accent.Lighter(0.5), 9);
      p.RoundedRect(cx + 60, 160, 96, 104, 6);
      p.Color(kInkColor, 0.06);
      cairo_fill_preserve(cr);
      Ink(p, 0.45, 4);
      cairo_stroke(cr);
      Stitch(p, cx + 66, 182, cx + 150, 182);
      break;
    case Garment::Hoodie: {
      cairo_new_path(cr);
      // The ring between the radii 96 and 150 is the front of the hood, wider than the crew neck
      // bands.
      cairo_arc(cr, cx, 0, 150, 0, M_PI);
      cairo_arc_negative(cr, cx, 0, 96, M_PI, 0);
      cairo_close_path(cr);
      p.Color(kInkColor, 0.14);
      cairo_fill_preserve(cr);
      Ink(p, 0.55, 5);
      cairo_stroke(cr);
      for (int s : {-1, 1}) {
        Ink(p, 0.6, 6);
        cairo_move_to(cr, cx + s * 40, 130);
        cairo_curve_to(cr, cx + s * 46, 190, cx + s * 36, 230, cx + s * 44, 280);
        cairo_stroke(cr);
        p.RoundedRect(cx + s * 44 - 6, 276, 12, 26, 4);
        p.Color(d.accent.Lighter(0.3), 0.95);
        cairo_fill(cr);
      }
      cairo_new_path(cr);
      // The pouch is measured from the bottom, so it moves up with a shorter garment, and its
      // lower edge at bottom - 60 clears the 56 high rib.
      cairo_move_to(cr, cx - 150, bottom - 60);
      cairo_line_to(cr, cx - 110, bottom - 190);
      cairo_line_to(cr, cx + 110, bottom - 190);
      cairo_line_to(cr, cx + 150, bottom - 60);
      cairo_close_path(cr);
      p.Color(kInkColor, 0.07);
      cairo_fill_preserve(cr);
      Ink(p, 0.5, 4);
      cairo_stroke(cr);
      Hem(p, bottom, true);
      return;
    }
    case Garment::Jacket:
      CrewNeck(p, 80, true);
      Ink(p, 0.6, 6);
      cairo_move_to(cr, cx, 100);
      cairo_line_to(cr, cx, bottom);
      cairo_stroke(cr);
      {
        double dash[] = {4, 6};
        cairo_set_dash(cr, dash, 2, 0);
        p.Color(d.accent, 0.9);
        cairo_set_line_width(cr, 14);
        cairo_move_to(cr, cx, 106);
        // Ends above the ribbed band.
        cairo_line_to(cr, cx, bottom - 60);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
      }
      p.RoundedRect(cx - 12, 104, 24, 40, 5);
      p.Color(d.accent.Lighter(0.3));
      cairo_fill(cr);
      for (int s : {-1, 1}) {
        Ink(p, 0.55, 5);
        cairo_move_to(cr, cx + s * 70, bottom - 170);
        cairo_line_to(cr, cx + s * 180, bottom - 130);
        cairo_stroke(cr);
      }
      Hem(p, bottom, true);
      return;
    case Garment::Tank:
      CrewNeck(p, 130, false);
      for (int s : {0, 1}) {
        Ink(p, 0.45, 4);
        cairo_new_path(cr);
        // A quarter circle round each upper corner, turned towards the inside: 0 to pi/2 at the
        // left corner and pi/2 to pi at the right one.
        cairo_arc(cr, s ? w : 0, 0, 120, s ? M_PI / 2 : 0, s ? M_PI : M_PI / 2);
        cairo_stroke(cr);
      }
      break;
    case Garment::Raglan:
      CrewNeck(p, 80, true);
      Ink(p, 0.45, 4);
      // The slanted seams run from beside the neck band to the side edges at 200.
      cairo_move_to(cr, cx - 104, 20);
      cairo_line_to(cr, 0, 200);
      cairo_move_to(cr, cx + 104, 20);
      cairo_line_to(cr, w, 200);
      cairo_stroke(cr);
      break;
    case Garment::Sweater:
      CrewNeck(p, 80, true);
      Hem(p, bottom, true);
      return;
    default:
      // The flag just darkens the band; the shape is the same for the garments that end up here.
      CrewNeck(p, 84, d.garment == Garment::LongSleeve);
      break;
  }
  Hem(p, bottom, false);
}

void ShirtBack(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  double w = p.Width(), bottom = d.torsoRows * 4.0, cx = w / 2;
  switch (d.garment) {
    case Garment::Hoodie:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 150, 0);
      cairo_curve_to(cr, cx - 160, 150, cx - 60, 250, cx, 260);
      cairo_curve_to(cr, cx + 60, 250, cx + 160, 150, cx + 150, 0);
      cairo_close_path(cr);
      p.Color(kInkColor, 0.12);
      cairo_fill_preserve(cr);
      Ink(p, 0.55, 5);
      cairo_stroke(cr);
      Ink(p, 0.3, 3);
      cairo_move_to(cr, cx, 0);
      cairo_line_to(cr, cx, 250);
      cairo_stroke(cr);
      Hem(p, bottom, true);
      // Leaves before the neckline is drawn, because the hood hangs over that place.
      return;
    case Garment::ButtonUp:
    case Garment::Jacket:
    case Garment::Polo:
      Ink(p, 0.45, 4);
      cairo_move_to(cr, 0, 120);
      cairo_curve_to(cr, w * 0.3, 130, w * 0.7, 130, w, 120);
      cairo_stroke(cr);
      Stitch(p, 0, 134, w, 134);
      if (d.garment == Garment::ButtonUp) {
        Ink(p, 0.4, 4);
        cairo_move_to(cr, cx, 128);
        cairo_line_to(cr, cx, 200);
        cairo_stroke(cr);
      }
      break;
    case Garment::Tank:
      for (int s : {0, 1}) {
        Ink(p, 0.45, 4);
        cairo_new_path(cr);
        // A radius of 170 against 120 on the front cuts the armholes deeper at the back.
        cairo_arc(cr, s ? w : 0, 0, 170, s ? M_PI / 2 : 0, s ? M_PI : M_PI / 2);
        cairo_stroke(cr);
      }
      break;
    case Garment::Jersey:
      p.TextPath("TAILOR", cx, 120, 54);
      p.Color(kInkColor, 0.18);
      cairo_fill(cr);
      break;
    default:
      break;
  }
  // The back of the neckline sits higher than the front.
  cairo_new_path(cr);
  cairo_arc(cr, cx, 0, 70, 0, M_PI);
  Ink(p, 0.5, 4);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, 0, 94, 0.05, M_PI - 0.05);
  double dash[] = {12, 9};
  cairo_set_dash(cr, dash, 2, 0);
  Ink(p, 0.3, 3);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // A hoodie is ribbed too but has already returned, so it is not in this list.
  Hem(p, bottom, Has(d, {Garment::Sweater, Garment::Jacket}));
}

// Chooses between belt loops with button and fly, and an elastic waist with drawstring. Overalls
// are not included, so the places that want pockets or a button for them name them as well.
bool Tailored(const Design& d) {
  return Has(d, {Garment::Jeans, Garment::Shorts, Garment::Cargo, Garment::Capri, Garment::Bermuda});
}

void Waistband(Painter& p, const Design& d, double top, bool back) {
  cairo_t* cr = p.cr();
  double w = p.Width();
  cairo_rectangle(cr, 0, top, w, 56);
  p.Color(kInkColor, 0.1);
  cairo_fill(cr);
  Ink(p, 0.55, 4);
  cairo_move_to(cr, 0, top + 56);
  cairo_line_to(cr, w, top + 56);
  cairo_stroke(cr);
  if (Tailored(d)) {
    Stitch(p, 0, top + 10, w, top + 10);
    Stitch(p, 0, top + 46, w, top + 46);
    for (double x : {70.0, 190.0, 322.0, 442.0}) {
      // On the back the two middle loops move towards the seam, from 190 and 322 to 230 and 282. x
      // is the loop's own copy, and comparing exactly works because the values are these very
      // literals.
      if (back && (x == 190.0 || x == 322.0)) x = x < 256 ? 230 : 282;
      // A loop sticks out 6 above the band and 8 below it. Where the body shows above the pants,
      // the later wash replaces the upper 6.
      p.RoundedRect(x - 10, top - 6, 20, 70, 5);
      p.Color(kInkColor, 0.12);
      cairo_fill_preserve(cr);
      Ink(p, 0.5, 3);
      cairo_stroke(cr);
    }
  } else {
    Ink(p, 0.22, 3);
    // Upright ribs every 14 pixels stand for elastic.
    for (double x = 8; x < w; x += 14) {
      cairo_move_to(cr, x, top + 6);
      cairo_line_to(cr, x, top + 50);
    }
    cairo_stroke(cr);
  }
}

void PantsFront(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  double w = p.Width(), h = p.Height(), cx = w / 2;
  // Pants are covered from the bottom, so the uncovered rows set the start: 40 rows begin at 352.
  // An overall's larger row count puts the top of its bib here.
  double top = (128 - d.torsoRows) * 4.0;
  if (d.garment == Garment::Overalls) {
    // The bib narrows the garment by 110 on both sides down to this height; below it the full
    // width is covered, which the two short waist lines show.
    double waist = h - 140;
    cairo_rectangle(cr, 110, top, w - 220, waist - top);
    p.Color(kInkColor, 0.06);
    cairo_fill_preserve(cr);
    Ink(p, 0.5, 4);
    cairo_stroke(cr);
    Stitch(p, 124, top + 14, w - 124, top + 14);
    p.RoundedRect(cx - 70, top + 60, 140, 110, 8);
    Ink(p, 0.45, 4);
    cairo_stroke(cr);
    Stitch(p, cx - 60, top + 74, cx + 60, top + 74);
    for (int s : {-1, 1}) {
      // The straps start at the picture's top edge, outside the covered rows. OverlayImage leaves
      // out the wash on this side for that reason.
      cairo_rectangle(cr, cx + s * 146 - 22, 0, 44, top + 30);
      p.Color(kInkColor, 0.1);
      cairo_fill_preserve(cr);
      Ink(p, 0.5, 4);
      cairo_stroke(cr);
      Button(p, cx + s * 146, top + 24, d.accent, 14);
    }
    Ink(p, 0.5, 4);
    cairo_move_to(cr, 0, waist);
    cairo_line_to(cr, 110, waist);
    cairo_move_to(cr, w - 110, waist);
    cairo_line_to(cr, w, waist);
    cairo_stroke(cr);
    return;
  }
  Waistband(p, d, top, false);
  if (Tailored(d)) {
    // Half of the 56 high waistband, so the button sits in its middle.
    Button(p, cx + 30, top + 28, d.accent, 12);
    Ink(p, 0.5, 4);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 40, top + 56);
    // The fly is a straight line that bends to the centre seam, its lower end measured from the
    // picture's bottom, where the torso ends.
    cairo_line_to(cr, cx + 40, h - 60);
    cairo_curve_to(cr, cx + 40, h - 20, cx + 10, h - 10, cx, h - 10);
    cairo_stroke(cr);
    for (int s : {-1, 1}) {
      cairo_new_path(cr);
      cairo_move_to(cr, cx + s * 170, top + 56);
      // The pocket openings curve from the waistband out to the side edges of a 512 wide picture.
      cairo_curve_to(cr, cx + s * 190, top + 130, cx + s * 220, top + 150, cx + s * 256, top + 160);
      Ink(p, 0.5, 4);
      cairo_stroke(cr);
    }
  } else {
    // Drawstring with a bow.
    p.Color(d.accent, 0.95);
    cairo_set_line_width(cr, 7);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 14, top + 36);
    cairo_curve_to(cr, cx - 30, top + 90, cx - 20, top + 110, cx - 34, top + 150);
    cairo_move_to(cr, cx + 14, top + 36);
    cairo_curve_to(cr, cx + 30, top + 90, cx + 20, top + 110, cx + 34, top + 150);
    cairo_stroke(cr);
    Ink(p, 0.35, 4);
    cairo_move_to(cr, cx, top + 56);
    cairo_line_to(cr, cx, h);
    cairo_stroke(cr);
  }
}

void PantsBack(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  double w = p.Width(), h = p.Height(), cx = w / 2;
  double top = (128 - d.torsoRows) * 4.0;
  // There is no bib on the back, so the waist is placed at a fixed height instead of following the
  // torso rows.
  if (d.garment == Garment::Overalls) top = h - 200;
  Waistband(p, d, top, true);
  Ink(p, 0.45, 4);
  cairo_move_to(cr, cx, top + 56);
  cairo_line_to(cr, cx, h);
  cairo_stroke(cr);
  if (Tailored(d) || d.garment == Garment::Overalls) {
    Ink(p, 0.45, 4);
    cairo_move_to(cr, 0, top + 74);
    cairo_line_to(cr, cx, top + 100);
    cairo_line_to(cr, w, top + 74);
    cairo_stroke(cr);
    // Patch pockets below the yoke, as tall as the waist area allows.
    double pocketTop = top + 108, pocketH = std::min(190.0, h - pocketTop - 8);
    // Low waists leave no room. At a height of 512, pants of 40 rows have their pocket line at 460
    // and 44 left, so no pockets; overalls start at 420 and get pockets 84 high.
    if (pocketH >= 60)
      for (int s : {-1, 1}) {
        double px = cx + s * 130;
        cairo_new_path(cr);
        cairo_move_to(cr, px - 70, pocketTop);
        // The sides taper by 8 and meet in a point: they end at 80 percent of the height and the
        // last fifth is the tip.
        cairo_line_to(cr, px + 70, pocketTop);
        cairo_line_to(cr, px + 62, pocketTop + pocketH * 0.8);
        cairo_line_to(cr, px, pocketTop + pocketH);
        cairo_line_to(cr, px - 62, pocketTop + pocketH * 0.8);
        cairo_close_path(cr);
        p.Color(kInkColor, 0.07);
        cairo_fill_preserve(cr);
        Ink(p, 0.5, 4);
        cairo_stroke(cr);
        Stitch(p, px - 60, pocketTop + 14, px + 60, pocketTop + 14);
      }
  }
}

// One drawing serves sleeves and legs, with the garment deciding on the details. Details may run
// past the end of the fabric, since the wash at the bottom clears what lies below it.
void Limb(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  double w = p.Width(), h = p.Height();
  double end = DesignArt::LimbRows(d) * 4.0;
  // With no cover there is no fabric, so the seam and, further down, the cuffs are left out and
  // the whole limb is washed.
  if (end > 0) {
    Ink(p, 0.25, 3);
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, end);
    cairo_stroke(cr);
  }
  bool ribCuff = Has(d, {Garment::Sweater, Garment::Hoodie, Garment::Jacket, Garment::Joggers, Garment::Sweatpants});
  if (d.garment == Garment::Track || d.garment == Garment::Raglan) {
    // Two stripes near each side edge, mirrored: 18 and 42 pixels from the left and the same from
    // the right.
    for (double x : {18.0, 42.0, w - 42, w - 18}) {
      cairo_rectangle(cr, x - 7, 0, 14, end);
      p.Color(d.accent, 0.85);
      cairo_fill(cr);
    }
  }
  if (d.garment == Garment::Cargo) {
    p.RoundedRect(50, 210, w - 100, 130, 8);
    p.Color(kInkColor, 0.07);
    cairo_fill_preserve(cr);
    Ink(p, 0.5, 4);
    cairo_stroke(cr);
    // The flap is 6 wider than the pocket on both sides and overlaps its top, so it is drawn
    // second and the button goes on last.
    cairo_rectangle(cr, 44, 196, w - 88, 46);
    p.Color(kInkColor, 0.1);
    cairo_fill_preserve(cr);
    Ink(p, 0.5, 4);
    cairo_stroke(cr);
    Button(p, w / 2, 224, d.accent, 9);
  }
  // The crease needs a leg that reaches the bottom of the limb; sleeves and shorter legs have
  // none.
  if (!IsShirt(d) && end >= h) {  // knee
    Ink(p, 0.18, 3);
    cairo_move_to(cr, w * 0.3, h * 0.55);
    cairo_curve_to(cr, w * 0.45, h * 0.57, w * 0.55, h * 0.57, w * 0.7, h * 0.55);
    cairo_stroke(cr);
  }
  if (d.garment == Garment::Jeans) {
    double dash[] = {12, 9};
    cairo_set_dash(cr, dash, 2, 0);
    p.Color(d.accent, 0.8);
    cairo_set_line_width(cr, 3.5);
    cairo_move_to(cr, 14, 0);
    cairo_line_to(cr, 14, end);
    cairo_move_to(cr, w - 14, 0);
    cairo_line_to(cr, w - 14, end);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  if (end > 0) {
    // The first match wins. A capri or bermuda leg of full length does not count as rolled and
    // falls through to the plain hem, while leggings match nothing and stay without one.
    if (end < h && Has(d, {Garment::Capri, Garment::Bermuda})) {
      cairo_rectangle(cr, 0, end - 44, w, 44);  // rolled cuff
      p.Color({1, 1, 1}, 0.3);
      cairo_fill_preserve(cr);
      Ink(p, 0.5, 4);
      cairo_stroke(cr);
    } else if (ribCuff) {
      Hem(p, end, true);
    } else if (d.garment == Garment::ButtonUp) {
      cairo_rectangle(cr, 0, end - 70, w, 70);
      p.Color(kInkColor, 0.08);
      cairo_fill_preserve(cr);
      Ink(p, 0.5, 4);
      cairo_stroke(cr);
      // Half of the 70 high cuff, so the button is centred in its height.
      Button(p, w * 0.7, end - 35, d.accent.Lighter(0.5), 9);
    } else if (d.garment != Garment::Leggings) {
      Hem(p, end, false);
    }
  }
  Wash(p, end, h);
}

}  // namespace

// The one place where the fraction becomes rows, used by the mask and the overlay alike so that
// their edges agree. The result is 0 to 128: 0.45 gives 57.6, rounded to 58, and values outside 0
// to 1 are clamped.
int DesignArt::LimbRows(const Design& d) {
  return int(std::lround(std::clamp(d.limbCover, 0.0, 1.0) * 128));
}

int DesignArt::TorsoMarkerRow(const Design& d) {
  // Full cover uses fixed rows instead of the sums below: 421 is 64 rows above the bottom of the
  // torso face and 484 is its top row. Otherwise a shirt of 100 rows gives 385, its lowest covered
  // row, and pants of 40 rows give 397, the first row above them.
  if (d.torsoRows >= 128) return IsShirt(d) ? 421 : 484;
  return IsShirt(d) ? 357 + (128 - d.torsoRows) : 357 + d.torsoRows;
}

// The limb marker is the top of the limb's own part, counted from the limb's bottom: the editor
// hangs the limb's tap areas down from it, and above it the limb would take the torso's lower
// paint. Every garment here is limb paint up to the shoulder or the hip, so it sits one row above
// the limb faces (a limb offset of 256, as a mask without markers gives); where a sleeve or a leg
// ends is the mask's green, not the marker.
int DesignArt::LimbMarkerRow(const Design&) { return 204; }

Image DesignArt::Mask(const Design& d) {
  Image img(kTemplateWidth, kTemplateHeight);
  // Everything starts as not covered, so the gaps between the faces stay green.
  for (int y = 0; y < kTemplateHeight; ++y)
    for (int x = 0; x < kTemplateWidth; ++x) img.Set(x, y, kGreen);
  for (const Face& f : kTorso)
    for (int y = f.y; y < f.y + f.h; ++y) {
      // Turns the upward row number into a count from the face's top: 484 becomes 0 and 357
      // becomes 127.
      Rgba c = TorsoRow(d, f.y + f.h - 1 - y);
      for (int x = f.x; x < f.x + f.w; ++x) img.SetBottomUp(x, y, c);
    }
  // Shirts cover the shoulders whatever their length, and pants do not reach them.
  FillFace(img, kTorsoTop, IsShirt(d) ? kWhite : kGreen);
  // The underside belongs to pants, or to a shirt long enough to reach the bottom of the torso.
  FillFace(img, kTorsoBottom, (!IsShirt(d) || d.torsoRows >= 128) ? kWhite : kGreen);
  for (const Face& f : kLimbSides)
    for (int y = f.y; y < f.y + f.h; ++y) {
      Rgba c = LimbRow(d, f.y + f.h - 1 - y);
      for (int x = f.x; x < f.x + f.w; ++x) img.SetBottomUp(x, y, c);
    }
  // Some cover is enough for the upper end, since cover starts there; the lower end needs the full
  // 128 rows.
  for (const Face& f : kLimbTops) FillFace(img, f, LimbRows(d) > 0 ? kWhite : kGreen);
  for (const Face& f : kLimbBottoms) FillFace(img, f, LimbRows(d) >= 128 ? kWhite : kGreen);
  // Markers go in last, in column 0. The faces start at column 19, so no garment paint is lost,
  // and the torso's marker at 357 or above cannot meet the limb's at 204.
  img.SetBottomUp(0, TorsoMarkerRow(d), kRed);
  img.SetBottomUp(0, LimbMarkerRow(d), kRed);
  return img;
}

Image DesignArt::OverlayImage(const Design& d, Overlay which) {
  if (which == Overlay::Limb) {
    Painter p(kLimbOverlayWidth, kLimbOverlayHeight);
    if (LimbRows(d) > 0) {
      cairo_save(p.cr());
      // Clips the soft shading to the covered part, so it ends exactly where the mask does.
      cairo_rectangle(p.cr(), 0, 0, p.Width(), LimbRows(d) * 4.0);
      cairo_clip(p.cr());
      Volume(p);
      cairo_restore(p.cr());
    }
    Limb(p, d);
    return p.ToImage();
  }
  Painter p(kTorsoOverlay, kTorsoOverlay);
  double covered = d.torsoRows * 4.0;
  // The covered band touches the top for shirts and the bottom for pants. With 100 rows on a 512
  // high picture it is 0 to 400 or 112 to 512.
  double top = IsShirt(d) ? 0 : kTorsoOverlay - covered, bottom = IsShirt(d) ? covered : kTorsoOverlay;
  cairo_save(p.cr());
  cairo_rectangle(p.cr(), 0, top, p.Width(), bottom - top);
  cairo_clip(p.cr());
  Volume(p);
  cairo_restore(p.cr());
  if (IsShirt(d)) {
    which == Overlay::Front ? ShirtFront(p, d) : ShirtBack(p, d);
    // Comes after the details because it wipes whatever they left below the hem.
    Wash(p, covered, kTorsoOverlay);
  } else {
    which == Overlay::Front ? PantsFront(p, d) : PantsBack(p, d);
    // On the front of overalls the straps cross the uncovered rows and a wash would erase them, so
    // the range passed there is empty and nothing happens.
    if (d.garment != Garment::Overalls || which == Overlay::Back) Wash(p, 0, top);
    else Wash(p, 0, 0);
  }
  return p.ToImage();
}

// --- preview ---------------------------------------------------------------------------------

namespace {

// Expects the shape as the current path and uses it up: the fill keeps it for the stroke, and the
// stroke clears it. The gradient is tied to the heights 30 to 230, not to the shape, so the parts
// of one garment share the same light.
void Outline(Painter& p, const Rgb& main) {
  cairo_t* cr = p.cr();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 30, 0, 230);
  Rgb a = main.Lighter(0.12), b = main.Darker(0.12);
  cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Rgb e = main.Darker(0.45);
  p.Color(e, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void Shadow(Painter& p) {
  cairo_t* cr = p.cr();
  cairo_save(cr);
  cairo_translate(cr, 3, 6);
  p.Color({0, 0, 0}, 0.16);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Works in its own coordinates, centred on x = 128, and takes just the proportions from the
// design. Sleeves come first, then the hood, then the body, so that the later part hides the
// joints of the earlier one.
void ShirtPreview(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  // Full cover ends at 226; 64 rows end at 48 + 89 = 137.
  double top = 48, bottom = d.torsoRows >= 128 ? 226 : 48 + 178 * d.torsoRows / 128.0;
  double l = 80, r = 176;
  // From 26 for the shortest sleeve to 122 for a full one; a cover of 0.5 gives 74.
  double sleeve = 26 + 96 * d.limbCover;
  Rgb sleeveColor = d.garment == Garment::Raglan ? d.accent : d.main;
  auto sleevePath = [&](int s) {
    double sx = s < 0 ? l : r;
    // The sleeve points down and outwards along (0.55, 0.83), close to length 1, so the sleeve
    // value is nearly its length in pixels.
    double dx = s * 0.55, dy = 0.83;
    cairo_new_path(cr);
    cairo_move_to(cr, sx - s * 8, top + 2);
    cairo_line_to(cr, sx + dx * sleeve + s * 2, top + 8 + dy * sleeve);
    cairo_line_to(cr, sx + dx * sleeve - s * 30, top + 8 + dy * sleeve + 18);
    cairo_line_to(cr, sx, top + 58);
    cairo_close_path(cr);
  };
  auto bodyPath = [&]() {
    cairo_new_path(cr);
    // A tank has straps and cut-in armholes instead of shoulders, so it needs an outline of its
    // own.
    if (d.garment == Garment::Tank) {
      cairo_move_to(cr, l + 14, top);
      cairo_line_to(cr, l + 34, top);
      cairo_curve_to(cr, l + 36, top + 40, r - 36, top + 40, r - 34, top);
      cairo_line_to(cr, r - 14, top);
      cairo_curve_to(cr, r - 10, top + 40, r, top + 50, r, top + 64);
      cairo_line_to(cr, r, bottom);
      cairo_line_to(cr, l, bottom);
      cairo_line_to(cr, l, top + 64);
      cairo_curve_to(cr, l, top + 50, l + 10, top + 40, l + 14, top);
    } else {
      cairo_move_to(cr, l - 6, top + 6);
      cairo_line_to(cr, 106, top - 6);
      if (d.garment == Garment::VNeck || d.garment == Garment::Jersey)
        cairo_line_to(cr, 128, top + 30);
      else
        cairo_curve_to(cr, 112, top + 12, 144, top + 12, 150, top - 6);
      cairo_line_to(cr, 150, top - 6);
      cairo_line_to(cr, r + 6, top + 6);
      cairo_line_to(cr, r, bottom);
      cairo_line_to(cr, l, bottom);
    }
    cairo_close_path(cr);
  };
  if (d.limbCover > 0)
    for (int s : {-1, 1}) {
      sleevePath(s);
      Shadow(p);
      // Filling in Shadow used up the path, so it is built a second time for the outline; the body
      // below is handled the same way.
      sleevePath(s);
      Outline(p, sleeveColor);
    }
  if (d.garment == Garment::Hoodie) {  // hood behind the neck
    cairo_new_path(cr);
    // With y growing downwards, pi to 2 pi is the upper half circle, so the hood rises above the
    // neck.
    cairo_arc(cr, 128, top + 2, 30, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    Outline(p, d.main.Darker(0.1));
  }
  bodyPath();
  Shadow(p);
  bodyPath();
  Outline(p, d.main);
  Rgb ink = d.main.Darker(0.5);
  // Details go over the finished body. Heights counted from top stay put on the chest, and those
  // counted from bottom follow the garment's length.
  switch (d.garment) {
    case Garment::Polo:
    case Garment::ButtonUp:
      for (int s : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 128 + s * 24, top - 4);
        cairo_line_to(cr, 128, top + 12);
        cairo_line_to(cr, 128 + s * 18, top + 26);
        cairo_close_path(cr);
        p.Color(d.garment == Garment::Polo ? d.accent : d.main.Lighter(0.3));
        cairo_fill_preserve(cr);
        p.Color(ink, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      // The 26 pixel spacing puts six buttons from 80 to 210, inside a full body that ends at 226.
      for (int k = 0; k < (d.garment == Garment::Polo ? 2 : 6); ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 128, top + 32 + k * 26, 3.5, 0, 2 * M_PI);
        p.Color(d.accent);
        cairo_fill(cr);
      }
      break;
    case Garment::Hoodie:
      cairo_new_path(cr);
      cairo_move_to(cr, 98, bottom - 20);
      cairo_line_to(cr, 108, bottom - 62);
      cairo_line_to(cr, 148, bottom - 62);
      cairo_line_to(cr, 158, bottom - 20);
      cairo_close_path(cr);
      p.Color(ink, 0.6);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      p.Color(d.accent);
      cairo_set_line_width(cr, 3);
      cairo_move_to(cr, 120, top + 10);
      cairo_line_to(cr, 118, top + 44);
      cairo_move_to(cr, 136, top + 10);
      cairo_line_to(cr, 138, top + 44);
      cairo_stroke(cr);
      break;
    case Garment::Jacket:
      p.Color(d.accent);
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, 128, top + 10);
      cairo_line_to(cr, 128, bottom);
      cairo_stroke(cr);
      break;
    case Garment::Jersey:
      p.TextPath("10", 128, top + 88, 56);
      p.Color(d.accent);
      cairo_fill(cr);
      break;
    case Garment::Tee:
      p.Star(128, top + 78, 30, 13, 5);
      p.Color(d.accent);
      cairo_fill(cr);
      break;
    case Garment::Sweater:
      p.Color(d.accent, 0.9);
      cairo_set_line_width(cr, 8);
      cairo_move_to(cr, l, top + 74);
      cairo_line_to(cr, r, top + 74);
      cairo_move_to(cr, l, top + 96);
      cairo_line_to(cr, r, top + 96);
      cairo_stroke(cr);
      break;
    case Garment::Crop:
      p.Heart(128, top + 60, 44);
      p.Color(d.accent);
      cairo_fill(cr);
      break;
    case Garment::VNeck:
      p.Color(d.accent, 0.9);
      cairo_set_line_width(cr, 4);
      cairo_move_to(cr, 106, top - 4);
      cairo_line_to(cr, 128, top + 30);
      cairo_line_to(cr, 150, top - 4);
      cairo_stroke(cr);
      break;
    case Garment::Tank:
      p.Color(d.accent, 0.9);
      cairo_set_line_width(cr, 5);
      cairo_move_to(cr, l, bottom - 26);
      cairo_line_to(cr, r, bottom - 26);
      cairo_stroke(cr);
      break;
    default:
      // Garments without a case of their own get an accent line round the neck.
      p.Color(d.accent, 0.9);
      cairo_set_line_width(cr, 4);
      cairo_new_path(cr);
      cairo_arc(cr, 128, top - 4, 22, 0.2, M_PI - 0.2);
      cairo_stroke(cr);
      break;
  }
}

void PantsPreview(Painter& p, const Design& d) {
  cairo_t* cr = p.cr();
  // Overalls have a lower waist to leave room for the bib and straps above it.
  double waist = d.garment == Garment::Overalls ? 88 : 40, band = 20;
  double l = 70, r = 186, len = 36 + 150 * d.limbCover;
  double legTop = waist + band;
  // Centre the drawing (strap tops to leg ends) in the picture.
  double first = d.garment == Garment::Overalls ? 10 : waist;
  // Moves everything drawn afterwards. Full-length jeans span 40 to 246, so on a 256 high picture
  // they shift by 25 - 40 = -15 and keep 25 free at both ends.
  cairo_translate(cr, 0, (kPreviewSizeD - (legTop + len - first)) / 2 - first);
  bool slim = d.garment == Garment::Leggings;
  auto legPath = [&](int s) {
    double outer = s < 0 ? l : r, inner = 128 + s * 3;
    // How far the outer edge moves outwards by the hem: negative values taper the leg, 8 for
    // leggings and 4 for joggers and sweatpants, while other pants widen by 4.
    double flare = slim ? -8 : (d.garment == Garment::Joggers || d.garment == Garment::Sweatpants ? -4 : 4);
    cairo_new_path(cr);
    cairo_move_to(cr, outer, legTop);
    cairo_line_to(cr, 128, legTop);
    cairo_line_to(cr, inner, legTop + 40);
    // The inner edges move 6 further apart by the hem, ending at 119 and 137, so the legs look
    // separate.
    cairo_line_to(cr, inner + s * 6, legTop + len);
    cairo_line_to(cr, outer + s * flare, legTop + len);
    cairo_close_path(cr);
  };
  if (d.garment == Garment::Overalls) {
    cairo_new_path(cr);
    // Two pixels longer than needed, so the bib ends under the waistband and no gap shows.
    cairo_rectangle(cr, 94, 40, 68, waist - 40 + 2);
    Outline(p, d.main);
    p.Color(d.main.Darker(0.2));
    cairo_set_line_width(cr, 8);
    cairo_move_to(cr, 98, 42);
    cairo_line_to(cr, 84, 10);
    cairo_move_to(cr, 158, 42);
    cairo_line_to(cr, 172, 10);
    cairo_stroke(cr);
    for (double x : {100.0, 156.0}) {
      cairo_new_path(cr);
      cairo_arc(cr, x, 48, 4.5, 0, 2 * M_PI);
      p.Color(d.accent);
      cairo_fill(cr);
    }
  }
  for (int s : {-1, 1}) {
    legPath(s);
    Shadow(p);
    legPath(s);
    Outline(p, d.main);
  }
  cairo_new_path(cr);
  // The band goes over the legs and hides where they join.
  cairo_rectangle(cr, l, waist, r - l, band);
  Outline(p, d.main.Darker(0.08));
  Rgb ink = d.main.Darker(0.5);
  if (Tailored(d) || d.garment == Garment::Overalls) {
    cairo_new_path(cr);
    // Button, loops and fly for tailored pants and overalls; the others get two drawstring ends in
    // the accent colour.
    cairo_arc(cr, 128, waist + band / 2, 4, 0, 2 * M_PI);
    p.Color(d.accent);
    cairo_fill(cr);
    p.Color(ink, 0.6);
    cairo_set_line_width(cr, 2);
    for (double x : {88.0, 168.0}) {
      cairo_move_to(cr, x, waist - 2);
      cairo_line_to(cr, x, waist + band + 2);
    }
    cairo_move_to(cr, 138, legTop);
    cairo_curve_to(cr, 138, legTop + 24, 134, legTop + 30, 128, legTop + 32);
    cairo_stroke(cr);
  } else {
    p.Color(d.accent);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 124, waist + band / 2);
    cairo_line_to(cr, 118, legTop + 22);
    cairo_move_to(cr, 132, waist + band / 2);
    cairo_line_to(cr, 138, legTop + 22);
    cairo_stroke(cr);
  }
  if (d.garment == Garment::Track) {
    p.Color(d.accent);
    cairo_set_line_width(cr, 4);
    for (int s : {-1, 1}) {
      double x = s < 0 ? l + 7 : r - 7;
      cairo_move_to(cr, x, legTop);
      // Moves outwards by 2 towards the hem, so the stripe leans with the widening leg.
      cairo_line_to(cr, x + s * 2, legTop + len);
    }
    cairo_stroke(cr);
  }
  if (d.garment == Garment::Cargo)
    for (int s : {-1, 1}) {
      // The corner is the left one on both sides, so the offsets differ: the pockets cover 74 to
      // 100 and 156 to 182, each 4 from the outer edge.
      p.RoundedRect(s < 0 ? l + 4 : r - 30, legTop + 60, 26, 32, 3);
      p.Color(ink, 0.6);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  if (d.garment == Garment::Joggers || d.garment == Garment::Sweatpants)
    for (int s : {-1, 1}) {
      double outer = s < 0 ? l - 4 : r + 4;
      cairo_new_path(cr);
      // A rectangle needs its left corner and a positive width, and on the right leg the inner
      // edge is the smaller x. Both cuffs come out 53 wide, from 66 to 119 and from 137 to 190, a
      // little wider than the tapered leg.
      cairo_rectangle(cr, std::min(outer, 128.0 + s * 9), legTop + len - 12, std::abs(outer - (128 + s * 9)), 12);
      Outline(p, d.accent);
    }
}

}  // namespace

Image DesignArt::Preview(const Design& d) {
  // A fresh surface for each call, so the shift made for pants does not carry over to another
  // picture.
  Painter p(kPreviewSize, kPreviewSize);
  if (IsShirt(d))
    ShirtPreview(p, d);
  else
    PantsPreview(p, d);
  return p.ToImage();
}

// --- shading ---------------------------------------------------------------------------------

Image DesignArt::Shading(const Design& d) {
  // Coverage is read back from the mask rather than worked out again, so the sheet agrees with it.
  Image mask = Mask(d);
  Image img(kTemplateWidth, kTemplateHeight);
  // The order of this list matters: a face's position goes into its noise seed, so reordering
  // changes the folds.
  std::vector<Face> faces(std::begin(kTorso), std::end(kTorso));
  faces.push_back(kTorsoTop);
  faces.push_back(kTorsoBottom);
  faces.insert(faces.end(), std::begin(kLimbSides), std::end(kLimbSides));
  faces.insert(faces.end(), std::begin(kLimbTops), std::end(kLimbTops));
  faces.insert(faces.end(), std::begin(kLimbBottoms), std::end(kLimbBottoms));
  // Depends on kind and garment alone, so the folds repeat from run to run, and two designs of one
  // garment with the same cover get the same sheet.
  uint32_t seed = uint32_t(d.kind * 100 + int(d.garment));
  for (size_t fi = 0; fi < faces.size(); ++fi) {
    // Neighbouring faces are two pixels apart, so their one-pixel borders meet without overwriting
    // each other.
    const Face& f = faces[fi];
    // The shading sheet's faces sit one column left of (and the top one row above) the template
    // faces for some parts; shading a one-pixel border around each face covers both readings.
    for (int y = f.y - 1; y <= f.y + f.h; ++y)
      for (int x = f.x - 1; x <= f.x + f.w; ++x) {
        if (x < 0 || y < 0 || x >= kTemplateWidth || y >= kTemplateHeight) continue;
        // A border pixel takes the coverage of the nearest pixel inside the face; read at its own
        // place, it would find the green gap and be skipped.
        int mx = std::clamp(x, f.x, f.x + f.w - 1), my = std::clamp(y, f.y, f.y + f.h - 1);
        Rgba m = mask.GetBottomUp(mx, my);
        if (m.g == 255 && m.r == 0 && m.b == 0) continue;  // not covered
        // The half pixel puts the sample at the pixel's centre. Inside the face both values lie
        // between 0 and 1; on the border they fall slightly outside.
        double u = (x - f.x + 0.5) / f.w, v = (y - f.y + 0.5) / f.h;  // v from the bottom
        // The cube keeps the middle clear and darkens close to the sides: halfway out, at u =
        // 0.25, it is 0.125, and at the very edge 1.
        double edge = std::pow(std::abs(2 * u - 1), 3);
        double fold = Noise::Fractal(u * 0.5 + v * 0.15, v, 3, 2, 3, seed + uint32_t(fi) * 7);
        // Just the noise above 0.55 shows as a fold, rescaled so that a value of 1 counts in full:
        // 0.775 adds 0.1.
        double dark = 0.24 * edge + 0.2 * std::max(0.0, fold - 0.55) / 0.45;
        if (m.b == 255) dark += 0.12;  // the garment's edge
        // A vertical highlight centred at 38 percent of the width that fades out 0.2 to either
        // side, at full strength at the top of the face and 40 percent at the bottom.
        double light = 0.16 * std::max(0.0, 1 - std::abs(u - 0.38) * 5) * (0.4 + 0.6 * v);
        double a = dark - light;
        // The sign picks black or white and the size becomes the alpha, so the sheet can be laid
        // over any colour: 0.24 gives black with alpha 61. The caps of 0.5 and 0.3 keep the fabric
        // visible underneath.
        if (a > 0)
          img.SetBottomUp(x, y, {0, 0, 0, uint8_t(std::lround(std::min(0.5, a) * 255))});
        else
          img.SetBottomUp(x, y, {255, 255, 255, uint8_t(std::lround(std::min(0.3, -a) * 255))});
      }
  }
  return img;
}

}  // namespace tailor::gen
