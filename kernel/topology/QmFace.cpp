/*
 * Keeps a face's loops, surface, outer loop index and UV domain in step with each other, and
 * answers queries by walking loops and then co-edges. Each loop is handed the face when it is
 * stored and again when the surface changes, because CheckConsistency expects a loop to hold the
 * very surface object of its face. The stored UV domain is left empty when it matches the
 * surface's, so readers should go through GetUVDomain for the effective one. Most walks treat a
 * null loop slot as a strong assertion failure, so slots made by SetLoopCount must be filled
 * before querying.
 */
#include "topology/QmFace.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomStatus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyPath.h"

QM_CHECK_IDENTITY(QmFace, QmTopoItem);

namespace {

constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kLoopTypeId = 1000008;

// Checked access to a slot: the index is verified, but the result may still be null, and each
// caller decides what that means.
QmLoop* LoopAt(const QmArrayBase<QmCstPtr<QmLoop>>& loops, uint32_t index) {
  if (index >= loops.m_uiCount) ThrowStrongAssertFailed();
  return loops.m_pData[index].Get();
}

// Calls f for every co-edge of every loop, in order, until f returns true.
template <class F>
bool AnyCoEdge(const QmFace& face, F f) {
  // The "all" queries negate a search for a counter-example, so a face without loops satisfies
  // every one of them, while the "any" queries return false for it.
  for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l) {
    const QmLoop* loop = LoopAt(face.m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      if (f(*loop, *coEdge)) return true;
    }
  }
  return false;
}

bool HasEdgeCurve(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  return edge != nullptr && edge->GetCurve() != nullptr;
}

// Both ends of [aMin, aMax] lie in [bMin - t, bMax + t], t = (|bMin| +
// |bMax| + 1) x 1e-12.
bool LiesInside(double aMin, double aMax, double bMin, double bMax) {
  // The slack grows with the size of the bounds: for [0, 1] it is 2e-12, for [0, 1000] about 1e-9.
  // The added 1 keeps it above zero when both bounds are 0.
  const double t = (std::fabs(bMin) + std::fabs(bMax) + 1.0) * 1e-12;
  const QmgInterval range(bMin - t, bMax + t);
  return range.IsValueInside(aMin, false, 0.0) && range.IsValueInside(aMax, false, 0.0);
}

}  // namespace

QmFace::QmFace() = default;

QmFace::QmFace(QmgSurface* surface, uint8_t surfaceSense, int16_t outerLoopIndex, const QmgDomain& domain,
               double tolerance)
    : m_pSurface(surface),
      m_ucSurfaceSense(surfaceSense),
      m_sOuterLoopIndex(outerLoopIndex),
      m_oUVDomain(domain),
      m_dTolerance(tolerance) {}

QmFace::~QmFace() {
  ReleaseCountedPtr(m_pSurface);
  ClearCountedPtrArray(m_aLoops);
}

uint32_t QmFace::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  out.m_uiCount = 0;
  return 0;
}

uint32_t QmFace::GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) {
  out.m_uiCount = 0;
  return 0;
}

bool QmFace::IsEmpty() const { return m_aLoops.m_uiCount == 0; }

uint32_t QmFace::RemoveChild(QmTopoItem* child) {
  if (child == nullptr) return 20;
  QmTopoItemHold hold(child);
  const uint32_t k = FindCountedPtrInArray(m_aLoops, child);
  if (k == kQmIndexNotFound) return 20;
  // The index is adjusted before the removal because the code reads the old count. If the outer
  // loop goes and the count is 2, the one loop left becomes outer at index 0; with any other count
  // the outer loop is unknown, -1. Removing an earlier loop shifts the index: with outer 2,
  // removing loop 0 gives 1. Removing a later loop leaves it alone.
  if (m_sOuterLoopIndex >= 0) {
    const uint32_t outer = static_cast<uint32_t>(m_sOuterLoopIndex);
    if (k == outer)
      m_sOuterLoopIndex = m_aLoops.m_uiCount == 2 ? 0 : -1;
    else if (k < outer)
      --m_sOuterLoopIndex;
  }
  RemoveCountedPtrArrayAt(m_aLoops, k);
  return 0;
}

QmLoop* QmFace::GetLoop(uint32_t index) const { return LoopAt(m_aLoops, index); }

