#pragma once
// Base of everything the scene owns, and Ref<T>, the weak handle used for every reference
// between scene objects: it reads as none once its target is destroyed.
#include <memory>
#include <string>
#include <vector>

namespace tailor {

class Object;

namespace detail {
struct Handle {
  Object* target = nullptr;
};

// While an object tree is being copied, every Ref copied into the new tree is recorded here so
// that references into the original subtree can be pointed at the copies afterwards.
struct RefBaseFixups;
RefBaseFixups* CurrentFixups();
}  // namespace detail

class RefBase {
 public:
  RefBase() = default;
  RefBase(const RefBase& o);
  RefBase& operator=(const RefBase& o);
  RefBase(RefBase&&) noexcept = default;
  RefBase& operator=(RefBase&&) noexcept = default;
  ~RefBase() = default;

  Object* GetObject() const { return handle_ ? handle_->target : nullptr; }
  void RetargetHandle(std::shared_ptr<detail::Handle> h) { handle_ = std::move(h); }
  const std::shared_ptr<detail::Handle>& GetHandle() const { return handle_; }

 protected:
  explicit RefBase(std::shared_ptr<detail::Handle> h) : handle_(std::move(h)) {}
  std::shared_ptr<detail::Handle> handle_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p);  // defined after Object
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(o) {}

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
};

class Object {
 public:
  Object();
  Object(const Object& o);  // a copy is a new object with its own identity
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::string name;
  const std::shared_ptr<detail::Handle>& Handle() const { return handle_; }
  uint64_t InstanceId() const { return instanceId_; }

  static void Destroy(Object* obj);  // deferred to the end of the frame

 private:
  std::shared_ptr<detail::Handle> handle_;
  uint64_t instanceId_;
};

template <class T>
Ref<T>::Ref(T* p) : RefBase(p ? static_cast<const Object*>(p)->Handle() : nullptr) {}

}  // namespace tailor
