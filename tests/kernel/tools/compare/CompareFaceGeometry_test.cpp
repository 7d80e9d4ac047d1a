/*
 * Checks the geometry under the face comparison: moving points between the Brep, model and world
 * frames, taking triangle centroids in UV across a seam, projecting points back onto the exact
 * surface, cutting boundary polylines at the seams and measuring how far an edge's chords stray
 * from its curve. The fixture wraps a one-face model in a compare record, and a test may then
 * scale it, place it or give it a hand-made tessellation. Expected values come from closed
 * formulas on the plane, the unit sphere and the torus, with surface parameters taken relative to
 * the domain's start.
 */
#include "tools/compare/CompareFaceGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tools/compare/CompareStripeSeams.h"
#include "tools/compare/QmCompareFaceData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"

using namespace QmKernelTools::Compare;

namespace {

constexpr double kPi = 3.14159265358979323846;

double Length(const QmgVector3d& v) { return std::sqrt(v.m_dX * v.m_dX + v.m_dY * v.m_dY + v.m_dZ * v.m_dZ); }

// The tolerance applies to each coordinate by itself, so the distance between the points may be up
// to about 1.7 times as large.
void ExpectPoint(const QmgVector3d& got, const QmgVector3d& want, double tolerance) {
  EXPECT_NEAR(got.m_dX, want.m_dX, tolerance);
  EXPECT_NEAR(got.m_dY, want.m_dY, tolerance);
  EXPECT_NEAR(got.m_dZ, want.m_dZ, tolerance);
}

// A compared face over a single-face sample body (the unit sphere unless
// another body is given), with scale and placement as asked.
class CompareFaceGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  // The record goes first because it points to the model through m_pItem, and the model lets go of
  // the placement before it is released. The kernel stops last, when nothing built on it is held
  // here.
  void TearDown() override {
    record.reset();
    if (model) model->SetCoordinateSystemPointer(nullptr);
    model = nullptr;
    StopKernel();
  }
  // Call this before Place and Tessellate: both use the model set here, and Tessellate also needs
  // the surface and the record. The scale stays on the model, so surface still evaluates the
  // unscaled body.
  void MakeFace(QmBrepData* body, double scale = 1.0) {
    ASSERT_NE(body, nullptr);
    QmBrepModel* created = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body, 0, created), 0u);
    model = created;
    ASSERT_EQ(model->SetScale(&scale), 0u);
    record = std::make_unique<QmCompareFaceData>();
    record->m_pItem = model.Get();
    surface = GetCompareFaceSurface(*record);
    ASSERT_NE(surface, nullptr);
    domain = surface->GetDomain();
  }
  // A quarter turn about z moved by (10, 0, 0): (x, y, z) -> (10 - y, x, z).
  void Place() {
    QmgAxis2Placement turn;
    turn.m_xAxis = QmgVector3d(0, 1, 0);
    turn.m_yAxis = QmgVector3d(-1, 0, 0);
    turn.m_origin = QmgVector3d(10, 0, 0);
    placement.SetTransformation(new QmCartesianTransformation3d(turn, false, 1.0));
    model->SetCoordinateSystemPointer(&placement);
  }
  // A tessellation set of the points (model frame) and the triangles, the
  // UV of each point into the face's UV array.
  void Tessellate(const std::vector<QmgVector2d>& uvs, const std::vector<uint32_t>& triangles) {
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
    for (const QmgVector2d& uv : uvs) {
      QmgVector3d p;
      ASSERT_EQ(surface->Evaluate(uv, &p), 0u);
      // The surface yields Brep coordinates; the pool has to hold model coordinates, hence the
      // scale.
      pool->AddPoint(QmgVector3d(p.m_dX * model->GetScale(), p.m_dY * model->GetScale(), p.m_dZ * model->GetScale()));
      record->m_aUV.Append(uv);
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
      tess->m_aTriangles.Append(
          QmFaceTriangle{{{3 * triangles[t], 0}, {3 * triangles[t + 1], 0}, {3 * triangles[t + 2], 0}}});
    record->m_pTessellation = new QmArrayOfTessData;
    record->m_pTessellation->SetPoolOfPoints(pool.Get());
    record->m_pTessellation->Add(tess.Get());
  }

  QmCstPtr<QmBrepModel> model;
  QmCoordinateSystem placement;
  std::unique_ptr<QmCompareFaceData> record;
  QmgSurface* surface = nullptr;
  QmgDomain domain;
};

