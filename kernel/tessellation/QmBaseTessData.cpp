/*
 * Keeps a tessellation's points in a counted float holder that is made on first access and can be
 * shared. The point and box queries use the same creating accessor, so even they may attach an
 * empty holder. Replacing, sharing and clearing each give up the previous holder through Release.
 */
#include "tessellation/QmBaseTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSharedFloatArray.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmBaseTessData, QmMemoryManageableObject);

QmBaseTessData::~QmBaseTessData() { Clear(); }

uint32_t QmBaseTessData::GetNumberOfFaceTessData() const {
  uint32_t count = 0;
  GetFaceTessDataArray(count);
  return count;
}

uint32_t QmBaseTessData::GetNumberOfCoordinates() const {
  return m_pCoordinates != nullptr ? m_pCoordinates->m_aValues.GetCount() : 0;
}

void QmBaseTessData::Clear() {
  if (m_pCoordinates != nullptr) {
    // The member is nulled before the release, so it never points to a holder already given up.
    QmSharedFloatArray* holder = m_pCoordinates;
    m_pCoordinates = nullptr;
    holder->Release();
  }
}

QmTArray<float>& QmBaseTessData::GetCoordinatesForWrite() {
  if (m_pCoordinates == nullptr) m_pCoordinates = QmSharedFloatArray::Create();
  return m_pCoordinates->m_aValues;
}

QmgVector3d& QmBaseTessData::GetPoint(QmgVector3d& point, uint32_t index) {
  return ReadPoint3dFromFloats(point, GetCoordinatesForWrite(), index);
}

QmgVector3d& ReadPoint3dFromFloats(QmgVector3d& point, const QmTArray<float>& values, uint32_t index) {
  // Subtracting after the first test avoids the wrap that index + 2 could have. With 5 floats,
  // index 2 passes (3 left) and index 3 fails (2 left).
  if (index >= values.GetCount() || values.GetCount() - index < 3) ThrowStrongAssertFailed();
  point = QmgVector3d(values[index], values[index + 1], values[index + 2]);
  return point;
}

void QmBaseTessData::SetCoordinatesCopy(const QmTArray<float>& coordinates) {
  // Copied before the clear, since the argument may be this object's own array, which the release
  // could free.
  QmSharedFloatArray* copy = QmSharedFloatArray::CreateCopy(coordinates);
  // Only the coordinates are replaced: a derived tessellation keeps its
  // other arrays and records.
  QmBaseTessData::Clear();
  m_pCoordinates = copy;
}

void QmBaseTessData::ShareCoordinates(QmSharedFloatArray* holder) {
  if (holder == m_pCoordinates) return;
  if (holder != nullptr) holder->AddOwner();
  QmBaseTessData::Clear();
  m_pCoordinates = holder;
}

void QmBaseTessData::ReserveCoordinates(uint32_t count) { GetCoordinatesForWrite().SetCapacity(count); }

void QmBaseTessData::ShrinkCoordinates() {
  QmTArray<float>& coordinates = GetCoordinatesForWrite();
  coordinates.SetCapacity(coordinates.GetCount());
}

uint32_t QmBaseTessData::ComputeBoundingBox(double box[6], const QmMatrix* matrix) {
  box[0] = 1.0;
  box[1] = box[2] = 0.0;
  box[3] = -1.0;
  box[4] = box[5] = 0.0;
  const QmTArray<float>& coordinates = GetCoordinatesForWrite();
  if (coordinates.GetData() == nullptr) return 0xFFFFFFFFu;
  // A trailing partial point is ignored: 8 floats give 2 points.
  const uint32_t points = coordinates.GetCount() / 3;
  double m[16];
  if (matrix != nullptr) matrix->GetCoefficients(m);
  const float* data = coordinates.GetData();
  bool valid = false;
  for (uint32_t i = 0; i < points; ++i) {
    double p[3] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    if (matrix != nullptr) {
      const double x = p[0], y = p[1], z = p[2];
      // The coefficients run column by column with the translation in 12 to 14; x, y and z keep
      // the old values while p is overwritten.
      p[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
      p[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
      p[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    if (!valid) {
      // The first point replaces the inverted empty box, whose own numbers would otherwise enter
      // the result.
      for (int a = 0; a < 3; ++a) box[a] = box[a + 3] = p[a];
      valid = true;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      if (box[a] > p[a])
        box[a] = p[a];
      else if (p[a] > box[a + 3])
        box[a + 3] = p[a];
    }
  }
  return 0;
}
