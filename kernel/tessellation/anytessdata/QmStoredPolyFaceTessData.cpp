// The stored tessellations that hold their content as pending poly-B-rep
// data until face records are needed: the array of solid faces with one
// pending entry per face, and the raw form with one pending data.
#include "base/QmStrongAssertFailed.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/anytessdata/QmPolyBrepStyleLookup.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessGeometry.h"
#include "transformation/QmMatrix.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBox.h"

namespace id = qm::ident;

namespace {
using PB = QmPolyBrepData;

// The poly faces' triangulation; the result is not looked at (a data whose
// faces are triangulated already keeps them).
void TriangulatePolyFaces(QmPolyBrepData& data) {
  // Data whose flags show no poly face kind returns here, so the service is not called for content
  // that holds only triangles, fans or stripes.
  if ((data.m_ucEntityFlags & PB::kAnyPolyFace) == 0) return;
  QmRepresentationItemServices& s = RepresentationItemServices();
  // The service is an optional function pointer. When it is unset the poly faces stay as they are,
  // and the caller gets no sign of it because nothing is returned.
  if (s.triangulatePolyBrepData != nullptr) s.triangulatePolyBrepData(data);
}

// The layout puts the minimum in 0 to 2 and the maximum in 3 to 5, so axis k pairs box[k] with
// box[k + 3]; the merging loops below depend on that.
void BoxToArray(const QmgBox& b, double box[6]) {
  box[0] = b.m_min.m_dX, box[1] = b.m_min.m_dY, box[2] = b.m_min.m_dZ;
  box[3] = b.m_max.m_dX, box[4] = b.m_max.m_dY, box[5] = b.m_max.m_dZ;
}
// Equality passes, so a flat box or a single point such as (1,2,3)-(1,2,3) counts as valid. One
// inverted axis is enough to make the box empty, and a NaN fails the comparison too.
bool IsValidBox(const double box[6]) { return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5]; }

// The box of the pool's points through the matrix; empty without a pool.
void PoolBox(const QmPolyBrepData& data, const QmMatrix* matrix, double box[6]) {
  QmgBox b;
  if (QmPoolOfPoints* pool = data.GetPoolOfPoints()) pool->ComputeBoundingBox(b, matrix);
  BoxToArray(b, box);
}

// A copy of the pool with its own points (and normals).
QmPoolOfPoints* ClonePool(const QmPoolOfPoints& pool) {
  QmPoolOfPoints* copy = nullptr;
  // The run-time kind picks the constructor, because copying a normalized pool as a plain
  // QmPoolOfPoints would slice off whatever the derived class adds.
  if (pool.IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>()))
    copy = new QmNormalizedPoolOfPoints(static_cast<const QmNormalizedPoolOfPoints&>(pool));
  else
    copy = new QmPoolOfPoints(pool);
  const QmTArray<float>* points = pool.GetCoordinates();
  // GetCoordinates may hand back an array other than the pool's own one. Its values are then
  // copied into the clone's own array, so the clone does not depend on the outside array for its
  // points.
  if (points != nullptr && points != &pool.m_oOwnCoordinates) copy->m_oOwnCoordinates = *points;
  return copy;
}

// A copy of the data over the pool given.
QmPolyBrepData* CopyOntoPool(const QmPolyBrepData& data, QmPoolOfPoints* pool) {
  auto* copy = new QmPolyBrepData(data);
  copy->SetPoolOfPoints(pool);
  // Assigned after SetPoolOfPoints, so the source's sphere stands in the copy whatever the change
  // of pool does to it.
  copy->m_oBoundingSphere = data.m_oBoundingSphere;
  return copy;
}

