// The tight domain of a small face on an offset of a large B-spline
// surface: the box of its uv curves (made from its edge curves where it
// has none) widened by a hundredth, and no domain or a refusal for faces
// that are not small, bases that are not B-splines and uv curves outside
// the face's domain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UVSegmentCurve.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmComputeDomainOnOffsetSurface.h"

namespace {

using bridgetest::UVSegment;

// A bicubic sheet of 100 by 100 over [0, 1] x [0, 1], gently curved.
QmgCountedPtr<QmgSurface> Sheet() {
  QmgArray<QmgVector3d> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) points.Append(QmgVector3d(100.0 * i / 3, 100.0 * j / 3, 4.0 * std::sin(1.0 + i * j)));
  QmgArray<double> knots;
  knots.Append(0.0);
  knots.Append(1.0);
  QmgArray<uint32_t> multiplicities;
  multiplicities.Append(4);
  multiplicities.Append(4);
  QmgCountedPtr<QmgBSplineSurface> sheet;
  EXPECT_EQ(QmgBSplineSurface::Create(points, nullptr, knots, knots, multiplicities, multiplicities, 3, 3, 0, 0,
                                      &sheet),
            0u);
  return QmgCountedPtr<QmgSurface>(sheet.Get());
}

// A face on the surface bounded by the rectangle [u0, u1] x [v0, v1] of
// its parameters: edge curves along the iso-lines and, when asked, the uv
// segments of the co-edges.
struct RectangleFace {
  RectangleFace(const QmgCountedPtr<QmgSurface>& s, double u0, double v0, double u1, double v1, bool edgeCurves,
                bool uvCurves, const QmgDomain& stored = QmgDomain()) {
    surface = s;
    face = new QmFace(s.Get(), 1, 0, stored, 0.0);
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    struct Side {
      bool uFixed;
      double value, from, to;
      double a[2], b[2];
    };
    const Side sides[4] = {{false, v0, u0, u1, {u0, v0}, {u1, v0}},
                           {true, u1, v0, v1, {u1, v0}, {u1, v1}},
                           {false, v1, u0, u1, {u1, v1}, {u0, v1}},
                           {true, u0, v0, v1, {u0, v1}, {u0, v0}}};
    for (const Side& side : sides) {
      QmgCountedPtr<QmgCurve> iso;
      if (edgeCurves) {
        EXPECT_EQ(s->GetIsoCurve(side.value, 1e-9, side.uFixed, &iso), 0u);
      }
      QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, iso.Get(), QmgInterval(side.from, side.to), 0.0));
      const QmgCountedPtr<QmgCurve> uv =
          uvCurves ? UVSegment(side.a[0], side.a[1], side.b[0], side.b[1]) : QmgCountedPtr<QmgCurve>();
      loop->AddCoEdge(new QmCoEdge(1, nullptr, uv.Get(), 1, edge.Get()));
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmgSurface> surface;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context{new QmTopoContext()};
};

QmgCountedPtr<QmgSurface> OffsetSheet() {
  QmgCountedPtr<QmgSurface> offset;
  EXPECT_EQ(QmgOffsetSurface::Create(Sheet().Get(), 0.5, &offset), 0u);
  return offset;
}

}  // namespace

TEST(QmComputeDomainOnOffsetSurface, ASmallFaceGetsTheBoxOfItsUVCurvesWidenedByAHundredth) {
  const QmgCountedPtr<QmgSurface> offset = OffsetSheet();
  ASSERT_TRUE(offset);
  // About 0.8 by 0.6 in space: within a hundredth of the sheet's size.
  const double u0 = 0.400, v0 = 0.500, u1 = 0.408, v1 = 0.506;
  const double du = (u1 - u0) / 100, dv = (v1 - v0) / 100;
  struct Row {
    const char* name;
    bool edgeCurves, uvCurves;
    double slack;  // how far the uv images may stray
  };
  // Without uv curves they are made from the edge curves on the surface,
  // within a thousandth of the edges' size in space.
  const Row rows[] = {{"uv curves", false, true, 1e-12}, {"edge curves only", true, false, 1e-6},
                      {"both", true, true, 1e-12}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    RectangleFace f(offset, u0, v0, u1, v1, r.edgeCurves, r.uvCurves);
    QmgDomain out;
    ASSERT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*f.context, *f.face, out), 7u);
    EXPECT_NEAR(out.m_min.m_dX, u0 - du, r.slack);
    EXPECT_NEAR(out.m_max.m_dX, u1 + du, r.slack);
    EXPECT_NEAR(out.m_min.m_dY, v0 - dv, r.slack);
    EXPECT_NEAR(out.m_max.m_dY, v1 + dv, r.slack);
    // The face's uv-domain computation reaches the tool through the face
    // geometry table.
    QmgDomain registered;
    ASSERT_EQ(FaceGeometryServices().computeTrimmedDomain(kQmgTypeOffsetSurface, f.context.Get(), *f.face,
                                                          registered),
              kQmTrimmedDomainSet);
    EXPECT_EQ(registered.m_min.m_dX, out.m_min.m_dX);
    EXPECT_EQ(registered.m_max.m_dY, out.m_max.m_dY);
  }
}

TEST(QmComputeDomainOnOffsetSurface, FacesThatAreNotSmallOrNotOnABSplineOffsetGetNoDomain) {
  const QmgCountedPtr<QmgSurface> offset = OffsetSheet();
  ASSERT_TRUE(offset);
  const QmgDomain whole = offset->GetDomain();
  const auto same = [](const QmgDomain& a, const QmgDomain& b) {
    return a.m_min.m_dX == b.m_min.m_dX && a.m_min.m_dY == b.m_min.m_dY && a.m_max.m_dX == b.m_max.m_dX &&
           a.m_max.m_dY == b.m_max.m_dY;
  };
  QmgDomain out;
  // Edges over more than a hundredth of the surface: the whole domain.
  {
    RectangleFace big(offset, 0.1, 0.1, 0.9, 0.9, true, false);
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*big.context, *big.face, out), 0u);
    EXPECT_TRUE(same(out, whole));
  }
  // uv curves outside the face's stored domain.
  {
    RectangleFace outside(offset, 0.40, 0.50, 0.42, 0.53, false, true, QmgDomain(0.41, 0.45, 0.6, 0.6));
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*outside.context, *outside.face, out), 0xFFFFFFFFu);
  }
  // The widened box is the stored domain already: no change.
  {
    const QmgDomain stored(0.40 - 0.0002, 0.50 - 0.0003, 0.42 + 0.0002, 0.53 + 0.0003);
    RectangleFace fitted(offset, 0.40, 0.50, 0.42, 0.53, false, true, stored);
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*fitted.context, *fitted.face, out), 0u);
  }
  // The offset of a sphere: not handled, and no trace needed.
  {
    QmgCountedPtr<QmgSurface> sphere, offsetSphere;
    ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 10.0, &sphere), 0u);
    ASSERT_EQ(QmgOffsetSurface::Create(sphere.Get(), 0.5, &offsetSphere), 0u);
    RectangleFace round(offsetSphere, 0.1, 0.1, 0.2, 0.2, false, true);
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*round.context, *round.face, out), 0xFFFFFFFFu);
  }
  // Not an offset surface.
  {
    RectangleFace plain(Sheet(), 0.40, 0.50, 0.42, 0.53, false, true);
    EXPECT_EQ(QmTrimmingTools::ComputeDomainOnOffsetSurface(*plain.context, *plain.face, out), 200u);
  }
}
