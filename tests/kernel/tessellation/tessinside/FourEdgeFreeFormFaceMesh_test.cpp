// The standard method's mesh of free-form faces bounded by four edges on
// their surface (curves on the surface along a rectangle of parameters),
// the commonest free-form face of a B-rep: the rectangle along the
// surface's whole domain or inside it, on the sample patch and on a
// saddle. Every triangle keeps within the chord height and faces the
// surface's side (the face's outside), at the default request and at a few
// given ones, over a sweep of angles: on the patch's whole domain the
// straight side u = 0, along which the normal turns, once drew a thin fan
// from its corner that faced in at chord 0.002 and at the default request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

// A bicubic patch over [0, 1]^2 of 8 x 8 poles at x = i / 7, y = j / 7
// and the height given.
template <typename Height>
QmgCountedPtr<QmgBSplineSurface> Patch(Height height) {
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t j = 0; j < 8; ++j) poles.emplace_back(i / 7.0, j / 7.0, height(i, j));
  const double knots[] = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> surface;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 8, 8, knots, knots, poles.data(), nullptr, &surface), 0u);
  return surface;
}

QmCstPtr<QmgCurve> UVLine(const QmgVector2d& a, const QmgVector2d& b) {
  QmgCountedPtr<QmgCurve> curve;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(a.m_dX, a.m_dY, 0), QmgVector3d(b.m_dX, b.m_dY, 0), 2, &curve), 0u);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// One face on the surface whose loop is four edges along the rectangle
// [u0, u1] x [v0, v1] of its parameters, counter-clockwise; each edge's
// curve is its UV line on the surface.
QmBrepData* FourEdgeFace(QmgSurface* surface, double u0, double v0, double u1, double v1) {
  const QmgVector2d corners[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  std::vector<QmCstPtr<QmVertex>> vertices;
  for (const QmgVector2d& c : corners) {
    QmgVector3d p;
    EXPECT_EQ(surface->Evaluate(c, &p), 0u);
    vertices.emplace_back(new QmUniqueVertex(p, 0.0));
  }
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (int k = 0; k < 4; ++k) {
    const QmCstPtr<QmgCurve> uv = UVLine(corners[k], corners[(k + 1) % 4]);
    QmgCountedPtr<QmgCurve> image;
    EXPECT_EQ(QmgCurveOnSurface::Create(surface, uv.Get(), &image), 0u);
    QmCstPtr<QmEdge> edge(
        new QmEdge(vertices[k].Get(), vertices[(k + 1) % 4].Get(), image.Get(), QmgInterval(), 0.0));
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, uv.Get(), 1, edge.Get()));
    loop->AddCoEdge(coEdge.Get());
  }
  QmCstPtr<QmFace> face(new QmFace(surface, 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

// The triangles of the model's first face that face against the surface's
// normal at the foot of their centre (no such surface folds over itself).
uint32_t TrianglesFacingIn(const Qm3DTessData& tess, const QmgSurface& surface, double scale) {
  QmTArray<unsigned int> points, normals;
  EXPECT_EQ(tess.CollectFaceTriangles(0, points, normals, nullptr), 0u);
  const float* xyz = tess.GetCoordinatesHolder()->m_aValues.GetData();
  const auto at = [&](uint32_t i) { return QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]) * (1.0 / scale); };
  uint32_t in = 0;
  for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
    const QmgVector3d a = at(points[k]), b = at(points[k + 1]), c = at(points[k + 2]);
    const double tolerance = 1e-9;
    QmgArray<QmgSurfacePointResult> feet;
    QmgVector3d normal;
    if (surface.ProjectPoint((a + b + c) * (1.0 / 3.0), true, nullptr, &tolerance, 0, &feet) != 0 ||
        feet.Count() == 0 || surface.EvaluateNormal(QmgVector2d(feet[0].m_dU, feet[0].m_dV), &normal) != 0 ||
        (b - a).Cross(c - a).Dot(normal) <= 0.0)
      ++in;
  }
  return in;
}

TEST(FourEdgeFreeFormFaceMesh, AFaceBoundedByFourEdgesMeshesWithinTheChord) {
  QmgCountedPtr<QmgBSplineSurface> bumps =
      Patch([](uint32_t i, uint32_t j) { return 0.5 * std::sin(i * 0.9) * std::cos(j * 0.6); });
  QmgCountedPtr<QmgBSplineSurface> saddle =
      Patch([](uint32_t i, uint32_t j) { return 0.8 * (i / 7.0 - 0.5) * (j / 7.0 - 0.5); });
  struct Case {
    const char* name;
    QmgSurface* surface;
    double u0, v0, u1, v1;
  };
  const Case cases[] = {
      {"patch, edges along its domain", bumps.Get(), 0.0, 0.0, 1.0, 1.0},
      {"patch, edges along a rectangle inside", bumps.Get(), 0.2, 0.1, 0.8, 0.9},
      {"saddle, edges along its domain", saddle.Get(), 0.0, 0.0, 1.0, 1.0},
  };
  // Over the angles too: at 5 to 30 degrees and chords 0.01 and 0.014, a
  // point placed just inside the straight side u = 1 (one segment) made a
  // triangle with the whole side that faced against the surface, and at
  // 0.00637 one just inside the side v = 0.
  for (const Case& c : cases)
    for (const double angle : {5.0, 10.0, 20.0, 30.0})
      for (const double chord : {0.0, 0.003, 0.002, 0.0015, 0.00637, 0.01, 0.014}) {  // 0: the default request
        SCOPED_TRACE(testing::Message() << c.name << ", chord " << chord << ", angle " << angle);
        QmBrepData* body = FourEdgeFace(c.surface, c.u0, c.v0, c.u1, c.v1);
        ASSERT_NE(body, nullptr);
        QmBrepModel* created = nullptr;
        ASSERT_EQ(QmBrepModel::Create(body, 0, created), 0u);
        QmCstPtr<QmBrepModel> model(created);
        QmTessHelperParameters p;
        p.m_oParameters.m_dChordHeight = chord;
        p.m_oParameters.m_dAngle = angle;
        p.m_uiMethod = 0;
        ASSERT_EQ(TessellateBrepModelItem(*model, p), 0u);
        const auto* tess = static_cast<const Qm3DTessData*>(model->GetTessellation());
        ASSERT_NE(tess, nullptr);
        ASSERT_EQ(tess->GetNumberOfFaces(), 1u);
        QmTessDeviation deviation;
        ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, *c.surface, model->GetScale(), deviation), 0u);
        EXPECT_EQ(deviation.m_uiBadTriangles, 0u);
        EXPECT_EQ(deviation.m_uiFailed, 0u);
        EXPECT_GT(deviation.m_uiMeasured, 100u);
        if (chord > 0.0) {
          EXPECT_LE(deviation.m_dLargest, chord);
        }
        EXPECT_EQ(TrianglesFacingIn(*tess, *c.surface, model->GetScale()), 0u);
      }
}

}  // namespace
