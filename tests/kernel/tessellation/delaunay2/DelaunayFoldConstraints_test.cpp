// A face whose surface folds over itself is meshed with the fold as a
// chain of constraints: no triangle joins the sheet to the folded strip,
// every triangle faces as the surface at its own parameter centre, and a
// face without a fold gets no point of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../FoldedPatchSample.h"
#include "DelaunayFaceOnSurface.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmSurfaceFoldFinder.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"

using namespace qmdelaunay;

namespace {

// The unit square with `cells` sides per edge and the inner grid points
// of the same step as one interior polyline, as the face's interior pass
// lays them.
struct GridFace : delaunaytest::Face {
  GridFace(const QmgSurface& surface, int cells) : Face(surface, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, cells) {
    QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
    QmCstPtr<QmStripe> s(new QmStripe);
    for (int i = 1; i < cells; ++i)
      for (int j = 1; j < cells; ++j) {
        const double u = double(i) / cells, v = double(j) / cells;
        QmgVector3d p;
        surface.Evaluate(QmgVector2d(u, v), &p);
        s->m_aIndexes.Append(int(pool->AddPoint(p)));
        s->m_aParameters.Append(u);
        s->m_aParameters.Append(v);
      }
    inner->Add(s.Get());
    AddToCountedPtrArray(record->m_aInnerWires, inner.Get());
  }
};

QmgVector3d Corner(const delaunaytest::Face& f, uint32_t t, int k) {
  const float* p = f.pool->GetPointData(f.record->m_aTriangles[t].m_aVertices[k].m_uiPoint);
  return QmgVector3d(p[0], p[1], p[2]);
}

TEST(DelaunayFoldConstraints, NoTriangleCrossesTheFoldAndEachFacesAsItsSurface) {
  const QmgCountedPtr<QmgBSplineSurface> patch = tesstest::FoldedPatch();
  ASSERT_NE(patch.Get(), nullptr);
  const QmSurfaceFoldFinder finder(*patch);
  for (const int cells : {4, 8, 16}) {
    SCOPED_TRACE("cells " + std::to_string(cells));
    GridFace f(*patch, cells);
    QmTArray<QmgVector2d> byPoint;
    FaceTriangulationOutputs outputs;
    outputs.parameterByPoint = &byPoint;
    ASSERT_EQ(TriangulateFaceDomain(*f.record, patch.Get(), {}, 1.0, false, outputs), kFaceTriangulated);
    ASSERT_GT(f.record->m_aTriangles.GetCount(), 0u);
    double uvArea = 0.0;
    int acrossOnLoop = 0;
    for (uint32_t t = 0; t < f.record->m_aTriangles.GetCount(); ++t) {
      SCOPED_TRACE("triangle " + std::to_string(t));
      QmgVector2d uv[3];
      int sheet = -1, strip = -1;  // a corner on each side, if any
      for (int k = 0; k < 3; ++k) {
        const uint32_t point = f.record->m_aTriangles[t].m_aVertices[k].m_uiPoint / 3;
        ASSERT_LT(point, byPoint.GetCount());
        uv[k] = byPoint[point];
        // Each corner, a fold point too, is the surface's point there.
        QmgVector3d on;
        ASSERT_EQ(patch->Evaluate(uv[k], &on), 0u);
        EXPECT_LT(std::sqrt((on - Corner(f, t, k)).SquaredLength()), 1e-6);
        const double side = uv[k].m_dX - tesstest::FoldOfPatch(uv[k].m_dY);
        if (side < -1e-7) sheet = k;
        if (side > 1e-7) strip = k;
      }
      // Only a side of the loop, whose points are the neighbour face's too,
      // may cross the fold: the fold ends there, at the loop point nearest.
      if (sheet >= 0 && strip >= 0) {
        int others = 0;
        for (int k = 0; k < 3; ++k) others += k != sheet && k != strip && std::fabs(uv[k].m_dX - tesstest::FoldOfPatch(uv[k].m_dY)) > 1e-7;
        EXPECT_EQ(others, 0) << "three corners off the fold";
        const bool loopSide = uv[sheet].m_dY == uv[strip].m_dY && (uv[sheet].m_dY == 0.0 || uv[sheet].m_dY == 1.0);
        EXPECT_TRUE(loopSide) << "corners on both sides of the fold: (" << uv[sheet].m_dX << ", " << uv[sheet].m_dY
                              << ") and (" << uv[strip].m_dX << ", " << uv[strip].m_dY << ")";
        ++acrossOnLoop;
      }
      const QmgVector2d centre((uv[0].m_dX + uv[1].m_dX + uv[2].m_dX) / 3, (uv[0].m_dY + uv[1].m_dY + uv[2].m_dY) / 3);
      QmgVector3d cross;
      ASSERT_TRUE(finder.CrossAt(centre, cross));
      const QmgVector3d normal = (Corner(f, t, 1) - Corner(f, t, 0)).Cross(Corner(f, t, 2) - Corner(f, t, 0));
      EXPECT_GT(normal.Dot(cross), 0.0) << "faces against the surface at (" << centre.m_dX << ", " << centre.m_dY
                                        << ")";
      uvArea += 0.5 * ((uv[1].m_dX - uv[0].m_dX) * (uv[2].m_dY - uv[0].m_dY) -
                       (uv[1].m_dY - uv[0].m_dY) * (uv[2].m_dX - uv[0].m_dX));
    }
    // One triangle on each of the two loop sides the fold crosses.
    EXPECT_EQ(acrossOnLoop, 2);
    // The triangles cover the square once.
    EXPECT_NEAR(uvArea, 1.0, 1e-9);
  }
}

TEST(DelaunayFoldConstraints, FacesWithoutAFoldGetNoPointOfTheirOwn) {
  // A bent patch (its normals turn past a right angle without a fold) and
  // a flat one: the mesh uses the loops' and the grid's points only, as
  // before the fold was looked for.
  const QmgCountedPtr<QmgBSplineSurface> bent = tesstest::BentPatch();
  const QmgCountedPtr<QmgBSplineSurface> flat =
      tesstest::QuadraticStrip({{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}});
  for (const QmgBSplineSurface* surface : {bent.Get(), flat.Get()}) {
    ASSERT_NE(surface, nullptr);
    GridFace f(*surface, 8);
    const uint32_t points = f.pool->GetCoordinates()->GetCount();
    ASSERT_EQ(TriangulateFaceDomain(*f.record, surface, {}, 1.0, false, {}), kFaceTriangulated);
    EXPECT_EQ(f.pool->GetCoordinates()->GetCount(), points);
    EXPECT_EQ(f.record->m_aTriangles.GetCount(), 128u);
  }
}

}  // namespace
