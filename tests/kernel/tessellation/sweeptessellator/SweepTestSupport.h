#pragma once
// Shared by the sweep tests: the triangles of a stored tessellation of
// solid faces (strips and triangle faces decoded) and the volume they
// enclose.
#include <array>
#include <vector>

#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace sweeptest {

// Every triangle of the stored tessellation (strips and triangle faces)
// as three points.
inline std::vector<std::array<QmgVector3d, 3>> Triangles(QmStoredArrayOfSolidFaceTessData& t) {
  std::vector<std::array<QmgVector3d, 3>> out;
  const float* xyz = t.GetCoordinates();
  const uint32_t* ix = t.GetTriangulatedIndexes();
  auto point = [&](uint32_t offset) { return QmgVector3d(xyz[offset], xyz[offset + 1], xyz[offset + 2]); };
  for (const QmStoredFaceTessData& f : t.m_aFaces) {
    const uint32_t* at = ix + f.m_uiTriangulatedStart;
    std::vector<uint32_t> points;
    if (f.m_usUsedEntities == 0x20) {
      for (uint32_t k = 0; k < f.m_aTriangulatedSizes[0]; ++k, at += 4)
        out.push_back({point(at[1]), point(at[2]), point(at[3])});
      continue;
    }
    const uint32_t count = f.m_aTriangulatedSizes[1] & 0x3FFFFFFFu;
    if (f.m_usUsedEntities == 128) {
      for (uint32_t k = 0; k < count; ++k) points.push_back(at[1 + k]);
    } else {
      for (uint32_t k = 0; k < count; ++k) points.push_back(at[2 * k + 1]);
    }
    for (size_t k = 2; k < points.size(); ++k) {
      if (k % 2 == 0)
        out.push_back({point(points[k - 2]), point(points[k - 1]), point(points[k])});
      else
        out.push_back({point(points[k - 1]), point(points[k - 2]), point(points[k])});
    }
  }
  return out;
}

// The volume the triangles enclose (positive when they face outwards).
inline double Volume(QmStoredArrayOfSolidFaceTessData& t) {
  double v = 0.0;
  for (const auto& tri : Triangles(t)) {
    const QmgVector3d& a = tri[0];
    const QmgVector3d& b = tri[1];
    const QmgVector3d& c = tri[2];
    v += (a.m_dX * (b.m_dY * c.m_dZ - b.m_dZ * c.m_dY) - a.m_dY * (b.m_dX * c.m_dZ - b.m_dZ * c.m_dX) +
          a.m_dZ * (b.m_dX * c.m_dY - b.m_dY * c.m_dX)) / 6.0;
  }
  return v;
}

}  // namespace sweeptest
