#include "Scenes/SocialLinks.h"

#include "Scenes/LayoutMetrics.h"
#include "Scenes/SceneKit.h"
#include "Scripts/Common/CaseObj.h"
#include "Scripts/Online/Social_Manager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace tailor {

namespace {
GameObject* FindByName(GameObject* root, const char* name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (GameObject* g = FindByName(root->GetChild(i), name)) return g;
  return nullptr;
}
}  // namespace

float SocialCellHeight(const LayoutMetrics& m) { return m.sceneName == "Scene_iPhone" ? 150 : 132; }

Social_Manager* BuildSocialLinks(GameObject* learnWindow, const LayoutMetrics& m, Localization* loc) {
  GameObject* box = FindByName(learnWindow, "Social Links");
  if (!box) return nullptr;
  // The Learn list's stack lays the cells out and grows with them; a bare box gets its own.
  if (!box->GetComponent<VerticalLayoutGroup>()) box->AddComponent<VerticalLayoutGroup>()->spacing = 20;

  // The heading is the list's first entry.
  GameObject* heading = MakeRect("Heading", box, Place::Top(m.bodyFont * 1.6f));
  MakeText("Text", heading, Place::Stretch(), "Follow us", "Мы в сети", m.bodyFont, loc, Look::Ink,
           TextAnchor::MiddleLeft, true);

  // The cell template: a card (the "plank" picture replaces it), the icon (child 0) and the
  // name (child 1). Until its picture arrives each part shows a quiet placeholder, so a cell
  // whose picture failed still reads as a cell and answers a tap.
  const float h = SocialCellHeight(m);
  Image* cell = MakeImage("SocialCase", box, Place::Top(h), UiArt::RoundedRect(Look::CardRadius), Look::Surface, true);
  cell->preserveAspect = false;
  cell->gameObject()->AddComponent<Button>();
  auto* co = cell->gameObject()->AddComponent<CaseObj>();
  co->CaseType = TypeCase::SOCIAL;
  cell->gameObject()->GetComponent<Button>()->onClick.AddListener(co, &CaseObj::OnTap);
  const float icon = h - 44;
  Image* iconImg = MakeImage("Icon", cell->gameObject(), Place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {26, 0}, {icon, icon}},
                             UiArt::Circle(128), {0.88f, 0.88f, 0.9f, 1});
  iconImg->raycastTarget = false;
  iconImg->preserveAspect = true;
  Image* name = MakeImage("Name", cell->gameObject(),
                          Place{{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {26 + icon + 28, 0}, {-(26 + icon + 28 + 40), h * 0.46f}},
                          nullptr, {1, 1, 1, 0});
  name->raycastTarget = false;
  name->preserveAspect = true;
  cell->gameObject()->SetActive(false);

  auto* sm = GameObject::Create("Social", nullptr, false)->AddComponent<Social_Manager>();
  sm->exampleCase = cell->gameObject();
  return sm;
}

}  // namespace tailor
