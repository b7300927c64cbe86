/*
 * Carries components through their life in a scene and swaps whole scenes. Register gives each
 * component an index that fixes its place in the registry and in both step lists.
 * ActivateComponent then wakes and enables it and queues its start; RunStarts runs that, and
 * RunStep updates only what has started. Destruction is queued as handles and carried out by
 * FlushDestroyed, where a target already gone reads as null. Entries are nulled first and
 * compacted later, so a walk in progress keeps its positions.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/EngineAssert.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace tailor {

namespace {
Scene* g_active = nullptr;
Scene* g_building = nullptr;
std::unique_ptr<Scene> g_activeOwner;
std::string g_pendingLoad;

std::map<std::string, SceneManager::Builder>& Builders() {
  static std::map<std::string, SceneManager::Builder> b;
  return b;
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Members are destroyed in reverse order, so the registry would go before the objects in roots_.
  // Clearing the roots here keeps it alive meanwhile, and the flag makes Unregister return before
  // it touches the lists.
  unloading_ = true;
  roots_.clear();
}

Scene* Scene::Current() { return g_building ? g_building : g_active; }

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (auto& r : roots_)
    if (r->name == head) {
      if (slash == std::string_view::npos) return r.get();
      // A matching root that lacks the rest of the path does not end the search: with two roots
      // named "A", "A/x" is found even when only the second has an x.
      if (GameObject* g = r->Find(path.substr(slash + 1))) return g;
    }
  return nullptr;
}

bool Scene::IsActive(const Component* c) {
  return c->gameObject() && c->gameObject()->activeInHierarchy();
}

void Scene::Register(Component* c) {
  TreeChanged();
  c->life.registryIndex = registry_.size();
  registry_.push_back(c);
  // A new index is higher than those already listed, so appending keeps both lists sorted, as the
  // binary searches in Remove and Unpark need.
  for (StepList* s : {&updaters_, &lateUpdaters_}) s->list.push_back({c->life.registryIndex, c});
  if (c->HasRole(ComponentRole::Layout)) ++layoutComponents_;
}

void Scene::Unregister(Component* c) {
  TreeChanged();
  if (unloading_) return;
  const size_t i = c->life.registryIndex;
  if (i < registry_.size() && registry_[i] == c) {
    // Nulled, not erased: erasing would shift the indices held by other components and by the step
    // lists.
    registry_[i] = nullptr;
    ++registryHoles_;
    if (c->HasRole(ComponentRole::Layout)) --layoutComponents_;
  }
  for (StepList* s : {&updaters_, &lateUpdaters_}) Remove(*s, c);
}

void Scene::AddRoot(std::unique_ptr<GameObject> go, int index) {
  TreeChanged();
  go->scene_ = this;
  go->parent_ = nullptr;
  const size_t at = index < 0 || static_cast<size_t>(index) > roots_.size() ? roots_.size() : static_cast<size_t>(index);
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(at), std::move(go));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [go](auto& p) { return p.get() == go; });
  if (it == roots_.end()) return nullptr;
  TreeChanged();
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

int Scene::RootIndex(const GameObject* go) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == go) return static_cast<int>(i);
  return -1;
}

// The index counts positions after the object is taken out: with roots A, B, C, moving A to 1
// gives B, A, C.
void Scene::MoveRoot(GameObject* go, int index) {
  auto self = TakeRoot(go);
  if (self) AddRoot(std::move(self), index);
}

void Scene::ActivateComponent(Component* c) {
  TreeChanged();
  GameObject* go = c->gameObject();
  if (!go || !go->activeInHierarchy() || c->life.destroyQueued) return;
  if (go->scene() && go->scene()->building()) return;
  if (!c->life.awoken) {
    // Set before the call, so an Awake that leads back here does not run twice.
    c->life.awoken = true;
    c->Awake();
  }
  // The object is checked again because Awake may have switched it off.
  if (c->enabled() && !c->life.enabledNow && go->activeInHierarchy()) {
    c->life.enabledNow = true;
    if (Scene* s = go->scene()) {
      Unpark(s->updaters_, c);
      Unpark(s->lateUpdaters_, c);
    }
    c->OnEnable();
    if (!c->life.started && go->scene()) go->scene()->QueueStart(c);
  }
}

// Leaves the step lists alone: RunStep parks the component when it next reaches it. OnDisable runs
// only to match an earlier enable, while routines are stopped either way.
void Scene::DeactivateComponent(Component* c) {
  TreeChanged();
  if (c->life.enabledNow) {
    c->life.enabledNow = false;
    c->OnDisable();
  }
  RoutineScheduler::StopAll(c);
}

void Scene::Activate() {
  // Must come first: ActivateComponent returns at once while the scene is building, so nothing
  // would be enabled.
  building_ = false;
  if (g_building == this) g_building = nullptr;
  // Every creation step first, then every enable step, in tree order.
  std::vector<Component*> active;
  std::vector<GameObject*> stack;
  // Pushed last to first, so that the first root is popped first and each object comes before its
  // children.
  for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy()) continue;
    for (auto& c : g->components()) active.push_back(c.get());
    for (int i = g->childCount(); i-- > 0;) stack.push_back(g->GetChild(i));
  }
  std::vector<Ref<Component>> refs(active.begin(), active.end());
  for (auto& r : refs)
    if (Component* c = r.Get(); c && !c->life.awoken && c->gameObject()->activeInHierarchy()) {
      c->life.awoken = true;
      c->Awake();
    }
  for (auto& r : refs)
    if (Component* c = r.Get()) ActivateComponent(c);
  RunLayout();  // what reads the scene before its first frame sees it laid out
}

void Scene::RunStarts() {
  // Starts queued while starting run on the next frame, before their first update.
  auto pending = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& h : pending) {
    auto* c = static_cast<Component*>(h->target);
    // A component switched off and on before its start is queued twice; the started flag drops the
    // second entry.
    if (!c || c->life.started || c->life.destroyQueued) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again at its next activation
    c->life.started = true;
    c->Start();
  }
}

void Scene::Remove(StepList& s, Component* c) {
  const size_t reg = c->life.registryIndex;
  auto it = std::lower_bound(s.list.begin(), s.list.end(), reg,
                             [](const StepList::Entry& e, size_t r) { return e.reg < r; });
  // A parked component has an empty entry or none, so finding no match is normal and must not
  // count as a hole.
  if (it != s.list.end() && it->reg == reg && it->c == c) {
    it->c = nullptr;
    ++s.holes;
  }
}

void Scene::Unpark(StepList& s, Component* c) {
  if (!(c->life.*s.parked)) return;
  c->life.*s.parked = false;
  const size_t reg = c->life.registryIndex;
  auto it = std::lower_bound(s.list.begin(), s.list.end(), reg,
                             [](const StepList::Entry& e, size_t r) { return e.reg < r; });
  if (it != s.list.end() && it->reg == reg) {
    it->c = c;  // its own entry, emptied when it left
    --s.holes;
    return;
  }
  // Compact has removed the emptied entry, so a new one goes in at its sorted position.
  const size_t at = static_cast<size_t>(it - s.list.begin());
  s.list.insert(it, {reg, c});
  // With indices 2, 5, 9 and 5 running (cursor 1), inserting 3 moves 5 to position 2 and the
  // cursor follows it; otherwise 5 would run twice. Inserting 7 lands after the cursor and can
  // still run in this walk.
  if (s.running && at <= s.cursor) ++s.cursor;  // before the one running: from the next frame, as it was
}

void Scene::Compact(StepList& s) {
  std::erase_if(s.list, [](const StepList::Entry& e) { return e.c == nullptr; });
  for (StepList::Entry& e : s.list) e.reg = e.c->life.registryIndex;
  s.holes = 0;
}

void Scene::RunStep(StepList& s) {
  auto drop = [&s](size_t i) {
    s.list[i].c = nullptr;
    ++s.holes;
  };
  // Those registered during the walk run from the next frame.
  const size_t registered = registry_.size();
  s.running = true;
  for (s.cursor = 0; s.cursor < s.list.size(); ++s.cursor) {
    const size_t i = s.cursor;
    if (s.list[i].reg >= registered) break;
    Component* c = s.list[i].c;
    if (!c) continue;
    if (!c->life.enabledNow) {
      drop(i);
      // Tells Unpark that it may restore this entry when the component is enabled again.
      c->life.*s.parked = true;
      continue;
    }
    if (!c->life.started || c->life.destroyQueued || !c->isActiveAndEnabled()) continue;
    (c->*s.step)();
    // The step may have destroyed it (its entry is then empty) or switched others on (the
    // cursor follows its entry).
    const size_t j = s.cursor;
    if (s.list[j].c != c) continue;
    // Dropped without the parked flag, so switching the component off and on does not bring it
    // back to this list.
    if (c->life.*s.skip) drop(j);
  }
  s.running = false;
  // Waits until over 64 entries and over a quarter of the list are empty: 65 holes compact a list
  // of 200 (260 > 200) but not one of 300.
  if (s.holes > 64 && s.holes * 4 > s.list.size()) Compact(s);
}

void Scene::RunUpdates() { RunStep(updaters_); }

void Scene::RunLateUpdates() { RunStep(lateUpdaters_); }

void Scene::CollectLayout(GameObject* go) {
  if (!go->activeInHierarchy()) return;
  if (go->HasRole(ComponentRole::Layout))
    for (auto& c : go->components())
      if (c->HasRole(ComponentRole::Layout) && c->enabled() && c->life.enabledNow && !c->life.destroyQueued)
        layoutWalk_.push_back(c.get());
  for (int i = 0; i < go->childCount(); ++i) CollectLayout(go->GetChild(i));
}

void Scene::RunLayout() {
  if (layoutComponents_ == 0 || building_) return;
  for (int round = 0; round < kMaxLayoutRounds; ++round) {
    const uint64_t before = Transform::Generation();
    // Collected first: a layout step changes sizes and places, never the tree. A tree that did
    // not change since the last collection keeps its walk (the layout steps still run).
    if (layoutWalkVersion_ != treeVersion_) {
      // The walk holds raw pointers. Register and Unregister both raise the tree version, so it is
      // collected again before the next round uses it.
      layoutWalk_.clear();
      for (auto& r : roots_) CollectLayout(r.get());
      layoutWalkVersion_ = treeVersion_;
    }
    for (Component* c : layoutWalk_) c->ApplyLayout();
    if (Transform::Generation() == before) return;
  }
  // Two layout components that undo each other: said once, so the fault can be found.
  if (!layoutUnsettledLogged_) {
    layoutUnsettledLogged_ = true;
    Log::Error("Scene '" + name_ + "': the layout still moves after " + std::to_string(kMaxLayoutRounds) + " passes");
  }
}

void Scene::QueueDestroy(Object* obj) {
  if (!obj) return;
  TreeChanged();
  Scene* s = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    s = go->scene();
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    if (!EngineAssert(!c->IsTransform(), "the transform of '" + obj->name + "' cannot be destroyed on its own"))
      return;
    s = c->gameObject() ? c->gameObject()->scene() : nullptr;
    // From here the component gets no start or update. A queued game object sets no such flag, so
    // its components keep running until DestroyTree marks them.
    c->life.destroyQueued = true;
  }
  if (!EngineAssert(s != nullptr, "Destroy: object '" + obj->name + "' is not in a scene")) return;
  s->destroyQueue_.push_back(obj->Handle());
}

// Runs only the callbacks, children before their parent; the caller frees the objects afterwards.
void Scene::DestroyTree(GameObject* go) {
  for (int i = go->childCount(); i-- > 0;) DestroyTree(go->GetChild(i));
  for (auto& c : go->components()) {
    DeactivateComponent(c.get());
    c->life.destroyQueued = true;
    if (c->life.awoken) c->OnDestroy();
  }
}

void Scene::DestroyNow(Object* obj) {
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyTree(go);
    auto self = go->DetachFromParent();
    self.reset();
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    DeactivateComponent(c);
    if (c->life.awoken) c->OnDestroy();
    if (c->gameObject()) c->gameObject()->RemoveComponentNow(c);
  }
  Transform::Touch();
}

void Scene::FlushDestroyed() {
  // Destroy steps may queue more; keep going until the queue is empty.
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    // Taken out before the walk, since destroy steps push to the same queue. An object queued
    // twice is destroyed once, as its handle is empty the second time. What remains after 16
    // rounds waits for the next flush.
    auto q = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : q)
      if (h->target) DestroyNow(h->target);
  }
  if (registryHoles_ > 64 && registryHoles_ * 4 > registry_.size()) {
    registry_.erase(std::remove(registry_.begin(), registry_.end(), nullptr), registry_.end());
    for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->life.registryIndex = i;
    registryHoles_ = 0;
    // The step lists are keyed by registry index, so they must be renumbered with it, or Unpark
    // and Remove would search in the wrong place.
    for (StepList* s : {&updaters_, &lateUpdaters_}) Compact(*s);
  }
}

void Scene::SendApplicationQuit() {
  for (size_t i = 0; i < registry_.size(); ++i)
    if (Component* c = registry_[i]; c && c->life.awoken) c->OnApplicationQuit();
}

void Scene::Unload() {
  for (size_t i = roots_.size(); i-- > 0;) DestroyTree(roots_[i].get());
  // Set after the callbacks have run with the registry intact; from here Unregister returns early
  // and the lists are emptied at once below.
  unloading_ = true;
  RoutineScheduler::Clear();
  roots_.clear();
  registry_.clear();
  for (StepList* s : {&updaters_, &lateUpdaters_}) {
    s->list.clear();
    s->holes = 0;
  }
  layoutComponents_ = 0;
  pendingStarts_.clear();
  destroyQueue_.clear();
}

// --- SceneManager -------------------------------------------------------------------------------

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool SceneManager::Has(const std::string& name) { return Builders().count(name) > 0; }

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("Scene '" + name + "' is not registered");
    return false;
  }
  // A later request replaces one still waiting.
  g_pendingLoad = name;
  if (!g_active) ApplyPendingLoad();
  return true;
}

bool SceneManager::ApplyPendingLoad() {
  if (g_pendingLoad.empty()) return false;
  // Taken and cleared first, so a LoadScene made by a callback during the swap stays pending for
  // the next call instead of being wiped.
  const std::string name = std::move(g_pendingLoad);
  g_pendingLoad.clear();
  if (g_activeOwner) {
    g_activeOwner->Unload();
    // Reset only after Unload, so its callbacks still find the old scene through Current.
    g_active = nullptr;
    g_activeOwner.reset();
  }
  auto scene = std::make_unique<Scene>(name);
  scene->BeginBuild();
  g_building = scene.get();
  Builders()[name](*scene);
  g_active = scene.get();
  g_activeOwner = std::move(scene);
  // Needs g_active set already: Activate clears g_building, and Awake steps may then ask for the
  // current scene.
  g_active->Activate();
  Transform::Touch();
  return true;
}

Scene* SceneManager::GetActiveScene() { return g_active; }
std::string SceneManager::ActiveSceneName() { return g_active ? g_active->name() : std::string(); }

void SceneManager::UnloadAll() {
  g_pendingLoad.clear();
  if (g_activeOwner) g_activeOwner->Unload();
  g_active = nullptr;
  g_activeOwner.reset();
  RoutineScheduler::Clear();
}

void SceneManager::ClearRegistry() { Builders().clear(); }

}  // namespace tailor