// The outer loop index is not touched, so a caller adding the outer loop must set it separately. A
// null loop still takes up a slot.
uint32_t QmFace::AddLoop(const QmCstPtr<QmLoop>& loop) {
  AddToCountedPtrArray(m_aLoops, loop.Get());
  if (loop) loop->AttachToFace(*this);
  return 0;
}

uint32_t QmFace::SetLoop(uint32_t index, const QmCstPtr<QmLoop>& loop) {
  if (index >= m_aLoops.m_uiCount) ThrowStrongAssertFailed();
  m_aLoops.m_pData[index] = loop;
  if (loop) loop->AttachToFace(*this);
  return 0;
}

void QmFace::SetLoopCount(uint32_t count) { ReserveCountedPtrArray(m_aLoops, count); }

void QmFace::AttachLoops() {
  // Null slots are skipped, so this may run while the slots from SetLoopCount are still being
  // filled.
  for (uint32_t i = 0; i < m_aLoops.m_uiCount; ++i)
    if (QmLoop* loop = m_aLoops.m_pData[i].Get(); loop != nullptr) loop->AttachToFace(*this);
}

void QmFace::SetSurface(QmgSurface* surface) {
  // Comparison is by object, not by shape: an equal surface in another object is still assigned,
  // and the loops are attached again. The stored UV domain is kept, so it may need setting anew
  // for the new surface.
  if (m_pSurface.Get() == surface) return;
  m_pSurface = surface;
  AttachLoops();
}

QmgDomain& QmFace::GetUVDomain(QmgDomain& out) const {
  // The surface is tested here as well because UsesSurfaceDomain also returns true when there is
  // none; in that case the stored domain is returned, which may be empty.
  if (m_pSurface && UsesSurfaceDomain())
    out = m_pSurface->GetDomain();
  else
    out = m_oUVDomain;
  return out;
}

bool QmFace::UsesSurfaceDomain() const {
  if (m_oUVDomain.IsEmpty() || !m_pSurface) return true;
  const QmgDomain s = m_pSurface->GetDomain();
  // This tolerance is absolute, unlike the scaled one in SetUVDomain. It recognises a full domain
  // that was stored as given, for instance through the constructor.
  return std::fabs(m_oUVDomain.m_min.m_dX - s.m_min.m_dX) < 1e-12 &&
         std::fabs(m_oUVDomain.m_min.m_dY - s.m_min.m_dY) < 1e-12 &&
         std::fabs(m_oUVDomain.m_max.m_dX - s.m_max.m_dX) < 1e-12 &&
         std::fabs(m_oUVDomain.m_max.m_dY - s.m_max.m_dY) < 1e-12;
}

uint32_t QmFace::SetUVDomain(const QmgDomain& d) {
  if (!m_pSurface) ThrowStrongAssertFailed();
  const QmgDomain s = m_pSurface->GetDomain();
  // Containment is tested both ways, and only mutual containment counts as equal. On a surface
  // domain of [0, 1] x [0, 1], a request for [0, 0.5] x [0, 1] lies inside but does not contain
  // the surface's domain, so it is stored as given. A request for the full square is stored as the
  // empty domain. A domain reaching beyond the surface is stored unchanged, without clipping.
  const bool inside = LiesInside(d.m_min.m_dX, d.m_max.m_dX, s.m_min.m_dX, s.m_max.m_dX) &&
                      LiesInside(d.m_min.m_dY, d.m_max.m_dY, s.m_min.m_dY, s.m_max.m_dY);
  if (inside && LiesInside(s.m_min.m_dX, s.m_max.m_dX, d.m_min.m_dX, d.m_max.m_dX) &&
      LiesInside(s.m_min.m_dY, s.m_max.m_dY, d.m_min.m_dY, d.m_max.m_dY))
    m_oUVDomain = QmgDomain();
  else
    m_oUVDomain = d;
  return 0;
}

uint32_t QmFace::GetCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out) const {
  ResetCountedPtrArray(out, 0);
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l) {
    const QmLoop* loop = LoopAt(m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    // The count before growing is where this loop's co-edges start: loops of 4 and 3 co-edges fill
    // slots 0 to 3 and then 4 to 6.
    const uint32_t first = out.m_uiCount;
    const uint32_t n = loop->GetCoEdgeCount();
    if (n == 0) continue;
    ReserveCountedPtrArray(out, first + n);
    for (uint32_t c = 0; c < n; ++c) out.m_pData[first + c] = loop->GetCoEdge(c);
  }
  return 0;
}

