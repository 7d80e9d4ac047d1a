// One-face B-rep models on a surface, bounded by its domain or by
// boundary curves, and the triangle model of the geometry utilities.
#include "representation/QmBrepModelOnSurface.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives the model's face 0 as a plain pointer that is usable only while the model lives. A missing
// body records a failure and returns null; a face count other than 1 is recorded too, but face 0
// is still fetched.
QmFace* OnlyFace(const QmBrepModel& model) {
  QmBrepData* body = model.GetBrepData();
  // The fatal ASSERT macros compile only in functions returning void, so the null check is
  // repeated by hand below to stop the dereference.
  EXPECT_NE(body, nullptr);
  if (body == nullptr) return nullptr;
  EXPECT_EQ(body->CountFaces(), 1u);
  return body->GetFace(0, nullptr, nullptr);
}

QmLoop* LoopOf(const QmFace& face, uint32_t i) { return face.GetLoops().m_pData[i].Get(); }

// Evaluates at the lower end of the curve's interval and ignores the co-edge's orientation, so it
// is the start of travel only for a curve that runs forward.
QmgVector3d UVStart(const QmCoEdge& coEdge) {
  QmgVector3d p;
  const QmgCurve* uv = coEdge.GetUVCurve();
  EXPECT_EQ(uv->EvaluatePoint(uv->GetInterval().m_dMin, &p), 0u);
  return p;
}

// Builds a straight B-spline of degree 1 over [0, 1]. The two end knots have multiplicity 2, and 2
// + 2 equals 2 points + degree 1 + 1, so the curve starts exactly at (u0, v0) and ends at (u1,
// v1).
QmgCountedPtr<QmgCurve> UVSegment(double u0, double v0, double u1, double v1) {
  const QmgVector3d points[2] = {QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0)};
  const double knots[2] = {0.0, 1.0};
  const uint32_t mults[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> c;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 2, nullptr, knots, mults, 2, 1, 2, 0, &c), 0u);
  return QmgCountedPtr<QmgCurve>(c.Get());
}

}  // namespace

TEST(QmBrepModelOnSurface, TheDomainLoopRunsAlongTheFourSides) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  QmBrepModel* made = nullptr;
  // With no curves of either kind passed in, the four sides checked below can come only from the
  // surface's own domain.
  ASSERT_EQ(CreateBrepModelOnSurface(*sphere, nullptr, nullptr, 1, 1, made, nullptr, 0.0), 0u);
  QmCstPtr<QmBrepModel> model(made);
  EXPECT_EQ(model->m_uiLegacyTypeId, 1000058u);
  QmFace* face = OnlyFace(*model);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), 0);
  QmLoop* loop = LoopOf(*face, 0);
  ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
  QmgDomain d;
  face->GetUVDomain(d);
  // Corner i is where co-edge i must start: side 0 runs along the lowest v, side 1 along the
  // highest u, side 2 back along the highest v and side 3 down the lowest u.
  const QmgVector3d corners[4] = {QmgVector3d(d.m_min.m_dX, d.m_min.m_dY, 0), QmgVector3d(d.m_max.m_dX, d.m_min.m_dY, 0),
                                  QmgVector3d(d.m_max.m_dX, d.m_max.m_dY, 0), QmgVector3d(d.m_min.m_dX, d.m_max.m_dY, 0)};
  for (uint32_t i = 0; i < 4; ++i) {
    const QmCoEdge* coEdge = loop->GetCoEdge(i);
    EXPECT_EQ(coEdge->GetOrientation(), 1);
    const QmgVector3d start = UVStart(*coEdge);
    EXPECT_NEAR(start.m_dX, corners[i].m_dX, 1e-12) << i;
    EXPECT_NEAR(start.m_dY, corners[i].m_dY, 1e-12) << i;
    // Each joint holds a vertex at both co-edges' ends.
    const QmEdge* edge = coEdge->GetEdge();
    ASSERT_NE(edge, nullptr);
    EXPECT_NE(edge->GetStartVertex(), nullptr);
    EXPECT_NE(edge->GetEndVertex(), nullptr);
  }
  // Pointer equality: the model has to refer to the very sphere passed in, not to an equal copy.
  EXPECT_EQ(GetSingleFaceSurface(*model), sphere.Get());
  EXPECT_EQ(GetSingleFaceSurfaceInMemory(*model), sphere.Get());
}

