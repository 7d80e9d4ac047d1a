/*
 * Gives the stored surface tessellations their counted array holders, their box and sphere
 * computation and their point extraction for outlines. The arrays sit in holders that several
 * tessellations may share; readers treat an absent holder as an empty array, while the write
 * accessors create it on demand. The bounding code works from the face records that GetFaces hands
 * out: a record leads to entries of the triangulated index array, and those entries are float
 * offsets into the coordinates. Boxes are collected point by point from a special empty box, and
 * the spheres are then set from the finished boxes.
 */
#include "tessellation/anytessdata/QmStoredSTessData.h"

#include <cmath>

#include "qmkgeom/QmgBox.h"

#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmStoredSTessData, QmStoredTessData);
QM_CHECK_IDENTITY(QmStoredSRawTessData, QmStoredSTessData);
QM_CHECK_IDENTITY(QmStoredSRawTessDataPolyFace, QmStoredSRawTessData);
QM_CHECK_IDENTITY(QmStoredSCalcTessData, QmStoredSTessData);
QM_CHECK_IDENTITY(QmSCalcTessData, QmStoredSCalcTessData);
QM_CHECK_IDENTITY(QmCalcArrayOfSolidFaceTessData, QmSCalcTessData);
QM_CHECK_IDENTITY(QmStoredArrayOfSolidFaceTessData, QmStoredSCalcTessData);
QM_CHECK_IDENTITY(QmStoredArrayOfSolidFaceTessDataPolyFace, QmStoredArrayOfSolidFaceTessData);

namespace {

// Moves one owner count from the holder in the slot to the new one. Passing null just gives up the
// old holder, and passing the holder already in the slot changes no count.
template <class Holder>
void Share(Holder*& slot, Holder* holder) {
  if (holder == slot) return;
  if (holder != nullptr) holder->AddOwner();
  if (slot != nullptr) slot->Release();
  slot = holder;
}

// The reference leads into the holder itself, so a write through it is seen by every tessellation
// that shares the holder. To change one tessellation alone, give it a holder of its own first.
template <class Holder>
auto& ForWrite(Holder*& slot) {
  if (slot == nullptr) slot = Holder::Create();
  return slot->m_aValues;
}

// Counts single array elements, not points or triples: three normals count as 9.
template <class Holder>
uint32_t CountOf(const Holder* holder) {
  return holder == nullptr ? 0 : holder->m_aValues.GetCount();
}

template <class Holder>
auto* DataOf(const Holder* holder) {
  return holder == nullptr ? nullptr : holder->m_aValues.m_pData;
}

}  // namespace

// Only x marks the box as empty: its minimum 1 lies above its maximum -1, while y and z hold the
// ordinary interval 0 to 0. Code that merges into a box must therefore test IsValidBox first.
void qmstored::SetEmptyBox(double box[6]) {
  box[0] = 1.0, box[1] = 0.0, box[2] = 0.0, box[3] = -1.0, box[4] = 0.0, box[5] = 0.0;
}

// Equal bounds pass, so the box of a single point or of a flat face is valid.
bool qmstored::IsValidBox(const double box[6]) {
  return box[0] <= box[3] && box[1] <= box[4] && box[2] <= box[5];
}

void qmstored::AddPointToBox(double box[6], const float* point, const QmMatrix* matrix) {
  double p[3] = {point[0], point[1], point[2]};
  if (matrix != nullptr) {
    const double* m = matrix->m_ad;
    // The originals are copied out because p is overwritten one component at a time while the
    // later rows still need all three. The point is taken as a row vector, with the translation in
    // elements 12 to 14; no division by a fourth component takes place.
    const double x = p[0], y = p[1], z = p[2];
    p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
  }
  // The first point replaces the empty box instead of extending it. Extending would keep the zeros
  // of y and z: the point (5, 2, 3) must give (5, 2, 3)-(5, 2, 3), not a box that reaches down to
  // y = 0 and z = 0.
  if (!IsValidBox(box)) {
    for (int i = 0; i < 3; ++i) box[i] = box[i + 3] = p[i];
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (p[i] < box[i]) box[i] = p[i];
    if (p[i] > box[i + 3]) box[i + 3] = p[i];
  }
}

