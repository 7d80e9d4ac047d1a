#pragma once
// zrvq::feature::Basic: a typed feature (type id 1000359) as a plain node:
// the feature with its type code, and no typed operation of its own. The
// typed classes derive from it; a feature whose type code names no class
// the library makes is kept as a Basic, so that its record, its code and its
// content read and write back unchanged.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "feature/QmFeature.h"

namespace zrvq::feature {

class QM_KERNEL_API Basic : public QmFeature {
  QM_IDENTITY(zrvq_feature_Basic)

 public:
  Basic() = default;
  // The feature with the given type code.
  explicit Basic(uint32_t typeCode) { m_uiFeatureTypeCode = typeCode; }
  Basic(const Basic&) = default;
  ~Basic() override;
};

}  // namespace zrvq::feature
