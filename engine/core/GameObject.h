#pragma once
// A scene object: name, active flag, ordered children (sibling index = position), components.
// The parent owns its children; the scene owns the roots.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace tailor {

class Component;
enum class ComponentRole : uint8_t;
class Transform;
class RectTransform;
class Scene;

class GameObject : public Object {
 public:
  // Creates an object under `parent` (or as a root of the current scene) with a RectTransform,
  // or a plain Transform when `withRect` is false.
  static GameObject* Create(std::string name, GameObject* parent = nullptr, bool withRect = true);
  ~GameObject() override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Moves this object under `newParent` (none: a root), at `index` or last.
  void SetParent(GameObject* newParent, int index = -1);
  bool IsChildOf(const GameObject* ancestor) const;

  // "a/b/c" below this object; none if a step is missing.
  GameObject* Find(std::string_view path) const;
  // The path from the scene root, "Canvas/MainWindow/Button".
  std::string Path() const;

  // The new component, or none when the object cannot take it (a second transform): the
  // pointer handed out is always the live component.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const { return rectTransform_; }
  // Whether any component here has role `r` (see ComponentRole).
  bool HasRole(ComponentRole r) const { return (roles_ & static_cast<uint8_t>(r)) != 0; }
  Scene* scene() const { return scene_; }

  void RemoveComponentNow(Component* c);  // engine use: end-of-frame destruction

 private:
  friend class Scene;
  friend GameObject* Instantiate(const GameObject*, GameObject*);
  GameObject() = default;
  Component* AttachComponent(std::unique_ptr<Component> c);
  void PropagateActive(bool inHierarchy);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  std::unique_ptr<GameObject> DetachFromParent();
  static std::unique_ptr<GameObject> CloneTree(const GameObject& src, std::vector<std::pair<Object*, Object*>>& map);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  RectTransform* rectTransform_ = nullptr;  // the transform when it is a rectangle
  uint8_t roles_ = 0;                       // the union of the components' roles
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Deep-copies `original` with its children and components as the last child of `parent`
// (a root when none). References into the copied subtree are pointed at the copies.
GameObject* Instantiate(const GameObject* original, GameObject* parent);

template <class T>
T* Instantiate(const T* originalComponent, GameObject* parent) {
  if (!originalComponent) return nullptr;
  const GameObject* src = originalComponent->gameObject();
  GameObject* copy = Instantiate(src, parent);
  if (!copy) return nullptr;
  // The component at the same position on the copy.
  const auto& a = src->components();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].get() == originalComponent) return static_cast<T*>(copy->components()[i].get());
  return nullptr;
}

}  // namespace tailor
