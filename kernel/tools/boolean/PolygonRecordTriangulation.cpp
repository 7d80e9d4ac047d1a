/*
 * Turns records made of loops only into triangle records. For each one it gathers the loops,
 * derives a plane from the outer loop, projects all loops onto it and hands them to the
 * triangulator, whose triangles go to the end of the shared index array. Coordinates are only
 * read; records are changed in place, so a failure leaves earlier ones converted.
 */
#include "tools/boolean/PolygonRecordTriangulation.h"

#include <cmath>

#include "qmkgeom/QmgVector3d.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmPolygonTriangulator.h"
#include "tools/boolean/BooleanTrace.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_solid";
constexpr uint16_t kPolygonRecord = 0x10;

QmgVector3d PointAt(const QmTArray<float>& xyz, uint32_t offset) {
  return QmgVector3d(xyz[offset], xyz[offset + 1], xyz[offset + 2]);
}
}  // namespace

int32_t TriangulatePolygonRecords(Qm3DTessData& result, std::vector<QmFaceTessData>& records) {
  const QmTArray<float>& xyz = result.GetCoordinatesForWrite();
  const QmTArray<unsigned int>& wires = result.m_aWireIndexes;
  for (QmFaceTessData& record : records) {
    if (record.m_usUsedEntitiesFlag != kPolygonRecord || record.m_aSizesWire.GetCount() == 0) continue;
    // The loops as wire offsets, without their closing repeat.
    std::vector<std::vector<uint32_t>> loops;
    uint32_t at = record.m_uiStartWire;
    for (uint32_t w = 0; w < record.m_aSizesWire.GetCount(); ++w) {
      // Only the low 14 bits are taken as the vertex count.
      const uint32_t count = record.m_aSizesWire[w] & 0x3FFFu;
      if (at + count > wires.GetCount()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
      std::vector<uint32_t>& loop = loops.emplace_back();
      // Testing k + 1 < count drops the closing repeat and also copes with a count of 0, where
      // count - 1 would wrap.
      for (uint32_t k = 0; k + 1 < count; ++k) loop.push_back(wires[at + k]);
      at += count;
    }
    // The outer loop turns counter-clockwise about the normal (Newell).
    QmgVector3d normal;
    const std::vector<uint32_t>& outer = loops.front();
    for (size_t k = 0; k < outer.size(); ++k) {
      const QmgVector3d a = PointAt(xyz, outer[k]), b = PointAt(xyz, outer[(k + 1) % outer.size()]);
      // The sum's length is twice the enclosed area: a counter-clockwise unit square in the XY
      // plane gives (0, 0, 2). Loops without area fail at Normalize.
      normal = normal + QmgVector3d((a.m_dY - b.m_dY) * (a.m_dZ + b.m_dZ), (a.m_dZ - b.m_dZ) * (a.m_dX + b.m_dX),
                                    (a.m_dX - b.m_dX) * (a.m_dY + b.m_dY));
    }
    if (!normal.Normalize()) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    // Choosing an axis well away from the normal keeps u from shrinking towards zero length in the
    // projection.
    const QmgVector3d other = std::fabs(normal.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
    QmgVector3d u = other - normal * other.Dot(normal);
    u.Normalize();
    // u, v and the normal are right-handed, so the outer loop stays counter-clockwise in plane
    // coordinates.
    const QmgVector3d v = normal.Cross(u);
    QmPolygonTriangulator triangulator;
    for (const std::vector<uint32_t>& loop : loops) {
      std::vector<QmPolygonTriangulator::Vertex> plane;
      plane.reserve(loop.size());
      for (const uint32_t offset : loop) {
        const QmgVector3d p = PointAt(xyz, offset);
        plane.push_back({p.Dot(u), p.Dot(v), offset});
      }
      triangulator.AddLoop(plane);
    }
    std::vector<uint32_t> triangles;
    if (triangulator.Triangulate(triangles) != 0) return TraceBooleanAnswering(200, -1, kUnit, __LINE__);
    record.m_usUsedEntitiesFlag = kQmTessTriangleOneNormal;
    // Must be read before the appends below, as it marks where this record's entries begin.
    record.m_uiStartTriangulated = result.m_aTriangulatedIndexes.GetCount();
    record.m_aSizesTriangulated = QmTArray<unsigned int>();
    record.m_aSizesTriangulated.Append(static_cast<uint32_t>(triangles.size() / 3));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      // Each triangle takes four entries, so two triangles add 8 while the size stored above is 2.
      result.m_aTriangulatedIndexes.Append(0xFFFFFFFFu);
      for (int c = 0; c < 3; ++c) result.m_aTriangulatedIndexes.Append(triangles[t + c]);
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
