// Ref<T>: a reference to an object or component that reads as null once its target is destroyed.
#pragma once

#include <memory>
#include <type_traits>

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

namespace detail {
// Logs that a null reference was used (once per call site would need the site; once per type is kept quiet).
void report_null_ref(const char* type_name);

// A detached, default-constructed stand-in returned by operator-> of a null Ref, so a stale
// reference degrades to a logged error and a no-op instead of a crash.
template <class T>
T* null_sink() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    static T* sink = new T();  // never freed: it must outlive every static that might touch it
    return sink;
  } else {
    return nullptr;
  }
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

  // A null Ref logs an error and hands back a detached stand-in rather than crashing.
  T* operator->() const {
    if (T* p = get()) return p;
    detail::report_null_ref(typeid(T).name());
    return detail::null_sink<T>();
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
