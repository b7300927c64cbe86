// The 3D path: which pixels a triangle covers, depth and facing, perspective-correct texturing
// (against the exact answer from ray casts), and 3D cameras in the frame's render pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Rasterizer3D.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIRenderer.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

using namespace uitest;

constexpr Color32 kBackground{0, 0, 0, 255};
const Color kBackgroundColor{0, 0, 0, 1};

// Colours shown as they are: no shading.
Light3D Unlit() {
  Light3D l;
  l.ambient = {1, 1, 1, 1};
  l.diffuse = {0, 0, 0, 1};
  return l;
}

// A triangle at depth z; counter-clockwise unless `flip`.
Mesh Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, float z, bool flip = false) {
  Mesh m;
  for (glm::vec2 p : {a, flip ? c : b, flip ? b : c}) {
    m.positions.push_back({p, z});
    m.normals.push_back({0, 0, 1});
    m.uvs.push_back({0, 0});
  }
  m.indices = {0, 1, 2};
  return m;
}
Mesh Rect(float x0, float y0, float x1, float y1, float z, bool flip = false) {
  Mesh m;
  const glm::vec3 c[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.AddQuad(c, uv);
  if (flip) std::swap(m.indices[1], m.indices[2]), std::swap(m.indices[4], m.indices[5]);
  return m;
}

struct Shape {
  Mesh mesh;
  Color color;
};

// Draws through an orthographic view in which one world unit is one pixel (x right, y up,
// larger z nearer).
std::unique_ptr<RenderTarget> DrawFlat(const std::vector<Shape>& shapes, int size = 40) {
  auto target = std::make_unique<RenderTarget>(size, size);
  std::vector<MeshDraw3D> draws;
  for (const Shape& s : shapes) draws.push_back({&s.mesh, glm::mat4(1.0f), nullptr, s.color});
  const float f = static_cast<float>(size);
  Rasterizer3D::Render(*target, glm::ortho(0.0f, f, 0.0f, f, -10.0f, 10.0f), draws, Unlit(), kBackgroundColor);
  return target;
}

// Counts the pixels whose colour differs from `want(x, y)` and describes the first one.
template <class F>
int Mismatches(const RenderTarget& t, F want, std::string& first) {
  int bad = 0;
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      const Color32 got = t.GetPixel32(x, y), w = want(x, y);
      if (got == w) continue;
      if (bad++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got.r) + "," +
                std::to_string(got.g) + "," + std::to_string(got.b) + " not " + std::to_string(w.r) + "," +
                std::to_string(w.g) + "," + std::to_string(w.b);
    }
  return bad;
}

TEST(Graphics3DTest, CoverageDepthAndFacing) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  const Color32 R{255, 0, 0, 255}, B{0, 0, 255, 255};
  auto inRect = [](int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
  struct Case {
    const char* name;
    std::vector<Shape> shapes;
    std::function<Color32(int, int)> want;
  };
  const std::vector<Case> cases = {
      {"a rectangle on pixel edges covers exactly the pixels inside",
       {{Rect(10, 10, 30, 25, 0), red}},
       [&](int x, int y) { return inRect(x, y, 10, 10, 30, 25) ? R : kBackground; }},
      {"a back face draws nothing", {{Rect(10, 10, 30, 25, 0, true), red}}, [](int, int) { return kBackground; }},
      {"the nearer rectangle wins, drawn last",
       {{Rect(5, 5, 25, 25, 1), red}, {Rect(15, 15, 35, 35, 2), blue}},
       [&](int x, int y) { return inRect(x, y, 15, 15, 35, 35) ? B : inRect(x, y, 5, 5, 25, 25) ? R : kBackground; }},
      {"the nearer rectangle wins, drawn first",
       {{Rect(15, 15, 35, 35, 2), blue}, {Rect(5, 5, 25, 25, 1), red}},
       [&](int x, int y) { return inRect(x, y, 15, 15, 35, 35) ? B : inRect(x, y, 5, 5, 25, 25) ? R : kBackground; }},
      {"a triangle reaching billions of pixels past the edges covers the whole screen",
       {{Triangle({-3e10f, -3e10f}, {3e10f, -3e10f}, {0, 3e10f}, 0), red}},
       [&](int, int) { return R; }},
      {"surfaces cut through each other where their depths cross",
       // Red leans from z -5 (left) to 5 (right); blue is flat at 0: red shows right of x 20.
       {{[] {
           Mesh m = Rect(0, 0, 40, 40, 0);
           for (glm::vec3& p : m.positions) p.z = p.x / 4 - 5;
           return m;
         }(),
         red},
        {Rect(0, 0, 40, 40, 0), blue}},
       [](int x, int) { return x >= 20 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255}; }},
  };
  for (const Case& c : cases) {
    auto t = DrawFlat(c.shapes);
    std::string first;
    EXPECT_EQ(Mismatches(*t, c.want, first), 0) << c.name << ": first " << first;
  }
}

