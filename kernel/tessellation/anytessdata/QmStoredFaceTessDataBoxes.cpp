// Boxes of the entities of a stored face record, the record's box and
// sphere, and the insertion of texture indexes into its entities.
#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// Extends the box by the points of one entity that lie inside the arrays.
void AddEntityPoints(const qmstored::FacePrimitive& p, uint64_t base, const float* coordinates,
                     const uint32_t* indexes, const QmMatrix* matrix, uint64_t coordinateFloats,
                     uint64_t indexCount, double box[6]) {
  for (uint32_t v = 0; v < p.vertexCount; ++v) {
    const uint64_t at = base + p.firstEntry + p.PointEntry(v);
    // An index position past the array ends the whole entity, while a point outside the
    // coordinates skips only that vertex. In both cases the box keeps the points added so far.
    if (at >= indexCount) return;
    const uint32_t point = indexes[at];
    // A point index counts floats, so three floats from point on are read. With 9 floats, point 6
    // passes (8 < 9) and point 7 is skipped. The 64-bit sum keeps an index near the 32-bit limit
    // from wrapping round to a small number.
    if (uint64_t{point} + 2 >= coordinateFloats) continue;
    qmstored::AddPointToBox(box, coordinates + point, matrix);
  }
}

}  // namespace

// Appends one box per visited entity, in walk order. An entity without a usable point still gets
// its box, as SetEmptyBox left it, so the boxes stay in step with the entities visited.
int32_t QmStoredFaceTessData::ComputeEntityBoxes(const float* coordinates, const uint32_t* triangulatedIndexes,
                                                 QmTArray<QmgBox>& boxes, const QmMatrix* matrix,
                                                 bool withTriangles, uint64_t coordinateFloats,
                                                 uint64_t indexCount) const {
  if (m_aTriangulatedSizes.GetCount() == 0) return 0;
  const uint32_t entities = GetEntityCount();
  boxes.SetCapacity(entities);
  // A null array counts as length zero, so the range tests in AddEntityPoints turn its entries
  // away before the pointer is read.
  if (coordinates == nullptr) coordinateFloats = 0;
  if (triangulatedIndexes == nullptr) indexCount = 0;
  // The triangle kinds with one normal per vertex are left out on request;
  // their entries are still passed over.
  const uint16_t kinds = withTriangles ? 0xFFFF : static_cast<uint16_t>(~(kQmTessTriangle | kQmTessTriangleTextured));
  qmstored::ForEachEntity(*this, kinds, [&](const qmstored::FacePrimitive& p) {
    double box[6];
    qmstored::SetEmptyBox(box);
    AddEntityPoints(p, m_uiTriangulatedStart, coordinates, triangulatedIndexes, matrix, coordinateFloats,
                    indexCount, box);
    boxes.Append(QmgBox(box[0], box[1], box[2], box[3], box[4], box[5]));
    return true;
  });
  return 0;
}

// The box is reset before the arguments are tested, so a caller that gets -1 has lost the former
// contents of box. The result is also -1 when no entity gave a point inside the arrays.
int32_t QmStoredFaceTessData::ComputeBoundingBox(const float* coordinates, const uint32_t* triangulatedIndexes,
                                                 double box[6], const QmMatrix* matrix, uint64_t coordinateFloats,
                                                 uint64_t indexCount) const {
  qmstored::SetEmptyBox(box);
  if (coordinates == nullptr || triangulatedIndexes == nullptr) return -1;
  const QmMatrix* m = matrix != nullptr && !matrix->IsIdentity() ? matrix : nullptr;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    AddEntityPoints(p, m_uiTriangulatedStart, coordinates, triangulatedIndexes, m, coordinateFloats, indexCount,
                    box);
    return true;
  });
  return qmstored::IsValidBox(box) ? 0 : -1;
}

// An invalid box leaves the present sphere as it was. The test is the one that decides the result
// of ComputeBoundingBox, so a box that failed there is refused here too.
int32_t QmStoredFaceTessData::SetBoundingSphereFromBox(const double box[6]) {
  if (!qmstored::IsValidBox(box)) return -1;
  m_oBoundingSphere.SetFromBox(box);
  return 0;
}

// Moves the face's entries to the end of newIndexes and makes the record refer to that array. The
// array passed in must be the one m_uiTriangulatedStart refers to on entry; afterwards the record
// fits only newIndexes.
void QmStoredFaceTessData::InsertTextureIndexes(const uint32_t* triangulatedIndexes, QmTArray<uint32_t>& newIndexes,
                                                uint64_t indexCount) {
  const uint32_t start = newIndexes.GetCount();
  const bool alreadyTextured = (m_usUsedEntities & 0xEE00) != 0;
  qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
    const uint64_t base = uint64_t{m_uiTriangulatedStart} + p.firstEntry;
    if (triangulatedIndexes == nullptr || base + p.EntryCount() > indexCount) ThrowStrongAssertFailed();
    const uint32_t* e = triangulatedIndexes + base;
    if (alreadyTextured) {
      for (uint64_t k = 0; k < p.EntryCount(); ++k) newIndexes.Append(e[k]);
      return true;
    }
    if (p.oneNormal) newIndexes.Append(e[0]);
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      if (!p.oneNormal) newIndexes.Append(e[p.NormalEntry(v)]);
      const uint32_t point = e[p.PointEntry(v)];
      // A point takes three floats and a texture coordinate two, so point index 9, the fourth
      // point, gives texture index 6. This needs one texture coordinate per point, in the order of
      // the points.
      newIndexes.Append(point / 3 * 2);
      newIndexes.Append(point);
    }
    return true;
  });
  // Changed only after the walk, because the callback still reads the old entries through this
  // start.
  m_uiTriangulatedStart = start;
  if (!alreadyTextured) {
    // Each plain kind moves to its textured bit eight places higher, so 0x000A turns into 0x0A00,
    // while the poly face bits stay. The walk takes its layout from this record, so the bits must
    // not change before it ends.
    m_usUsedEntities =
        static_cast<uint16_t>((m_usUsedEntities & kQmStoredPolyFaceKinds) | ((m_usUsedEntities & 0x00EE) << 8));
    m_usTextureIndexCount = 1;
  }
}