uint32_t QmFace::GetCoEdgePointers(QmTArray<QmCoEdge*>& out) const {
  out.m_uiCount = 0;
  // The total is kept in 64 bits so that summing 32-bit counts cannot wrap; capacity is reserved
  // up front only when the total fits the array's 32-bit size.
  const uint64_t count = CountCoEdges();
  if (count > out.GetCapacity() && count <= 0xFFFFFFFFu) out.SetCapacity(static_cast<uint32_t>(count));
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l) {
    const QmLoop* loop = LoopAt(m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) out.Append(loop->GetCoEdge(c));
  }
  return 0;
}

uint64_t QmFace::CountCoEdges() const {
  uint64_t count = 0;
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l)
    if (const QmLoop* loop = LoopAt(m_aLoops, l)) count += loop->GetCoEdgeCount();
  return count;
}

bool QmFace::HasAllUVCurves(bool skipPointLoops) const {
  return !AnyCoEdge(*this, [skipPointLoops](const QmLoop& loop, const QmCoEdge& coEdge) {
    // With the flag set, a missing UV curve is tolerated only in a vertex loop; without it, any
    // missing UV curve makes the answer false.
    return coEdge.GetUVCurve() == nullptr && !(skipPointLoops && loop.IsVertexLoop());
  });
}

bool QmFace::HasUVCurves() const {
  return AnyCoEdge(*this, [](const QmLoop&, const QmCoEdge& coEdge) { return coEdge.GetUVCurve() != nullptr; });
}

bool QmFace::HasAllEdgeCurves() const {
  return !AnyCoEdge(*this, [](const QmLoop&, const QmCoEdge& coEdge) { return !HasEdgeCurve(coEdge); });
}

bool QmFace::HasAllEdgeCurvesOutsidePointLoops() const {
  return !AnyCoEdge(*this, [](const QmLoop& loop, const QmCoEdge& coEdge) {
    return !HasEdgeCurve(coEdge) && !loop.IsVertexLoop();
  });
}

bool QmFace::HasAnyEdgeCurve() const {
  return AnyCoEdge(*this, [](const QmLoop&, const QmCoEdge& coEdge) { return HasEdgeCurve(coEdge); });
}

bool QmFace::HasNonNurbsGeometry() const {
  if (m_pSurface) {
    const uint32_t type = m_pSurface->GetType();
    // Planes pass along with B-spline surfaces. UV curves get no such exception: a line or an arc
    // there already makes the answer true. Missing curves are ignored.
    if (type != kQmgTypeBSplineSurface && type != kQmgTypePlane) return true;
  }
  return AnyCoEdge(*this, [](const QmLoop&, const QmCoEdge& coEdge) {
    if (const QmgCurve* uv = coEdge.GetUVCurve(); uv != nullptr && uv->GetType() != kQmgTypeBSplineCurve)
      return true;
    const QmEdge* edge = coEdge.GetEdge();
    return edge != nullptr && edge->GetCurve() != nullptr && edge->GetCurve()->NeedsNurbsConversion();
  });
}

uint32_t QmFace::Accept(ZRVQVisitor& visitor) {
  QmTopoItemHold hold(this);
  const QmTopologyItemServices& services = TopologyItemServices();
  // Both hooks are optional, and a missing one counts as success. A non-zero result from the enter
  // hook or from a loop returns at once, so the leave hook is not called.
  if (services.enter != nullptr)
    if (const uint32_t r = services.enter(visitor, QmTopoVisitKind::Face, *this); r != 0) return r;
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l) {
    QmLoop* loop = LoopAt(m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    if (const uint32_t r = loop->Accept(visitor); r != 0) return r;
  }
  return services.leave != nullptr ? services.leave(visitor, QmTopoVisitKind::Face, *this) : 0;
}

