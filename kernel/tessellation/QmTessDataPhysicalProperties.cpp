/*
 * Walks the primitives of one face record, splits each into triangles and adds their area, volume
 * and moment integrals to the caller's sums. Corners are looked up through the index array in the
 * float coordinates, then shifted and scaled before any integral is taken. Nothing is reset or
 * divided here, so several records can share one accumulator.
 */
#include "tessellation/QmTessDataPhysicalProperties.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace {

void AddTriangle(const double q[3][3], QmTessPhysicalAccumulator& s) {
  const double e1[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
  const double e2[3] = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  const double a = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double c01[3] = {q[0][1] * q[1][2] - q[0][2] * q[1][1], q[0][2] * q[1][0] - q[0][0] * q[1][2],
                         q[0][0] * q[1][1] - q[0][1] * q[1][0]};
  // Signed, so over a closed, consistently oriented surface the parts outside the solid cancel.
  // Corners (1,0,0), (0,1,0), (0,0,1) give c01 = (0,0,1) and v = 1/6.
  const double v = (c01[0] * q[2][0] + c01[1] * q[2][1] + c01[2] * q[2][2]) / 6.0;
  double sum[3];
  for (int k = 0; k < 3; ++k) sum[k] = q[0][k] + q[1][k] + q[2][k];
  s.m_dArea += a;
  s.m_dVolume += v;
  for (int k = 0; k < 3; ++k) {
    s.m_adSurfaceCentroid[k] += a * sum[k] / 3.0;
    s.m_adVolumeCentroid[k] += 0.75 * v * sum[k] / 3.0;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double squares = q[0][i] * q[0][j] + q[1][i] * q[1][j] + q[2][i] * q[2][j];
      s.m_adSurfaceMoments[i][j] += a / 12.0 * (squares + sum[i] * sum[j]);
      s.m_adVolumeMoments[i][j] += v / 20.0 * (squares + sum[i] * sum[j]);
    }
  ++s.m_uiTriangles;
}

}  // namespace

uint32_t ComputeTessDataPhysicalProperties(const QmFaceTessData& record, const Qm3DTessData& tessellation,
                                           const double scale[3], const double reference[3],
                                           QmTessPhysicalAccumulator& sums) {
  const QmTArray<unsigned int>& indexes = tessellation.m_aTriangulatedIndexes;
  const QmSharedFloatArray* holder = tessellation.GetCoordinatesHolder();
  // Static, so the reference below stays valid; being empty, it makes the range check reject the
  // first vertex.
  static const QmTArray<float> kNone;
  const QmTArray<float>& coordinates = holder != nullptr ? holder->m_aValues : kNone;
  auto vertex = [&](const qmtess::FacePrimitive& p, uint32_t v, double q[3]) {
    // Added in 64 bits, so a large start cannot wrap around and pass the check.
    const uint64_t at = uint64_t{record.m_uiStartTriangulated} + p.firstEntry + p.PointEntry(v);
    if (at >= indexes.GetCount()) ThrowStrongAssertFailed();
    const uint32_t point = indexes[static_cast<uint32_t>(at)];
    // The index is the position of x among the floats, not a vertex number. Subtracting avoids
    // overflow in point + 3: with 9 floats, 6 passes and 7 fails.
    if (point >= coordinates.GetCount() || coordinates.GetCount() - point < 3) ThrowStrongAssertFailed();
    for (int k = 0; k < 3; ++k) q[k] = (double{coordinates[point + k]} - reference[k]) * scale[k];
  };
  qmtess::ForEachPrimitive(record, [&](const qmtess::FacePrimitive& p) {
    qmtess::ForEachTriangleOfPrimitive(p, [&](uint32_t a, uint32_t b, uint32_t c) {
      double q[3][3];
      vertex(p, a, q[0]);
      vertex(p, b, q[1]);
      vertex(p, c, q[2]);
      AddTriangle(q, sums);
    });
    return true;
  });
  return 0;
}
