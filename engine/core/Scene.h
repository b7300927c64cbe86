#pragma once
// A scene: the root objects, the registry of live components that the frame loop walks, the
// pending start steps and the end-of-frame destroy queue.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace tailor {

class Component;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  GameObject* GetRoot(int i) const { return roots_[static_cast<size_t>(i)].get(); }
  // "Root/child/grandchild"; none when any step is missing.
  GameObject* Find(std::string_view path) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : registry_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c))
          if (includeInactive || IsActive(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : registry_)
      if (c)
        if (auto* t = dynamic_cast<T*>(c))
          if (includeInactive || IsActive(c)) out.push_back(t);
    return out;
  }

  // While true, objects are being built: no lifecycle steps run until Activate().
  bool building() const { return building_; }
  void BeginBuild() { building_ = true; }
  // Ends building: creation steps of every active component, then their enable steps.
  void Activate();

  // Frame phases.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();
  // One top-down pass over the enabled layout components of the active tree (parents before
  // children), repeated while a pass moves anything: sizes that children report upwards (a list
  // as high as its grids) settle within the frame. Gives up after a few rounds on a layout that
  // never settles.
  void RunLayout();
  static constexpr int kMaxLayoutRounds = 8;
  // Starts or destructions waiting for the next frame.
  bool HasPendingWork() const { return !pendingStarts_.empty() || !destroyQueue_.empty(); }
  void Unload();  // disable and destroy everything
  void SendApplicationQuit();

  static Scene* Current();  // the scene being built, else the active one
  static void QueueDestroy(Object* obj);

  // Engine use (GameObject / Component).
  void Register(Component* c);
  void Unregister(Component* c);
  void AddRoot(std::unique_ptr<GameObject> go, int index = -1);
  std::unique_ptr<GameObject> TakeRoot(GameObject* go);
  int RootIndex(const GameObject* go) const;
  void MoveRoot(GameObject* go, int index);
  void QueueStart(Component* c) { pendingStarts_.push_back(c->Handle()); }
  static void ActivateComponent(Component* c);
  // Counts changes of what the layout walk collects: objects and components made or gone, moved,
  // switched on or off. The walk is collected again only after one.
  static void TreeChanged() { ++treeVersion_; }
  static void DeactivateComponent(Component* c);

 private:
  static bool IsActive(const Component* c);
  // Runs `step` on the started, enabled components of `list`, dropping those whose flag
  // `skip` it sets.
  // The components that may run a step, in registry order (by registry index, an entry's
  // component null once it left). One switched off leaves it while off (parked) and comes back
  // in its place when switched on, during the step's own walk too.
  struct StepList {
    struct Entry {
      size_t reg;
      Component* c;
    };
    std::vector<Entry> list;
    size_t holes = 0;
    bool running = false;
    size_t cursor = 0;  // the entry being run while running
    void (Component::*step)();
    bool Component::LifeState::*skip;     // set by the base step
    bool Component::LifeState::*parked;
  };
  void RunStep(StepList& s);
  static void Unpark(StepList& s, Component* c);
  static void Remove(StepList& s, Component* c);
  // Drops the empty entries and takes the registry's indices again (after it was compacted).
  static void Compact(StepList& s);
  void CollectLayout(GameObject* go);
  void DestroyNow(Object* obj);
  void DestroyTree(GameObject* go);

  std::string name_;
  bool building_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> registry_;
  size_t registryHoles_ = 0;
  // The components that may update, in registration order; one whose step is the base one
  // leaves at its first call (see Component::Update).
  StepList updaters_{{}, 0, false, 0, &Component::Update, &Component::LifeState::noUpdate,
                     &Component::LifeState::updateParked};
  StepList lateUpdaters_{{}, 0, false, 0, &Component::LateUpdate, &Component::LifeState::noLateUpdate,
                         &Component::LifeState::lateParked};
  size_t layoutComponents_ = 0;
  std::vector<Component*> layoutWalk_;  // reused by RunLayout
  uint64_t layoutWalkVersion_ = 0;      // the tree version it was collected at (0: never)
  static inline uint64_t treeVersion_ = 1;
  bool layoutUnsettledLogged_ = false;
  std::vector<std::shared_ptr<detail::Handle>> pendingStarts_;
  std::vector<std::shared_ptr<detail::Handle>> destroyQueue_;
  bool unloading_ = false;
  friend class SceneManager;
};

// Scenes are made by builder functions registered under their names.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  // Replaces the active scene at the end of the current frame (at once when none is active).
  static bool LoadScene(const std::string& name);
  static Scene* GetActiveScene();
  static std::string ActiveSceneName();
  // Applies a pending load; the frame loop calls it at the end of a frame. True when it loaded.
  static bool ApplyPendingLoad();
  static void UnloadAll();
  static void ClearRegistry();
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Scene* s = Scene::Current();
  return s ? s->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace tailor
