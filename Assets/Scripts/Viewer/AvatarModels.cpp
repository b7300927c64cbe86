#include "Scripts/Viewer/AvatarModels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Viewer/PoseAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture.h"

namespace tailor {

namespace {

constexpr int kTemplateW = 585, kTemplateH = 559;
const Color kSkin{0.96f, 0.80f, 0.66f, 1};

// How the models differ: their hair and its colour, their eyes, and how wide the limbs are.
struct ModelLook {
  const char* name;
  Color hair;
  bool hasHair;
  bool lashes;
  float limbWidth;  // a limb's width and depth, units
};
const ModelLook kLooks[AvatarModels::kModelCount] = {
    {"Roblox standart char", {0, 0, 0, 0}, false, false, 1.0f},
    {"Casual char", {0.36f, 0.22f, 0.13f, 1}, true, false, 1.0f},
    {"Sport char", {0.93f, 0.73f, 0.33f, 1}, true, true, 0.9f},
};

// Face texture: eyes and a smile drawn with soft edges on a clear ground (the head material's
// skin colour shows through). The lower-left corner stays clear for the other head faces.
constexpr int kFaceSize = 128;
const RectInt kFaceFront{0, 0, kFaceSize, kFaceSize};
const RectInt kFaceBlank{1, 1, 6, 6};

float Coverage(float distanceOutside) { return std::clamp(0.5f - distanceOutside, 0.0f, 1.0f); }

TexturePtr MakeFaceTexture(bool lashes) {
  auto tex = Texture::Create(kFaceSize, kFaceSize);
  const Color ink{0.13f, 0.11f, 0.12f, 1};
  const Color white{1, 1, 1, 1};
  const Color cheek{0.96f, 0.55f, 0.55f, 1};
  for (int y = 0; y < kFaceSize; ++y)
    for (int x = 0; x < kFaceSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      Color c{0, 0, 0, 0};
      auto over = [&c](Color top, float a) {
        if (a <= 0) return;
        const float outA = a + c.a * (1 - a);
        if (outA <= 0) return;
        c = {(top.r * a + c.r * c.a * (1 - a)) / outA, (top.g * a + c.g * c.a * (1 - a)) / outA,
             (top.b * a + c.b * c.a * (1 - a)) / outA, outA};
      };
      // Cheeks, soft.
      for (float cx : {30.0f, 98.0f}) {
        const float d = std::hypot(px - cx, py - 50.0f);
        over(cheek, 0.35f * std::clamp((11.0f - d) / 6.0f, 0.0f, 1.0f));
      }
      // Eyes: dark ovals with a white glint.
      for (float cx : {44.0f, 84.0f}) {
        const float ex = (px - cx) / 7.0f, ey = (py - 70.0f) / 11.0f;
        const float d = (std::sqrt(ex * ex + ey * ey) - 1.0f) * 7.0f;
        over(ink, Coverage(d));
        over(white, Coverage(std::hypot(px - (cx + 2.5f), py - 74.0f) - 2.6f));
        if (lashes) {
          // A short stroke above the outer corner.
          const float lx = px - (cx + (cx < 64 ? -7.0f : 7.0f)), ly = py - 82.0f;
          over(ink, Coverage(std::fabs(ly + lx * (cx < 64 ? 0.6f : -0.6f)) - 1.2f) * (std::fabs(lx) < 5 ? 1.0f : 0.0f));
        }
      }
      // Smile: the lower part of a ring.
      const float r = std::hypot(px - 64.0f, py - 52.0f);
      if (py < 46.0f) over(ink, Coverage(std::fabs(r - 20.0f) - 2.2f));
      tex->SetPixel(x, y, c);
    }
  tex->Apply();
  return tex;
}

// A one-colour texture for parts that wear no garment of their own (hair).
MaterialPtr SolidMaterial(Color c) {
  auto m = std::make_shared<Material>("3D/Lit");
  m->SetColor("_Color", c);
  return m;
}

GameObject* Part(const std::string& name, GameObject* parent, Vector3 position, std::shared_ptr<const Mesh> mesh,
                 MaterialPtr material) {
  GameObject* go = GameObject::Create(name, parent, false);
  go->transform()->SetLocalPosition(position);
  if (mesh) {
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = std::move(mesh);
    mr->material = std::move(material);
  }
  return go;
}

BoxFaces Uniform(RectInt r) { return {r, r, r, r, r, r}; }

// The walk: arms swing against the legs, one stride a second; "Move pos" carries the body with
// the steps (a bob on every footfall and a slight forward lean).
void AddStates(PoseAnimator& a) {
  using P = PoseChannel::Property;
  PoseState walk{"Walk", 0, 1.0f, {}};
  walk.channels = {
      {"Right Arm", P::RotationX, 32, 0.0f},  {"Left Arm", P::RotationX, 32, 0.5f},
      {"Right Leg", P::RotationX, 28, 0.5f},  {"Left Leg", P::RotationX, 28, 0.0f},
      {"Head", P::RotationY, 4, 0.25f},
  };
  PoseState move{"Move pos", 1, 1.0f, {}};
  move.channels = {
      {"", P::PositionY, 0.12f, 0.0f, 0, true},
      {"", P::RotationX, 1.5f, 0.25f, 3},
  };
  a.states = {walk, move};
}

}  // namespace

const BoxFaces& AvatarModels::TorsoFaces() {
  static const BoxFaces f{{231, 357, 128, 128}, {427, 357, 128, 128}, {361, 357, 64, 128},
                          {165, 357, 64, 128},  {231, 487, 128, 64},  {231, 291, 128, 64}};
  return f;
}
const BoxFaces& AvatarModels::RightLimbFaces() {
  static const BoxFaces f{{217, 76, 64, 128}, {85, 76, 64, 128},  {19, 76, 64, 128},
                          {151, 76, 64, 128}, {217, 206, 64, 64}, {217, 10, 64, 64}};
  return f;
}
const BoxFaces& AvatarModels::LeftLimbFaces() {
  static const BoxFaces f{{308, 76, 64, 128}, {440, 76, 64, 128}, {374, 76, 64, 128},
                          {506, 76, 64, 128}, {308, 206, 64, 64}, {308, 10, 64, 64}};
  return f;
}

std::shared_ptr<Mesh> AvatarModels::BoxMesh(Vector3 lo, Vector3 hi, const BoxFaces& f, int texW, int texH) {
  auto mesh = std::make_shared<Mesh>();
  const float w = static_cast<float>(texW), h = static_cast<float>(texH);
  // Corner texture coordinates bottom-left, bottom-right, top-right, top-left of a rectangle.
  auto uv = [&](RectInt r, glm::vec2 (&out)[4]) {
    const float u0 = (static_cast<float>(r.x) + 0.5f) / w, u1 = (static_cast<float>(r.x + r.width) - 0.5f) / w;
    const float v0 = (static_cast<float>(r.y) + 0.5f) / h, v1 = (static_cast<float>(r.y + r.height) - 0.5f) / h;
    out[0] = {u0, v0};
    out[1] = {u1, v0};
    out[2] = {u1, v1};
    out[3] = {u0, v1};
  };
  auto quad = [&](RectInt r, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    glm::vec2 t[4];
    uv(r, t);
    const glm::vec3 corners[4] = {a, b, c, d};
    mesh->AddQuad(corners, t);
  };
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  // Each face as seen from outside: bottom-left, bottom-right, top-right, top-left. The top face
  // has the front edge at its bottom, the bottom face has it at its top, as the template unfolds.
  quad(f.front, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
  quad(f.back, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0});
  quad(f.left, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1});
  quad(f.right, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
  quad(f.top, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0});
  quad(f.bottom, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
  return mesh;
}

const char* AvatarModels::ModelName(int index) {
  return index >= 0 && index < kModelCount ? kLooks[index].name : "";
}

AvatarMaterials AvatarModels::CreateMaterials() {
  AvatarMaterials m;
  for (MaterialPtr* p : {&m.body, &m.hands, &m.legs}) {
    *p = std::make_shared<Material>("3D/Lit");
    (*p)->SetColor("_Color", kSkin);
  }
  return m;
}

GameObject* AvatarModels::BuildModel(int index, const AvatarMaterials& m, GameObject* parent) {
  const ModelLook& look = kLooks[std::clamp(index, 0, kModelCount - 1)];
  GameObject* model = GameObject::Create(look.name, parent, false);
  GameObject* rig = GameObject::Create("Rig", model, false);

  // The meshes of one look are shared by every model built with it.
  static std::shared_ptr<const Mesh> torso =
      BoxMesh({-1, 0, -0.5f}, {1, 2, 0.5f}, TorsoFaces(), kTemplateW, kTemplateH);
  const float hw = look.limbWidth * 0.5f;
  // A limb hangs from its joint (shoulder or hip), so that a swing turns it about that point.
  std::shared_ptr<const Mesh> rightLimb = BoxMesh({-hw, -2, -hw}, {hw, 0, hw}, RightLimbFaces(), kTemplateW, kTemplateH);
  std::shared_ptr<const Mesh> leftLimb = BoxMesh({-hw, -2, -hw}, {hw, 0, hw}, LeftLimbFaces(), kTemplateW, kTemplateH);
  BoxFaces headFaces = Uniform(kFaceBlank);
  headFaces.front = kFaceFront;
  std::shared_ptr<const Mesh> head = BoxMesh({-0.62f, 0, -0.6f}, {0.62f, 1.2f, 0.6f}, headFaces, kFaceSize, kFaceSize);

  auto headMaterial = std::make_shared<Material>("3D/Lit");
  headMaterial->SetColor("_Color", m.body ? m.body->GetColor("_Color") : kSkin);
  headMaterial->SetTexture("_MainTex", MakeFaceTexture(look.lashes));

  const float armX = 1.0f + hw;
  Part("Torso", rig, {0, 2, 0}, torso, m.body);
  GameObject* headGo = Part("Head", rig, {0, 4, 0}, head, headMaterial);
  Part("Right Arm", rig, {-armX, 4, 0}, rightLimb, m.hands);
  Part("Left Arm", rig, {armX, 4, 0}, leftLimb, m.hands);
  Part("Right Leg", rig, {-0.5f, 2, 0}, rightLimb, m.legs);
  Part("Left Leg", rig, {0.5f, 2, 0}, leftLimb, m.legs);
  if (look.hasHair) {
    auto hair = SolidMaterial(look.hair);
    static std::shared_ptr<const Mesh> cap =
        BoxMesh({-0.68f, 0.95f, -0.66f}, {0.68f, 1.38f, 0.66f}, Uniform({0, 0, 1, 1}), 1, 1);
    static std::shared_ptr<const Mesh> back =
        BoxMesh({-0.68f, 0.25f, -0.68f}, {0.68f, 1.0f, -0.3f}, Uniform({0, 0, 1, 1}), 1, 1);
    Part("Hair", headGo, {0, 0, 0}, cap, hair);
    Part("Hair Back", headGo, {0, 0, 0}, back, hair);
  }
  if (index != 0) AddStates(*rig->AddComponent<PoseAnimator>());
  return model;
}

std::vector<GameObject*> AvatarModels::BuildModels(const AvatarMaterials& m, GameObject* parent) {
  std::vector<GameObject*> models;
  for (int i = 0; i < kModelCount; ++i) {
    models.push_back(BuildModel(i, m, parent));
    if (i != 0) models.back()->SetActive(false);
  }
  return models;
}

}  // namespace tailor
