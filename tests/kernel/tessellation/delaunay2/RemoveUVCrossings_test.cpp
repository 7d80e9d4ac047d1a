// Boundary segments that pass on the wrong side of interior points in 3D
// are split at their midpoint on the surface; others are left alone.
#include "tessellation/delaunay2/RemoveUVCrossings.h"

#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgTorus.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

struct Pt {
  double u, v, x, y;
};

QmCstPtr<QmStripe> Stripe(QmPoolOfPoints& pool, const std::vector<Pt>& pts) {
  QmCstPtr<QmStripe> s(new QmStripe);
  for (const Pt& p : pts) {
    s->m_aIndexes.Append(int(pool.AddPoint(float(p.x), float(p.y), 0.f)));
    s->m_aParameters.Append(p.u);
    s->m_aParameters.Append(p.v);
  }
  return s;
}

struct Fixture {
  QmgCountedPtr<QmgSurface> plane;
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  QmCstPtr<QmSolidFaceTessData> face;
  QmCstPtr<QmArrayOfStripes> loop{new QmArrayOfStripes};
  // A triangle loop whose hypotenuse runs from (4, 0) to (0, 4); the
  // interior point lies inside in the plane of parameters and beyond the
  // hypotenuse in 3D when folded is set.
  Fixture(bool folded, bool withInterior) {
    QmgAxis2Placement frame;
    EXPECT_EQ(QmgPlane::Create(frame, &plane), 0u);
    face = QmCstPtr<QmSolidFaceTessData>(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    loop->Add(Stripe(*pool, {{0, 0, 0, 0}, {4, 0, 4, 0}}).Get());
    loop->Add(Stripe(*pool, {{4, 0, 4, 0}, {0, 4, 0, 4}}).Get());
    loop->Add(Stripe(*pool, {{0, 4, 0, 4}, {0, 0, 0, 0}}).Get());
    face->AddLoop(loop.Get());
    if (withInterior) {
      QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
      inner->Add(Stripe(*pool, {{1.9, 1.9, folded ? 2.5 : 1.9, folded ? 2.5 : 1.9}}).Get());
      AddToCountedPtrArray(face->m_aInnerWires, inner.Get());
    }
  }
};

TEST(RemoveUVCrossings, FoldedSegmentIsSplitAtItsMidpointOnTheSurface) {
  Fixture f(true, true);
  ASSERT_EQ(RemoveUVCrossings(*f.face, *f.plane, 1.0, 0.1), 0);
  const QmStripe& hyp = f.loop->GetStripe(1);
  ASSERT_EQ(hyp.m_aIndexes.GetCount(), 3u);
  EXPECT_NEAR(hyp.m_aParameters[2], 2.0, 1e-9);
  EXPECT_NEAR(hyp.m_aParameters[3], 2.0, 1e-9);
  const float* m = f.pool->GetPointData(uint32_t(hyp.m_aIndexes[1]));
  EXPECT_FLOAT_EQ(m[0], 2.0f);
  EXPECT_FLOAT_EQ(m[1], 2.0f);
  // The sides parallel to the axes are never examined.
  EXPECT_EQ(f.loop->GetStripe(0).m_aIndexes.GetCount(), 2u);
  EXPECT_EQ(f.loop->GetStripe(2).m_aIndexes.GetCount(), 2u);
}

TEST(RemoveUVCrossings, ConsistentOrMissingInteriorChangesNothing) {
  for (bool withInterior : {false, true}) {
    Fixture f(false, withInterior);
    ASSERT_EQ(RemoveUVCrossings(*f.face, *f.plane, 1.0, 0.1), 0);
    EXPECT_EQ(f.loop->GetStripe(1).m_aIndexes.GetCount(), 2u);
  }
}

// A face with many interior points (a grid of them inside the triangle,
// all consistent in 3D): the folded point is found among them wherever it
// lies along the hypotenuse, and a point that cannot be read ends the
// examination with a failure unless a crossing was found before it.
TEST(RemoveUVCrossings, ManyInteriorPointsAreSearchedLikeAFew) {
  struct Case {
    const char* name;
    double foldedAt;    // along the hypotenuse from (4, 0) (< 0: no folded point)
    bool unreadable;    // an unreadable point follows the grid
    int status;
    uint32_t hypotenusePoints;
  };
  const Case kCases[] = {
      {"consistent", -1.0, false, 0, 2},
      {"folded near the start", 0.1, false, 0, 7},
      {"folded in the middle", 0.5, false, 0, 3},
      {"folded near the end", 0.9, false, 0, 7},
      {"consistent, then unreadable", -1.0, true, -1, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f(false, false);
    QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
    std::vector<Pt> grid;
    for (int i = 1; i < 12; ++i)
      for (int j = 1; i + j < 12; ++j) grid.push_back({i / 3.0, j / 3.0, i / 3.0, j / 3.0});
    if (c.foldedAt >= 0.0) {
      // Just inside the hypotenuse in parameters, beyond it in 3D.
      const double u = 4.0 * (1.0 - c.foldedAt) - 0.05, v = 4.0 * c.foldedAt - 0.05;
      grid.insert(grid.begin() + grid.size() / 2, Pt{u, v, u + 0.3, v + 0.3});
    }
    inner->Add(Stripe(*f.pool, grid).Get());
    if (c.unreadable) {
      QmCstPtr<QmStripe> bad = Stripe(*f.pool, {{1.0, 1.0, 1.0, 1.0}});
      bad->m_aIndexes[0] = 1 << 30;
      inner->Add(bad.Get());
    }
    AddToCountedPtrArray(f.face->m_aInnerWires, inner.Get());
    ASSERT_GE(grid.size(), 40u);
    EXPECT_EQ(RemoveUVCrossings(*f.face, *f.plane, 1.0, 0.1), c.status);
    EXPECT_EQ(f.loop->GetStripe(1).m_aIndexes.GetCount(), c.hypotenusePoints);
  }
}

TEST(RemoveUVCrossings, PairsAreInsertedBeforeAPositionOrAtTheEnd) {
  QmTArray<double> pairs;
  const double a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
  InsertVector2dAt(pairs, 0, a);
  InsertVector2dAt(pairs, 0, b);  // before a
  InsertVector2dAt(pairs, 3, c);  // beyond the end: the array grows
  ASSERT_EQ(pairs.GetCount(), 8u);
  const double expected[8] = {3, 4, 1, 2, 0, 0, 5, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pairs[i], expected[i]) << i;
}

}  // namespace

namespace {

// A folded segment across the u seam of a torus (its parameters run past
// the domain's end) is split at a midpoint taken in the segment's period;
// on a torus without major radius (a sphere swept twice, where each point
// has two parameter pairs) a midpoint is only ever taken on the segment's
// side.
TEST(RemoveUVCrossings, OnClosedToriTheMidpointIsTakenOnTheSegmentsSide) {
  for (double major : {3.0, 0.0}) {
    SCOPED_TRACE(major);
    QmgCountedPtr<QmgSurface> torus;
    ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), major, 1.0, &torus), 0u);
    const QmgDomain d = torus->GetDomain();
    const double pu = d.m_max.m_dX - d.m_min.m_dX, pv = d.m_max.m_dY - d.m_min.m_dY;
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0, 0));
    auto stripe = [&](std::vector<std::pair<double, double>> uvs) {
      QmCstPtr<QmStripe> s(new QmStripe);
      for (const auto& uv : uvs) {
        QmgVector3d p;
        EXPECT_EQ(torus->Evaluate(QmgVector2d(uv.first, uv.second), &p), 0u);
        s->m_aIndexes.Append(int(pool->AddPoint(p)));
        s->m_aParameters.Append(uv.first);
        s->m_aParameters.Append(uv.second);
      }
      return s;
    };
    // The segment from (u1 - pu/16, v0 + pv/16) to (u1 + pu/16, v0 + 3pv/16),
    // on the outer side of the tube.
    const double ua = d.m_max.m_dX - pu / 16, ub = d.m_max.m_dX + pu / 16;
    const double va = d.m_min.m_dY + pv / 16, vb = d.m_min.m_dY + 3 * pv / 16;
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    loop->Add(stripe({{ua, vb}, {ua, va}}).Get());
    loop->Add(stripe({{ua, va}, {ub, vb}}).Get());
    loop->Add(stripe({{ub, vb}, {ua, vb}}).Get());
    face->AddLoop(loop.Get());
    // An interior point inside the triangle in parameters, whose 3D point
    // is moved across the segment.
    QmCstPtr<QmArrayOfStripes> inner(new QmArrayOfStripes);
    QmCstPtr<QmStripe> q = stripe({{ua + pu / 64, va + 0.75 * (vb - va)}});
    QmgVector3d across;
    ASSERT_EQ(torus->Evaluate(QmgVector2d(ub, va), &across), 0u);
    const uint32_t moved = pool->AddPoint(across);
    q->m_aIndexes[0] = int(moved);
    inner->Add(q.Get());
    AddToCountedPtrArray(face->m_aInnerWires, inner.Get());
    ASSERT_EQ(RemoveUVCrossings(*face, *torus, 1.0, 0.5), 0);
    const QmStripe& split = loop->GetStripe(1);
    if (major != 0.0) {
      ASSERT_GE(split.m_aIndexes.GetCount(), 3u);
    }
    for (uint32_t k = 1; k + 1 < split.m_aIndexes.GetCount(); ++k) {
      EXPECT_GE(split.m_aParameters[2 * k], ua - 1e-9);
      EXPECT_LE(split.m_aParameters[2 * k], ub + 1e-9);
      EXPECT_GE(split.m_aParameters[2 * k + 1], va - 1e-9);
      EXPECT_LE(split.m_aParameters[2 * k + 1], vb + 1e-9);
    }
  }
}

}  // namespace