// --- QmStoredSTessData -----------------------------------------------------

QmStoredSTessData::QmStoredSTessData() { m_usState = kDefaultState; }

// Sharing null gives up this object's owner count on each holder; arrays shared with other
// tessellations stay with them.
QmStoredSTessData::~QmStoredSTessData() {
  ShareTriangulatedIndexes(nullptr);
  ShareWireIndexes(nullptr);
  ShareTextureCoordinates(nullptr);
  ShareNormals(nullptr);
}

QmTArray<float>& QmStoredSTessData::GetNormalsForWrite() { return ForWrite(m_pNormals); }
QmTArray<float>& QmStoredSTessData::GetTextureCoordinatesForWrite() { return ForWrite(m_pTextureCoordinates); }
QmTArray<uint32_t>& QmStoredSTessData::GetTriangulatedIndicesForWrite() { return ForWrite(m_pTriangulatedIndexes); }
QmTArray<uint32_t>& QmStoredSTessData::GetWireIndicesForWrite() { return ForWrite(m_pWireIndexes); }
void QmStoredSTessData::ShareNormals(QmSharedFloatArray* holder) { Share(m_pNormals, holder); }
void QmStoredSTessData::ShareTextureCoordinates(QmSharedFloatArray* holder) { Share(m_pTextureCoordinates, holder); }
void QmStoredSTessData::ShareTriangulatedIndexes(QmSharedIndexArray* holder) { Share(m_pTriangulatedIndexes, holder); }
void QmStoredSTessData::ShareWireIndexes(QmSharedIndexArray* holder) { Share(m_pWireIndexes, holder); }

float* QmStoredSTessData::GetNormals() const { return DataOf(m_pNormals); }
uint32_t QmStoredSTessData::GetNumberOfNormals() const { return CountOf(m_pNormals); }
uint32_t* QmStoredSTessData::GetTriangulatedIndexes() const { return DataOf(m_pTriangulatedIndexes); }
uint32_t* QmStoredSTessData::GetWireIndexes() const { return DataOf(m_pWireIndexes); }
float* QmStoredSTessData::GetTextureCoordinates() const { return DataOf(m_pTextureCoordinates); }
uint32_t QmStoredSTessData::GetNumberOfTextureCoordinates() const { return CountOf(m_pTextureCoordinates); }
uint32_t QmStoredSTessData::GetNumberOfWireIndexes() const { return CountOf(m_pWireIndexes); }
uint32_t QmStoredSTessData::GetNumberOfTriangulatedIndexes() const { return CountOf(m_pTriangulatedIndexes); }

// Four bytes for each float or index in the five arrays. The face records are not counted, and a
// shared array is counted in full by each tessellation that holds it.
uint32_t QmStoredSTessData::GetMemorySize() const {
  return 4 * (GetNumberOfCoordinates() + GetNumberOfNormals() + GetNumberOfTriangulatedIndexes() +
              GetNumberOfWireIndexes() + GetNumberOfTextureCoordinates());
}

// The setting is kept twice, in its own member and as a state bit, so change it through this
// method to keep the two in step.
void QmStoredSTessData::SetMustRecalculateNormals(bool recalculate) {
  m_ucMustRecalculateNormals = recalculate ? 1 : 0;
  m_usState = recalculate ? static_cast<uint16_t>(m_usState | kQmStoredRecalculateNormals)
                          : static_cast<uint16_t>(m_usState & ~kQmStoredRecalculateNormals);
}

uint32_t QmStoredSTessData::GetNumberOfTriangles() const {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  uint32_t triangles = 0;
  for (uint32_t i = 0; i < count; ++i) triangles += faces[i].GetTriangleCount();
  return triangles;
}

uint32_t QmStoredSTessData::GetNumberOfPrimitives() const {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  uint32_t entities = 0;
  for (uint32_t i = 0; i < count; ++i) entities += faces[i].GetEntityCount();
  return entities;
}

