// The stored form of a B-rep tessellation: one face record per computed
// face over the points the faces use.
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

namespace id = qm::ident;

// Null for an empty entry as well as for one of another type; callers skip these but keep
// counting, so face positions stay those of the source.
QmSolidFaceTessData* FaceAt(const QmArrayOfTessData& source, uint32_t i) {
  QmTessData* entry = source.GetAt(i);
  return entry != nullptr && entry->IsKindOf(id::TypeOf<id::QmSolidFaceTessData>())
             ? static_cast<QmSolidFaceTessData*>(entry)
             : nullptr;
}

// The index is a float offset into the pool, so offset 7 or 6 marks point 2. The 0 written here
// only means used; the final number replaces it later.
void Mark(QmTArray<int32_t>& table, uint32_t index) {
  table[index / 3] = 0;  // a point past the pool ends in ThrowStrongAssertFailed
}

// Null lists and negative indexes are passed over, so neither marks a point.
void MarkStripes(QmTArray<int32_t>& table, const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& list) {
  for (uint32_t l = 0; l < list.m_uiCount; ++l) {
    if (!list.m_pData[l]) continue;
    const QmArrayOfStripes& stripes = *list.m_pData[l];
    for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
      const QmStripe& stripe = stripes.GetStripe(s);
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i)
        if (stripe.m_aIndexes[i] >= 0) Mark(table, static_cast<uint32_t>(stripe.m_aIndexes[i]));
    }
  }
}

// Numbers the points the faces use, in pool order: the count, and whether
// an unused point comes before a used one.
uint32_t NumberUsedPoolPoints(const QmArrayOfTessData& source, QmTArray<int32_t>& table, bool& renumber) {
  renumber = false;
  // Every face must be marked before numbering starts, since a point's new number depends on how
  // many used points precede it.
  for (uint32_t f = 0; f < source.GetCount(); ++f) {
    QmSolidFaceTessData* face = FaceAt(source, f);
    if (face == nullptr) continue;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : face->m_aTriangles[t].m_aVertices) Mark(table, v.m_uiPoint);
    for (uint32_t v = 0; v < face->m_aStripVertices.GetCount(); ++v) Mark(table, face->m_aStripVertices[v].m_uiPoint);
    // The loops are written as wires too, so their points are kept.
    MarkStripes(table, face->m_aLoops);
    MarkStripes(table, face->m_aWorkLoops);
  }
  uint32_t c = 0;
  for (uint32_t i = 0; i < table.GetCount(); ++i) {
    if (table.GetData()[i] < 0) continue;
    // With points 1 and 2 of three used, the table goes from {-1, 0, 0} to {-1, 0, 1} and renumber
    // is set at i = 1. Unused points at the end alone do not set it, as the numbers before them
    // stay the same.
    if (i != c) renumber = true;
    table.GetData()[i] = static_cast<int32_t>(c++);
  }
  return c;
}

// Not a pure count: a face without work loops first gets its loops added to them, so the source
// face changes.
uint32_t CountFaceWireIndexes(QmSolidFaceTessData& face) {
  if (face.m_aWorkLoops.m_uiCount == 0)
    for (uint32_t l = 0; l < face.m_aLoops.m_uiCount; ++l)
      AddToCountedPtrArray(face.m_aWorkLoops, face.m_aLoops.m_pData[l].Get());
  uint32_t count = 0;
  for (uint32_t l = 0; l < face.m_aWorkLoops.m_uiCount; ++l) {
    if (!face.m_aWorkLoops.m_pData[l]) ThrowStrongAssertFailed();
    const QmArrayOfStripes& stripes = *face.m_aWorkLoops.m_pData[l];
    for (uint32_t s = 0; s < stripes.GetCount(); ++s) count += stripes.GetStripe(s).m_aIndexes.GetCount();
  }
  return count;
}

}  // namespace

// Takes the geometry over from the source rather than leaving it untouched: the pool's normals are
// moved out, and so are its points when no face uses any. The -1 returns come before any change to
// this object; the face records are filled only after the coordinates and the table are final.
int32_t QmCalcArrayOfSolidFaceTessData::SetFromArrayOfTessData(QmArrayOfTessData& source) {
  QmPoolOfPoints* raw = source.GetPoolOfPoints();
  if (raw == nullptr || !raw->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>())) return -1;
  QmCstPtr<QmNormalizedPoolOfPoints> pool(static_cast<QmNormalizedPoolOfPoints*>(raw));
  QmTArray<float>* poolPoints = pool->GetCoordinates();
  const uint32_t floats = poolPoints == nullptr ? 0 : poolPoints->GetCount();
  const uint32_t points = floats / 3;
  if (points == 0) return -1;
  QmTArray<int32_t> table;
  table.SetCapacity(points);
  // One entry per pool point, -1 until a face is found to use it.
  for (uint32_t i = 0; i < points; ++i) table.Append(-1);
  bool renumber = false;
  const uint32_t used = NumberUsedPoolPoints(source, table, renumber);

  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  if (used > 0) {
    // Dropping to zero first discards earlier contents, so the appended points start at offset 0,
    // as the numbers in the table require.
    coordinates.SetCapacity(0);
    coordinates.SetCapacity(3 * used);
    const float* p = poolPoints->GetData();
    // Copying in pool order matches the order in which the table was numbered.
    for (uint32_t i = 0; i < points; ++i)
      if (table.GetData()[i] >= 0)
        for (int k = 0; k < 3; ++k) coordinates.Append(p[3 * i + k]);
  } else {
    QmMoveArrayStorage(coordinates, *poolPoints);
  }
  // An empty table stands for unchanged numbering. That holds too when no point is used, since the
  // pool was then taken over whole.
  if (!renumber) table.SetCapacity(0);
  QmMoveArrayStorage(GetNormalsForWrite(), pool->m_oNormalizedCoordinates);

  uint64_t wireEntries = 0, triangulated = 0;
  for (uint32_t f = 0; f < source.GetCount(); ++f) {
    QmSolidFaceTessData* face = FaceAt(source, f);
    if (face == nullptr) continue;
    // This pass also completes the work loops of each face before the records are filled below.
    wireEntries += CountFaceWireIndexes(*face);
    triangulated += 6ull * (face->m_aTriangles.GetCount() + face->m_aStripVertices.GetCount());
  }
  if (wireEntries != 0) GetWireIndicesForWrite().SetCapacity(static_cast<uint32_t>(wireEntries));
  // This only reserves room; a total too large for 32 bits skips the reservation instead of being
  // cut short.
  if (triangulated != 0 && triangulated < 0xFFFFFFFFull)
    GetTriangulatedIndicesForWrite().SetCapacity(static_cast<uint32_t>(triangulated));

  m_aFaces.clear();
  // One record per source entry, so an entry that is not a solid face keeps a default record and
  // later faces keep their positions.
  m_aFaces.resize(source.GetCount());
  for (uint32_t f = 0; f < source.GetCount(); ++f)
    if (QmSolidFaceTessData* face = FaceAt(source, f)) m_aFaces[f].FillFromSolidFace(*this, *face, 0, 0, table);

  // The sphere of the array, computed from the points when it has none.
  if (source.m_oBoundingSphere.IsEmpty()) {
    double box[6];
    // Relies on the coordinates stored above. The result goes into the source as well; if no box
    // can be computed, the empty sphere is copied and the call still returns 0.
    if (ComputeBoundingBox(box, nullptr) == 0) source.m_oBoundingSphere.SetFromBox(box);
  }
  m_oBoundingSphere = source.m_oBoundingSphere;
  return 0;
}
