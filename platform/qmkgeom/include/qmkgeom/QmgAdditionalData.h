#pragma once
// One item of an object's additional data: a 32-bit kind and two flag
// bytes. The first flag (clone flag) says whether the item goes with its
// owner when the owner's data is cloned; the second says whether the item
// is written with its owner.
//
// Native base part, written by SerializeBaseContent and read back by
// Deserialize (the library's own record; the format has no namesake):
//   UnsignedInteger kind, Character clone flag, Character written flag.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgAdditionalData : public QmgCountedObjectWithType {
 public:
  QmgAdditionalData() = default;
  explicit QmgAdditionalData(uint32_t kind, uint8_t cloneFlag = 1, uint8_t writtenFlag = 1)
      : m_uiKind(kind), m_ucCloneFlag(cloneFlag), m_ucWrittenFlag(writtenFlag) {}
  QmgAdditionalData(const QmgAdditionalData&) = default;
  QmgAdditionalData& operator=(const QmgAdditionalData&) = default;
  ~QmgAdditionalData() override;

  uint32_t GetKind() const { return m_uiKind; }
  void SetKind(uint32_t kind) { m_uiKind = kind; }
  bool IsCloned() const { return m_ucCloneFlag != 0; }
  bool IsWrittenWithOwner() const { return m_ucWrittenFlag != 0; }

  // A new independent copy (count 0), or null when no memory.
  virtual QmgAdditionalData* Clone() const;
  // The base part (kind and flags); the writer's error shows failures.
  virtual void SerializeBaseContent(QmgSerialization& writer) const;
  // Reads the base part; non-zero on success.
  virtual bool Deserialize(QmgDeserialization& reader);

  uint32_t m_uiKind = 0;
  uint8_t m_ucCloneFlag = 1;
  uint8_t m_ucWrittenFlag = 1;
};
