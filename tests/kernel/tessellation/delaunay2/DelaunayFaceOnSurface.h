#pragma once
// A face record over a surface for the face entry's tests: loops given as
// UV polygons, their points the surface's.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/delaunay2/DelaunayTriangulateWithCrossingFix.h"

namespace delaunaytest {

using Polygon = std::vector<std::pair<double, double>>;

// A face record whose loops are the UV polygons, each side sampled with
// perSide intervals (one stripe per side); the points are the surface's at
// those UVs.
struct Face {
  QmCstPtr<QmNormalizedPoolOfPoints> pool{new QmNormalizedPoolOfPoints};
  QmCstPtr<QmSolidFaceTessData> record;
  Face(const QmgSurface& surface, const std::vector<Polygon>& loops, int perSide = 4) {
    record = QmCstPtr<QmSolidFaceTessData>(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    for (const Polygon& poly : loops) {
      QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
      for (size_t i = 0; i < poly.size(); ++i) {
        const auto a = poly[i], b = poly[(i + 1) % poly.size()];
        QmCstPtr<QmStripe> stripe(new QmStripe);
        for (int k = 0; k <= perSide; ++k) {
          const double u = a.first + k * (b.first - a.first) / perSide,
                       v = a.second + k * (b.second - a.second) / perSide;
          QmgVector3d p(u, v, 0.0);
          if (std::isfinite(u) && std::isfinite(v)) surface.Evaluate(QmgVector2d(u, v), &p);
          stripe->m_aIndexes.Append(int(pool->AddPoint(float(p.m_dX), float(p.m_dY), float(p.m_dZ))));
          stripe->m_aParameters.Append(u);
          stripe->m_aParameters.Append(v);
        }
        loop->Add(stripe.Get());
      }
      record->AddLoop(loop.Get());
    }
  }
  int Mesh(const QmgSurface& surface, QmTArray<float>* uvPairs = nullptr, QmTArray<uint32_t>* uvIndices = nullptr) {
    return DelaunayTriangulateWithCrossingFix(record.Get(), &surface, 0, 1.0, 0.01, false, nullptr, uvPairs,
                                              uvIndices, nullptr, nullptr, false);
  }
  // Every corner in the pool; the area of the triangles in 3D.
  double Area() const {
    const QmTArray<float>& xyz = *pool->GetCoordinates();
    double area = 0.0;
    for (uint32_t t = 0; t < record->m_aTriangles.GetCount(); ++t) {
      QmgVector3d c[3];
      for (int k = 0; k < 3; ++k) {
        const uint32_t i = record->m_aTriangles[t].m_aVertices[k].m_uiPoint;
        EXPECT_LT(i + 2, xyz.GetCount());
        if (i + 2 >= xyz.GetCount()) return -1.0;
        c[k] = QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]);
      }
      const QmgVector3d a = c[1] - c[0], b = c[2] - c[0];
      const QmgVector3d n(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                          a.m_dX * b.m_dY - a.m_dY * b.m_dX);
      area += 0.5 * std::sqrt(n.SquaredLength());
    }
    return area;
  }
};

}  // namespace delaunaytest
