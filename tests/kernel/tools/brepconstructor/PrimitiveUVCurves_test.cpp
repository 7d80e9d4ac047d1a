// The uv curves the primitive builders make when asked: every co-edge gets
// one, lying on its edge through the face's surface, inside the surface's
// domain, and each loop's images join end to start round the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <typeinfo>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/topology/tools/UVImageTestSupport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tools/brepconstructor/CylinderBodyBuilder.h"
#include "tools/brepconstructor/PlaneBodyBuilder.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

// The co-edge's uv run at its start (end false) or end, the co-edge's way.
QmgVector2d RunEnd(const QmCoEdge& coEdge, bool end) {
  const QmgCurve& uv = *coEdge.GetUVCurve();
  const QmgInterval range = uv.GetInterval();
  // The uv curve runs as the edge's curve when its orientation is the
  // co-edge's; the co-edge runs as the edge when its orientation is 1.
  const bool along = coEdge.GetUVOrientation() == coEdge.GetOrientation();
  const bool forward = along == (coEdge.GetOrientation() == 1);
  const bool atMax = forward == end;
  QmgVector3d p;
  uv.EvaluatePoint(atMax ? range.m_dMax : range.m_dMin, &p);
  return QmgVector2d(p.m_dX, p.m_dY);
}

// Loops whose uv images close: all but a seamless cylinder's lateral
// loops, each one circle running once round the period.
void ExpectExactUVCurves(QmBrepModel& model, double size, bool lateralLoopsClose) {
  QmShell& shell = *model.GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0);
  uint32_t coEdges = 0;
  for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
    const QmFace& face = *shell.GetFace(f);
    const QmgSurface& surface = *face.GetSurface();
    const QmgDomain d = surface.GetDomain();
    const double du = 1e-9 * (d.m_max.m_dX - d.m_min.m_dX), dv = 1e-9 * (d.m_max.m_dY - d.m_min.m_dY);
    const bool closes = lateralLoopsClose || surface.GetType() != kQmgTypeCylinder;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop& loop = *face.GetLoop(l);
      for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "face " << f << " loop " << l << " co-edge " << i);
        const QmCoEdge& coEdge = *loop.GetCoEdge(i);
        ++coEdges;
        ASSERT_NE(coEdge.GetUVCurve(), nullptr);
        EXPECT_LT(uvimagetest::LargestDistanceFromTheEdge(surface, coEdge), 1e-9 * size);
        for (bool end : {false, true}) {
          const QmgVector2d p = RunEnd(coEdge, end);
          EXPECT_TRUE(p.m_dX >= d.m_min.m_dX - du && p.m_dX <= d.m_max.m_dX + du && p.m_dY >= d.m_min.m_dY - dv &&
                      p.m_dY <= d.m_max.m_dY + dv)
              << p.m_dX << ", " << p.m_dY;
        }
        if (!closes) continue;
        const QmgVector2d end = RunEnd(coEdge, true);
        const QmgVector2d next = RunEnd(*loop.GetCoEdge((i + 1) % loop.GetCoEdgeCount()), false);
        EXPECT_NEAR(end.m_dX, next.m_dX, du);
        EXPECT_NEAR(end.m_dY, next.m_dY, dv);
      }
    }
  }
  EXPECT_GT(coEdges, 0u);
}

}  // namespace

