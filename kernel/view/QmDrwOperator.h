#pragma once
// QmDrwOperator: a drawing block that also carries operator data (counted)
// and an operator type (-1: none). Type id 1000169, PRC type 1308.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "view/QmDrawingBlock.h"

class QM_KERNEL_API QmDrwOperator : public QmDrawingBlock {
  QM_IDENTITY(QmDrwOperator)

 public:
  // The block defaults; no operator data, type -1.
  QmDrwOperator() = default;
  // The block's copy; no operator data, type -1.
  explicit QmDrwOperator(const QmDrawingBlock& block) : QmDrawingBlock(block) {}
  // The block's copy; operator data shared, type copied.
  QmDrwOperator(const QmDrwOperator& other)
      : QmDrawingBlock(other), m_pOperatorData(other.m_pOperatorData), m_iOperatorType(other.m_iOperatorType) {}
  QmDrwOperator& operator=(const QmDrwOperator&) = delete;
  ~QmDrwOperator() override;

  // Replaces the operator data (counted). 0; 200 for null.
  uint32_t SetOperatorData(QmgCountedObject* data);
  QmgCountedObject* GetOperatorData() const { return m_pOperatorData.Get(); }
  // Only -1 is accepted (0); any other value gives 20 and keeps the type.
  uint32_t SetOperatorType(int32_t type);
  int32_t GetOperatorType() const { return m_iOperatorType; }
  // -1 without a type, 200 without operator data, else 0.
  uint32_t CheckValidity() const;

  // Copies by the operator's copy constructor (count 0).
  QmRepresentationItem* Clone() const override;
  QmRepresentationItem* DeepClone() const override;

  QmgCountedPtr<QmgCountedObject> m_pOperatorData;
  int32_t m_iOperatorType = -1;
};