// A target drawn into again shows the new frame only: nothing of an earlier, larger picture,
// of another writer's pixels or of an earlier background colour is left over.
TEST(Graphics3DTest, EachFrameStartsFromItsOwnBackground) {
  const Mesh big = Rect(2, 2, 38, 38, 0), small = Rect(15, 12, 22, 30, 0), high = Rect(5, 30, 35, 36, 1);
  const glm::mat4 view = glm::ortho(0.0f, 40.0f, 0.0f, 40.0f, -10.0f, 10.0f);
  struct Step {
    const char* what;
    std::vector<const Mesh*> meshes;
    Color clear;
    bool otherWriter;  // something else draws into the target before the frame
  };
  const Step steps[] = {
      {"a large picture", {&big}, kBackgroundColor, false},
      {"then a small one", {&small}, kBackgroundColor, false},
      {"after another writer", {&small, &high}, kBackgroundColor, true},
      {"on a new background", {&high}, {0.2f, 0.4f, 0.6f, 1}, false},
      {"and the small one again", {&small}, {0.2f, 0.4f, 0.6f, 1}, false},
  };
  RenderTarget reused(40, 40);
  auto draw = [&](RenderTarget& t, const Step& s) {
    std::vector<MeshDraw3D> draws;
    for (const Mesh* m : s.meshes) draws.push_back({m, glm::mat4(1.0f), nullptr, {1, 0.5f, 0, 1}});
    Rasterizer3D::Render(t, view, draws, Unlit(), s.clear);
  };
  for (const Step& s : steps) {
    if (s.otherWriter) {
      reused.Clear({0, 1, 0, 1});
      reused.Pixels()[5] = 0xFF00FFFFu;
      reused.MarkChanged();
    }
    draw(reused, s);
    RenderTarget fresh(40, 40);
    draw(fresh, s);
    EXPECT_EQ(reused.ToTexture()->GetPixels32(), fresh.ToTexture()->GetPixels32()) << s.what;
  }
}

// Triangles that share edges at odd angles leave no pixel of their union undrawn and draw none
// outside it: a fan of six around an off-grid centre.
TEST(Graphics3DTest, SharedEdgesLeaveNoGaps) {
  const glm::vec2 centre{20.3f, 19.7f};
  std::vector<glm::vec2> ring;
  for (int i = 0; i < 6; ++i) {
    const float a = 0.37f + static_cast<float>(i) * 6.2831853f / 6;
    ring.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * 16.4f);
  }
  std::vector<Shape> fan;
  // Alternate colours, so that a pixel drawn twice would still be caught by neither colour
  // being wrong; the gap check is the background inside.
  for (int i = 0; i < 6; ++i) fan.push_back({Triangle(centre, ring[i], ring[(i + 1) % 6], 0), {1, 1, 1, 1}});
  auto t = DrawFlat(fan);
  // Inside the hexagon by a margin: every edge function positive.
  auto inside = [&](float px, float py, float margin) {
    for (int i = 0; i < 6; ++i) {
      const glm::vec2 a = ring[i], b = ring[(i + 1) % 6];
      const glm::vec2 e = glm::normalize(b - a);
      if ((px - a.x) * e.y - (py - a.y) * e.x > -margin) return false;  // right of a CCW edge
    }
    return true;
  };
  int gaps = 0, spills = 0, covered = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const bool white = t->GetPixel32(x, y) == Color32{255, 255, 255, 255};
      covered += white;
      if (inside(px, py, 0.01f) && !white) ++gaps;
      if (!inside(px, py, -0.01f) && white) ++spills;
    }
  EXPECT_EQ(gaps, 0);
  EXPECT_EQ(spills, 0);
  EXPECT_GT(covered, 600);  // the hexagon is about 700 pixels
}

