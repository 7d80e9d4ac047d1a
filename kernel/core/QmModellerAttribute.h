#pragma once
// QmModellerAttribute: one CAD attribute of an entity: a title (text or
// key) and a list of typed values. Type id 1001004, PRC type 201.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmAttributeEntry.h"
#include "core/QmObjectArray.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmModellerAttribute : public QmAttributeEntry {
  QM_IDENTITY(QmModellerAttribute)

 public:
  QmModellerAttribute() = default;
  // Title shared, flag copied, values copied into storage of exactly the
  // source's count.
  QmModellerAttribute(const QmModellerAttribute& other) = default;
  // Title shared, flag copied; storage replaced only when too small (a
  // source without storage releases it); values assigned one by one.
  QmModellerAttribute& operator=(const QmModellerAttribute& other) = default;
  ~QmModellerAttribute() override;

  uint32_t GetValueCount() const { return m_aValues.GetCount(); }
  // The value at index; an index out of range ends in
  // ThrowStrongAssertFailed.
  const QmSingleModellerAttribute& GetValue(uint32_t index) const { return m_aValues[index]; }
  QmSingleModellerAttribute& GetValue(uint32_t index) { return m_aValues[index]; }

  // Append a value with a null title.
  void AddInteger(int32_t value);
  // The unit is set (through SetUnit) only when unit is given.
  void AddReal(double value, const uint16_t* unit = nullptr);
  void AddString(const char* utf8);
  // The flag argument has no effect.
  void AddTime(uint32_t value, uint8_t flag = 0);
  // Grows the storage to exactly count when needed, then sets the count.
  void Resize(uint32_t count) { m_aValues.Resize(count); }

  // Same title, same number of values, values pairwise equal.
  bool operator==(const QmModellerAttribute& other) const;
  bool operator!=(const QmModellerAttribute& other) const { return !(*this == other); }

  QmObjectArray<QmSingleModellerAttribute> m_aValues;
};
