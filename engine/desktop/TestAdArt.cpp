/*
 * Draws pictures pixel by pixel from signed distances, which are negative inside a shape. Each
 * shape is a function from a point to a distance; Paint samples it at the pixel centres, Coverage
 * turns the distance into an edge of about one pixel, and Blend lays the colour over what is
 * there. Later shapes therefore cover earlier ones, and Apply comes after the last of them. Row 0
 * is the bottom of a picture, and most measures are fractions of its size.
 */
#include "engine/desktop/TestAdArt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Math.h"

namespace tailor {

namespace {

// Coverage of a signed distance (negative inside) with one pixel of antialiasing.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// hw and hh are half sizes that include the corners: the box is shrunk by r, measured, and grown
// again by r. With half sizes 10, r = 2 and a point 13 to the right of the centre, qx is 5 and qy
// is -8, which gives 5 - 2 = 3.
float RoundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  const float len2 = vx * vx + vy * vy;
  // Clamping keeps the nearest point between the two ends, which gives strokes round caps. A
  // segment of no length is measured as the point a.
  const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
  const float dx = wx - vx * t, dy = wy - vy * t;
  return std::sqrt(dx * dx + dy * dy);
}

// Distance to a convex polygon given counter-clockwise (negative inside).
float ConvexDistance(float px, float py, const Vector2* v, int n) {
  // Inside a convex shape the signed distances to all edge lines are negative, and the largest
  // belongs to the nearest edge.
  float inside = -1e9f, edge = 1e9f;
  for (int i = 0; i < n; ++i) {
    const Vector2 a = v[i], b = v[(i + 1) % n];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len = std::sqrt(ex * ex + ey * ey);
    if (len <= 0) continue;
    // Outward normal of a counter-clockwise edge is (ey, -ex).
    inside = std::max(inside, ((px - a.x) * ey - (py - a.y) * ex) / len);
    edge = std::min(edge, SegmentDistance(px, py, a.x, a.y, b.x, b.y));
  }
  // Beyond a corner the edge lines give too small a distance, so outside points use the distance
  // to the segments. That is also what rounds the corners when a caller subtracts a margin.
  return inside <= 0 ? inside : edge;
}

// Straight-alpha "over".
void Blend(Texture& t, int x, int y, Color c, float coverage) {
  const float sa = c.a * coverage;
  if (sa <= 0) return;
  const Color d = t.GetPixel(x, y);
  const float oa = sa + d.a * (1 - sa);
  if (oa <= 0) return;
  // Colours are weighted by alpha and divided by the new alpha. Half-covered white over opaque
  // black gives 0.5 with alpha 1; over a transparent pixel the colour stays pure white and only
  // the alpha is 0.5.
  auto mix = [&](float s, float dv) { return (s * sa + dv * d.a * (1 - sa)) / oa; };
  t.SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), oa});
}

template <class F>
void Paint(Texture& t, Color c, F distance) {
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const float cov = Coverage(distance(x + 0.5f, y + 0.5f));
      if (cov > 0) Blend(t, x, y, c, cov);
    }
}

Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }

}  // namespace

SpritePtr TestAdArt::Cross(int size) {
  // One sprite for each size, kept for the rest of the run and shared by the callers.
  static std::map<int, SpritePtr> cache;
  if (auto it = cache.find(size); it != cache.end()) return it->second;
  auto tex = Texture::Create(size, size);
  const float s = static_cast<float>(size), m = s * 0.22f, w = s * 0.06f;
  Paint(*tex, Color::White(), [&](float x, float y) {
    // The smaller of two distances joins the two strokes, and subtracting w makes each 2w wide. At
    // size 100 the ends sit 22 from the border and the strokes are 12 wide.
    return std::min(SegmentDistance(x, y, m, m, s - m, s - m), SegmentDistance(x, y, m, s - m, s - m, m)) - w;
  });
  tex->Apply();
  return cache[size] = Sprite::Create(tex, 100);
}

TexturePtr TestAdArt::VerticalGradient(Color top, Color bottom) {
  auto tex = Texture::Create(4, 256);
  for (int y = 0; y < 256; ++y) {
    // Divided by 255, not 256, so that row 0 is exactly `bottom` and row 255 exactly `top`.
    const Color c = Lerp(bottom, top, y / 255.0f);
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, c);
  }
  tex->Apply();
  return tex;
}

