#pragma once
// QmArrayOfModellerAttributes: the additional-data entry (kind 11000) that
// holds an entity's modeller attributes, in order. Type id 1001002.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmModellerAttribute.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgAdditionalData.h"

// The additional-data kind of an entity's modeller attributes.
inline constexpr uint32_t kQmKindModellerAttributes = 11000;

class QM_KERNEL_API QmArrayOfModellerAttributes : public QmgAdditionalData {
  QM_IDENTITY(QmArrayOfModellerAttributes)

 public:
  // Kind 11000, both flags 1, no attribute.
  QmArrayOfModellerAttributes() : QmgAdditionalData(kQmKindModellerAttributes, 1, 1) {}
  // Kind and flags copied; the attributes copied one by one into storage
  // of exactly the source's count.
  QmArrayOfModellerAttributes(const QmArrayOfModellerAttributes& other) = default;
  QmArrayOfModellerAttributes& operator=(const QmArrayOfModellerAttributes&) = delete;
  ~QmArrayOfModellerAttributes() override;

  // A new copy (count 0).
  QmgAdditionalData* Clone() const override;
  // Native stream form; the body belongs to the serialization code (22
  // and a refused read until it registers).
  virtual uint32_t Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader) override;

  uint32_t GetCount() const { return m_aAttributes.GetCount(); }
  const QmModellerAttribute& GetAt(uint32_t index) const { return m_aAttributes[index]; }
  QmModellerAttribute& GetAt(uint32_t index) { return m_aAttributes[index]; }
  // Appends a copy; returns its index.
  uint32_t Append(const QmModellerAttribute& attribute) { return m_aAttributes.Append(attribute); }

  QmObjectArray<QmModellerAttribute> m_aAttributes;
};
