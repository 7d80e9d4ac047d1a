// The tessellation of a body assembled from the computed tessellations of
// its faces: the points the faces use, the pool's normals, and one face
// record per face.
#include <algorithm>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"

namespace {

namespace id = qm::ident;

// Marks a point no face uses. It can't clash with a real new number, because new numbers stay
// below the point count.
constexpr uint32_t kUnused = 0xFFFFFFFFu;

// A missing entry and an entry of another kind both come back as null, so callers handle them
// alike, as a face without a tessellation.
QmSolidFaceTessData* FaceAt(const QmArrayOfTessData& faces, uint32_t i) {
  QmTessData* entry = faces.GetAt(i);
  return entry != nullptr && entry->IsKindOf(id::TypeOf<id::QmSolidFaceTessData>())
             ? static_cast<QmSolidFaceTessData*>(entry)
             : nullptr;
}

// pointIndex is the position of the point's first float in the pool, so index 12 marks slot 4. The
// 0 only means "used"; BuildUsedPointMap replaces it with the final number.
void Mark(QmTArray<uint32_t>& map, uint32_t pointIndex) {
  map[pointIndex / 3] = 0;  // a point past the pool ends in ThrowStrongAssertFailed
}

void MarkStripes(QmTArray<uint32_t>& map, const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops) {
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    if (!loops.m_pData[l]) continue;
    const QmArrayOfStripes& stripes = *loops.m_pData[l];
    for (uint32_t s = 0; s < stripes.GetCount(); ++s) {
      const QmStripe& stripe = stripes.GetStripe(s);
      // Negative entries in a stripe name no point and are passed over; the cast to unsigned would
      // otherwise turn them into huge indexes.
      for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i)
        if (stripe.m_aIndexes[i] >= 0) Mark(map, static_cast<uint32_t>(stripe.m_aIndexes[i]));
    }
  }
}

// The working loops win over m_aLoops when there are any. Each stripe entry counts, negative ones
// included, which is enough for a figure that only sizes a reservation.
uint64_t WirePointCount(const QmSolidFaceTessData& face) {
  const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& loops = face.m_aWorkLoops.m_uiCount != 0 ? face.m_aWorkLoops
                                                                                          : face.m_aLoops;
  uint64_t count = 0;
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    if (!loops.m_pData[l]) continue;
    const QmArrayOfStripes& stripes = *loops.m_pData[l];
    for (uint32_t s = 0; s < stripes.GetCount(); ++s) count += stripes.GetStripe(s).m_aIndexes.GetCount();
  }
  return count;
}

// The entries the face's record appends to the triangulated indexes: a
// normal and a point for each corner of a triangle (and a texture index
// with textures) and for each strip vertex.
uint64_t TriangulatedEntryCount(const QmSolidFaceTessData& face, bool textured) {
  // Ten triangles with textures and four strip vertices give 10 * 3 * 3 + 4 * 2 = 98 entries. The
  // 64-bit factors keep the products from wrapping.
  return 3ull * face.m_aTriangles.GetCount() * (textured ? 3u : 2u) + 2ull * face.m_aStripVertices.GetCount();
}

// Room for count more entries; never cuts what the array holds.
template <class T>
void ReserveMore(QmTArray<T>& array, uint64_t count) {
  // The sum is taken in 64 bits so that it can't wrap to a small number. A total that doesn't fit
  // in 32 bits skips the reservation and leaves growth to the appends.
  const uint64_t wanted = uint64_t{array.GetCount()} + count;
  if (wanted > array.GetCapacity() && wanted < 0xFFFFFFFFull) array.SetCapacity(static_cast<uint32_t>(wanted));
}

void AppendFloats(QmTArray<float>& to, const QmTArray<float>& from) {
  ReserveMore(to, from.GetCount());
  for (uint32_t i = 0; i < from.GetCount(); ++i) to.Append(from.GetData()[i]);
}

}  // namespace

// Works in two passes: the first marks the points that triangles, strips and loops name, the
// second numbers the marked ones. With five points of which 0, 2 and 4 are used, map becomes 0,
// kUnused, 1, kUnused, 2, the result is 3 and dropped is true.
uint32_t Qm3DTessData::BuildUsedPointMap(const QmArrayOfTessData& faces, uint32_t pointCount,
                                         QmTArray<uint32_t>& map, bool& dropped) {
  // Emptied first, because the appends below must start at slot 0 for map to be indexed by point
  // number.
  map.SetCapacity(0);
  map.SetCapacity(pointCount);
  for (uint32_t i = 0; i < pointCount; ++i) map.Append(kUnused);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmSolidFaceTessData* face = FaceAt(faces, f);
    if (face == nullptr) continue;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t)
      for (const QmFaceVertex& v : face->m_aTriangles[t].m_aVertices) Mark(map, v.m_uiPoint);
    for (uint32_t v = 0; v < face->m_aStripVertices.GetCount(); ++v) Mark(map, face->m_aStripVertices[v].m_uiPoint);
    // The boundary loops become the record's wires, so their points stay.
    MarkStripes(map, face->m_aLoops);
    // Both sets of loops are marked, whichever of them later supplies the wires, so neither can
    // name a dropped point.
    MarkStripes(map, face->m_aWorkLoops);
  }
  uint32_t used = 0;
  // Numbers rise with the old positions. SetFromArrayOfTessData relies on this when it copies the
  // kept points in pool order: the n-th point copied is the one numbered n.
  for (uint32_t i = 0; i < pointCount; ++i)
    if (map[i] != kUnused) map[i] = used++;
  dropped = used != pointCount;
  return used;
}