int32_t QmStoredSTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  qmstored::SetEmptyBox(box);
  const float* coordinates = GetCoordinates();
  if (coordinates == nullptr) return -1;
  const uint32_t floats = GetNumberOfCoordinates();
  const QmMatrix* m = matrix != nullptr && !matrix->IsIdentity() ? matrix : nullptr;
  // Takes in every stored point, whether or not a face uses it. An array with fewer than three
  // floats leaves the box empty although the result is 0.
  for (uint32_t i = 0; i + 2 < floats; i += 3) qmstored::AddPointToBox(box, coordinates + i, m);
  return 0;
}

int32_t QmStoredSTessData::ComputeFaceBoundingBoxes(double box[6], QmTArray<QmgBox>& faceBoxes,
                                                    const QmMatrix* matrix) {
  // On failure the list of face boxes is left as it was; it is emptied only after this call
  // succeeds.
  if (ComputeBoundingBox(box, matrix) != 0) return -1;
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  faceBoxes.SetCapacity(0);
  if (count != 0) faceBoxes.SetCapacity(count);
  for (uint32_t f = 0; f < count; ++f) {
    double faceBox[6];
    // A skipped face leaves no gap, so positions in the list need not match face numbers: if face
    // 1 of three gives no box, the box of face 2 stands at position 1.
    if (ComputeFaceBox(faces[f], faceBox, matrix) == 0)
      faceBoxes.Append(QmgBox(faceBox[0], faceBox[1], faceBox[2], faceBox[3], faceBox[4], faceBox[5]));
  }
  return 0;
}

int32_t QmStoredSTessData::ComputeFaceBox(const QmStoredFaceTessData& face, double box[6], const QmMatrix* matrix) {
  qmstored::SetEmptyBox(box);
  const uint32_t floats = GetNumberOfCoordinates();
  const uint32_t* indexes = GetTriangulatedIndexes();
  const uint32_t indexCount = GetNumberOfTriangulatedIndexes();
  if (floats < 3 || indexes == nullptr) return -1;
  const float* coordinates = m_pCoordinates->m_aValues.GetData();
  const QmMatrix* m = matrix != nullptr && !matrix->IsIdentity() ? matrix : nullptr;
  // Entries outside the arrays are passed over.
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      // The sum is formed in 64 bits so that large starts cannot wrap round and pass the range
      // test below.
      const uint64_t at = uint64_t{face.m_uiTriangulatedStart} + p.firstEntry + p.PointEntry(v);
      if (at >= indexCount) return false;
      // The entry is already a float offset, not a point number: point 7 is stored as 21 and its z
      // is read at 23.
      const uint32_t point = indexes[at];
      if (uint64_t{point} + 2 < floats) qmstored::AddPointToBox(box, coordinates + point, m);
    }
    return true;
  });
  return qmstored::IsValidBox(box) ? 0 : -1;
}

// Tries the cheapest source first: the sphere already known, then the caller's box, then the face
// records, and last the bare coordinates when there are no records. Box is both input and output,
// so a caller with no box of its own must pass an empty one, or its values are taken as bounds.
int32_t QmStoredSTessData::ComputeBoundingSphere(double box[6], bool force) {
  if (!force && m_oBoundingSphere.m_fRadius > 0.0f) return 0;
  if (qmstored::IsValidBox(box)) {
    m_oBoundingSphere.AddBox(box);
    return 0;
  }
  qmstored::SetEmptyBox(box);
  uint32_t count = 0;
  QmStoredFaceTessData* faces = GetFaces(&count);
  for (uint32_t f = 0; f < count; ++f) {
    double faceBox[6];
    // A single face has the same sphere as the whole, so a known one is copied without walking its
    // entities. A radius of 0 counts as known here, and the box stays empty on this way out.
    if (count == 1 && !force && faces[f].m_oBoundingSphere.m_fRadius >= 0.0f) {
      m_oBoundingSphere = faces[f].m_oBoundingSphere;
      return 0;
    }
    if (ComputeFaceBox(faces[f], faceBox, nullptr) != 0) {
      // With one face nothing else could supply a box; with several, the others still can.
      if (count == 1) return -1;
      continue;
    }
    faces[f].m_oBoundingSphere.SetFromBox(faceBox);
    // The first face box is copied whole, since merging it into the empty box would draw in the
    // zeros of y and z.
    if (!qmstored::IsValidBox(box)) {
      for (int k = 0; k < 6; ++k) box[k] = faceBox[k];
    } else {
      for (int k = 0; k < 3; ++k) {
        if (faceBox[k] < box[k]) box[k] = faceBox[k];
        if (faceBox[k + 3] > box[k + 3]) box[k + 3] = faceBox[k + 3];
      }
    }
  }
  if (count == 0 && ComputeBoundingBox(box, nullptr) != 0) return -1;
  m_oBoundingSphere.SetFromBox(box);
  return 0;
}

