/*
 * Draws the active meshes of an object tree, or of a whole scene, into a render target and skips
 * the work when nothing has changed. A pass gathers the meshes as a flat draw list, hashes that
 * list with the camera matrices, light and background, and compares the result with what the last
 * draw recorded. Render gathers the list again, rasterizes it and then records the new hash,
 * target and target version for the next comparison.
 */
#include "engine/graphics/Camera3D.h"

#include <cmath>
#include <cstring>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTarget.h"

namespace tailor {

namespace {

glm::mat4 ToGlm(const Matrix4x4& m) {
  glm::mat4 g;
  // Matrix4x4 is indexed row first and glm column first, so the indices swap: the x translation in
  // m[0][3] lands in g[3][0].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g[c][r] = m.m[r][c];
  return g;
}

// Walks depth first, parent before children; an inactive object ends the walk for its whole
// subtree. The draws borrow raw mesh and texture pointers, so a list has to be used while the
// renderers and materials still hold them.
void CollectTree(const GameObject* go, std::vector<MeshDraw3D>& out) {
  if (!go->activeInHierarchy()) return;
  for (const auto& c : go->components())
    if (const auto* mr = dynamic_cast<const MeshRenderer*>(c.get()); mr && mr->enabled() && mr->mesh) {
      MeshDraw3D d;
      d.mesh = mr->mesh.get();
      d.model = ToGlm(go->transform()->LocalToWorldMatrix());
      if (mr->material) {
        const TexturePtr tex = mr->material->GetTexture("_MainTex");
        d.texture = tex.get();
        d.color = mr->material->HasProperty("_Color") ? mr->material->GetColor("_Color") : Color::White();
      }
      out.push_back(d);
    }
  for (int i = 0; i < go->childCount(); ++i) CollectTree(go->GetChild(i), out);
}

// FNV-1a over raw bytes: the signature only has to change when an input changes.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the object's own bytes, so a pointer counts by its address and not by what it points
  // to.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

}  // namespace

void Camera3D::SetLook(Look3D look) {
  if (look == Look3D::Dark) {
    backgroundColor = {0.11f, 0.12f, 0.16f, 1};
    light.direction = {0.45f, 0.6f, 1.0f};
    light.ambient = {0.30f, 0.32f, 0.40f, 1};
    light.diffuse = {0.62f, 0.60f, 0.58f, 1};
  } else {
    backgroundColor = {0.93f, 0.94f, 0.96f, 1};
    light.direction = {0.35f, 0.55f, 1.0f};
    light.ambient = {0.58f, 0.58f, 0.60f, 1};
    light.diffuse = {0.45f, 0.44f, 0.42f, 1};
  }
}

void Camera3D::LookAt(glm::vec3 eye, glm::vec3 target) {
  Transform* t = transform();
  if (!t) return;
  const glm::vec3 d = target - eye;
  // The rotation is Ry * Rx: pitch lifts -z towards +y, then yaw turns it about y.
  const float yaw = std::atan2(-d.x, -d.z) * Mathf::Rad2Deg;
  // Measuring against the horizontal distance keeps pitch within -90..90: from (0, 3, 4) to the
  // origin d is (0, -3, -4), giving yaw 0 and pitch about -36.9.
  const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
  t->SetPosition({eye.x, eye.y, eye.z});
  t->SetLocalEulerAngles({pitch, yaw, 0});
}

glm::mat4 Camera3D::ViewMatrix() const {
  const Transform* t = transform();
  if (!t) return glm::mat4(1.0f);
  return glm::inverse(ToGlm(t->LocalToWorldMatrix()));
}

// The wanted size wins over the texture's own because the texture is resized only in Render; with
// neither, the aspect is 1. Unusable lens values are replaced here while the fields keep what was
// set: a far plane not beyond a near plane of 0.1 becomes 100.
glm::mat4 Camera3D::ProjectionMatrix() const {
  const bool sized = targetWidth > 0 && targetHeight > 0;
  const float w = sized ? static_cast<float>(targetWidth) : targetTexture ? static_cast<float>(targetTexture->Width()) : 1;
  const float h = sized ? static_cast<float>(targetHeight) : targetTexture ? static_cast<float>(targetTexture->Height()) : 1;
  const float fov = std::isfinite(fieldOfView) ? Mathf::Clamp(fieldOfView, 1.0f, 179.0f) : 30.0f;
  const float n = std::isfinite(nearClip) && nearClip > 0 ? nearClip : 0.1f;
  const float f = std::isfinite(farClip) && farClip > n ? farClip : n * 1000.0f;
  return glm::perspective(fov * Mathf::Deg2Rad, h > 0 ? w / h : 1.0f, n, f);
}

// A root that is set but inactive gives an empty list; the scene is walked only when there is no
// root.
void Camera3D::Collect(std::vector<MeshDraw3D>& draws) const {
  draws.clear();
  if (const GameObject* r = root.Get()) {
    CollectTree(r, draws);
  } else if (const GameObject* go = gameObject(); go && go->scene()) {
    const Scene& s = *go->scene();
    for (int i = 0; i < s.rootCount(); ++i) CollectTree(s.GetRoot(i), draws);
  }
}

uint64_t Camera3D::Signature(const std::vector<MeshDraw3D>& draws) const {
  Hasher h;
  const glm::mat4 vp = ProjectionMatrix() * ViewMatrix();
  h.Value(vp);
  h.Value(backgroundColor);
  h.Value(light);
  for (const MeshDraw3D& d : draws) {
    h.Value(d.mesh);
    h.Value(d.model);
    h.Value(d.color);
    h.Value(d.texture ? d.texture->Id() : 0);
    h.Value(d.texture ? d.texture->Version() : 0);
  }
  return h.h;
}

void Camera3D::Render() {
  RenderTarget* target = targetTexture.get();
  if (target && targetWidth > 0 && targetHeight > 0 &&
      (target->Width() != targetWidth || target->Height() != targetHeight))
    target->Resize(targetWidth, targetHeight);
  if (!target || target->Width() <= 0 || target->Height() <= 0) return;
  static std::vector<MeshDraw3D> draws;  // reused between frames
  Collect(draws);
  Rasterizer3D::Render(*target, ProjectionMatrix() * ViewMatrix(), draws, light, backgroundColor);
  lastSignature_ = Signature(draws);
  lastTarget_ = target;
  // Read after drawing, so that this draw's own effect on the version is not taken for a later
  // change by someone else.
  lastTargetVersion_ = target->Version();
}

// Null matches no scene in ReadyPasses, which keeps a camera without an object out of the frame.
const Scene* Camera3D::PassScene() const { return gameObject() ? gameObject()->scene() : nullptr; }

bool Camera3D::PassReady() const { return isActiveAndEnabled() && targetTexture != nullptr; }

void Camera3D::RenderPass() {
  RenderTarget* target = targetTexture.get();
  if (!target) return;
  static std::vector<MeshDraw3D> draws;
  Collect(draws);
  // Unchanged inputs into an untouched target: the pixels are already right.
  if (target == lastTarget_ && target->Version() == lastTargetVersion_ && Signature(draws) == lastSignature_) return;
  Render();
}

void Camera3D::DumpFields(DumpWriter& w) const {
  w.Field("hasTarget", static_cast<bool>(targetTexture));
  w.Field("fieldOfView", fieldOfView);
  w.Field("depth", depth);
}

}  // namespace tailor
