// The raw stored solid tessellation: one face record for the whole mesh,
// each entity presented as a face of its own.
#include <cmath>

#include "qmkgeom/QmgBox.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// A missing holder counts as empty. The 64-bit result lets callers add offsets to it without
// wrapping at 32 bits.
uint64_t FloatCount(const QmSharedFloatArray* holder) {
  return holder == nullptr ? 0 : holder->m_aValues.GetCount();
}
uint64_t IndexCount(const QmSharedIndexArray* holder) {
  return holder == nullptr ? 0 : holder->m_aValues.GetCount();
}

}  // namespace

int32_t QmStoredSRawTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  // The array lengths travel with the raw pointers, which carry none themselves.
  return m_oFace.ComputeBoundingBox(GetCoordinates(), GetTriangulatedIndexes(), box, matrix,
                                    FloatCount(m_pCoordinates), IndexCount(m_pTriangulatedIndexes));
}

int32_t QmStoredSRawTessData::ComputeFaceBoundingBoxes(double box[6], QmTArray<QmgBox>& faceBoxes,
                                                       const QmMatrix* matrix) {
  qmstored::SetEmptyBox(box);
  const float* coordinates = GetCoordinatesForWrite().GetData();
  const uint32_t* indexes = GetTriangulatedIndicesForWrite().GetData();
  m_oFace.ComputeEntityBoxes(coordinates, indexes, faceBoxes, matrix, true, FloatCount(m_pCoordinates),
                             IndexCount(m_pTriangulatedIndexes));
  // Joins the entity boxes into the overall one. The backward order has no influence on the
  // result, since minimum and maximum do not depend on it.
  for (uint32_t i = faceBoxes.GetCount(); i-- > 0;) {
    const QmgBox& b = faceBoxes[i];
    if (!b.IsValid()) continue;
    const double e[6] = {b.m_min.m_dX, b.m_min.m_dY, b.m_min.m_dZ, b.m_max.m_dX, b.m_max.m_dY, b.m_max.m_dZ};
    // The first valid entity box replaces the empty start value, and later ones only widen it.
    // With none valid the box stays empty and the return value is still 0.
    if (!qmstored::IsValidBox(box)) {
      for (int k = 0; k < 6; ++k) box[k] = e[k];
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      if (e[k] < box[k]) box[k] = e[k];
      if (e[k + 3] > box[k + 3]) box[k + 3] = e[k + 3];
    }
  }
  return 0;
}

int32_t QmStoredSRawTessData::ComputeEntityBoundingSpheres() {
  const uint32_t n = GetNumberOfPrimitives();
  // Four floats are kept per entity, so 3 entities match a count of 12. The count is the only
  // test, so the array has to be emptied after points move if new spheres are wanted.
  if (uint64_t{m_aEntitySpheres.GetCount()} == 4 * uint64_t{n}) return 0;
  if (m_aEntitySpheres.GetCount() != 0 || m_aEntitySpheres.GetCapacity() != 0) {
    m_aEntitySpheres.SetCapacity(0);
    m_aEntitySpheres.m_uiCount = 0;
  }
  QmTArray<QmgBox> boxes;
  m_oFace.ComputeEntityBoxes(GetCoordinates(), GetTriangulatedIndexes(), boxes, nullptr, true,
                             FloatCount(m_pCoordinates), IndexCount(m_pTriangulatedIndexes));
  if (4 * boxes.GetCount() > m_aEntitySpheres.GetCapacity()) m_aEntitySpheres.SetCapacity(4 * boxes.GetCount());
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) {
    const QmgBox& b = boxes[i];
    // The sphere is centred in the box and reaches its corner, so it encloses the box but need not
    // be the smallest around the entity. For (0,0,0)-(2,4,4) the centre is (1,2,2) and the radius
    // is sqrt(1+4+4) = 3.
    const double c[3] = {(b.m_min.m_dX + b.m_max.m_dX) * 0.5, (b.m_min.m_dY + b.m_max.m_dY) * 0.5,
                         (b.m_min.m_dZ + b.m_max.m_dZ) * 0.5};
    const double dx = b.m_max.m_dX - c[0], dy = b.m_max.m_dY - c[1], dz = b.m_max.m_dZ - c[2];
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Readers find entity i at 4 * i, as centre x, y, z and then the radius.
    for (const double value : {c[0], c[1], c[2], r}) m_aEntitySpheres.Append(static_cast<float>(value));
  }
  return 0;
}

