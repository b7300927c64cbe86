#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace tailor {

namespace {
bool Finite(const Affine2D& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

ClipRect MaskClip(const RectTransform* rt, const Affine2D& xform) {
  const Rect r = rt->rect();
  const Vector2 c[4] = {xform.Apply({r.xMin(), r.yMin()}), xform.Apply({r.xMin(), r.yMax()}),
                        xform.Apply({r.xMax(), r.yMax()}), xform.Apply({r.xMax(), r.yMin()})};
  ClipRect out{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vector2& p : c) {
    out.x0 = std::min(out.x0, p.x);
    out.y0 = std::min(out.y0, p.y);
    out.x1 = std::max(out.x1, p.x);
    out.y1 = std::max(out.y1, p.y);
  }
  if (!(r.width > 0) || !(r.height > 0)) out.x1 = out.x0, out.y1 = out.y0;  // clips everything
  return out;
}

void Walk(DrawList& out, GameObject* go, const Affine2D& view, ClipRect clip, float alpha) {
  if (!go->activeInHierarchy()) return;
  // Roles and static casts instead of GetComponents: an unchanged frame walks every object and
  // must neither allocate nor cast its way through them.
  const auto& comps = go->components();
  if (go->HasRole(ComponentRole::CanvasGroup))
    for (auto& c : comps)
      if (c->HasRole(ComponentRole::CanvasGroup) && c->enabled()) {
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        const float a = std::isfinite(g->alpha) ? Mathf::Clamp01(g->alpha) : 1.0f;
        alpha = g->ignoreParentGroups ? a : alpha * a;
      }
  if (!(alpha > 0)) return;  // nothing below can show
  Transform* t = go->transform();
  if (!t) return;
  const Affine2D world = Affine2D::FromMatrix(t->LocalToWorldMatrix());
  Affine2D xform = view * world;
  if (!Finite(xform)) return;  // a broken position draws nothing rather than garbage
  // A pressed control and everything inside it are drawn a little smaller about its centre.
  Affine2D subView = view;
  if (RectTransform* rt = go->rectTransform(); rt && go->HasRole(ComponentRole::Pressable))
    for (auto& c : comps)
      if (c->HasRole(ComponentRole::Pressable))
        if (const float s = static_cast<const Selectable*>(c.get())->DrawScale(); s != 1) {
          const Vector2 centre = xform.Apply(rt->rect().center());
          subView = Affine2D::Translate(centre.x, centre.y) * Affine2D::Scale(s, s) *
                    Affine2D::Translate(-centre.x, -centre.y) * view;
          xform = subView * world;
          break;
        }
  if (RectTransform* rt = go->rectTransform(); rt && go->HasRole(ComponentRole::RectMask))
    for (auto& c : comps)
      if (c->HasRole(ComponentRole::RectMask) && c->enabled()) clip = clip.Intersect(MaskClip(rt, xform));
  if (!(clip.x1 > clip.x0) || !(clip.y1 > clip.y0)) return;
  if (go->HasRole(ComponentRole::Graphic))
    for (auto& c : comps)
      if (c->HasRole(ComponentRole::Graphic) && c->enabled())
        static_cast<const Graphic*>(c.get())->Populate(out, xform, clip, alpha);
  for (int i = 0; i < go->childCount(); ++i) Walk(out, go->GetChild(i), subView, clip, alpha);
}
}  // namespace

void UIRenderer::AppendTree(DrawList& out, GameObject* root, const Affine2D& view, const ClipRect& clip, float alpha) {
  if (!root) return;
  // Alpha of the groups above the root still applies (a camera inside a faded window).
  float a = alpha;
  if (GameObject* p = root->parent()) a *= CanvasGroup::EffectiveAlpha(p);
  Walk(out, root, view, clip, a);
}

void UIRenderer::RenderScene(Scene& scene, RenderTarget& screen) {
  // Reused, so that an unchanged frame allocates nothing.
  static std::vector<CameraPass*> passes;
  static std::vector<Canvas*> canvases;
  static DrawList list;
  // 2D and 3D cameras alike, by depth.
  CameraPass::ReadyPasses(scene, passes);
  for (CameraPass* p : passes) p->RenderPass();

  list.Clear();
  const ClipRect screenClip{0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
  Canvas::ScreenCanvases(scene, canvases);
  for (Canvas* canvas : canvases) Walk(list, canvas->gameObject(), Affine2D{}, screenClip, 1.0f);
  Rasterizer::Render(screen, list, screenClearColor);
}

}  // namespace tailor