// Splits one kind of entity into entries of a single entity each. The entries share the source's
// pool and tolerance, so no points are copied and the entity's point indexes stay valid unchanged.
template <class A>
void AppendKind(const QmPolyBrepData& data, A PB::*array, std::vector<QmCstPtr<QmPolyBrepData>>& entries,
                QmTArray<unsigned short>& styles, int32_t& ordinal, QmPolyBrepStyleLookup& lookup) {
  const A& source = data.*array;
  for (uint32_t i = 0; i < source.GetCount(); ++i) {
    QmCstPtr<QmPolyBrepData> entry(new QmPolyBrepData(data.GetPoolOfPoints(), data.m_dTolerance));
    (entry.Get()->*array).Append(source[i]);
    // The flags follow from the arrays and have to be refreshed after the append, since
    // TriangulatePolyFaces decides by them whether an entry needs work.
    entry->UpdateEntityFlags();
    entries.push_back(entry);
    // The ordinal runs on from one kind to the next instead of restarting. With 2 poly faces and 3
    // triangles, the triangles are looked up as 2, 3 and 4.
    styles.Append(lookup.StyleOf(ordinal));
    ++ordinal;
  }
}

// Joins one kind from all entries, counting first so that the target reserves once. Entities are
// appended as they are, without shifting their point indexes, so the entries must refer to the
// same pool as the merged data.
template <class A>
void MergeKind(const std::vector<QmCstPtr<QmPolyBrepData>>& entries, A PB::*array, QmPolyBrepData& merged) {
  uint32_t total = 0;
  for (const auto& e : entries) total += (e.Get()->*array).GetCount();
  (merged.*array).Reserve(total);
  for (const auto& e : entries) {
    const A& from = e.Get()->*array;
    for (uint32_t i = 0; i < from.GetCount(); ++i) (merged.*array).Append(from[i]);
  }
}
}  // namespace

// --- the array of solid faces with pending entries --------------------------

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::SetFromPolyBrepData(QmCstPtr<QmPolyBrepData>& source) {
  if (!source) ThrowStrongAssertFailed();
  const QmPolyBrepData& data = *source;
  const uint32_t total = data.GetNumberOfEntities();
  // Entries are added behind those already pending, so the sizes reserved here and below start
  // from the current counts.
  m_aPending.reserve(m_aPending.size() + total);
  m_aStyles.SetCapacity(m_aStyles.GetCount() + total);
  QmPolyBrepStyleLookup lookup(data.m_aStyleRanges);
  int32_t ordinal = 0;
  const uint8_t flags = data.m_ucEntityFlags;
  const size_t before = m_aPending.size();
  // The order of the kinds fixes the ordinals by which styles are found. MergePendingPolyBrepData
  // numbers its style ranges in the same order, so reordering one of the two alone would give
  // entities the wrong style.
  if ((flags & PB::kPolyFaces) != 0) AppendKind(data, &PB::m_aPolyFaces, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kTriangles) != 0) AppendKind(data, &PB::m_aTriangles, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kFans) != 0) AppendKind(data, &PB::m_aFans, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kStripes) != 0) AppendKind(data, &PB::m_aStripes, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kPolyFacesNoNormal) != 0)
    AppendKind(data, &PB::m_aPolyFacesNoNormal, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kTrianglesNoNormal) != 0)
    AppendKind(data, &PB::m_aTrianglesNoNormal, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kFansNoNormal) != 0)
    AppendKind(data, &PB::m_aFansNoNormal, m_aPending, m_aStyles, ordinal, lookup);
  if ((flags & PB::kStripesNoNormal) != 0)
    AppendKind(data, &PB::m_aStripesNoNormal, m_aPending, m_aStyles, ordinal, lookup);
  // Only entries added by this call get a behaviour, which keeps the array parallel to the pending
  // entries. With 3 entries before and 5 new ones, five zeros are appended.
  for (size_t i = before; i < m_aPending.size(); ++i) m_aBehaviours.Append(0);
  return 0;
}

// Comparing with the first style suffices, as two differing styles cannot both equal it. Without
// styles, or with just one, the loop does not run and the answer is false.
bool QmStoredArrayOfSolidFaceTessDataPolyFace::HasSeveralStyles() const {
  const uint32_t n = m_aStyles.GetCount();
  for (uint32_t i = 1; i < n; ++i)
    if (m_aStyles.GetData()[i] != m_aStyles.GetData()[0]) return true;
  return false;
}