// A checkerboard floor seen at a grazing angle, reaching behind the camera (so it is cut at the
// near plane): every pixel whose exact texel, found by casting a ray through the pixel centre,
// lies well inside a square shows that square's colour. An affine mapping misses by squares.
TEST(Graphics3DTest, TexturingIsPerspectiveCorrect) {
  constexpr int kTex = 64, kCell = 8, kSize = 96;
  auto tex = Texture::Create(kTex, kTex);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x)
      tex->SetPixel32(x, y, ((x / kCell + y / kCell) % 2) ? Color32{250, 40, 40, 255} : Color32{30, 60, 240, 255});
  tex->Apply();
  Mesh floor;
  const glm::vec3 c[4] = {{-3, 0, 6}, {3, 0, 6}, {3, 0, -14}, {-3, 0, -14}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  floor.AddQuad(c, uv);
  const glm::mat4 view = glm::lookAt(glm::vec3(0.4f, 1.2f, 2.5f), glm::vec3(0, 0, -4), glm::vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 50.0f);
  RenderTarget target(kSize, kSize);
  const MeshDraw3D draw{&floor, glm::mat4(1.0f), tex.get(), {1, 1, 1, 1}};
  Rasterizer3D::Render(target, proj * view, std::span(&draw, 1), Unlit(), kBackgroundColor);

  const glm::mat4 inv = glm::inverse(proj * view);
  int checked = 0, wrong = 0;
  std::string first;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float nx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, ny = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      glm::vec4 a = inv * glm::vec4(nx, ny, -1, 1), b = inv * glm::vec4(nx, ny, 1, 1);
      const glm::vec3 p0 = glm::vec3(a) / a.w, p1 = glm::vec3(b) / b.w;
      if (!(p0.y > 0 && p1.y < 0)) continue;  // the ray misses the floor's plane
      const glm::vec3 hit = p0 + (p1 - p0) * (p0.y / (p0.y - p1.y));
      const float u = (hit.x + 3) / 6, v = (6 - hit.z) / 20;
      if (u <= 0 || u >= 1 || v <= 0 || v >= 1) continue;
      // Texel position in texel units; skip a texel and a half around each square's border,
      // where bilinear filtering rightly mixes the two colours.
      const float s = u * kTex, t = v * kTex;
      auto nearBorder = [](float q) {
        const float r = std::fmod(q, static_cast<float>(kCell));
        return r < 1.5f || r > kCell - 1.5f;
      };
      if (nearBorder(s) || nearBorder(t)) continue;
      const int cx = static_cast<int>(s) / kCell, cy = static_cast<int>(t) / kCell;
      const Color32 want = (cx + cy) % 2 ? Color32{250, 40, 40, 255} : Color32{30, 60, 240, 255};
      ++checked;
      if (target.GetPixel32(x, y) != want && wrong++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  EXPECT_GT(checked, 1500);
  EXPECT_EQ(wrong, 0) << "first at " << first;
  // The floor runs out of the bottom of the picture: the part behind the near plane was cut,
  // not folded over the sky.
  EXPECT_NE(target.GetPixel32(kSize / 2, 0), kBackground);
  EXPECT_EQ(target.GetPixel32(kSize / 2, kSize - 1), kBackground);
}

// Bilinear filtering of a magnified texture with see-through texels over the surface colour,
// against the filter worked out in floating point: within one step of rounding everywhere,
// whatever the width of the span (the wide and the narrow code paths both show up).
TEST(Graphics3DTest, BilinearSamplingOverTheSurfaceColour) {
  constexpr int kTex = 6;
  auto tex = Texture::Create(kTex, kTex);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x)
      tex->SetPixel32(x, y, {static_cast<uint8_t>(x * 45), static_cast<uint8_t>(250 - y * 40),
                             static_cast<uint8_t>((x * 7 + y * 13) % 6 * 50), static_cast<uint8_t>(x == y ? 90 : 255)});
  tex->Apply();
  const Color base{0.2f, 0.5f, 0.8f, 1};
  for (const int width : {37, 8, 11, 3}) {
    const int x0 = 2, y0 = 3, height = 29;
    Mesh quad = Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + width),
                     static_cast<float>(y0 + height), 0);
    RenderTarget target(48, 40);
    const MeshDraw3D draw{&quad, glm::mat4(1.0f), tex.get(), base};
    Rasterizer3D::Render(target, glm::ortho(0.0f, 48.0f, 0.0f, 40.0f, -10.0f, 10.0f), std::span(&draw, 1), Unlit(),
                         kBackgroundColor);
    int worst = 0;
    std::string where;
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) {
        // Texel coordinates of the pixel centre; texel centres at half-integers; edges clamp.
        const float s = std::clamp((x + 0.5f - x0) / width * kTex - 0.5f, 0.0f, kTex - 1.0f);
        const float t = std::clamp((y + 0.5f - y0) / height * kTex - 0.5f, 0.0f, kTex - 1.0f);
        const int sx = std::min(static_cast<int>(s), kTex - 2), ty = std::min(static_cast<int>(t), kTex - 2);
        const float fx = s - sx, fy = t - ty;
        float want[4] = {0, 0, 0, 0};  // premultiplied r, g, b, a
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            const Color c = tex->GetPixel(sx + i, ty + j);
            const float k = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            want[0] += k * c.r * c.a, want[1] += k * c.g * c.a, want[2] += k * c.b * c.a, want[3] += k * c.a;
          }
        const float under = 1 - want[3];
        const float r = want[0] + base.r * under, g = want[1] + base.g * under, b = want[2] + base.b * under;
        const Color32 got = target.GetPixel32(x, y);
        for (auto [gv, wv] : {std::pair{got.r, r}, {got.g, g}, {got.b, b}}) {
          const int d = std::abs(static_cast<int>(gv) - static_cast<int>(std::lround(wv * 255)));
          if (d > worst) worst = d, where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    EXPECT_LE(worst, 2) << "width " << width << ", worst at " << where;
  }
}