int32_t QmStoredSRawTessData::ComputeBoundingSphere(double box[6], bool force) {
  if (!force) {
    // This object's sphere is reused only with a positive radius, while the record's may also be
    // zero, as for a single point. Both shortcuts leave the box unwritten, so a caller that needs
    // it has to pass force.
    if (m_oBoundingSphere.m_fRadius > 0.0f) return 0;
    if (m_oFace.m_oBoundingSphere.m_fRadius >= 0.0f) {
      m_oBoundingSphere = m_oFace.m_oBoundingSphere;
      return 0;
    }
  }
  if (m_oFace.ComputeBoundingBox(GetCoordinates(), GetTriangulatedIndexes(), box, nullptr,
                                 FloatCount(m_pCoordinates), IndexCount(m_pTriangulatedIndexes)) != 0)
    return -1;
  // Reached only with a usable box. After a failure both spheres keep their former values.
  m_oFace.m_oBoundingSphere.SetFromBox(box);
  m_oBoundingSphere = m_oFace.m_oBoundingSphere;
  return 0;
}

uint32_t QmStoredSRawTessData::GetNumberOfTriangles() const { return m_oFace.GetTriangleCount(); }

uint32_t QmStoredSRawTessData::GetNumberOfPrimitives() const { return m_oFace.GetEntityCount(); }

bool QmStoredSRawTessData::GetFaceTransparency(int32_t, uint8_t* transparency) const {
  // No transparency is looked up here: the value is always 255 and the result false.
  if (transparency != nullptr) *transparency = 255;
  return false;
}

bool QmStoredSRawTessData::GetEntityPoints(int32_t face, uint32_t entity, uint32_t edge, QmTArray<float>& points) {
  const uint64_t floats = FloatCount(m_pCoordinates);
  // A face of -1 or an entity of 0xFFFFFFFF selects the whole mesh further down. Otherwise one
  // entity is meant, and an edge of 0xFFFFFFFF stands for its complete boundary.
  if (face != -1 && entity != 0xFFFFFFFFu) {
    const float* coordinates = floats == 0 ? nullptr : m_pCoordinates->m_aValues.GetData();
    const uint32_t* indexes = GetTriangulatedIndexes();
    const uint64_t indexCount = IndexCount(m_pTriangulatedIndexes);
    if (coordinates == nullptr || indexes == nullptr) return false;
    return edge == 0xFFFFFFFFu
               ? m_oFace.AppendEntityBoundsPoints(coordinates, indexes, entity, points, floats, indexCount)
               : m_oFace.AppendEntityBoundsEdgePoints(coordinates, indexes, entity, edge, points, floats, indexCount);
  }
  if (floats == 0) {
    points.m_uiCount = 0;
    return points.GetData() != nullptr;
  }
  // The whole coordinate array is copied, replacing what the caller's array held.
  points = m_pCoordinates->m_aValues;
  return points.GetData() != nullptr;
}

int32_t QmStoredSRawTessData::ComputeFaceFrameAtPoint(const double point[3], int32_t, QmgTransformation& frame) {
  return m_oFace.ComputeFrameAtPoint(*this, point, frame);
}

int32_t QmStoredSRawTessData::ComputeTextureCoordinates(int32_t mode) {
  // A record whose entries run past the index array cannot be rewritten:
  // refused before anything changes.
  const uint64_t entries = m_oFace.GetTriangulatedEntryCount();
  // The sum is formed in 64 bits so that a large start cannot wrap and pass the test. A start of 4
  // with 10 entries needs 14 indexes, so an array of 12 is refused.
  if (entries != 0 && uint64_t{m_oFace.m_uiTriangulatedStart} + entries > IndexCount(m_pTriangulatedIndexes))
    return -1;
  // The base call comes first because the test below depends on the number of coordinates it
  // leaves. Without any, the index array needs no rewriting.
  if (QmStoredSTessData::ComputeTextureCoordinates(mode) != 0) return -1;
  if (GetNumberOfTextureCoordinates() == 0) return 0;
  QmTArray<uint32_t>& old = GetTriangulatedIndicesForWrite();
  // The new list is built beside the old one, which is still being read. The old count is only a
  // starting capacity, as texture indexes are added to it.
  QmTArray<uint32_t> rebuilt;
  if (old.GetCount() != 0) rebuilt.SetCapacity(old.GetCount());
  m_oFace.InsertTextureIndexes(old.GetData(), rebuilt, old.GetCount());
  // The rebuilt list takes the place of the old one in the holder, so later calls see the indexes
  // in the layout the record now describes.
  QmMoveArrayStorage(old, rebuilt);
  return 0;
}
