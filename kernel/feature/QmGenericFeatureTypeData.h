#pragma once
// QmGenericFeatureTypeData: the data of a feature type that the typed
// feature API knows only generically. Allocated from the sibling
// library's pool but not counted.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgMemoryObject.h"

class QM_KERNEL_API QmGenericFeatureTypeData : public QmgMemoryObject {
 public:
  // Valid, zeros.
  QmGenericFeatureTypeData() = default;
  QmGenericFeatureTypeData(const QmGenericFeatureTypeData&) = default;
  QmGenericFeatureTypeData& operator=(const QmGenericFeatureTypeData&) = default;
  virtual ~QmGenericFeatureTypeData();

  bool m_bIsValid = true;
  uint32_t m_uiType = 0;
  uint64_t m_uiData = 0;
};