TEST(QmBrepModelOnSurface, ATriangleIsOneLoopOfThreeSides) {
  QmCoordinateSystem placement;
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreateTriangleBrepModel(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(0, 1, 1), &placement, model),
            0u);
  ASSERT_TRUE(model);
  QmFace* face = OnlyFace(*model);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  QmLoop* loop = LoopOf(*face, 0);
  ASSERT_EQ(loop->GetCoEdgeCount(), 3u);
  const QmgVector3d corners[3] = {QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(0, 1, 1)};
  for (uint32_t i = 0; i < 3; ++i) {
    const QmCoEdge* coEdge = loop->GetCoEdge(i);
    const QmEdge* edge = coEdge->GetEdge();
    ASSERT_NE(edge->GetCurve(), nullptr);
    QmgVector3d start;
    const QmgInterval range = edge->GetInterval();
    // A co-edge may run against its edge, in which case its start is the upper end of the edge's
    // interval. Taking the end by orientation lets the corners be compared in loop order either
    // way.
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(coEdge->GetOrientation() == 1 ? range.m_dMin : range.m_dMax, &start), 0u);
    EXPECT_LT(std::sqrt((start - corners[i]).SquaredLength()), 1e-9) << i;
  }
  // The face lies on the triangle's plane.
  const QmgSurface* plane = face->GetSurface();
  ASSERT_NE(plane, nullptr);
  QmgVector3d n;
  ASSERT_EQ(plane->EvaluateNormal(QmgVector2d(0, 0), &n), 0u);
  // The sides (2,0,0) and (0,1,1) have the cross product (0,-2,2), which is parallel to (0,-1,1)
  // of length sqrt(2). The absolute value accepts a normal pointing to either side.
  EXPECT_NEAR(std::fabs(n.Dot(QmgVector3d(0, -1, 1))) / std::sqrt(2.0), 1.0, 1e-12);
  // The coordinate system went through the shared-placement rule: the
  // identity is kept as no placement.
  EXPECT_EQ(model->GetCoordinateSystem(), nullptr);

  // A degenerate triangle gives no model.
  QmCstPtr<QmBrepModel> none;
  // The three points lie on the x axis, so the cross product of the sides is zero and they define
  // no plane. Any non-zero status will do here.
  EXPECT_NE(CreateTriangleBrepModel(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), nullptr, none),
            0u);
  EXPECT_FALSE(none);
}

TEST(QmBrepModelOnSurface, AParameterCurveAgainstItsEdgeIsTurned) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // One open 3D side from (0,0,0) to (1,0,0) and its parameter curve drawn
  // the other way.
  QmgCountedPtr<QmgCurve> side;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &side), 0u);
  QmgCountedPtr<QmgCurve> uv = UVSegment(1, 0, 0, 0);
  QmTArray<QmgCurve*> curves, uvCurves;
  // The arrays hold plain pointers, so side and uv must stay in scope for both calls below.
  curves.Append(side.Get());
  uvCurves.Append(uv.Get());
  QmBrepModel* made = nullptr;
  ASSERT_EQ(CreateBrepModelOnSurface(*plane, &curves, &uvCurves, 0, 1, made, nullptr, 0.0), 0u);
  QmCstPtr<QmBrepModel> model(made);
  const QmCoEdge* coEdge = LoopOf(*OnlyFace(*model), 0)->GetCoEdge(0);
  ASSERT_NE(coEdge->GetUVCurve(), nullptr);
  // The reversed curve is still attached; its UV orientation of 0 records that it runs against the
  // edge.
  EXPECT_EQ(coEdge->GetUVOrientation(), 0);

  // Arrays of different counts: the parameter curves are ignored.
  uvCurves.Append(uv.Get());
  // One side now faces two parameter curves. The call still succeeds, and made can be reused
  // because model already holds the first result.
  ASSERT_EQ(CreateBrepModelOnSurface(*plane, &curves, &uvCurves, 0, 1, made, nullptr, 0.0), 0u);
  QmCstPtr<QmBrepModel> other(made);
  EXPECT_EQ(LoopOf(*OnlyFace(*other), 0)->GetCoEdge(0)->GetUVCurve(), nullptr);
}

TEST(QmBrepModelOnSurface, AParameterCurveOfAnotherKindIsRefused) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &line), 0u);
  QmTArray<QmgCurve*> uvCurves;
  uvCurves.Append(line.Get());
  QmBrepModel* made = nullptr;
  // The only curve given is a line from the line creator, not a B-spline like those of UVSegment.
  // The call fails and leaves made null.
  EXPECT_EQ(CreateBrepModelOnSurface(*plane, nullptr, &uvCurves, 0, 1, made, nullptr, 0.0), 0xFFFFFFFFu);
  EXPECT_EQ(made, nullptr);
  // The untrimmed model of the whole surface.
  ASSERT_EQ(CreateBrepModelFromSurface(*plane, made), 0u);
  QmCstPtr<QmBrepModel> whole(made);
  // The type id differs from the 1000058 expected for the sphere model bounded by its domain loop.
  EXPECT_EQ(whole->m_uiLegacyTypeId, 1000057u);
  EXPECT_EQ(GetSingleFaceSurface(*whole), plane.Get());
  (void)kPi;
}