// Builds a stripe in the layout the seam code works on: one index per point, stepping by 3, and
// two parameters per point. Point k has its index at k, its u at 2k and its v at 2k + 1.
QmCstPtr<QmStripe> Polyline(const std::vector<QmgVector2d>& uvs) {
  QmCstPtr<QmStripe> stripe(new QmStripe);
  for (std::size_t k = 0; k < uvs.size(); ++k) {
    stripe->m_aIndexes.Append(static_cast<int>(3 * k));
    stripe->m_aParameters.Append(uvs[k].m_dX);
    stripe->m_aParameters.Append(uvs[k].m_dY);
  }
  return stripe;
}

}  // namespace

TEST_F(CompareFaceGeometryTest, PointsMoveBetweenWorldModelAndBrepFrames) {
  MakeFace(CreateSampleFaceWithHole(), 2.0);
  QmgVector3d out;
  ASSERT_EQ(CompareFaceLocalToWorld(*record, QmgVector3d(1, 2, 3), out, true, true), 0);
  ExpectPoint(out, QmgVector3d(2, 4, 6), 1e-12);  // no placement: the scale only
  Place();
  // Scale first, then placement: (1, 2, 3) doubles to (2, 4, 6), and the quarter turn with its
  // shift gives (10 - 4, 2, 6) = (6, 2, 6).
  ASSERT_EQ(CompareFaceLocalToWorld(*record, QmgVector3d(1, 2, 3), out, true, true), 0);
  ExpectPoint(out, QmgVector3d(6, 2, 6), 1e-12);
  // With both flags off the scale and the shift by 10 drop out and only the turn is left, as a
  // direction needs: (1, 2, 3) becomes (-2, 1, 3).
  ASSERT_EQ(CompareFaceLocalToWorld(*record, QmgVector3d(1, 2, 3), out, false, false), 0);
  ExpectPoint(out, QmgVector3d(-2, 1, 3), 1e-12);
  // The inverse calls take the two results above back to (1, 2, 3), with the same flags as on the
  // way out.
  ASSERT_EQ(CompareFaceWorldToLocal(*record, QmgVector3d(6, 2, 6), out, true, true), 0);
  ExpectPoint(out, QmgVector3d(1, 2, 3), 1e-12);
  ASSERT_EQ(CompareFaceWorldToLocal(*record, QmgVector3d(-2, 1, 3), out, false, false), 0);
  ExpectPoint(out, QmgVector3d(1, 2, 3), 1e-12);
}

TEST_F(CompareFaceGeometryTest, TheUVCentroidOfATriangleAcrossTheSeamStaysInTheDomain) {
  MakeFace(CreateSampleSphere());
  record->m_bClosedU = 1;
  // u in radians from the domain's start, in the domain's own units.
  const double u0 = domain.m_min.m_dX, du = domain.m_max.m_dX - domain.m_min.m_dX, k = du / (2 * kPi);
  // The corner at 0.1 lies just past the seam, next to the other two. Raised by a full turn it is
  // about 6.383, and the mean with 6.2 and 6.25 is about 6.278, still below 2 pi, about 6.283.
  for (double u : {0.1, 6.2, 6.25}) record->m_aUV.Append(QmgVector2d(u0 + k * u, 0.3));
  const uint32_t corners[3] = {0, 3, 6};
  QmgVector2d uv;
  ASSERT_EQ(ComputeTriangleUVCentroid(*record, corners, uv, nullptr), 0);
  EXPECT_NEAR(uv.m_dX, u0 + k * (0.1 + 2 * kPi + 6.2 + 6.25) / 3, 1e-9);
  EXPECT_GE(uv.m_dX, u0);
  EXPECT_LT(uv.m_dX, u0 + du);
  EXPECT_NEAR(uv.m_dY, 0.3, 1e-15);
  // Not closed: the plain mean.
  record->m_bClosedU = 0;
  ASSERT_EQ(ComputeTriangleUVCentroid(*record, corners, uv, nullptr), 0);
  // Without the closed flag the mean is about 4.183, far from all three corners, which shows what
  // the flag is needed for.
  EXPECT_NEAR(uv.m_dX, u0 + k * (0.1 + 6.2 + 6.25) / 3, 1e-9);
  // A corner past the UV array is an invariant failure.
  const uint32_t past[3] = {0, 3, 9};
  EXPECT_THROW(ComputeTriangleUVCentroid(*record, past, uv, nullptr), std::exception);
}

