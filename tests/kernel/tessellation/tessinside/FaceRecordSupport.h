#pragma once
// Shared by the interior and containment tests: a face record over a fresh
// point pool whose loops are UV polygons (one stripe per loop, the first
// point repeated at the end), and a stripe's UV entries as points.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace facetest {

// A request with the chord height and angle (degrees) given.
inline QmGraphicParameters Request(double chord, double angle) {
  QmGraphicParameters r;
  r.m_dChordHeight = chord;
  r.m_dAngle = angle;
  return r;
}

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

// Every point of every stripe of the sets lies on the surface at its UV
// (within the tolerance); returns the number of points checked.
inline size_t ExpectStripesOnSurface(const QmSolidFaceTessData& face,
                                     const QmArrayBase<QmCstPtr<QmArrayOfStripes>>& sets, const QmgSurface& surface,
                                     double tolerance) {
  size_t checked = 0;
  for (uint32_t k = 0; k < sets.m_uiCount; ++k) {
    const QmArrayOfStripes& set = *sets.m_pData[k];
    for (uint32_t s = 0; s < set.GetCount(); ++s) {
      const QmStripe& st = set.GetStripe(s);
      EXPECT_EQ(st.m_aParameters.GetCount(), 2 * st.m_aIndexes.GetCount());
      for (uint32_t i = 0; i < st.m_aIndexes.GetCount() && 2 * i + 1 < st.m_aParameters.GetCount(); ++i, ++checked) {
        float x, y, z;
        EXPECT_TRUE(face.GetPoint(static_cast<uint32_t>(st.m_aIndexes[i]) / 3, x, y, z));
        QmgVector3d on;
        EXPECT_EQ(surface.Evaluate(QmgVector2d(st.m_aParameters[2 * i], st.m_aParameters[2 * i + 1]), &on), 0u);
        EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, tolerance);
      }
    }
  }
  return checked;
}

}  // namespace facetest