TEST(PrimitiveUVCurves, EveryCoEdgeOfTheBodiesGetsItsExactImage) {
  const QmgAxis2Placement tilted = SampleFrame(QmgVector3d(1, -2, 3), QmgVector3d(0, 1, 0), QmgVector3d(0.6, 0, 0.8));
  const QmgAxis2Placement turned = SampleFrame(QmgVector3d(-4, 0.5, 2), QmgVector3d(0.8, 0.6, 0), QmgVector3d(0, 0, 1));
  const struct {
    const char* name;
    std::function<uint32_t(QmCstPtr<QmBrepModel>&)> build;
    double size;
    bool lateralLoopsClose;
  } kCases[] = {
      {"cylinder, seam", [](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, true, m, true); },
       12.0, true},
      {"cylinder, no seam",
       [](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, false, m, true); }, 12.0,
       false},
      {"tilted cylinder, seam",
       [&](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(tilted, 0.5, 3.0, true, m, true); }, 3.5, true},
      {"flat cylinder", [&](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(turned, 50.0, 0.1, true, m, true); },
       100.0, true},
      {"plane", [](QmCstPtr<QmBrepModel>& m) { return CreatePlaneBody(QmgAxis2Placement(), 4.0, 2.0, m, true); }, 4.5,
       true},
      {"tilted plane", [&](QmCstPtr<QmBrepModel>& m) { return CreatePlaneBody(tilted, 0.3, 7.0, m, true); }, 7.0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(c.build(model), 0u);
    ExpectExactUVCurves(*model, c.size, c.lateralLoopsClose);
  }
}

TEST(PrimitiveUVCurves, UnaskedTheBuildersMakeNone) {
  QmCstPtr<QmBrepModel> cylinder, plane;
  ASSERT_EQ(CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, true, cylinder), 0u);
  ASSERT_EQ(CreatePlaneBody(QmgAxis2Placement(), 4.0, 2.0, plane), 0u);
  for (QmBrepModel* model : {cylinder.Get(), plane.Get()}) {
    QmCountedPtrArray<QmCoEdge> coEdges;
    ASSERT_EQ(model->GetBrepData()->GetCoEdges(coEdges, nullptr), 0u);
    ASSERT_GT(coEdges.GetCount(), 0u);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) EXPECT_EQ(coEdges.GetAt(i)->GetUVCurve(), nullptr);
  }
}

// Every piece of the built bodies is held by its owners alone once the
// builder is done: a co-edge by its loop, a loop by its face, a face by its
// shell, a curve by its edge or co-edge, a surface by its face, a vertex by
// the ends of edges that use it, an edge by its co-edges. One reference
// more would never be released (the piece would outlive its body), one
// fewer would free it under an owner.
TEST(PrimitiveUVCurves, EachPieceIsHeldByItsOwnersAlone) {
  const struct {
    const char* name;
    std::function<uint32_t(QmCstPtr<QmBrepModel>&)> build;
  } kCases[] = {
      {"cylinder, seam, uv curves",
       [](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, true, m, true); }},
      {"cylinder, no seam, no uv curves",
       [](QmCstPtr<QmBrepModel>& m) { return CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, false, m, false); }},
      {"plane, uv curves", [](QmCstPtr<QmBrepModel>& m) { return CreatePlaneBody(QmgAxis2Placement(), 4.0, 2.0, m, true); }},
      {"plane, no uv curves",
       [](QmCstPtr<QmBrepModel>& m) { return CreatePlaneBody(QmgAxis2Placement(), 4.0, 2.0, m, false); }},
      {"unbounded plane", [](QmCstPtr<QmBrepModel>& m) { return CreatePlaneBody(QmgAxis2Placement(), 1e300, 1.0, m, true); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(c.build(model), 0u);
    QmShell& shell = *model->GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0);
    // The owners each piece has in the body, counted from its owners' side.
    std::map<const QmgCountedObject*, uint32_t> owners;
    for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
      const QmFace& face = *shell.GetFace(f);
      ++owners[&face];
      ++owners[face.GetSurface()];
      for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
        const QmLoop& loop = *face.GetLoop(l);
        ++owners[&loop];
        for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
          const QmCoEdge& coEdge = *loop.GetCoEdge(i);
          ++owners[&coEdge];
          if (coEdge.GetUVCurve() != nullptr) ++owners[coEdge.GetUVCurve()];
          QmEdge& edge = *coEdge.GetEdge();
          if (owners[&edge]++ != 0) continue;
          if (edge.GetCurve() != nullptr) ++owners[edge.GetCurve()];
          ++owners[edge.GetStartVertex()];
          ++owners[edge.GetEndVertex()];
        }
      }
    }
    ASSERT_GE(owners.size(), 2u);
    for (const auto& [piece, count] : owners)
      EXPECT_EQ(piece->GetReferenceCount(), count) << typeid(*piece).name();
  }
}
