#pragma once
// Intrusive reference-counted root. Layout: the virtual table pointer, then
// the unsigned 32-bit count (starting at 0). The kernel changes the count
// itself; 0xFFFFFFFF marks an object owned exclusively by one holder (the
// holder sets it back to 0 and deletes it). The count is atomic: objects
// held by the session (shared placements, graphics entries) are counted by
// the models of every thread that uses them.
#include <atomic>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgMemoryObject.h"

inline constexpr uint32_t kQmgExclusiveCount = 0xFFFFFFFFu;

class QMKGEOM_API QmgCountedObject : public QmgMemoryObject {
 public:
  QmgCountedObject() = default;
  // A copy is a new object: its count starts at 0.
  QmgCountedObject(const QmgCountedObject&) : m_uiCount(0) {}
  // Assignment copies content, never the count.
  QmgCountedObject& operator=(const QmgCountedObject&) { return *this; }
  virtual ~QmgCountedObject();

  uint32_t GetReferenceCount() const { return m_uiCount; }
  // Takes one reference (nothing for an exclusively owned object).
  void AddReference() {
    if (m_uiCount.load(std::memory_order_relaxed) != kQmgExclusiveCount)
      m_uiCount.fetch_add(1, std::memory_order_relaxed);
  }
  // Takes the first reference of an object just made, before any other
  // holder or thread can see it: a plain store of the count 1, without the
  // locked increment (which waits for the new object's stores to drain).
  // An object already counted (or exclusively owned) takes one reference
  // as AddReference does.
  void TakeFirstReference() {
    if (m_uiCount.load(std::memory_order_relaxed) == 0)
      m_uiCount.store(1, std::memory_order_relaxed);
    else
      AddReference();
  }
  // Drops one reference of a counted holder; deletes the object when the
  // count reaches 0. Null is allowed. An exclusively owned object is left
  // alone (its owner deletes it). A count of 1 read here is the caller's
  // own reference, the last one: no other thread holds the object to take
  // or drop one, so the count is set to 0 and the object deleted without
  // the locked decrement (the acquire load orders the delete after the
  // other holders' releases).
  static void Release(QmgCountedObject* object) {
    if (object == nullptr) return;
    const uint32_t count = object->m_uiCount.load(std::memory_order_acquire);
    if (count == kQmgExclusiveCount) return;
    if (count == 1)
      object->m_uiCount.store(0, std::memory_order_relaxed);
    else if (count != 0 && object->m_uiCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
      return;
    delete object;
  }

  std::atomic<uint32_t> m_uiCount = 0;
};
