/*
 * Maintains the tree of objects, where a parent owns its children, the scene owns the roots, and
 * each object owns its components. A change links the object in place, brings its cached active
 * state up to date, and then switches components on or off through the Scene. While a scene is
 * building, those activation callbacks are held back. Instantiate clones a subtree, redirects
 * references inside it to the copies, and only then attaches and activates it. Callbacks may
 * change the tree, so the loops that switch components work on snapshots.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/EngineAssert.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace tailor {

// The scene comes from the parent, or else is the current one. The object is linked in before its
// transform is added, so the transform joins an object that already has its scene and, under a
// parent, its active state. Gives null when there is no scene and misuse is not fatal.
GameObject* GameObject::Create(std::string name, GameObject* parent, bool withRect) {
  Scene* scene = parent ? parent->scene_ : Scene::Current();
  if (!EngineAssert(scene != nullptr, "GameObject '" + name + "' created with no scene")) return nullptr;
  std::unique_ptr<GameObject> go(new GameObject());
  go->name = std::move(name);
  go->scene_ = scene;
  GameObject* raw = go.get();
  if (parent) {
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(go));
  } else {
    scene->AddRoot(std::move(go));
  }
  if (withRect)
    raw->AddComponent<RectTransform>();
  else
    raw->AddComponent<Transform>();
  Transform::Touch();
  return raw;
}

GameObject::~GameObject() {
  // Children first, then own components, so that nothing sees a half-torn parent.
  children_.clear();
  for (auto& c : components_)
    if (scene_) scene_->Unregister(c.get());
  components_.clear();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  if (raw->IsTransform()) {
    if (!EngineAssert(!transform_, "GameObject '" + name + "' already has a transform")) return nullptr;
    transform_ = static_cast<Transform*>(raw);
    rectTransform_ = transform_->IsRect() ? static_cast<RectTransform*>(transform_) : nullptr;
    // The transform goes to the front, even when other components came first.
    components_.insert(components_.begin(), std::move(c));
  } else {
    components_.push_back(std::move(c));
  }
  raw->gameObject_ = this;
  roles_ |= raw->roles();
  if (scene_) {
    scene_->Register(raw);
    // Runs last, when the owner, roles and registration are set, because the component's callbacks
    // may use them.
    if (!scene_->building() && activeInHierarchy_) Scene::ActivateComponent(raw);
  }
  return raw;
}

void GameObject::RemoveComponentNow(Component* c) {
  if (scene_) scene_->Unregister(c);
  auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
  // Rebuilt from what is left, since another component may hold the same role bit as the one
  // removed.
  roles_ = 0;
  for (auto& k : components_) roles_ |= k->roles();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  Scene::TreeChanged();
  activeSelf_ = active;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  const bool now = parentActive && active;
  // Under an inactive parent both states are false, so only activeSelf_ changes and no callback
  // runs.
  if (now != activeInHierarchy_) PropagateActive(now);
  Transform::Touch();
}

// Switches this object's components first, then its children. Children with activeSelf_ false are
// passed over, as they stay inactive either way.
void GameObject::PropagateActive(bool inHierarchy) {
  Scene::TreeChanged();
  activeInHierarchy_ = inHierarchy;
  const bool callbacks = scene_ && !scene_->building();
  if (callbacks) {
    // Snapshot: callbacks may add components or children.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (activeInHierarchy_ != inHierarchy) break;  // a callback flipped us again
      if (inHierarchy)
        Scene::ActivateComponent(c);
      else
        Scene::DeactivateComponent(c);
    }
  }
  std::vector<GameObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  // Each child is checked at its turn, since a callback may have moved or switched it. If this
  // object has been switched off meanwhile, the child is given false rather than true.
  for (GameObject* ch : kids)
    if (ch->activeSelf_ && ch->parent_ == this && ch->activeInHierarchy_ != inHierarchy)
      ch->PropagateActive(inHierarchy && activeInHierarchy_);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int GameObject::GetSiblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
  }
  return scene_ ? scene_->RootIndex(this) : -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) {
    if (scene_) scene_->MoveRoot(this, index);
    return;
  }
  auto& v = parent_->children_;
  const int cur = GetSiblingIndex();
  if (cur < 0) return;
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  if (index == cur) return;
  Scene::TreeChanged();
  // The index is the place after removal: moving A to 2 in [A, B, C] leaves [B, C], then inserts
  // at 2 for [B, C, A].
  auto self = std::move(v[static_cast<size_t>(cur)]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(self));
  Transform::Touch();
}

// For a child, SetSiblingIndex clamps this huge index to the last place.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// An object counts as a child of itself, so SetParent refuses both of its forbidden cases with one
// test.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (g == ancestor) return true;
  return false;
}

// Hands over ownership: the caller must keep the result, or the object and its subtree are
// destroyed.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
  Scene::TreeChanged();
  if (parent_) {
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
    if (it == v.end()) return nullptr;
    auto self = std::move(*it);
    v.erase(it);
    parent_ = nullptr;
    return self;
  }
  return scene_ ? scene_->TakeRoot(this) : nullptr;
}

void GameObject::SetParent(GameObject* newParent, int index) {
  // With the same parent, a negative index asks for no change; an index of 0 or more moves the
  // object there.
  if (newParent == parent_ && index < 0) return;
  Scene::TreeChanged();
  if (!EngineAssert(!newParent || !newParent->IsChildOf(this),
                    "GameObject '" + name + "' cannot become a child of itself or its descendant"))
    return;
  auto self = DetachFromParent();
  if (!self) return;
  const bool wasActive = activeInHierarchy_;
  if (newParent) {
    parent_ = newParent;
    auto& v = newParent->children_;
    // Counted after the detach; a negative or too large index appends.
    const size_t at = index < 0 || static_cast<size_t>(index) > v.size() ? v.size() : static_cast<size_t>(index);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
  } else if (scene_) {
    scene_->AddRoot(std::move(self), index);
  }
  const bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
  // Callbacks run only if the move changed the effective state, so moving between two active
  // parents leaves components enabled.
  if (now != wasActive) PropagateActive(now);
  Transform::Touch();
}

// Goes one level down per name, taking the first match: "Panel/Title" finds Title directly under
// Panel, not deeper. An empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == part) {
        next = ch.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  std::string p = name;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name + "/" + p;
  return p;
}

// --- Instantiate --------------------------------------------------------------------------------

std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& src,
                                                  std::vector<std::pair<Object*, Object*>>& map) {
  // The copy has no scene, and its root no parent, until Instantiate links it.
  std::unique_ptr<GameObject> go(new GameObject());
  go->name = src.name;
  go->activeSelf_ = src.activeSelf_;
  // Originals are paired with their copies, objects and components alike, so that Instantiate can
  // redirect references to either.
  map.emplace_back(const_cast<GameObject*>(&src), go.get());
  for (auto& c : src.components_) {
    std::unique_ptr<Component> copy = c->Clone();
    copy->life = {};
    copy->gameObject_ = go.get();
    map.emplace_back(c.get(), copy.get());
    if (copy->IsTransform()) {
      go->transform_ = static_cast<Transform*>(copy.get());
      go->rectTransform_ = go->transform_->IsRect() ? static_cast<RectTransform*>(go->transform_) : nullptr;
    }
    go->roles_ |= copy->roles();
    go->components_.push_back(std::move(copy));
  }
  for (auto& ch : src.children_) {
    auto kid = CloneTree(*ch, map);
    kid->parent_ = go.get();
    go->children_.push_back(std::move(kid));
  }
  return go;
}

namespace {
void SetSceneAndRegister(GameObject* go, Scene* scene, bool parentActive) {
  // Registers every component of the fresh copy with its scene.
  for (auto& c : go->components()) scene->Register(c.get());
  const bool active = parentActive && go->activeSelf();
  for (int i = 0; i < go->childCount(); ++i) SetSceneAndRegister(go->GetChild(i), scene, active);
}

// Parents are activated before children; an inactive object ends the descent, since nothing below
// it can be active.
void ActivateTree(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  std::vector<Component*> comps;
  for (auto& c : go->components()) comps.push_back(c.get());
  for (Component* c : comps) Scene::ActivateComponent(c);
  for (int i = 0; i < go->childCount(); ++i) ActivateTree(go->GetChild(i));
}
}  // namespace

GameObject* Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  Scene* scene = parent ? parent->scene_ : (original->scene_ ? original->scene_ : Scene::Current());
  if (!scene) return nullptr;

  detail::RefBaseFixups fixups;
  std::vector<std::pair<Object*, Object*>> map;
  detail::SetCurrentFixups(&fixups);
  std::unique_ptr<GameObject> copy = GameObject::CloneTree(*original, map);
  detail::SetCurrentFixups(nullptr);

  // Point references into the original subtree at the copies.
  std::sort(map.begin(), map.end());
  for (RefBase* r : fixups.refs) {
    Object* target = r->GetObject();
    if (!target) continue;
    // Binary search by the original's address. A target outside the copied subtree has no pair, so
    // that reference keeps pointing at the shared object.
    auto it = std::lower_bound(map.begin(), map.end(), std::make_pair(target, static_cast<Object*>(nullptr)));
    if (it != map.end() && it->first == target) r->RetargetHandle(it->second->Handle());
  }

  GameObject* raw = copy.get();
  // Every object of the copy belongs to the scene and knows its active state.
  std::vector<GameObject*> stack{raw};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = scene;
    for (auto& ch : g->children_) stack.push_back(ch.get());
  }
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    scene->AddRoot(std::move(copy));
  }
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  // activeInHierarchy for the copy, top-down.
  std::vector<std::pair<GameObject*, bool>> walk{{raw, parentActive}};
  while (!walk.empty()) {
    auto [g, pa] = walk.back();
    walk.pop_back();
    g->activeInHierarchy_ = pa && g->activeSelf_;
    for (auto& ch : g->children_) walk.emplace_back(ch.get(), g->activeInHierarchy_);
  }
  // Registration waits until scene and active flags are set on the whole copy, and activation
  // comes last, so callbacks see a complete tree.
  SetSceneAndRegister(raw, scene, parentActive);
  Transform::Touch();
  if (!scene->building()) ActivateTree(raw);
  return raw;
}

}  // namespace tailor
