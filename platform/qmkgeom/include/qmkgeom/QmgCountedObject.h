#pragma once
// Intrusive reference-counted root. Layout: the virtual table pointer, then
// the unsigned 32-bit count (starting at 0). The kernel changes the count
// itself; 0xFFFFFFFF marks an object owned exclusively by one holder (the
// holder sets it back to 0 and deletes it). Counts are plain, not atomic:
// one thread uses an object graph at a time.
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
    if (m_uiCount != kQmgExclusiveCount) ++m_uiCount;
  }
  // Drops one reference of a counted holder; deletes the object when the
  // count reaches 0. Null is allowed. An exclusively owned object is left
  // alone (its owner deletes it).
  static void Release(QmgCountedObject* object) {
    if (object == nullptr || object->m_uiCount == kQmgExclusiveCount) return;
    if (object->m_uiCount == 0 || --object->m_uiCount == 0) delete object;
  }

  uint32_t m_uiCount = 0;
};