// Replaces the pending entries by a single data over the first entry's pool and tolerance. This
// works on indexes into that one pool, as produced by SetFromPolyBrepData. An empty list gives -1.
int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::MergePendingPolyBrepData() {
  if (m_aPending.empty()) return -1;
  if (!m_aPending[0]) ThrowStrongAssertFailed();
  QmCstPtr<QmPolyBrepData> merged(new QmPolyBrepData(m_aPending[0]->GetPoolOfPoints(), m_aPending[0]->m_dTolerance));
  const bool styled = HasSeveralStyles();
  // Per kind, every entry's entities in entry order; with several styles a
  // range per entry and kind keeps the entry's style.
  int32_t first = 0;
  // Merges one kind and then walks the entries again to number their entities. If entry 0 has 2
  // triangles in style 5 and entry 1 has 1 triangle in style 7, the ranges are 0 to 1 for 5 and 2
  // to 2 for 7. The counter carries on into the next kind.
  auto kind = [&](auto array, uint8_t bit) {
    MergeKind(m_aPending, array, *merged);
    for (uint32_t i = 0; i < m_aPending.size(); ++i) {
      const int32_t n = static_cast<int32_t>(m_aPending[i]->GetNumberOfEntitiesOfKind(bit));
      // An entry without entities of this kind is left out, as its range would end before it
      // starts. Entries beyond the style array get no range either.
      if (styled && n != 0 && i < m_aStyles.GetCount())
        merged->m_aStyleRanges.Append(QmPolyBrepStyleRange{first, first + n - 1, m_aStyles.GetData()[i]});
      first += n;
    }
  };
  // This pass over all entries has to come before the first merge below, because the merging
  // dereferences each entry without a check.
  for (const auto& e : m_aPending)
    if (!e) ThrowStrongAssertFailed();
  kind(&PB::m_aPolyFaces, PB::kPolyFaces);
  kind(&PB::m_aTriangles, PB::kTriangles);
  kind(&PB::m_aFans, PB::kFans);
  kind(&PB::m_aStripes, PB::kStripes);
  kind(&PB::m_aPolyFacesNoNormal, PB::kPolyFacesNoNormal);
  kind(&PB::m_aTrianglesNoNormal, PB::kTrianglesNoNormal);
  kind(&PB::m_aFansNoNormal, PB::kFansNoNormal);
  kind(&PB::m_aStripesNoNormal, PB::kStripesNoNormal);
  merged->UpdateEntityFlags();
  // The old entries are let go only now that their entities have been copied into the merged data.
  m_aPending.clear();
  m_aPending.push_back(merged);
  return 0;
}

// Turns the pending entries into face records through SetFromPolyBrepList, which receives styles,
// behaviours, triples and entries as parallel arrays.
int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::StorePendingPolyBrepData() {
  const uint32_t n = static_cast<uint32_t>(m_aPending.size());
  // Defaults are filled in only when an array is entirely empty; one that already has values is
  // passed on as it is.
  if (m_aBehaviours.GetCount() == 0)
    for (uint32_t i = 0; i < n; ++i) m_aBehaviours.Append(1);
  if (m_aStyles.GetCount() == 0)
    for (uint32_t i = 0; i < n; ++i) m_aStyles.Append(PB::kNoStyle);
  QmTArray<QmStoredTopologyTriple> triples;
  triples.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) triples.Append(QmStoredTopologyTriple{});
  const int32_t status = SetFromPolyBrepList(m_aStyles, m_aBehaviours, triples, m_aPending, true);
  // From here on the other methods of this class hand over to their base versions, which work on
  // the face records instead of the pending entries.
  m_ucConverted = 1;
  m_aPending.clear();
  // Clearing a vector keeps its memory, so it is asked to give that back as well; the content now
  // lives in the face records.
  m_aPending.shrink_to_fit();
  m_aStyles.SetCapacity(0);
  m_aBehaviours.SetCapacity(0);
  return status;
}

