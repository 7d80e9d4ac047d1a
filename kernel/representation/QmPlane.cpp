/*
 * Builds a B-rep model around one surface and finds that surface again by walking the faces of the
 * body. Body creation and face lookup go through the BrepDataServices table, whose entries may be
 * null. The InMemory queries and GetPlanePlacement take a step guard on the item first and then
 * call the plain queries, which take none themselves.
 */
#include "representation/QmPlane.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmStepOnDisk.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/anytessdata/QmStoredTessData.h"
#include "topology/QmBrepDataServices.h"

QM_CHECK_IDENTITY(QmPlane, QmBrepModel);

namespace {
constexpr uint32_t kCreationFlags = 8;
}  // namespace

// A missing service and a failed creation end in the same assertion. The wrappers come last
// because they are built from the faces of the body just set.
QmPlane::QmPlane(QmgSurface& surface) {
  m_uiLegacyTypeId = kQmLegacyPlane;
  auto* create = BrepDataServices().createFromSurface;
  QmBrepData* body = create != nullptr ? create(surface, nullptr, kCreationFlags) : nullptr;
  if (body == nullptr) ThrowStrongAssertFailed();
  SetBrepData(body);
  RebuildPureFaces(0xFFFFFFFFu);
}

QmPlane::QmPlane(QmBrepData* body) {
  m_uiLegacyTypeId = kQmLegacyPlane;
  SetBrepData(body);
}

QmPlane::~QmPlane() = default;

QmRepresentationItem* QmPlane::Clone() const { return new QmPlane(*this); }

QmRepresentationItem* QmPlane::DeepClone() const {
  QmStepProtectedInMemory guard(const_cast<QmPlane*>(this));
  auto* plane = new QmPlane();
  CopyGraphicsAttributesAndPlacement(*plane, *this);
  return plane;
}

QmgSurface* QmPlane::GetSingleSurface() const {
  const QmBrepData* body = m_pBrepData.Get();
  auto* faceSurface = BrepDataServices().faceSurface;
  if (body == nullptr || faceSurface == nullptr) return nullptr;
  QmTArray<QmFace*> faces;
  CollectBrepFaces(*body, faces);
  // The one surface every face lies on (faces may share it).
  QmgSurface* shared = nullptr;
  // Surfaces are compared by address: faces on A, A give A, while A, A, B give null at the third
  // face. Two separate surfaces with equal geometry count as different.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmgSurface* surface = faces[i] != nullptr ? faceSurface(*faces[i]) : nullptr;
    if (surface == nullptr || (shared != nullptr && surface != shared)) return nullptr;
    shared = surface;
  }
  return shared;
}

QmgSurface* QmPlane::GetSingleSurfaceInMemory() const {
  QmStepProtectedInMemory guard(const_cast<QmPlane*>(this));
  return GetSingleSurface();
}

QmgSurface* QmPlane::GetPlaneSurface() const {
  QmgSurface* surface = GetSingleSurface();
  return surface != nullptr && surface->GetType() == kQmgTypePlane ? surface : nullptr;
}

QmgSurface* QmPlane::GetPlaneSurfaceInMemory() const {
  QmStepProtectedInMemory guard(const_cast<QmPlane*>(this));
  return GetPlaneSurface();
}

QmgAxis2Placement& QmPlane::GetPlanePlacement(QmgAxis2Placement& out) const {
  QmStepProtectedInMemory guard(const_cast<QmPlane*>(this));
  // The return value does not tell whether a plane was found, so a caller that must know asks
  // GetPlaneSurface.
  if (const QmgSurface* surface = GetPlaneSurface(); surface != nullptr) out = surface->GetPlacement();
  return out;
}

uint32_t QmPlane::Tessellate(uint32_t options, QmProductTessellation& job) {
  const uint32_t status = QmBrepModel::Tessellate(options, job);
  if (status != 0) return status;
  // The kind is checked before the cast because the stored tessellation may be of another class,
  // which is then left unmarked.
  if (QmAnyTessData* stored = GetStoredTessellation();
      stored != nullptr && stored->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredTessData>()))
    static_cast<QmStoredTessData*>(stored)->m_usState |= 0x4;
  return 0;
}