TEST_F(CompareFaceGeometryTest, PointsArePlacedOnTheExactFaceAndProjectedBackInTheWorld) {
  MakeFace(CreateSampleSphere(), 2.0);
  Place();
  const double u0 = domain.m_min.m_dX + 1.0, v0 = 0.2;
  // One small triangle; its UV centroid is a third of 0.1 from the first corner in both
  // directions. The point expected is the surface at that UV, not the centroid of the flat
  // triangle, which lies inside the sphere.
  Tessellate({{u0, v0}, {u0 + 0.1, v0}, {u0, v0 + 0.1}}, {0, 1, 2});
  QmgVector2d uv;
  QmgVector3d world;
  ASSERT_EQ(ComputeTriangleFacePoint(*record, 0, *record->m_pTessellation, nullptr, uv, world), 0);
  EXPECT_NEAR(uv.m_dX, u0 + 0.1 / 3, 1e-12);
  EXPECT_NEAR(uv.m_dY, v0 + 0.1 / 3, 1e-12);
  QmgVector3d onSphere;
  ASSERT_EQ(surface->Evaluate(uv, &onSphere), 0u);
  // Scaled by 2, then turned and moved.
  ExpectPoint(world, QmgVector3d(10 - 2 * onSphere.m_dY, 2 * onSphere.m_dX, 2 * onSphere.m_dZ), 1e-9);
  // The set has one triangle, so number 1 is already past its end.
  EXPECT_EQ(ComputeTriangleFacePoint(*record, 1, *record->m_pTessellation, nullptr, uv, world), -1);

  // The world point 0.001 off the face, back onto it near triangle 0.
  const QmgVector3d centre(10, 0, 0);
  // The scaled sphere has radius 2 around (10, 0, 0), so stretching the offset from the centre by
  // 1.0005 lifts the point by 2 x 0.0005 = 0.001.
  const QmgVector3d off = centre + QmgVector3d((world - centre).m_dX * 1.0005, (world - centre).m_dY * 1.0005,
                                               (world - centre).m_dZ * 1.0005);
  bool found = false;
  QmgVector3d back;
  ASSERT_EQ(ProjectPointOnCompareFaceNearTriangle(off, *record, 0, 0.01, uv, back, found, false), 0);
  ASSERT_TRUE(found);
  ExpectPoint(back, world, 1e-7);
  // The same point, 0.001 off, is now beyond the allowance of 0.0005. The call still returns 0;
  // only found tells the miss.
  ASSERT_EQ(ProjectPointOnCompareFaceNearTriangle(off, *record, 0, 0.0005, uv, back, found, false), 0);
  EXPECT_FALSE(found);
  // With the last argument true the point is found although it lies beyond the allowance.
  ASSERT_EQ(ProjectPointOnCompareFaceNearTriangle(off, *record, 0, 0.0005, uv, back, found, true), 0);
  EXPECT_TRUE(found);

  // A model-frame point above the pole, onto the sphere of radius 2.
  double distance = 0.0;
  QmgVector3d surfacePoint;
  // The point is given in the model frame, so the placement plays no part: height 3 over a radius
  // of 2 leaves a distance of 1. That is far above the 1e-9 passed in, which therefore does not
  // limit how far away a point may be.
  ASSERT_EQ(ProjectPointOnCompareFace(*record, QmgVector3d(0, 0, 3), 1e-9, found, uv, surfacePoint, distance), 0);
  ASSERT_TRUE(found);
  ExpectPoint(surfacePoint, QmgVector3d(0, 0, 2), 1e-9);
  EXPECT_NEAR(distance, 1.0, 1e-9);
}

