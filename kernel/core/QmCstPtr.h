#pragma once
// QmCstPtr<T>: the counted pointer through which entities hold their
// children. It is the sibling library's QmgCountedPtr (one pointer, one
// reference held while it points at the object) with the few extras the
// kernel's containers need: assignment from a raw pointer, conversion from
// a pointer to a derived class, and ReleaseCountedPtr.
//
// Storing into a QmCstPtr is a counted assignment: nothing changes when it
// already holds that pointer; otherwise the new object gets one more
// reference and the old one is released (deleted when that was its last
// reference). An object marked exclusive (count 0xFFFFFFFF) is neither
// counted nor deleted by a QmCstPtr: its one owner deletes it.
#include <type_traits>

#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCountedPtr.h"

template <class T>
class QmCstPtr : public QmgCountedPtr<T> {
  using Base = QmgCountedPtr<T>;

 public:
  QmCstPtr() = default;
  QmCstPtr(T* object) : Base(object) {}  // NOLINT: implicit on purpose
  QmCstPtr(const QmCstPtr& other) : Base(other) {}
  QmCstPtr(QmCstPtr&& other) noexcept : Base(static_cast<Base&&>(other)) {}
  // Takes over the other holder's reference (the other is left empty).
  explicit QmCstPtr(Base&& held) noexcept : Base(static_cast<Base&&>(held)) {}
  // The holder of an object just made (QmgCountedPtr::Adopt).
  static QmCstPtr Adopt(T* made) { return QmCstPtr(Base::Adopt(made)); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  QmCstPtr(const QmgCountedPtr<U>& other) : Base(other.Get()) {}  // NOLINT
  ~QmCstPtr() = default;

  QmCstPtr& operator=(const QmCstPtr& other) {
    Assign(other.Get());
    return *this;
  }
  QmCstPtr& operator=(QmCstPtr&& other) noexcept {
    Base::operator=(static_cast<Base&&>(other));
    return *this;
  }
  QmCstPtr& operator=(T* object) {
    Assign(object);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  QmCstPtr& operator=(const QmgCountedPtr<U>& other) {
    Assign(other.Get());
    return *this;
  }

  bool operator==(const T* object) const { return this->Get() == object; }
  bool operator==(const QmCstPtr& other) const { return this->Get() == other.Get(); }

 private:
  void Assign(T* object) {
    if (this->Get() == object) return;
    // The new reference is taken before the old one is dropped, so an
    // object reachable only through the old one survives the swap.
    Base held(object);
    this->Swap(held);
  }
};

static_assert(sizeof(QmCstPtr<QmgCountedObject>) == sizeof(void*), "a counted pointer is one pointer");

// Drops the slot's reference: nothing for a null slot; otherwise the count
// drops by one and the object is deleted through its virtual destructor
// when that was its last reference. The slot no longer holds a reference
// afterwards, so it is always left null.
template <class T>
inline void ReleaseCountedPtr(QmCstPtr<T>& slot) {
  slot.Reset();
}
