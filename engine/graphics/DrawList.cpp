/*
 * Turns rectangles, sprites, bordered sprites and partial fills into quad commands, appended to
 * one list in call order. A bordered sprite becomes up to nine quads, a straight fill trims one
 * quad, and a radial fill keeps the whole quad and attaches a fan polygon built by Wedge and
 * RayExit. The affine and clip helpers produce the transforms and clip areas that such commands
 * carry.
 */
#include "engine/graphics/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

Affine2D Affine2D::Rotate(float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  // Exact quarter turns keep axis-aligned drawing exact.
  const float q = degrees / 90.0f;
  // In floats the sine of 180 degrees is not quite 0, and AxisAlignedOverlay tests b and c for
  // exactly 0. An angle of -90 gives q = -1 and k = 3, so c = 0 and s = -1.
  if (q == std::floor(q)) {
    const int k = ((static_cast<int>(q) % 4) + 4) % 4;
    static constexpr float cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    c = cs[k][0];
    s = cs[k][1];
  }
  return {c, s, -s, c, 0, 0};
}

// Takes the x and y rows of the x, y and translation columns; z is dropped.
Affine2D Affine2D::FromMatrix(const Matrix4x4& m) {
  return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]};
}

// Clips that do not overlap come out inverted, such as 0..10 with 20..30 giving x0 = 20 and x1 =
// 10, so readers have to take x0 >= x1 as empty.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void DrawList::AddRect(Rect local, const Affine2D& xform, Color color, const ClipRect& clip) {
  QuadCmd q;
  q.local = local;
  q.transform = xform;
  q.tint = color;
  q.clip = clip;
  commands_.push_back(std::move(q));
}

void DrawList::AddSprite(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint,
                         const ClipRect& clip, FilterMode filter, std::shared_ptr<Material> material) {
  QuadCmd q;
  q.texture = sprite.texture;
  q.uv = sprite.rect;
  q.local = local;
  q.transform = xform;
  q.tint = tint;
  q.filter = filter;
  q.clip = clip;
  q.material = std::move(material);
  commands_.push_back(std::move(q));
}

// Cuts the sprite into a 3 by 3 grid so that corners keep their size while edges and centre
// stretch. Borders are ordered left, bottom, right, top in source pixels.
void DrawList::AddSliced(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint, float ppuMultiplier,
                         const ClipRect& clip, std::shared_ptr<Material> material, float referencePpu) {
  if (!sprite.HasBorder()) {
    AddSprite(sprite, local, xform, tint, clip, sprite.texture ? sprite.texture->filterMode : FilterMode::Bilinear,
              std::move(material));
    return;
  }
  // With 100 pixels per unit, a multiplier of 2 and a reference of 100, ppu is 2 and a 20 pixel
  // border is drawn 10 units wide.
  float ppu = sprite.pixelsPerUnit * ppuMultiplier / (referencePpu > 0 ? referencePpu : 100);
  if (!(ppu > 0) || !std::isfinite(ppu)) ppu = 1;
  float bl = sprite.border[0] / ppu, bb = sprite.border[1] / ppu, br = sprite.border[2] / ppu,
        bt = sprite.border[3] / ppu;
  // Borders that do not fit shrink together, keeping their proportions.
  if (bl + br > local.width && bl + br > 0) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column vanishes.
    const float k = std::max(0.0f, local.width) / (bl + br);
    bl *= k;
    br *= k;
  }
  if (bb + bt > local.height && bb + bt > 0) {
    const float k = std::max(0.0f, local.height) / (bb + bt);
    bb *= k;
    bt *= k;
  }
  const Rect& r = sprite.rect;
  const float lx[4] = {local.x, local.x + bl, local.xMax() - br, local.xMax()};
  const float ly[4] = {local.y, local.y + bb, local.yMax() - bt, local.yMax()};
  // The source cuts use the unscaled borders: shrinking a border on screen still shows all of its
  // pixels.
  const float ux[4] = {r.x, r.x + sprite.border[0], r.xMax() - sprite.border[2], r.xMax()};
  const float uy[4] = {r.y, r.y + sprite.border[1], r.yMax() - sprite.border[3], r.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Written as negated comparisons so that NaN sizes are skipped along with empty and negative
      // strips.
      if (!(lx[i + 1] - lx[i] > 0) || !(ly[j + 1] - ly[j] > 0)) continue;
      if (!(ux[i + 1] - ux[i] > 0) || !(uy[j + 1] - uy[j] > 0)) continue;
      QuadCmd q;
      q.texture = sprite.texture;
      q.uv = {ux[i], uy[j], ux[i + 1] - ux[i], uy[j + 1] - uy[j]};
      q.local = {lx[i], ly[j], lx[i + 1] - lx[i], ly[j + 1] - ly[j]};
      q.transform = xform;
      q.tint = tint;
      q.clip = clip;
      q.filter = sprite.texture ? sprite.texture->filterMode : FilterMode::Bilinear;
      // Copied rather than moved, because the following quads need the same material.
      q.material = material;
      commands_.push_back(std::move(q));
    }
}

namespace {

// Where a ray from c (inside or on the border of r) at `angle` leaves r.
Vector2 RayExit(const Rect& r, Vector2 c, double angle) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  double t = 1e30;
  // Only the sides the ray heads towards can stop it, and the nearest one wins. The 1e-9 margin
  // keeps a nearly parallel ray from dividing by almost 0: cos of 90 degrees comes out near 6e-17.
  if (dx > 1e-9) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-9) t = std::min(t, (r.x - c.x) / dx);
  if (dy > 1e-9) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-9) t = std::min(t, (r.y - c.y) / dy);
  if (t > 1e29) t = 0;
  return {static_cast<float>(c.x + dx * t), static_cast<float>(c.y + dy * t)};
}

