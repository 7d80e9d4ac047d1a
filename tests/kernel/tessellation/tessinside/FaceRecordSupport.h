#pragma once
// Shared by the interior and containment tests: a face record over a fresh
// point pool whose loops are UV polygons (one stripe per loop, the first
// point repeated at the end), and a stripe's UV entries as points.
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace facetest {

using Polygon = std::vector<QmgVector2d>;

inline QmCstPtr<QmStripe> UVStripe(const Polygon& points, bool close) {
  QmCstPtr<QmStripe> s(new QmStripe);
  for (const QmgVector2d& p : points) {
    s->m_aIndexes.Append(-1);
    s->m_aParameters.Append(p.m_dX);
    s->m_aParameters.Append(p.m_dY);
  }
  if (close && !points.empty()) {
    s->m_aIndexes.Append(-1);
    s->m_aParameters.Append(points[0].m_dX);
    s->m_aParameters.Append(points[0].m_dY);
  }
  return s;
}

inline QmCstPtr<QmArrayOfStripes> Loop(const Polygon& points) {
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(UVStripe(points, true).Get());
  return loop;
}

inline QmCstPtr<QmSolidFaceTessData> Face(const std::vector<Polygon>& loops) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  for (const Polygon& p : loops) face->AddLoop(Loop(p).Get());
  return face;
}

inline Polygon Rectangle(double u0, double v0, double u1, double v1) {
  return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

inline std::vector<QmgVector2d> UVs(const QmStripe& s) {
  std::vector<QmgVector2d> out;
  for (uint32_t i = 0; i + 1 < s.m_aParameters.GetCount(); i += 2)
    out.emplace_back(s.m_aParameters[i], s.m_aParameters[i + 1]);
  return out;
}

}  // namespace facetest
