#pragma once
// ZrAttributeValProps: the user-attribute counts of an entity, one per
// kind in code order 28 (part) to 38 (instance).
#include <cstdint>

#include "accessor/validation/ZrValProps.h"
#include "base/QmKernelExport.h"

class QmPRCAllBase;

class QM_KERNEL_API ZrAttributeValProps : public ZrValProps {
 public:
  static constexpr uint32_t kFirstCode = kValPropPartUserAttributes;
  static constexpr uint32_t kCountKinds = kValPropInstanceUserAttributes - kValPropPartUserAttributes + 1;

  explicit ZrAttributeValProps(double scale = 1.0) : ZrValProps(scale) {}

  bool IsAttribute() const override { return true; }

  // Counts compared exactly in code order; needs no tolerance table.
  bool operator==(const ZrAttributeValProps& other);
  bool operator!=(const ZrAttributeValProps& other) { return !(*this == other); }
  ZrAttributeValProps& operator+=(const ZrAttributeValProps& other);

  uint32_t& Count(ETypeErrorValProps code) { return m_auiCounts[code - kFirstCode]; }
  uint32_t Count(ETypeErrorValProps code) const { return m_auiCounts[code - kFirstCode]; }

  // Stored form ("attribute validation property").
  bool ReadFromAttributes(const QmPRCAllBase* entity);
  static void RemoveAttributes(QmPRCAllBase* entity);

  uint32_t m_auiCounts[kCountKinds] = {};
};