// The part of r swept from `start` by `sweep` radians around c, as a fan around c.
int Wedge(const Rect& r, Vector2 c, double start, double sweep, Vector2* out) {
  // The fan holds the centre, the start exit, up to four corners and the end exit, so at most
  // seven points; `out` must have room for them.
  int n = 0;
  out[n++] = c;
  out[n++] = RayExit(r, c, start);
  struct Corner {
    double progress;
    Vector2 p;
  } corners[4];
  int k = 0;
  const Vector2 pts[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  const double dir = sweep >= 0 ? 1 : -1, span = std::fabs(sweep);
  for (const Vector2& p : pts) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    // A corner that is the centre itself, as in Radial90, has no direction and is already in the
    // fan.
    if (std::fabs(dx) < 1e-6 && std::fabs(dy) < 1e-6) continue;
    // Progress is the angle travelled from `start` in the sweep's direction, wrapped to 0..2 pi.
    // Clockwise from 90 degrees, a corner at 45 has progress (45 - 90) * -1 = 45.
    double a = (std::atan2(dy, dx) - start) * dir;
    a = std::fmod(a, 2 * Mathf::PI);
    if (a < 0) a += 2 * Mathf::PI;
    // Corners at either end of the sweep are left out, since RayExit already yields those points.
    if (a > 1e-9 && a < span - 1e-9) corners[k++] = {a, p};
  }
  for (int i = 1; i < k; ++i)  // at most four: insertion sort
    for (int j = i; j > 0 && corners[j].progress < corners[j - 1].progress; --j) std::swap(corners[j], corners[j - 1]);
  for (int i = 0; i < k; ++i) out[n++] = corners[i].p;
  out[n++] = RayExit(r, c, start + sweep);
  return n;
}

}  // namespace

void DrawList::AddFilled(const Sprite& sprite, Rect local, const Affine2D& xform, Color tint, FillMethod method,
                         int origin, float amount, const ClipRect& clip, bool clockwise,
                         std::shared_ptr<Material> material) {
  if (!(amount > 0)) return;  // also NaN
  amount = std::min(amount, 1.0f);
  QuadCmd q;
  q.texture = sprite.texture;
  q.uv = sprite.rect;
  q.local = local;
  q.transform = xform;
  q.tint = tint;
  q.clip = clip;
  q.filter = sprite.texture ? sprite.texture->filterMode : FilterMode::Bilinear;
  q.material = std::move(material);
  // A full fill needs no cut, so every method ends up as the plain sprite quad.
  if (amount >= 1.0f) {
    commands_.push_back(std::move(q));
    return;
  }
  switch (method) {
    case FillMethod::Horizontal: {
      // Geometry and source shrink by the same share, so the image is uncovered rather than
      // squeezed. A width of 200 at amount 0.25 cuts 150; origin 1 then moves x by 150 to keep the
      // far end.
      const float cut = local.width * (1 - amount), ucut = sprite.rect.width * (1 - amount);
      q.local.width -= cut;
      q.uv.width -= ucut;
      if (origin == 1) {
        q.local.x += cut;
        q.uv.x += ucut;
      }
      break;
    }
    case FillMethod::Vertical: {
      const float cut = local.height * (1 - amount), ucut = sprite.rect.height * (1 - amount);
      q.local.height -= cut;
      q.uv.height -= ucut;
      if (origin == 1) {
        q.local.y += cut;
        q.uv.y += ucut;
      }
      break;
    }
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360: {
      constexpr double D = Mathf::PI / 180.0;
      // Wraps any origin into 0..3, negatives included: -1 becomes 3.
      origin = ((origin % 4) + 4) % 4;
      Vector2 c;
      double startCw = 0, range = 0;
      if (method == FillMethod::Radial90) {
        const Vector2 cs[4] = {{local.x, local.y}, {local.x, local.yMax()}, {local.xMax(), local.yMax()},
                               {local.xMax(), local.y}};
        // Start angles are in degrees from +x towards +y, one per origin. Origin 0 pivots on the
        // low corner and runs clockwise from 90 to 0, staying inside the rectangle.
        const double st[4] = {90, 0, -90, 180};
        c = cs[origin];
        startCw = st[origin] * D;
        range = 90 * D;
      } else if (method == FillMethod::Radial180) {
        const Vector2 cs[4] = {{local.center().x, local.y}, {local.x, local.center().y},
                               {local.center().x, local.yMax()}, {local.xMax(), local.center().y}};
        const double st[4] = {180, 90, 0, -90};
        c = cs[origin];
        startCw = st[origin] * D;
        range = 180 * D;
      } else {
        const double st[4] = {-90, 0, 90, 180};
        c = local.center();
        startCw = st[origin] * D;
        range = 360 * D;
      }
      const double sweep = range * amount;
      // Counter-clockwise fills grow from the other end of the clockwise range.
      const double start = clockwise ? startCw : startCw - range;
      Vector2 poly[8];
      const int n = Wedge(local, c, start, clockwise ? -sweep : sweep, poly);
      // The quad's local and uv areas stay whole, so the polygon alone carries the cut.
      q.polygonCount = static_cast<uint8_t>(n);
      std::copy(poly, poly + n, q.polygon);
      break;
    }
  }
  commands_.push_back(std::move(q));
}

}  // namespace tailor
