// Ref<T>: a reference to an object or component that reads as null once its target is destroyed.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>

namespace pb {

// Anything a Ref can point at. The token dies with the target, which is all a Ref checks.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;

  [[nodiscard]] const std::shared_ptr<char>& lifetime_token() const { return token_; }

 protected:
  // Called when the target is destroyed; from then on every Ref to it reads as null.
  void end_lifetime() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

// The type a null Ref<T> hands out instead of its target: T itself when T can be made with no
// arguments. A type that cannot (abstract, or a constructor that needs arguments or is not public)
// names a concrete type derived from it by specialising this next to its definition.
template <class T>
struct NullStandIn {
  using type = T;
};

namespace detail {
// Logs that a null reference to the type was used: once per type while an engine runs, so a stale
// reference touched every frame does not flood the log.
void report_null_ref(const std::type_info& type);
// Everything a fresh stand-in needs beyond its constructor (a component gets a fresh object).
void settle_stand_in(Lifetime& stand_in);

// A default-made stand-in, made anew on every use so that nothing written through one null
// reference is read through the next. It lives in storage that is never freed: a stand-in handed
// out a moment ago stays a valid object, and statics torn down at exit may still touch it.
template <class S>
S* fresh_stand_in() {
  alignas(S) static unsigned char storage[sizeof(S)];
  static bool live = false;
  if (live) std::launder(reinterpret_cast<S*>(storage))->~S();
  live = false;
  S* s = ::new (static_cast<void*>(storage)) S();
  live = true;
  settle_stand_in(*s);
  return s;
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}           // NOLINT(google-explicit-constructor): null converts implicitly, like a pointer
  Ref(T* target) : ptr_(target) {  // NOLINT(google-explicit-constructor)
    if (target) token_ = target->lifetime_token();
  }
  Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

  // The target, or nullptr once it has been destroyed.
  [[nodiscard]] T* get() const { return token_.expired() ? nullptr : ptr_; }
  explicit operator bool() const { return get() != nullptr; }

  // A null Ref logs an error and hands back a fresh, detached stand-in rather than crashing.
  T* operator->() const {
    if (T* p = get()) return p;
    using S = typename NullStandIn<std::remove_const_t<T>>::type;
    static_assert(std::is_base_of_v<T, S> && !std::is_abstract_v<S> && std::is_default_constructible_v<S>,
                  "a null Ref<T> needs a stand-in: T cannot be made with no arguments, so specialise "
                  "pb::NullStandIn<T> with a concrete type derived from T that can");
    detail::report_null_ref(typeid(T));
    return detail::fresh_stand_in<S>();
  }
  T& operator*() const { return *operator->(); }

  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace pb