uint32_t Qm3DTessData::SetFromArrayOfTessData(QmArrayOfTessData& faces, const QmTArray<float>* textureCoordinates,
                                              const QmTArray<uint32_t>* const* faceTextures) {
  QmPoolOfPoints* raw = faces.GetPoolOfPoints();
  if (raw == nullptr || !raw->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>())) {
    QmKGeomTraceError(0xFFFFFFFFu, u"tessdata/3dtessdata", __LINE__, 0);
    return 0xFFFFFFFFu;
  }
  QmCstPtr<QmNormalizedPoolOfPoints> pool(static_cast<QmNormalizedPoolOfPoints*>(raw));
  // This comes before the pool's coordinates may be moved out below, since the sphere is needed
  // again at the end.
  faces.ComputeBoundingSphere(false);
  if (textureCoordinates != nullptr) SetTextureCoordinatesCopy(*textureCoordinates);
  QmTArray<float>* poolPoints = pool->GetCoordinates();
  const uint32_t pointCount = poolPoints != nullptr ? poolPoints->GetCount() / 3 : 0;
  if (pointCount == 0) {
    QmKGeomTraceError(0xFFFFFFFFu, u"tessdata/3dtessdata", __LINE__, 0);
    return 0xFFFFFFFFu;
  }

  // Coordinates: appended after existing ones, else the used points only.
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  // The offset counts floats, not points, to match the indexes: four existing points give 12.
  const uint32_t pointOffset = coordinates.GetCount();
  QmTArray<uint32_t> map;
  // With existing coordinates the whole pool is appended and map stays empty, so the pool's
  // indexes need only the offset.
  if (pointOffset != 0) {
    AppendFloats(coordinates, *poolPoints);
  } else {
    bool dropped = false;
    const uint32_t used = BuildUsedPointMap(faces, pointCount, map, dropped);
    // When no face names a point, the whole pool is taken over instead of leaving the tessellation
    // without coordinates.
    if (used != 0) {
      coordinates.SetCapacity(0);
      coordinates.SetCapacity(3 * used);
      const float* p = poolPoints->GetData();
      for (uint32_t i = 0; i < pointCount; ++i)
        if (map[i] != kUnused)
          for (uint32_t k = 0; k < 3; ++k) coordinates.Append(p[3 * i + k]);
    } else {
      QmMoveArrayStorage(coordinates, *poolPoints);
    }
    // If every point stayed, map is the identity; emptying it makes pointMap null below, so no
    // translation is asked for.
    if (!dropped) map.SetCapacity(0);
  }

  // Normals.
  const uint32_t normalOffset = GetNumberOfNormalCoordinates();
  // Normals are never compacted: the pool's are all appended behind existing ones or taken over
  // whole, so normalOffset is the only shift they need.
  if (normalOffset != 0)
    AppendFloats(GetNormalsForWrite(), pool->m_oNormalizedCoordinates);
  else
    QmMoveArrayStorage(GetNormalsForWrite(), pool->m_oNormalizedCoordinates);

  // The needs of all faces are summed before reserving, so the shared index arrays can grow once
  // here instead of face by face.
  uint64_t wirePoints = 0, triangulated = 0;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmSolidFaceTessData* face = FaceAt(faces, f);
    if (face == nullptr) continue;
    wirePoints += WirePointCount(*face);
    const QmTArray<uint32_t>* textures = faceTextures != nullptr ? faceTextures[f] : nullptr;
    triangulated += TriangulatedEntryCount(*face, textures != nullptr && textures->GetCount() != 0);
  }
  ReserveMore(m_aWireIndexes, wirePoints);
  ReserveMore(m_aTriangulatedIndexes, triangulated);

  // The new records follow the records the tessellation has.
  const uint32_t before = m_pFaceRecords != nullptr ? m_uiFaceRecordCount : 0;
  const uint64_t total = uint64_t{before} + faces.GetCount();
  if (total > 0xFFFFFFFFull) ThrowStrongAssertFailed();
  // The old records are detached before SetNumberOfFaces runs, so it starts from an empty
  // tessellation and they survive to be copied. If it throws, the handler puts them and their
  // count back.
  QmFaceTessData* kept = m_pFaceRecords;
  m_pFaceRecords = nullptr;
  m_uiFaceRecordCount = 0;
  QmFaceTessData* records = nullptr;
  try {
    records = SetNumberOfFaces(static_cast<uint32_t>(total));
  } catch (...) {
    m_pFaceRecords = kept;
    m_uiFaceRecordCount = before;
    throw;
  }
  for (uint32_t i = 0; i < before; ++i) records[i] = kept[i];
  delete[] kept;

  const QmTArray<uint32_t>* pointMap = map.GetCount() != 0 ? &map : nullptr;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFaceTessData& record = records[before + f];
    QmSolidFaceTessData* face = FaceAt(faces, f);
    // The face still takes up its record, marked as having no tessellation, so record before + f
    // belongs to face f whatever the array holds.
    if (face == nullptr) {
      record.m_ucNoTessellation = 1;
      continue;
    }
    const QmTArray<uint32_t>* textures = faceTextures != nullptr ? faceTextures[f] : nullptr;
    record.SetFromSolidFaceTessData(*this, *face, pointOffset, normalOffset, pointMap, textures);
  }

  m_usFlags = static_cast<uint16_t>(m_usFlags | 0x1u);
  double box[6];
  // The sphere of the new faces is enough only when there were no earlier records. Otherwise it is
  // built from the box of the whole tessellation, with the faces' sphere as the fallback when
  // either step fails.
  if (before == 0 || ComputeBoundingBox(box, nullptr) != 0 || m_oBoundingSphere.SetFromBox(box) != 0)
    m_oBoundingSphere = faces.m_oBoundingSphere;
  return 0;
}
