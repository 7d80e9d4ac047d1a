// A surface whose parametrisation folds over itself, cut into two faces
// along an edge the fold crosses, meshed by the standard method through
// the B-rep model: the edge is tessellated once with a point where the
// fold crosses it, both faces mesh with that pool point, no triangle joins
// the sheet to the folded strip, and the two faces close up along the edge
// by point index.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../FoldedPatchSample.h"
#include "QmSampleBodies.h"
#include "TessellatorTestSupport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

// The folded patch's point at (u, v): x = 2u - (2 - c) u^2, y = v, with
// c = 0.8 + 0.15 v.
double C(double v) { return 0.8 + 0.15 * v; }
QmgVector3d PatchPoint(double u, double v) { return QmgVector3d(2.0 * u - (2.0 - C(v)) * u * u, v, 0.0); }

// On the fold x reaches its largest value on the row, 1 / (2 - c).
bool OnFold(const QmgVector3d& p) { return std::fabs(p.m_dX - 1.0 / (2.0 - C(p.m_dY))) < 1e-6; }

// The iso line v = const of the patch in space, with the patch's own
// parameter u (a quadratic of three poles), from u = 0 to u = 1.
QmgCountedPtr<QmgCurve> RowCurve(double v) {
  const QmgVector3d poles[3] = {{0.0, v, 0.0}, {1.0, v, 0.0}, {C(v), v, 0.0}};
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {3, 3};
  QmgCountedPtr<QmgBSplineCurve> made;
  if (QmgBSplineCurve::Create(poles, 3, nullptr, knots, multiplicities, 2, 2, 3, 0, &made) != 0) return {};
  return QmgCountedPtr<QmgCurve>(made.Get());
}

QmgCountedPtr<QmgCurve> Line(const QmgVector3d& a, const QmgVector3d& b, uint32_t dimension) {
  QmgCountedPtr<QmgCurve> c;
  QmKGeomCreateLineCurve(a, b, dimension, &c);
  return c;
}

// The patch cut at v = split into two faces: the lower one (v up to
// split) first. Each co-edge's UV curve runs in its own direction.
QmBrepData* MakeFoldedPair(double split) {
  const QmgCountedPtr<QmgBSplineSurface> patch = tesstest::FoldedPatch();
  if (!patch) return nullptr;
  const double vs[3] = {0.0, split, 1.0};
  QmCstPtr<QmVertex> left[3], right[3];
  for (int k = 0; k < 3; ++k) {
    left[k] = new QmUniqueVertex(PatchPoint(0.0, vs[k]), 0.0);
    right[k] = new QmUniqueVertex(PatchPoint(1.0, vs[k]), 0.0);
  }
  QmCstPtr<QmEdge> rows[3], lefts[2], rights[2];
  for (int k = 0; k < 3; ++k) {
    const QmgCountedPtr<QmgCurve> row = RowCurve(vs[k]);
    if (!row) return nullptr;
    rows[k] = new QmEdge(left[k].Get(), right[k].Get(), row.Get(), QmgInterval(), 0.0);
  }
  for (int k = 0; k < 2; ++k) {
    lefts[k] = new QmEdge(left[k].Get(), left[k + 1].Get(),
                          Line(PatchPoint(0.0, vs[k]), PatchPoint(0.0, vs[k + 1]), 3).Get(), QmgInterval(), 0.0);
    rights[k] = new QmEdge(right[k].Get(), right[k + 1].Get(),
                           Line(PatchPoint(1.0, vs[k]), PatchPoint(1.0, vs[k + 1]), 3).Get(), QmgInterval(), 0.0);
  }
  auto uv = [](double ua, double va, double ub, double vb) {
    return Line(QmgVector3d(ua, va, 0.0), QmgVector3d(ub, vb, 0.0), 2);
  };
  QmCstPtr<QmCoEdge> shared[2];
  QmCstPtr<QmShell> shell(new QmShell(0));
  for (int k = 0; k < 2; ++k) {
    const double v0 = vs[k], v1 = vs[k + 1];
    QmCstPtr<QmCoEdge> bottom(new QmCoEdge(1, nullptr, uv(0, v0, 1, v0).Get(), 1, rows[k].Get()));
    QmCstPtr<QmCoEdge> side(new QmCoEdge(1, nullptr, uv(1, v0, 1, v1).Get(), 1, rights[k].Get()));
    QmCstPtr<QmCoEdge> top(new QmCoEdge(0, nullptr, uv(1, v1, 0, v1).Get(), 1, rows[k + 1].Get()));
    QmCstPtr<QmCoEdge> back(new QmCoEdge(0, nullptr, uv(0, v1, 0, v0).Get(), 1, lefts[k].Get()));
    // The lower face's top and the upper face's bottom are the cut.
    if (k == 0) shared[0] = top;
    else shared[1] = bottom;
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (QmCoEdge* c : {bottom.Get(), side.Get(), top.Get(), back.Get()}) loop->AddCoEdge(c);
    QmCstPtr<QmFace> face(new QmFace(patch.Get(), 1, 0, QmgDomain(0.0, v0, 1.0, v1), 0.0));
    face->AddLoop(loop);
    shell->AddFace(face, 1);
  }
  shared[0]->SetNeighbour(shared[1].Get());
  return CreateSampleBodyFromShell(*shell);
}

