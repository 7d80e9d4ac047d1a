#pragma once
// QmExclusivePtr<T>: a member that owns one counted object alone. While
// held, the object's reference count is 0xFFFFFFFF, so that no counted
// pointer counts or releases it; the holder alone deletes it (count set
// back to 0 first, then the virtual destructor). One pointer, no more.
//
// Adopting an object that somebody else already counts (count not 0)
// would steal it from them: the holder then keeps a copy made by the
// given copy function instead, and the given object stays as it was.
#include <type_traits>
#include <utility>

#include "qmkgeom/QmgCountedObject.h"

template <class T>
class QmExclusivePtr {
 public:
  QmExclusivePtr() = default;
  QmExclusivePtr(const QmExclusivePtr&) = delete;
  QmExclusivePtr& operator=(const QmExclusivePtr&) = delete;
  ~QmExclusivePtr() { Reset(); }

  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

  // Deletes the held object (count 0, virtual destructor); null afterwards.
  void Reset() {
    T* held = std::exchange(m_p, nullptr);
    if (held != nullptr) {
      held->m_uiCount = 0;
      delete held;
    }
  }

  // Hands the held object over uncounted (count 0); null afterwards.
  T* Release() {
    T* held = std::exchange(m_p, nullptr);
    if (held != nullptr) held->m_uiCount = 0;
    return held;
  }

  // Keeps object as the exclusive child: nothing when it is already held;
  // otherwise the former child is deleted, and object is adopted when its
  // count is 0, else replaced by copy(*object). Null detaches.
  template <class Copy>
  void Set(T* object, Copy copy) {
    if (object == m_p) return;
    T* kept = object;
    if (kept != nullptr && kept->m_uiCount != 0) kept = copy(*kept);
    Reset();
    Attach(kept);
  }

  // Adopts a new object that no one else holds (count 0), such as a fresh
  // copy; the former child is deleted.
  void Adopt(T* object) {
    if (object == m_p) return;
    Reset();
    Attach(object);
  }

 private:
  void Attach(T* object) {
    m_p = object;
    if (m_p != nullptr) m_p->m_uiCount = kQmgExclusiveCount;
  }

  T* m_p = nullptr;
};