// Can be called repeatedly: once converted it returns 0 at once. With nothing pending and nothing
// converted it returns -1.
int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::FlushPolyBrepData() {
  if (m_ucConverted != 0) return 0;
  if (m_aPending.empty()) return -1;
  if (!m_aPending[0]) ThrowStrongAssertFailed();
  // Poly faces are triangulated before the conversion, while the entries still exist as poly-B-rep
  // data. Null entries are passed over.
  for (const auto& e : m_aPending)
    if (e) TriangulatePolyFaces(*e);
  return StorePendingPolyBrepData();
}

// Joins the boxes of the entries' pools without converting anything. Each box covers the whole
// pool, so points that no entity uses count as well.
int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::ComputeBoundingBox(box, matrix);
  qmstored::SetEmptyBox(box);
  if (m_aPending.empty()) return -1;
  for (const auto& e : m_aPending) {
    double b[6];
    qmstored::SetEmptyBox(b);
    if (e) PoolBox(*e, matrix, b);
    // The box is widened only if both boxes are valid, and an empty result simply takes over the
    // first valid one. An x range of 0 to 1 joined with -2 to 0.5 becomes -2 to 1.
    if (IsValidBox(b) && IsValidBox(box)) {
      for (int k = 0; k < 3; ++k) {
        if (b[k] < box[k]) box[k] = b[k];
        if (b[k + 3] > box[k + 3]) box[k + 3] = b[k + 3];
      }
    } else if (IsValidBox(b)) {
      for (int k = 0; k < 6; ++k) box[k] = b[k];
    }
  }
  return IsValidBox(box) ? 0 : -1;
}

// While entries are pending, the sphere is computed on each call and force has no effect. If no
// valid box results, the earlier sphere stays, and its radius decides the status, a negative one
// giving -1.
int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ComputeBoundingSphere(double box[6], bool force) {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::ComputeBoundingSphere(box, force);
  ComputeBoundingBox(box, nullptr);
  if (IsValidBox(box)) m_oBoundingSphere.SetFromBox(box);
  return m_oBoundingSphere.m_fRadius >= 0.0f ? 0 : -1;
}

// Counted on the pending entries, so asking for the number does not trigger the conversion.
uint32_t QmStoredArrayOfSolidFaceTessDataPolyFace::GetNumberOfTriangles() const {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::GetNumberOfTriangles();
  uint32_t total = 0;
  for (const auto& e : m_aPending)
    if (e) total += e->GetNumberOfTriangles();
  return total;
}