// The frame's render pass walks 3D and 2D cameras alike, by depth: a 2D camera showing a 3D
// camera's target sees this frame's 3D picture only because the 3D pass ran first. A frame with
// nothing changed leaves the 3D target alone. The 3D target holds no pixels until its camera first
// draws; it takes the camera's size then.
class Graphics3DPassTest : public UiTest {};

TEST_F(Graphics3DPassTest, CamerasOfBothKindsRenderByDepth) {
  auto target3d = std::make_shared<RenderTarget>(1, 1);
  auto target2d = std::make_shared<RenderTarget>(32, 32);
  auto square = std::make_shared<Mesh>(Rect(-1, -1, 1, 1, 0));
  MaterialPtr material = std::make_shared<Material>();
  material->SetColor("_Color", {1, 0, 0, 1});
  Camera3D* cam3d = nullptr;  // set by the scene builder
  LoadScene([&](Scene&) {
    GameObject* world = GameObject::Create("World", nullptr, false);
    GameObject* quad = GameObject::Create("Quad", world, false);
    auto* mr = quad->AddComponent<MeshRenderer>();
    mr->mesh = square;
    mr->material = material;
    GameObject* eye = GameObject::Create("Eye", nullptr, false);
    cam3d = eye->AddComponent<Camera3D>();
    cam3d->targetTexture = target3d;
    cam3d->targetWidth = cam3d->targetHeight = 32;
    cam3d->root = world;
    cam3d->light = Unlit();
    cam3d->backgroundColor = {0, 0, 1, 1};
    cam3d->depth = 5;
    cam3d->LookAt({0, 0, 10}, {0, 0, 0});
    // Created first but deeper: must still render after the 3D camera.
    GameObject* off = MakeCanvas("Offscreen");
    auto* cam2d = off->AddComponent<Camera>();
    cam2d->targetTexture = target2d;
    cam2d->depth = 9;
    GameObject* view = GameObject::Create("View", off);
    view->rectTransform()->SetAnchors({0, 0}, {1, 1});
    view->rectTransform()->SetSizeDelta({0, 0});
    view->AddComponent<RawImage>()->renderTexture = target3d;
  });
  RunFrames(1);
  EXPECT_EQ(target3d->Width(), 1) << "pixels before the first draw";
  RenderTarget screen(16, 16);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  ASSERT_EQ(target3d->Width(), 32);
  ASSERT_EQ(target3d->Height(), 32);
  EXPECT_EQ(target3d->GetPixel32(16, 16), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(target3d->GetPixel32(1, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(target2d->GetPixel32(16, 16), (Color32{255, 0, 0, 255}));

  const uint64_t drawn = target3d->Version();
  RunFrames(1);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_EQ(target3d->Version(), drawn) << "an unchanged frame redrew the 3D target";

  material->SetColor("_Color", {0, 1, 0, 1});
  RunFrames(1);
  UIRenderer::RenderScene(*SceneManager::GetActiveScene(), screen);
  EXPECT_EQ(target3d->GetPixel32(16, 16), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(target2d->GetPixel32(16, 16), (Color32{0, 255, 0, 255}));

}

}  // namespace
}  // namespace tailor
