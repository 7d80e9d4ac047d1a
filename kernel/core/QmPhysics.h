#pragma once
// QmPhysics: the physical-properties reference embedded in every graphics
// block: a material index (65535 = none) and a second value.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmgSerialization;
class QmgDeserialization;
class QmgSchema;

inline constexpr uint16_t kQmNoMaterial = 65535;
// The PRC type of the physics part.
inline constexpr uint32_t kQmPrcTypePhysics = 802;

class QM_KERNEL_API QmPhysics : public QmgMemoryObject {
 public:
  QmPhysics() = default;
  QmPhysics(const QmPhysics&) = default;
  QmPhysics& operator=(const QmPhysics&) = default;
  virtual ~QmPhysics();

  // Native write (the second value, then the material index; nothing below
  // stream version 15083). The body belongs to the serialization code;
  // without it 22 is answered and nothing is written.
  virtual uint32_t Serialize(QmgSerialization& writer) const;
  // Native read: below version 15083 the material becomes 65535 and the
  // second value 0; from 15083 both are read, the material mapped through
  // the file structure's index table. False on failure.
  virtual bool Deserialize(QmgDeserialization& reader);
  virtual uint32_t GetPRCType() const { return kQmPrcTypePhysics; }
  // "Description of PRC_TYPE_PHYS_Physics Schema".
  virtual void SerializeSchema(QmgSchema* schema) const;

  bool operator==(const QmPhysics& other) const {
    return m_usMaterialIndex == other.m_usMaterialIndex && m_usSecondValue == other.m_usSecondValue;
  }
  bool operator!=(const QmPhysics& other) const { return !(*this == other); }

  uint16_t m_usMaterialIndex = kQmNoMaterial;
  uint16_t m_usSecondValue = 0;
};