TEST_F(CompareFaceGeometryTest, PolylinesAreCutAtTheSeams) {
  // The torus is periodic both ways; the record's flags are not read for it.
  MakeFace(CreateSampleTorus());
  // u and v in radians from the domain's start, in the domain's own units.
  const double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
  const auto at = [&](double u, double v) {
    return QmgVector2d(domain.m_min.m_dX + u * du / (2 * kPi), domain.m_min.m_dY + v * dv / (2 * kPi));
  };
  QmCstPtr<QmArrayOfStripes> set(new QmArrayOfStripes);
  // Across the u seam only; across both; an end one period off.
  set->Add(Polyline({at(0.05, 1), at(0.1, 1), at(6.2, 1), at(6.25, 1)}).Get());
  set->Add(Polyline({at(0.1, 0.1), at(0.2, 0.05), at(6.2, 2 * kPi - 0.05), at(6.25, 2 * kPi - 0.1)}).Get());
  set->Add(Polyline({at(6.2, 1), at(0.1, 1), at(0.2, 1)}).Get());
  ASSERT_EQ(SplitStripesAtSeams(*record, *set), 0);
  // Two stripes come from the first polyline, three from the second and one from the third.
  ASSERT_EQ(set->GetCount(), 6u);
  const QmStripe& first = set->GetStripe(0);
  const QmStripe& second = set->GetStripe(1);
  ASSERT_EQ(first.m_aIndexes.GetCount(), 3u);
  // The first piece runs over the seam to the next point, written one period lower: 6.2 becomes
  // about -0.083, next to 0.1. The second piece starts with the point before the seam, one period
  // higher, so both pieces hold the crossing segment.
  EXPECT_NEAR(first.m_aParameters[4], at(6.2, 1).m_dX - du, 1e-9);
  ASSERT_EQ(second.m_aIndexes.GetCount(), 3u);
  EXPECT_EQ(second.m_aIndexes[0], 3);
  EXPECT_NEAR(second.m_aParameters[0], at(0.1, 1).m_dX + du, 1e-9);
  // Compared exactly: a point on its own side of the seam keeps its parameters untouched.
  EXPECT_EQ(second.m_aParameters[2], at(6.2, 1).m_dX);
  // The second polyline: cut at the u seam, its piece then at the v seam.
  const QmStripe& piece = set->GetStripe(3);
  const QmStripe& last = set->GetStripe(4);
  // This piece holds only the crossing segment: its start was raised by a u period in the first
  // cut, its end lowered by a v period in the second. The next stripe starts from the same point,
  // raised by a v period as well.
  ASSERT_EQ(piece.m_aIndexes.GetCount(), 2u);
  EXPECT_NEAR(piece.m_aParameters[0], at(0.2, 0).m_dX + du, 1e-9);
  EXPECT_NEAR(piece.m_aParameters[3], at(0, 2 * kPi - 0.05).m_dY - dv, 1e-9);
  ASSERT_EQ(last.m_aIndexes.GetCount(), 3u);
  EXPECT_NEAR(last.m_aParameters[1], at(0, 0.05).m_dY + dv, 1e-9);
  // The third: its start moved next to its neighbour, no cut.
  const QmStripe& unwrapped = set->GetStripe(5);
  ASSERT_EQ(unwrapped.m_aIndexes.GetCount(), 3u);
  // The start at 6.2 is lowered to about -0.083, so it runs on to 0.1 and 0.2 without a jump.
  EXPECT_NEAR(unwrapped.m_aParameters[0], at(6.2, 1).m_dX - du, 1e-9);
}

