#include "tools/boolean/BooleanOperation.h"

#include <cmath>
#include <exception>

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/OperandCheck.h"
#include "tools/boolean/TessellatedSolid.h"
#include "transformation/QmMatrix.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_helper";

std::unique_ptr<QmMatrix> CopyOf(const QmMatrix* matrix) {
  return matrix == nullptr ? nullptr : std::make_unique<QmMatrix>(*matrix);
}

}  // namespace

OperationItem::OperationItem() = default;
OperationItem::OperationItem(const OperationItem& other)
    : m_pTessellation(other.m_pTessellation),
      m_pPlacement(CopyOf(other.m_pPlacement.get())),
      m_pSolid(other.m_pSolid),
      m_eType(other.m_eType) {}
OperationItem::OperationItem(OperationItem&& other) noexcept = default;
OperationItem& OperationItem::operator=(const OperationItem& other) {
  if (this != &other) {
    m_pTessellation = other.m_pTessellation;
    m_pPlacement = CopyOf(other.m_pPlacement.get());
    m_pSolid = other.m_pSolid;
    m_eType = other.m_eType;
  }
  return *this;
}
OperationItem& OperationItem::operator=(OperationItem&& other) noexcept = default;
OperationItem::~OperationItem() = default;

int32_t GetItemTessellation(const QmRepresentationItem* item, QmCstPtr<Qm3DTessData>& out) {
  out = nullptr;
  if (item == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (!item->IsKindOf(::qm::ident::TypeOf<QmBrepModel::QmIdentityTag>()) &&
      !item->IsKindOf(::qm::ident::TypeOf<QmPolyBrepModel::QmIdentityTag>()))
    return 20;
  if (QmAnyTessData* stored = item->GetStoredTessellation(); stored != nullptr) {
    // A new tessellation from a copy of the stored data: the item keeps it.
    QmTessellationRequest request;
    request.m_ucFirstFlag = 1;
    request.m_ucKeepStoredForm = 1;
    Qm3DTessData* converted = nullptr;
    if (stored->ToBaseTessData(request, &converted) != 0 || converted == nullptr) {
      QmCstPtr<Qm3DTessData> release(converted);
      QmKGeomTraceError(200, kUnit, __LINE__, 0);
      return -1;
    }
    out = converted;
  } else if (QmBaseTessData* tessellation = item->GetTessellation();
             tessellation != nullptr && tessellation->IsKindOf(::qm::ident::TypeOf<Qm3DTessData::QmIdentityTag>())) {
    out = static_cast<Qm3DTessData*>(tessellation);
  }
  if (out.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  return 0;
}

Operation::Operation() = default;
Operation::~Operation() = default;

int32_t Operation::SetBaseItem(const QmRepresentationItem* item, const QmMatrix* placement) {
  if (item == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  QmCstPtr<Qm3DTessData> tessellation;
  if (const int32_t status = GetItemTessellation(item, tessellation); status != 0) return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = CheckOperand(*tessellation, placement); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  m_sBase.m_pTessellation = tessellation;
  if (placement != nullptr) {
    m_sBase.m_pPlacement = CopyOf(placement);
    m_pBasePlacement = CopyOf(placement);
  }
  return 0;
}

int32_t Operation::AddItem(const QmRepresentationItem* item, const QmMatrix* placement, uint32_t type) {
  if (item == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  OperationItem record;
  if (const int32_t status = GetItemTessellation(item, record.m_pTessellation); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  if (const int32_t status = CheckOperand(*record.m_pTessellation, placement); status != 0)
    return TraceBoolean(status, kUnit, __LINE__);
  record.m_pPlacement = CopyOf(placement);
  record.m_eType = type;
  m_aItems.push_back(std::move(record));
  return 0;
}

int32_t Operation::ApplyItem(OperationItem& item, uint32_t constructionMode) {
  if (item.m_pTessellation.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (m_sBase.m_pSolid.Get() == nullptr)
    if (const int32_t status = Solid::Create(m_sBase.m_pTessellation.Get(), m_sBase.m_pPlacement.get(), nullptr,
                                             true, m_sBase.m_pSolid, -1, constructionMode);
        status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  if (item.m_pSolid.Get() == nullptr)
    if (const int32_t status = Solid::Create(item.m_pTessellation.Get(), item.m_pPlacement.get(), nullptr, true,
                                             item.m_pSolid, -1, constructionMode);
        status != 0)
      return TraceBoolean(status, kUnit, __LINE__);
  Solid& base = *m_sBase.m_pSolid;
  Solid& operand = *item.m_pSolid;
  const bool polygonBase = base.IsPolygonal();
  const bool polygonItem = operand.IsPolygonal();
  if (polygonBase != polygonItem) {
    if (polygonBase) m_sBase.m_pSolid = nullptr;
    if (polygonItem) item.m_pSolid = nullptr;
    return 303;
  }
  bool touching = false;
  int32_t status = 0;
  switch (item.m_eType) {
    case eIntersect:
      status = base.Intersect(operand, m_dTolerance, touching);
      break;
    case eSubstract:
      status = base.SubtractWithDump(&operand, m_dTolerance, touching, -1);
      break;
    case eUnite:
      status = base.UniteWithDump(&operand, m_dTolerance, touching);
      break;
    default:
      return -1;
  }
  if (status == 0) return 0;
  m_sBase.m_pSolid = nullptr;
  item.m_pSolid = nullptr;
  // An open result is answered as the check of the step's result answers
  // it.
  if (!polygonBase && status == kQmBooleanResultNotClosed) return TraceBoolean(status, kUnit, __LINE__);
  return polygonBase ? 303 : -1;
}

int32_t Operation::Compute(double tolerance, uint32_t constructionMode, bool resultInBaseFrame,
                           QmCstPtr<Qm3DTessData>& result) {
  result = nullptr;
  try {
    return ComputeSteps(tolerance, constructionMode, resultInBaseFrame, result);
  } catch (const std::exception&) {
    // An index out of range or memory exhausted: the step's solids go, the
    // base stays as the last step left it.
    result = nullptr;
    m_sBase.m_pSolid = nullptr;
    for (OperationItem& item : m_aItems) item.m_pSolid = nullptr;
    return TraceBoolean(-1, kUnit, __LINE__);
  }
}

int32_t Operation::ComputeSteps(double tolerance, uint32_t constructionMode, bool resultInBaseFrame,
                                QmCstPtr<Qm3DTessData>& result) {
  if (m_sBase.m_pTessellation.Get() == nullptr) return TraceBoolean(200, kUnit, __LINE__);
  if (m_aItems.empty()) return TraceBoolean(-1, kUnit, __LINE__);
  if (!std::isfinite(tolerance)) return TraceBoolean(200, kUnit, __LINE__);
  m_dTolerance = tolerance;
  for (size_t i = 0; i < m_aItems.size(); ++i) {
    OperationItem& item = m_aItems[i];
    int32_t status = ApplyItem(item, constructionMode);
    if (status == 303) {
      if (constructionMode != 0) return TraceBoolean(-1, kUnit, __LINE__);
      status = ApplyItem(item, 1);
    }
    if (status != 0) return TraceBoolean(status, kUnit, __LINE__);
    if (resultInBaseFrame && i + 1 == m_aItems.size() && m_pBasePlacement != nullptr) {
      QmMatrix inverse;
      if (!inverse.SetInverse(*m_pBasePlacement)) inverse = QmMatrix();
      m_sBase.m_pSolid->Transform(inverse);
      m_sBase.m_pPlacement = CopyOf(m_pBasePlacement.get());
    } else {
      m_sBase.m_pPlacement.reset();
    }
    QmCstPtr<Qm3DTessData> stepResult;
    if (const int32_t built = m_sBase.m_pSolid->BuildResultTessellation(stepResult); built != 0)
      return TraceBoolean(built, kUnit, __LINE__);
    // Nothing left (an empty intersection): an empty tessellation, which a
    // next step takes as a solid without faces.
    if (stepResult.Get() == nullptr) stepResult = new Qm3DTessData;
    // A result left open (points merged within a tolerance too large for
    // the operands' triangles) is no solid: a status, never a success.
    if (const int32_t closed = CheckResultClosure(*stepResult); closed != 0) return TraceBoolean(closed, kUnit, __LINE__);
    // Cracks the clean-up closed may have closed it across itself: such a
    // result is checked as an operand is (only then: the crossing test
    // costs a good part of an operation).
    // An empty result (the repairs took its last triangles) is an empty
    // solid, as without repairs.
    if (m_sBase.m_pSolid->CracksRepaired() && stepResult->GetNumberOfTriangles() != 0 &&
        CheckOperand(*stepResult, nullptr) != 0)
      return TraceBoolean(kQmBooleanRepairedResultUnsound, kUnit, __LINE__);
    m_sBase.m_pTessellation = stepResult;
    m_sBase.m_pSolid = nullptr;
    item.m_pSolid = nullptr;
  }
  result = m_sBase.m_pTessellation;
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