// Projects each point on the three frame axes by a dot product and extends the matching interval.
// No origin is subtracted, so the intervals are measured from the coordinate origin. Without
// coordinates they stay unchanged.
int32_t QmStoredSTessData::ExtendBoxInFrame(QmTessFrameBox& box) {
  const uint32_t floats = GetNumberOfCoordinates();
  if (floats == 0) return 0;
  const float* c = m_pCoordinates->m_aValues.GetData();
  for (uint32_t i = 0; i + 2 < floats; i += 3) {
    const double x = c[i], y = c[i + 1], z = c[i + 2];
    for (int k = 0; k < 3; ++k)
      box.Extend(k, x * box.m_adAxes[k][0] + y * box.m_adAxes[k][1] + z * box.m_adAxes[k][2]);
  }
  return 0;
}

// --- the poly-face forms ---------------------------------------------------

QmStoredArrayOfSolidFaceTessDataPolyFace::QmStoredArrayOfSolidFaceTessDataPolyFace() = default;
QmStoredArrayOfSolidFaceTessDataPolyFace::~QmStoredArrayOfSolidFaceTessDataPolyFace() = default;
QmStoredSRawTessDataPolyFace::QmStoredSRawTessDataPolyFace() = default;
QmStoredSRawTessDataPolyFace::~QmStoredSRawTessDataPolyFace() = default;

bool QmStoredSTessData::GetEntityPoints(int32_t face, uint32_t a, uint32_t b, QmTArray<float>& points) {
  const uint32_t floats = GetNumberOfCoordinates();
  const float* coordinates = floats == 0 ? nullptr : m_pCoordinates->m_aValues.GetData();
  if (face == -1) {
    if (coordinates == nullptr) return false;
    // Assignment replaces what the caller's array held, whereas the entity loop further down adds
    // to it.
    points = m_pCoordinates->m_aValues;
    return true;
  }
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  if (face < 0 || static_cast<uint32_t>(face) >= count) return false;
  const QmStoredFaceTessData& record = faces[face];
  if (!UsesEntityOutlines())
    return record.AppendWirePoints(coordinates, GetWireIndexes(), a, b, points, floats, GetNumberOfWireIndexes());
  const uint32_t* indexes = GetTriangulatedIndexes();
  const uint32_t indexCount = GetNumberOfTriangulatedIndexes();
  // The all-ones value is -1 in unsigned form, the mark for no particular entity or edge.
  if (a != 0xFFFFFFFFu)
    return b == 0xFFFFFFFFu ? record.AppendEntityBoundsPoints(coordinates, indexes, a, points, floats, indexCount)
                            : record.AppendEntityBoundsEdgePoints(coordinates, indexes, a, b, points, floats, indexCount);
  const uint32_t entities = record.GetEntityCount();
  // Every outline as the bounds walk gives it: without the closing point.
  for (uint32_t k = 0; k < entities; ++k)
    if (record.AppendEntityBoundsPoints(coordinates, indexes, k, points, floats, indexCount)) points.m_uiCount -= 3;
  // False comes back here even when outlines were added, so the caller has to judge by the array's
  // count.
  return false;
}
