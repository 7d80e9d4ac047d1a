/*
 * Extends a drawing block with counted operator data and a type value, traces refused calls with
 * their status, and clones itself through the copy constructor.
 */
#include "view/QmDrwOperator.h"

#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmDrwOperator, QmDrawingBlock);

namespace {

constexpr const char16_t* kSource = u"wire/drawingrepitems/drwoperator";

uint32_t stRefuse(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

}  // namespace

// The data is given up here, before the base destructor takes down the block.
QmDrwOperator::~QmDrwOperator() { m_pOperatorData.Reset(); }

uint32_t QmDrwOperator::SetOperatorData(QmgCountedObject* data) {
  if (data == nullptr) return stRefuse(200, __LINE__);
  m_pOperatorData = QmgCountedPtr<QmgCountedObject>(data);
  return 0;
}

uint32_t QmDrwOperator::SetOperatorType(int32_t type) {
  if (type != -1) return stRefuse(20, __LINE__);
  m_iOperatorType = type;
  return 0;
}

uint32_t QmDrwOperator::CheckValidity() const {
  if (m_iOperatorType == -1) return stRefuse(0xFFFFFFFFu, __LINE__);
  if (!m_pOperatorData) return stRefuse(200, __LINE__);
  return 0;
}

QmRepresentationItem* QmDrwOperator::Clone() const { return new QmDrwOperator(*this); }

// Runs the same copy constructor as Clone, so it copies no deeper than Clone does.
QmRepresentationItem* QmDrwOperator::DeepClone() const { return new QmDrwOperator(*this); }
