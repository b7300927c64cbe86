/*
 * Gives each object a shared handle whose target its destructor clears, so that every Ref holding
 * the handle then reads none. While a fixup list is set, each Ref made by copying adds its own
 * address to it.
 */
#include "engine/core/Object.h"

#include "engine/core/ObjectCopy.h"
#include "engine/core/Scene.h"

namespace tailor {

namespace {
uint64_t g_nextInstanceId = 1;
thread_local detail::RefBaseFixups* g_fixups = nullptr;
}  // namespace

namespace detail {
RefBaseFixups* CurrentFixups() { return g_fixups; }
void SetCurrentFixups(RefBaseFixups* f) { g_fixups = f; }
}  // namespace detail

RefBase::RefBase(const RefBase& o) : handle_(o.handle_) {
  if (auto* f = detail::CurrentFixups()) f->refs.push_back(this);
}

RefBase& RefBase::operator=(const RefBase& o) {
  handle_ = o.handle_;
  return *this;
}

Object::Object() : handle_(std::make_shared<detail::Handle>()), instanceId_(g_nextInstanceId++) {
  handle_->target = this;
}

// The copy takes a fresh handle: sharing o's would make Refs to o lead here.
Object::Object(const Object& o)
    : name(o.name), handle_(std::make_shared<detail::Handle>()), instanceId_(g_nextInstanceId++) {
  handle_->target = this;
}

Object::~Object() { handle_->target = nullptr; }

void Object::Destroy(Object* obj) {
  if (obj) Scene::QueueDestroy(obj);
}

}  // namespace tailor
