#include "representation/QmRepresentationItem.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmRepresentationItem, QmStep);

namespace {
constexpr double kPlacementTolerance = 1e-12;
constexpr const char16_t* kSource = u"representation/representationitem";
}  // namespace

QmRepresentationItem::QmRepresentationItem(const QmRepresentationItem& other)
    : QmStep(other), m_pCoordinateSystem(other.m_pCoordinateSystem) {
  // A copy is not a marked member of a geometric set.
  if (m_pGraphics != nullptr) m_pGraphics->m_usBehaviour &= 0x7FFF;
}

QmRepresentationItem::~QmRepresentationItem() = default;

QmCoordinateSystem* QmRepresentationItem::SetCoordinateSystem(const QmCoordinateSystem* cs) {
  if (cs == nullptr) {
    m_pCoordinateSystem = nullptr;
    return nullptr;
  }
  const QmCoordinateSystem identity;
  if (QmCoordinateSystem::IsEqual(cs, &identity, kPlacementTolerance)) {
    m_pCoordinateSystem = nullptr;
    return nullptr;
  }
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) ThrowStrongAssertFailed();
  const int32_t index = session->FindOrAddSharedEntity(cs, kPlacementTolerance);
  m_pCoordinateSystem = session->GetSharedEntity(index);
  return m_pCoordinateSystem;
}

uint32_t QmRepresentationItem::ApplyTransformation(const QmTransformation3d& t) {
  if (t.GetType() == qm::ident::TypeOf<qm::ident::QmCartesianTransformation3d>() &&
      static_cast<const QmCartesianTransformation3d&>(t).GetBehaviour() == 0)
    return 0;
  QmCstPtr<QmCoordinateSystem> placed;
  if (m_pCoordinateSystem != nullptr) {
    placed = m_pCoordinateSystem->Clone();
    if (!placed) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 200;
    }
    const uint32_t status = placed->ApplyTransformation(t);
    if (status != 0) {
      QmKGeomTraceError(status, kSource, __LINE__, 0);
      return status;
    }
  } else {
    placed = new QmCoordinateSystem();
    if (!placed) {
      QmKGeomTraceError(200, kSource, __LINE__, 0);
      return 200;
    }
    placed->SetTransformation(t.Clone());
  }
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return 0xFFFFFFFFu;
  // A placement that came back to the identity is stored as none, as
  // SetCoordinateSystem does.
  const QmCoordinateSystem identity;
  if (QmCoordinateSystem::IsEqual(placed.Get(), &identity, kPlacementTolerance)) {
    m_pCoordinateSystem = nullptr;
    return 0;
  }
  const int32_t index = session->FindOrAddSharedEntity(placed.Get(), kPlacementTolerance);
  m_pCoordinateSystem = session->GetSharedEntity(index);
  return 0;
}

void QmRepresentationItem::ApplyMatrix(const QmMatrix& m) {
  if (m_pCoordinateSystem != nullptr) {
    QmMatrix global;
    m_pCoordinateSystem->GetGlobalMatrix(global);
    m_pCoordinateSystem = nullptr;
    const QmGeneralTransformation3d t(m * global);
    ApplyTransformation(t);
    return;
  }
  const QmGeneralTransformation3d t(m);
  ApplyTransformation(t);
}