TEST(CompareStripeSeams, InsertPolylinePointKeepsIndexesAndUVTogether) {
  QmCstPtr<QmStripe> stripe = Polyline({{0, 0}, {1, 1}});
  // The new point takes position 1 and the old point 1 moves up, with its index 3 and its UV pair;
  // the index passed in comes back as the result.
  EXPECT_EQ(InsertPolylinePoint(*stripe, 1, 99, QmgVector2d(0.5, 0.25)), 99u);
  ASSERT_EQ(stripe->m_aIndexes.GetCount(), 3u);
  EXPECT_EQ(stripe->m_aIndexes[1], 99);
  EXPECT_EQ(stripe->m_aIndexes[2], 3);
  EXPECT_EQ(stripe->m_aParameters[2], 0.5);
  EXPECT_EQ(stripe->m_aParameters[3], 0.25);
  EXPECT_EQ(stripe->m_aParameters[4], 1.0);
  // Position 5 is past the end of three points, so the stripe grows to six, and the parameters to
  // twelve. What fills positions 3 and 4 is not checked.
  InsertPolylinePoint(*stripe, 5, 7, QmgVector2d(2, 3));
  ASSERT_EQ(stripe->m_aIndexes.GetCount(), 6u);
  ASSERT_EQ(stripe->m_aParameters.GetCount(), 12u);
  EXPECT_EQ(stripe->m_aIndexes[5], 7);
  EXPECT_EQ(stripe->m_aParameters[10], 2.0);
  EXPECT_EQ(stripe->m_aParameters[11], 3.0);
}

TEST_F(CompareFaceGeometryTest, AnEdgeDeviationIsTheLargestChordSagitta) {
  MakeFace(CreateSampleSphere(), 2.0);
  QmTArray<QmFace*> faces;
  ASSERT_EQ(model->GetBrepData()->GetFaces(faces, nullptr), 0u);
  QmCoEdge* seam = nullptr;
  // A loop may be a single vertex with no curve to measure, so the first loop with real edges
  // supplies the coedge.
  for (uint32_t l = 0; l < faces[0]->GetNumberOfLoops() && seam == nullptr; ++l)
    if (!faces[0]->GetLoop(l)->IsVertexLoop()) seam = faces[0]->GetLoop(l)->GetCoEdge(0);
  ASSERT_NE(seam, nullptr);
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  seam->Get3DCurveAndInterval(curve, interval);
  ASSERT_NE(curve.Get(), nullptr);
  // Eight chords of the meridian (radius 2 in the model frame).
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  QmCstPtr<QmStripe> polyline(new QmStripe);
  double sagitta = 0.0;
  QmgVector3d previous;
  for (int k = 0; k <= 8; ++k) {
    QmgVector3d p;
    ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 8, &p), 0u);
    // The curve is in the Brep frame with radius 1; the pool points carry the model's scale of 2,
    // as the tessellation of a scaled model does.
    polyline->m_aIndexes.Append(static_cast<int>(pool->AddPoint(QmgVector3d(2 * p.m_dX, 2 * p.m_dY, 2 * p.m_dZ))));
    // On a unit circle around the origin, a chord's midpoint lies short of the circle by 1 minus
    // its distance from the origin. For a half circle from pole to pole each chord spans pi/8,
    // which gives 1 - cos(pi/16), about 0.0192.
    if (k > 0) sagitta = std::fmax(sagitta, 1.0 - Length(QmgVector3d((p.m_dX + previous.m_dX) / 2,
                                                                     (p.m_dY + previous.m_dY) / 2,
                                                                     (p.m_dZ + previous.m_dZ) / 2)));
    previous = p;
  }
  record->m_pTessellation = new QmArrayOfTessData;
  record->m_pTessellation->SetPoolOfPoints(pool.Get());
  record->m_pTessellation->Add(tess.Get());
  // With a sagitta of about 0.0192, the wide allowance gives a deviation of about 0.0384. The
  // narrow one, about 0.0096, is itself the answer once scaled by 2, about 0.0192.
  struct Case {
    double allowance, want;
  } cases[] = {
      {1.0, 2 * sagitta},      // in the model frame: twice the unit sagitta
      {sagitta / 2, sagitta},  // every midpoint beyond the allowance: the allowance, scaled
  };
  for (const Case& c : cases) {
    // A new edge for each case: the deviation is kept after the first call, so a reused edge would
    // answer with the earlier allowance.
    QmCompareEdgeData edge;
    edge.m_pCoEdge = seam;
    edge.m_pPolyline = polyline.Get();
    edge.m_pFace = record.get();
    record->m_dDistanceAllowance = c.allowance;
    EXPECT_NEAR(edge.GetDeviation(), c.want, 1e-6);
    // With the polyline gone the second call has nothing to measure, so the same value can only be
    // the kept one.
    edge.m_pPolyline = nullptr;  // the cached value is kept
    EXPECT_NEAR(edge.GetDeviation(), c.want, 1e-6);
  }
}