uint32_t QmFace::CheckConsistency(QmTopoContext* context, QmShell* shell, QmMapPtrToPtr* coEdgeFaceIndexMap,
                                  uint8_t flags, QmConsistencyReport* report) {
  // The report's first record serves as the current position, and the loop check runs with the
  // loop index already written there. With no report or an empty one, no position is kept.
  QmConsistencyRecord* path = report != nullptr && report->GetCount() != 0 ? &(*report)[0] : nullptr;
  uint32_t result = 0;
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l) {
    QmLoop* loop = LoopAt(m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    if (path != nullptr) path->m_uiLoop = l;
    uint32_t r = loop->CheckConsistency(context, shell, coEdgeFaceIndexMap, flags, report);
    // The report may have grown: the path record is looked up again.
    path = report != nullptr && report->GetCount() != 0 ? &(*report)[0] : nullptr;
    // The surface comparison runs only when the loop's own check passed, so it never replaces a
    // more specific failure.
    if (r == 0 && (flags & 1) == 0 && loop->GetSurface() != m_pSurface.Get()) r = 0xFFFFFFFFu;
    if (r == 0) continue;
    result = QmKGeomCombineStatus(result, r);
    // Stopping early depends on the combined result, not on this loop's alone: while that result
    // is 6, the remaining loops are still checked.
    if ((flags & 0x20) != 0 && result != 6) break;
  }
  // The loop index is reset so that later findings are not attributed to the last loop visited.
  if (path != nullptr) path->m_uiLoop = 0xFFFFFFFFu;
  return result;
}

uint32_t QmFace::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                            QmTArray<uint32_t>* path) {
  outContainer = nullptr;
  if (item == this && typeId == kFaceTypeId) {
    outContainer = this;
    return 0;
  }
  // Loops do not answer for the face type, so they are asked for the loop holding the item; a hit
  // there means that this face contains it.
  const uint32_t asked = typeId == kFaceTypeId ? kLoopTypeId : typeId;
  uint32_t result = 0;
  for (uint32_t l = 0; l < m_aLoops.m_uiCount; ++l) {
    const QmLoop* loop = LoopAt(m_aLoops, l);
    if (loop == nullptr) ThrowStrongAssertFailed();
    QmTopoItem* found = nullptr;
    const uint32_t r = loop->FindFather(asked, item, found, path);
    if (r != 0) {
      // A failing loop does not end the search. A later loop that finds the item still gives 0;
      // otherwise the last failure is returned.
      result = r;
      continue;
    }
    if (found == nullptr) continue;
    // Deeper levels have already written their indexes, so the loop's index goes in front and the
    // path reads from the outside in.
    if (path != nullptr) InsertPathFront(*path, l);
    outContainer = typeId == kFaceTypeId ? this : found;
    return 0;
  }
  return result;
}

uint32_t MergeUVDomain(QmgDomain& a, const QmgDomain& b) {
  const bool aSet = !a.IsEmpty();
  const bool bSet = !b.IsEmpty();
  // For example, [0, 2] merged with [3, 4] in one direction gives [0, 4]: the gap between them is
  // covered too.
  if (aSet && bSet) {
    a.m_min.m_dX = std::fmin(a.m_min.m_dX, b.m_min.m_dX);
    a.m_min.m_dY = std::fmin(a.m_min.m_dY, b.m_min.m_dY);
    a.m_max.m_dX = std::fmax(a.m_max.m_dX, b.m_max.m_dX);
    a.m_max.m_dY = std::fmax(a.m_max.m_dY, b.m_max.m_dY);
  } else if (!aSet && bSet) {
    a = b;
  } else if (!aSet) {
    a = QmgDomain();
  }
  return a.IsEmpty() ? 0xFFFFFFFFu : 0;
}

uint32_t IntersectUVDomain(QmgDomain& a, const QmgDomain& b) {
  if (a.IsEmpty() || b.IsEmpty()) {
    a = QmgDomain();
    return 0xFFFFFFFFu;
  }
  a.m_min.m_dX = std::fmax(a.m_min.m_dX, b.m_min.m_dX);
  a.m_min.m_dY = std::fmax(a.m_min.m_dY, b.m_min.m_dY);
  a.m_max.m_dX = std::fmin(a.m_max.m_dX, b.m_max.m_dX);
  a.m_max.m_dY = std::fmin(a.m_max.m_dY, b.m_max.m_dY);
  // Disjoint inputs leave crossed bounds in a, not the default domain: [0, 2] with [3, 4] gives
  // minimum 3 and maximum 2, which reads as empty and returns -1.
  return a.IsEmpty() ? 0xFFFFFFFFu : 0;
}

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmFace::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmFace::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmFace::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
uint32_t QmFace::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }
uint32_t QmFace::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
