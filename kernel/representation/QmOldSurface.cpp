/*
 * Chooses a wrapper class for each face of a legacy surface, so that plane, trimmed and void faces
 * can be told apart later by wrapper type alone. The kinds come either from the body's faces or
 * from two flag arrays, and both routes replace the whole wrapper list. Queries about the surface
 * as a whole look only at the first wrapper. The deep clones of the concrete surfaces share the
 * source's body but build wrappers of their own.
 */
#include "representation/QmOldSurface.h"

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPureFace.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmFace.h"

QM_CHECK_IDENTITY(QmOldSurface, QmOldPureBrep);
QM_CHECK_IDENTITY(QmOldTrimmedSurface, QmOldSurface);
QM_CHECK_IDENTITY(QmOldUntrimmedSurface, QmOldSurface);
QM_CHECK_BASE_IDENTITY(QmOldPlane, QmOldPlane, QmOldUntrimmedSurface);

namespace {
constexpr int32_t kGeometryKindPlane = 15011;

// The wrapper the surface kind of face i calls for.
QmPureFace* NewSurfaceWrapper(QmOldSurface* owner, const QmFace* face, uint32_t i) {
  const QmBrepDataServices& services = BrepDataServices();
  // Without a face or the kind service nothing is known about the surface, so the plain wrapper is
  // used.
  if (face == nullptr || services.faceSurfaceKind == nullptr) return new QmPureFace(owner, i);
  bool bounded = false;
  const int32_t kind = services.faceSurfaceKind(*face, bounded);
  // Kind 0 gives the void wrapper, and any other kind but the plane stays plain.
  if (kind == 0) return new QmPureVoidFace(owner, i);
  if (kind != kGeometryKindPlane) return new QmPureFace(owner, i);
  const uint32_t loops = services.countLoops != nullptr ? services.countLoops(*face) : 0;
  // A plane is untrimmed only if it is bounded and has no loops: bounded with 1 loop is trimmed,
  // and so is unbounded with 0 loops. If loops cannot be counted, the bounded flag alone decides.
  if (loops != 0 || !bounded) return new QmPureTrimmedPlanarFace(owner, i);
  return new QmPureUntrimmedPlanarFace(owner, i);
}
}  // namespace

QmOldSurface::QmOldSurface(const QmOldSurface& other) : QmOldPureBrep(other) {
  // The base's copy could only make plain wrappers.
  if (m_pBrepData) RebuildPureFaces(0xFFFFFFFFu);
}

QmOldSurface::~QmOldSurface() = default;

// The requested count is ignored: there is one wrapper per collected face, at the same index as
// the face.
void QmOldSurface::RebuildPureFaces(uint32_t) {
  const QmBrepData* body = m_pBrepData.Get();
  if (body == nullptr) return;
  QmTArray<QmFace*> faces;
  CollectBrepFaces(*body, faces);
  ResetCountedPtrArray(m_aPureFaces, faces.GetCount());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) m_aPureFaces.m_pData[i] = NewSurfaceWrapper(this, faces[i], i);
}

uint32_t QmOldSurface::RebuildPureFacesFromFlags(const QmTArray<uint8_t>& isPlanar, const QmTArray<uint8_t>& second) {
  const uint32_t n = isPlanar.GetCount();
  // Checked before the list is reset, so a refused call keeps the old wrappers. A longer second
  // array is accepted and its extra entries are ignored.
  if (second.GetCount() < n) {
    QmKGeomTraceError(200, u"representation/oldsurface", __LINE__, 0);
    return 200;
  }
  ResetCountedPtrArray(m_aPureFaces, n);
  for (uint32_t i = 0; i < n; ++i) {
    QmPureFace* wrapper = nullptr;
    // The second flag depends on the first: (1,1) is an untrimmed plane, (1,0) a trimmed plane,
    // (0,1) void and (0,0) plain. The casts give both branches of each choice a common pointer
    // type.
    if (isPlanar[i] != 0)
      wrapper = second[i] != 0 ? static_cast<QmPureFace*>(new QmPureUntrimmedPlanarFace(this, i))
                               : new QmPureTrimmedPlanarFace(this, i);
    else
      wrapper = second[i] != 0 ? static_cast<QmPureFace*>(new QmPureVoidFace(this, i)) : new QmPureFace(this, i);
    m_aPureFaces.m_pData[i] = wrapper;
  }
  return 0;
}

bool QmOldSurface::GetFirstPureFaceFlags(uint8_t* isPlanar) const {
  const QmPureFace* first = m_aPureFaces.m_uiCount != 0 ? m_aPureFaces.m_pData[0].Get() : nullptr;
  // No first wrapper answers like flags (0,1), the void case above, which agrees with IsVoid.
  if (first == nullptr) {
    if (isPlanar != nullptr) *isPlanar = 0;
    return true;
  }
  return first->GetKindFlags(isPlanar);
}

bool QmOldSurface::IsVoid() const {
  const QmPureFace* first = m_aPureFaces.m_uiCount != 0 ? m_aPureFaces.m_pData[0].Get() : nullptr;
  return first == nullptr || dynamic_cast<const QmPureVoidFace*>(first) != nullptr;
}

uint32_t QmOldSurface::DeepCloneInto(QmOldSurface& destination, const QmOldSurface& source) {
  CopyGraphicsAttributesAndPlacement(destination, source);
  // Assigned directly rather than through SetBrepData, so sharing the body does not make the clone
  // its owner.
  destination.m_pBrepData = source.m_pBrepData;
  // Runs after the assignment because the wrappers are derived from the body now held; they point
  // to the destination, not the source.
  if (destination.m_pBrepData) destination.RebuildPureFaces(0xFFFFFFFFu);
  return 0;
}

QmOldTrimmedSurface::~QmOldTrimmedSurface() = default;

QmOldTrimmedSurface* QmOldTrimmedSurface::DeepClone() const {
  auto* clone = new QmOldTrimmedSurface();
  DeepCloneInto(*clone, *this);
  return clone;
}

QmOldUntrimmedSurface::~QmOldUntrimmedSurface() = default;

QmOldUntrimmedSurface* QmOldUntrimmedSurface::DeepClone() const {
  auto* clone = new QmOldUntrimmedSurface();
  DeepCloneInto(*clone, *this);
  return clone;
}

QmOldPlane::~QmOldPlane() = default;