uint32_t QmStoredArrayOfSolidFaceTessDataPolyFace::GetNumberOfPrimitives() const {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::GetNumberOfPrimitives();
  uint32_t total = 0;
  for (const auto& e : m_aPending)
    if (e) total += e->GetNumberOfEntities();
  return total;
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ToBrepData(QmBrepData** brep) {
  // The base version reads face records, so pending entries are converted first and a failure ends
  // the call.
  if (m_ucConverted == 0 && FlushPolyBrepData() != 0) return -1;
  return QmStoredSCalcTessData::ToBrepData(brep);
}

void QmStoredArrayOfSolidFaceTessDataPolyFace::Transform(const QmMatrix& matrix) {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::Transform(matrix);
  // Moves only the first entry's pool. Entries from SetFromPolyBrepData share it, and a
  // transformation per entry would apply the matrix to the same points several times.
  if (!m_aPending.empty() && m_aPending[0])
    if (QmPoolOfPoints* pool = m_aPending[0]->GetPoolOfPoints()) pool->Transform(&matrix);
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ToBaseTessData(const QmTessellationRequest& request,
                                                                 Qm3DTessData** target) {
  if (FlushPolyBrepData() != 0) return -1;
  return QmStoredSCalcTessData::ToBaseTessData(request, target);
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ScaleCoordinates(const double scale[3]) {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::ScaleCoordinates(scale);
  // As in Transform, the shared pool is scaled once through the first entry; a scale of 2 applied
  // for each of three entries would end up as 8.
  if (!m_aPending.empty() && m_aPending[0])
    if (QmPoolOfPoints* pool = m_aPending[0]->GetPoolOfPoints()) {
      const QmMatrix m = qmstored::DiagonalMatrix(scale);
      pool->Transform(&m);
    }
  return 0;
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::TransformScaled(const QmgAxis2Placement& placement, double scale) {
  if (m_ucConverted != 0) return QmStoredSCalcTessData::TransformScaled(placement, scale);
  const QmMatrix m = qmstored::PlacementMatrix(placement, scale);
  // Remembers the pools already moved, so each distinct one is transformed once. For entries on
  // pools A, A and B, the second A is skipped.
  std::vector<QmPoolOfPoints*> done;
  for (const auto& e : m_aPending) {
    QmPoolOfPoints* pool = e ? e->GetPoolOfPoints() : nullptr;
    if (pool == nullptr) continue;
    bool seen = false;
    for (QmPoolOfPoints* p : done) seen = seen || p == pool;
    if (seen) continue;
    done.push_back(pool);
    pool->Transform(&m);
  }
  return 0;
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::CloneInto(QmStoredTessData** target) const {
  if (m_ucConverted != 0) return QmStoredArrayOfSolidFaceTessData::CloneInto(target);
  if (target == nullptr) return -1;
  auto* made = new QmStoredArrayOfSolidFaceTessDataPolyFace;
  *target = made;
  const uint32_t n = static_cast<uint32_t>(m_aPending.size());
  // The new object has already been handed out at this point, so an empty source yields an empty
  // clone and 0.
  if (n == 0 || !m_aPending[0]) return 0;
  made->m_aPending.reserve(n);
  // One copy of the first entry's pool serves all cloned entries. They share points as the source
  // entries do, and moving the clone leaves the original in place.
  QmCstPtr<QmPoolOfPoints> pool;
  if (QmPoolOfPoints* from = m_aPending[0]->GetPoolOfPoints()) pool = ClonePool(*from);
  for (uint32_t i = 0; i < n; ++i) {
    // Null entries are dropped, and styles are read at the source index to stay aligned. Entries
    // A, null, B with styles 3, 4, 5 become A, B with 3, 5.
    if (!m_aPending[i]) continue;
    made->m_aPending.push_back(QmCstPtr<QmPolyBrepData>(CopyOntoPool(*m_aPending[i], pool.Get())));
    made->m_aStyles.Append(i < m_aStyles.GetCount() ? m_aStyles.GetData()[i] : PB::kNoStyle);
    // An empty behaviour array stays empty in the clone, which lets StorePendingPolyBrepData fill
    // in its defaults later.
    if (m_aBehaviours.GetCount() != 0) made->m_aBehaviours.Append(i < m_aBehaviours.GetCount() ? m_aBehaviours.GetData()[i] : 1);
  }
  return 0;
}

// --- the raw form with pending data ----------------------------------------

int32_t QmStoredSRawTessDataPolyFace::TriangulatePendingPolyFaces() {
  if (m_ucConverted != 0) return 0;
  if (!m_pPendingData) return -1;
  TriangulatePolyFaces(*m_pPendingData);
  return 0;
}

int32_t QmStoredSRawTessDataPolyFace::ConvertPendingPolyBrepData() {
  if (!m_pPendingData) return 0;
  const int32_t status = FillFromPolyBrepData(m_usStyle, *m_pPendingData, true);
  // On failure the pending data is kept and the object stays unconverted, so a later flush can try
  // again.
  if (status != 0) return status;
  ReleaseCountedPtr(m_pPendingData);
  m_ucConverted = 1;
  return 0;
}

int32_t QmStoredSRawTessDataPolyFace::FlushPolyBrepData() {
  if (m_ucConverted != 0) return 0;
  // Missing pending data is reported as -1 here, whereas ConvertPendingPolyBrepData on its own
  // would return 0 for it.
  if (TriangulatePendingPolyFaces() != 0) return -1;
  return ConvertPendingPolyBrepData();
}

int32_t QmStoredSRawTessDataPolyFace::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  if (m_ucConverted != 0) return QmStoredSRawTessData::ComputeBoundingBox(box, matrix);
  if (!m_pPendingData) return 0;
  PoolBox(*m_pPendingData, nullptr, box);
  return IsValidBox(box) ? 0 : -1;
}

int32_t QmStoredSRawTessDataPolyFace::ComputeBoundingSphere(double box[6], bool force) {
  if (m_ucConverted != 0) return QmStoredSRawTessData::ComputeBoundingSphere(box, force);
  if (!m_pPendingData) return 0;
  // A valid box from the caller is used as given; the pool is measured only when the box comes in
  // empty.
  if (!IsValidBox(box)) PoolBox(*m_pPendingData, nullptr, box);
  if (IsValidBox(box)) m_pPendingData->m_oBoundingSphere.SetFromBox(box);
  // The sphere is kept on the pending data too, and CloneInto carries it over from there by way of
  // CopyOntoPool.
  m_oBoundingSphere = m_pPendingData->m_oBoundingSphere;
  return 0;
}

uint32_t QmStoredSRawTessDataPolyFace::GetNumberOfTriangles() const {
  if (m_ucConverted != 0) return QmStoredSRawTessData::GetNumberOfTriangles();
  return m_pPendingData ? m_pPendingData->GetNumberOfTriangles() : 0;
}

uint32_t QmStoredSRawTessDataPolyFace::GetNumberOfPrimitives() const {
  if (m_ucConverted != 0) return QmStoredSRawTessData::GetNumberOfPrimitives();
  return m_pPendingData ? m_pPendingData->GetNumberOfEntities() : 0;
}

int32_t QmStoredSRawTessDataPolyFace::ToBrepData(QmBrepData** brep) {
  if (IsPending() && FlushPolyBrepData() != 0) return -1;
  return QmStoredSRawTessData::ToBrepData(brep);
}

void QmStoredSRawTessDataPolyFace::Transform(const QmMatrix& matrix) {
  if (!IsPending()) return QmStoredSRawTessData::Transform(matrix);
  // The pending data is dereferenced unchecked, here and in the two scaling methods, so IsPending
  // must be true only while it is set.
  if (QmPoolOfPoints* pool = m_pPendingData->GetPoolOfPoints()) pool->Transform(&matrix);
}

int32_t QmStoredSRawTessDataPolyFace::ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) {
  // An object with neither face record nor pending data fails here, because the flush returns -1
  // for it.
  if (m_ucConverted == 0 && FlushPolyBrepData() != 0) return -1;
  return QmStoredSRawTessData::ToBaseTessData(request, target);
}

int32_t QmStoredSRawTessDataPolyFace::ScaleCoordinates(const double scale[3]) {
  if (!IsPending()) return QmStoredSRawTessData::ScaleCoordinates(scale);
  if (QmPoolOfPoints* pool = m_pPendingData->GetPoolOfPoints()) {
    const QmMatrix m = qmstored::DiagonalMatrix(scale);
    pool->Transform(&m);
  }
  return 0;
}

int32_t QmStoredSRawTessDataPolyFace::TransformScaled(const QmgAxis2Placement& placement, double scale) {
  if (!IsPending()) return QmStoredSRawTessData::TransformScaled(placement, scale);
  if (QmPoolOfPoints* pool = m_pPendingData->GetPoolOfPoints()) {
    const QmMatrix m = qmstored::PlacementMatrix(placement, scale);
    pool->Transform(&m);
  }
  return 0;
}

int32_t QmStoredSRawTessDataPolyFace::CloneInto(QmStoredTessData** target) const {
  if (m_ucConverted != 0) return QmStoredSRawTessData::CloneInto(target);
  // Returns 0 with the target untouched, so callers should set the target pointer beforehand and
  // test it afterwards.
  if (!m_pPendingData) return 0;
  if (target == nullptr) return -1;
  auto* made = new QmStoredSRawTessDataPolyFace;
  *target = made;
  QmCstPtr<QmPoolOfPoints> pool;
  // The clone gets points of its own; with a shared pool, transforming one object would move the
  // other.
  if (QmPoolOfPoints* from = m_pPendingData->GetPoolOfPoints()) pool = ClonePool(*from);
  made->m_pPendingData = CopyOntoPool(*m_pPendingData, pool.Get());
  made->m_usStyle = m_usStyle;
  return 0;
}
