#pragma once
// A counted reference to a QmgCountedObject: one pointer, holding one
// reference for as long as it points at the object.
#include <utility>

#include "qmkgeom/QmgCountedObject.h"

template <class T>
class QmgCountedPtr {
 public:
  QmgCountedPtr() = default;
  QmgCountedPtr(T* object) : m_p(object) {  // NOLINT: implicit on purpose
    if (m_p) m_p->AddReference();
  }
  QmgCountedPtr(const QmgCountedPtr& other) : QmgCountedPtr(other.m_p) {}
  QmgCountedPtr(QmgCountedPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  // The holder of an object just made (new, seen by no other holder or
  // thread yet), which takes its first reference without a locked
  // increment (QmgCountedObject::TakeFirstReference).
  static QmgCountedPtr Adopt(T* made) {
    QmgCountedPtr held;
    if (made != nullptr) made->TakeFirstReference();
    held.m_p = made;
    return held;
  }
  ~QmgCountedPtr() { QmgCountedObject::Release(m_p); }
  QmgCountedPtr& operator=(QmgCountedPtr other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  void Reset() { QmgCountedPtr().Swap(*this); }
  // Hands the pointer out together with the reference this holder took:
  // the holder is left empty and the count does not change, so the caller
  // now owns that reference.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(m_p, nullptr); }
  void Swap(QmgCountedPtr& other) noexcept { std::swap(m_p, other.m_p); }

 private:
  T* m_p = nullptr;
};
