#pragma once
// Generic additional data: three plain arrays (32-bit integers, doubles and
// bytes) beside the kind and flags. The kernel fills the fields directly.
//
// Native records (the library's own; the format has no namesake). The
// caller reads the type id and hands over the rest:
//   12073 (full):      base part (QmgAdditionalData), UnsignedInteger n and
//                      n Integer, UnsignedInteger n and n Double,
//                      UnsignedInteger n and n Character.
//   12071 (variant A): short base part, UnsignedInteger n and n Integer.
//   12072 (variant B): short base part, UnsignedInteger n and n Double.
//   12074 (variant C): short base part, UnsignedInteger n and n Character.
// The short base part is UnsignedInteger kind, Character clone flag: items
// read from a variant keep the written flag 0 and are not written again.
//   12070:             refused: no item can be made (stream error 2).
// Readers refuse counts that the remaining data cannot hold (error 1)
// before allocating, so hostile counts cost no memory.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgArray.h"

inline constexpr uint32_t kQmgTypeAdditionalDataRefused = 12070;
inline constexpr uint32_t kQmgTypeAdditionalDataVariantA = 12071;
inline constexpr uint32_t kQmgTypeAdditionalDataVariantB = 12072;
inline constexpr uint32_t kQmgTypeAdditionalDataBaseTypes = 12073;
inline constexpr uint32_t kQmgTypeAdditionalDataVariantC = 12074;

class QMKGEOM_API QmgAdditionalDataBaseTypes : public QmgAdditionalData {
 public:
  QmgAdditionalDataBaseTypes() = default;
  explicit QmgAdditionalDataBaseTypes(uint32_t kind, uint8_t cloneFlag = 1, uint8_t writtenFlag = 1)
      : QmgAdditionalData(kind, cloneFlag, writtenFlag) {}
  QmgAdditionalDataBaseTypes(const QmgAdditionalDataBaseTypes&) = default;
  QmgAdditionalDataBaseTypes& operator=(const QmgAdditionalDataBaseTypes&) = default;
  ~QmgAdditionalDataBaseTypes() override;

  uint32_t GetType() const override;
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;

  QmgAdditionalData* Clone() const override;
  // Writes the full record (type id 12073 and content).
  virtual void Serialize(QmgSerialization& writer) const;
  // Reads the content of a 12073 record whose type id was read already.
  bool Deserialize(QmgDeserialization& reader) override;
  bool DeserializeVariantA(QmgDeserialization& reader);
  bool DeserializeVariantB(QmgDeserialization& reader);
  bool DeserializeVariantC(QmgDeserialization& reader);
  // Writers of the variant records (type id and content).
  void SerializeVariantA(QmgSerialization& writer) const;
  void SerializeVariantB(QmgSerialization& writer) const;
  void SerializeVariantC(QmgSerialization& writer) const;

  // Reads the content of a record of the given type id into a new item
  // (count 0, kind and flags as the record says). Null on failure with the
  // stream error set: 2 for 12070, 1 for any other id or a bad content.
  static QmgAdditionalDataBaseTypes* ReadRecordOfType(uint32_t typeId, QmgDeserialization& reader);

  QmgArray<int32_t> m_aiIntegers;
  QmgArray<double> m_adDoubles;
  QmgArray<char> m_acCharacters;
};