QmgVector3d Read(const float* values, uint32_t i) { return QmgVector3d(values[i], values[i + 1], values[i + 2]); }

TEST(FoldAcrossSharedEdge, BothFacesEndTheFoldOnTheEdgesPointAndCloseAlongIt) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  // The cut at v = 0.5 (the fold crosses it at u = 0.889) and at v = 0.3,
  // each at the default chord height and at a finer one; the edges
  // tessellated on the co-edges' UV curves and shared through the edge map
  // (0x8), and by default on their 3D curves with UVs found by projection.
  for (const uint32_t flags : {0x8u, 0u}) {
  for (const double split : {0.5, 0.3}) {
    for (const double chord : {0.0, 0.002}) {
      SCOPED_TRACE("flags " + std::to_string(flags) + ", cut at " + std::to_string(split) + ", chord " +
                   std::to_string(chord));
      QmCstPtr<QmBrepData> body(MakeFoldedPair(split));
      ASSERT_NE(body.Get(), nullptr);
      ASSERT_EQ(body->CountFaces(), 2u);
      QmBrepModel* made = nullptr;
      ASSERT_EQ(QmBrepModel::Create(body.Get(), 0, made), 0u);
      QmCstPtr<QmBrepModel> model(made);
      QmTessellationRequest request;
      request.m_oParameters.m_dChordHeight = chord;
      request.m_oParameters.m_uiFlags |= flags;
      ASSERT_EQ(model->TessellateBody(request, nullptr), 0u) << request.m_oParameters.m_uiFacesLeftOut << " faces left out";
      const auto* tess = dynamic_cast<const Qm3DTessData*>(model->GetTessellation());
      ASSERT_NE(tess, nullptr);
      ASSERT_NE(tess->GetCoordinatesHolder(), nullptr);
      ASSERT_NE(tess->GetNormalsHolder(), nullptr);
      const float* xyz = tess->GetCoordinatesHolder()->m_aValues.GetData();
      const float* normals = tess->GetNormalsHolder()->m_aValues.GetData();
      const QmgVector3d crossing = PatchPoint(1.0 / (2.0 - C(split)), split);

      std::map<std::pair<uint32_t, uint32_t>, int> directed;
      std::set<uint32_t> crossingUsers[2];
      for (uint32_t f = 0; f < 2; ++f) {
        QmTArray<unsigned int> points, normalIndexes;
        ASSERT_EQ(tess->CollectFaceTriangles(f, points, normalIndexes, nullptr), 0u);
        ASSERT_GT(points.GetCount(), 0u);
        ASSERT_EQ(normalIndexes.GetCount(), points.GetCount());
        for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
          SCOPED_TRACE("face " + std::to_string(f) + ", triangle " + std::to_string(k / 3));
          QmgVector3d p[3];
          // The lower face (v up to the cut) comes first: no corner lies
          // in the other face's domain.
          const double low = f == 0 ? 0.0 : split, high = f == 0 ? split : 1.0;
          for (int e = 0; e < 3; ++e) {
            p[e] = Read(xyz, points[k + e]);
            EXPECT_TRUE(p[e].m_dY > low - 1e-6 && p[e].m_dY < high + 1e-6) << "corner at v = " << p[e].m_dY;
            ++directed[{points[k + e], points[k + (e + 1) % 3]}];
            if ((p[e] - crossing).SquaredLength() < 1e-12) crossingUsers[f].insert(points[k + e]);
          }
          // The sheet's normal is +z, the folded strip's -z: every corner
          // off the fold lies on the side the triangle faces as.
          const double facing = (p[1] - p[0]).Cross(p[2] - p[0]).m_dZ;
          EXPECT_NE(facing, 0.0);
          for (int e = 0; e < 3; ++e) {
            if (OnFold(p[e])) continue;
            const double side = Read(normals, normalIndexes[k + e]).m_dZ;
            EXPECT_GT(side * facing, 0.0) << "corner (" << p[e].m_dX << ", " << p[e].m_dY << ") faces "
                                          << (side > 0 ? "+z" : "-z") << ", its triangle " << facing;
          }
        }
      }
      // One pool point at the crossing, used by both faces.
      ASSERT_EQ(crossingUsers[0].size(), 1u);
      EXPECT_EQ(crossingUsers[0], crossingUsers[1]);
      // Every side off the outline (the rows v = 0 and v = 1, the sides
      // u = 0 and u = 1, where x = c(v)) is used once each way.
      auto outline = [&](uint32_t i) {
        const QmgVector3d p = Read(xyz, i);
        return std::fabs(p.m_dY) < 1e-6 || std::fabs(p.m_dY - 1.0) < 1e-6 || std::fabs(p.m_dX) < 1e-6 ||
               std::fabs(p.m_dX - C(p.m_dY)) < 1e-6;
      };
      uint32_t open = 0;
      for (const auto& [side, count] : directed) {
        EXPECT_EQ(count, 1);
        if (directed.count({side.second, side.first}) == 0 && !(outline(side.first) && outline(side.second))) ++open;
      }
      EXPECT_EQ(open, 0u);
    }
  }
  }
}

}  // namespace