TexturePtr TestAdArt::AppIcon(int size, Color a, Color b, int emblem) {
  auto tex = Texture::Create(size, size);
  const float s = static_cast<float>(size), h = s / 2;
  // The square: a diagonal gradient, painted row by row under a rounded mask.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float cov = Coverage(RoundedBoxDistance(x + 0.5f, y + 0.5f, h, h, h, h, s * 0.22f));
      // The blend runs from about 0 at the top left, colour a, to about 1 at the bottom right,
      // colour b.
      if (cov > 0) Blend(*tex, x, y, Lerp(a, b, (x + (size - y)) / (2.0f * s)), cov);
    }
  const Color white{1, 1, 1, 1}, soft{1, 1, 1, 0.35f};
  // Brings negative numbers into 0..2 too: -1 % 3 is -1, plus 3 is 2.
  switch (((emblem % 3) + 3) % 3) {
    case 0: {  // a play mark in a ring
      // The absolute distance to a circle of radius 0.3 s, less 0.035 s, leaves a ring 0.07 s
      // wide.
      Paint(*tex, soft, [&](float x, float y) { return std::fabs(std::hypot(x - h, y - h) - s * 0.3f) - s * 0.035f; });
      const Vector2 tri[3] = {{h - s * 0.1f, h - s * 0.15f}, {h + s * 0.17f, h}, {h - s * 0.1f, h + s * 0.15f}};
      Paint(*tex, white, [&](float x, float y) { return ConvexDistance(x, y, tri, 3) - s * 0.01f; });
      break;
    }
    case 1: {  // a star-like diamond over a circle
      Paint(*tex, soft, [&](float x, float y) { return std::hypot(x - h, y - h) - s * 0.3f; });
      const Vector2 dia[4] = {{h, h - s * 0.24f}, {h + s * 0.16f, h}, {h, h + s * 0.24f}, {h - s * 0.16f, h}};
      Paint(*tex, white, [&](float x, float y) { return ConvexDistance(x, y, dia, 4); });
      break;
    }
    default: {  // three bars, a chart
      for (int i = 0; i < 3; ++i) {
        // bh is half a bar's height: 0.12, 0.20 and 0.28 of the size. Adding it to the centre's
        // height puts the foot of each bar at 0.28 s, with tops at 0.52, 0.68 and 0.84.
        const float cx = h + (i - 1) * s * 0.18f, bh = s * (0.12f + 0.08f * i);
        Paint(*tex, white,
              [&](float x, float y) { return RoundedBoxDistance(x, y, cx, s * 0.28f + bh, s * 0.06f, bh, s * 0.04f); });
      }
      break;
    }
  }
  tex->Apply();
  return tex;
}

TexturePtr TestAdArt::AdChoicesLogo(int size) {
  auto tex = Texture::Create(size, size);
  const float s = static_cast<float>(size);
  const Color blue{0.0f, 0.67f, 0.87f, 1};
  Paint(*tex, {1, 1, 1, 0.9f}, [&](float x, float y) {
    return RoundedBoxDistance(x, y, s / 2, s / 2, s / 2, s / 2, s * 0.2f);
  });
  const Vector2 tri[3] = {{s * 0.22f, s * 0.14f}, {s * 0.86f, s * 0.5f}, {s * 0.22f, s * 0.86f}};
  Paint(*tex, blue, [&](float x, float y) { return ConvexDistance(x, y, tri, 3) - s * 0.03f; });
  // The "i": a dot over a stem, white on the triangle.
  Paint(*tex, Color::White(), [&](float x, float y) {
    // Rows count upwards, so the dot at 0.64 s lies above the stem, which runs from 0.3 s to 0.5
    // s.
    return std::min(std::hypot(x - s * 0.42f, y - s * 0.64f) - s * 0.065f,
                    SegmentDistance(x, y, s * 0.42f, s * 0.3f, s * 0.42f, s * 0.5f) - s * 0.05f);
  });
  tex->Apply();
  return tex;
}

}  // namespace tailor
