/*
 * Exercises the creators that build single faces (disk, plane, plane from edges, extrusion,
 * revolution, sphere, torus) and looks at what lands in the caller's output slot. On success the
 * returned status is asserted first, because the checks after it dereference the new face.
 * Domains, evaluated points, loops and coedges are then compared with values worked out by hand,
 * and the area from primitivetest::MeasureFace cross-checks the shape as a whole. Failure handling
 * is pinned too, and it differs between creators: some empty the slot, others leave it as it was.
 */
#include "tools/brepconstructor/face_creator/ElementaryFaceCreators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../PrimitiveMeasures.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using namespace kernel::tools::face_creator;
using primitivetest::kPi;

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

QmgCountedPtr<QmgCurve> Segment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateSegmentCurve(a, b, 3, &curve);
  return curve;
}

// Reads the curve's ends from the vertices themselves, so the segment and the vertices cannot
// disagree. The vertices are passed on rather than copied here, which lets neighbouring edges meet
// in one vertex object. The temporary curve lives until the end of the full expression, so it
// outlasts the constructor call.
QmCstPtr<QmEdge> SegmentEdge(QmVertex* a, QmVertex* b) {
  QmgVector3d pa, pb;
  a->GetPoint(pa);
  b->GetPoint(pb);
  return QmCstPtr<QmEdge>(new QmEdge(a, b, Segment(pa, pb).Get(), QmgInterval(), 0.0));
}

// Takes the lower corner (u0, v0) and then the upper corner (u1, v1). The tolerance is absolute,
// whatever unit the surface uses for its parameters.
void ExpectDomain(const QmgSurface& surface, double u0, double v0, double u1, double v1) {
  const QmgDomain d = surface.GetDomain();
  EXPECT_NEAR(d.m_min.m_dX, u0, 1e-12);
  EXPECT_NEAR(d.m_min.m_dY, v0, 1e-12);
  EXPECT_NEAR(d.m_max.m_dX, u1, 1e-12);
  EXPECT_NEAR(d.m_max.m_dY, v1, 1e-12);
}

TEST(ElementaryFaceCreators, DiskIsAPlaneBoundedByOneCircleOfItsRadius) {
  const QmgVector3d centre(1, 2, 3);
  // Already of unit length (0.36 + 0.64 = 1), so the evaluated normal can be compared with it
  // directly.
  const QmgVector3d normal(0, 0.6, 0.8);
  QmCstPtr<QmFace> disk;
  ASSERT_EQ(CreateDiskFace(centre, normal, 2.0, disk), 0u);
  ASSERT_TRUE(disk);
  ASSERT_EQ(disk->GetSurface()->GetType(), static_cast<uint32_t>(kQmgTypePlane));
  // The plane's parameters are centred on the disk: radius 2 gives the square from -2 to 2 both
  // ways, which encloses the circle.
  ExpectDomain(*disk->GetSurface(), -2, -2, 2, 2);
  QmgVector3d planeNormal;
  disk->GetSurface()->EvaluateNormal(QmgVector2d(0, 0), &planeNormal);
  EXPECT_NEAR(Distance(planeNormal, normal), 0.0, 1e-12);
  ASSERT_EQ(disk->GetNumberOfLoops(), 1u);
  ASSERT_EQ(disk->GetLoop(0)->GetCoEdgeCount(), 1u);
  const QmCoEdge& coEdge = *disk->GetLoop(0)->GetCoEdge(0);
  EXPECT_EQ(coEdge.GetOrientation(), 1);
  EXPECT_EQ(coEdge.GetUVCurve(), nullptr);
  const QmEdge& edge = *coEdge.GetEdge();
  // One vertex at the circle's start closes it.
  ASSERT_NE(edge.GetStartVertex(), nullptr);
  // Compares pointers, not positions: two distinct vertices at the same point would fail here.
  EXPECT_EQ(edge.GetEndVertex(), edge.GetStartVertex());
  {
    QmgVector3d start, at;
    edge.GetStartVertex()->GetPoint(at);
    edge.GetCurve()->EvaluatePoint(0.0, &start);
    EXPECT_NEAR(Distance(at, start), 0.0, 1e-12);
  }
  const QmgInterval interval = edge.GetCurve()->GetInterval();
  EXPECT_DOUBLE_EQ(interval.m_dMin, 0.0);
  EXPECT_DOUBLE_EQ(interval.m_dMax, 2 * kPi);
  // Distance 2 from the centre alone would also fit a sphere; the zero offset along the normal
  // puts the samples in the disk's plane as well.
  for (double t : {0.0, 1.0, 2.5, 4.0}) {
    QmgVector3d p;
    edge.GetCurve()->EvaluatePoint(t, &p);
    EXPECT_NEAR(Distance(p, centre), 2.0, 1e-12);
    EXPECT_NEAR((p - centre).Dot(normal), 0.0, 1e-12);
  }
  // The circle runs counterclockwise about the normal: the disk's area is
  // positive seen from its normal.
  EXPECT_NEAR(primitivetest::MeasureFace(*disk, 1.0).area, 4 * kPi, 4 * kPi * primitivetest::kExactRelativeError);
}

TEST(ElementaryFaceCreators, PlanarFaceIsUnboundedAndThroughThePoint) {
  QmCstPtr<QmFace> face;
  // The normal is given with length 2 on purpose: the surface must still report the unit vector
  // (0, 0, -1), and parameters (0, 0) must map to the given point.
  ASSERT_EQ(CreatePlanarFace(QmgVector3d(0, 0, 7), QmgVector3d(0, 0, -2), face), 0u);
  EXPECT_EQ(face->GetNumberOfLoops(), 0u);
  QmgVector3d origin, normal;
  face->GetSurface()->Evaluate(QmgVector2d(0, 0), &origin);
  face->GetSurface()->EvaluateNormal(QmgVector2d(0, 0), &normal);
  EXPECT_NEAR(Distance(origin, QmgVector3d(0, 0, 7)), 0.0, 1e-12);
  EXPECT_NEAR(Distance(normal, QmgVector3d(0, 0, -1)), 0.0, 1e-12);
}

TEST(ElementaryFaceCreators, PlanarFaceFromEdgesKeepsTheAttachableEdges) {
  // Corners of a 2 by 3 rectangle in the plane z = 2, listed counterclockwise seen from +z, the
  // normal passed below.
  QmCstPtr<QmVertex> v[4] = {new QmUniqueVertex(QmgVector3d(1, 1, 2), 0.0), new QmUniqueVertex(QmgVector3d(3, 1, 2), 0.0),
                             new QmUniqueVertex(QmgVector3d(3, 4, 2), 0.0), new QmUniqueVertex(QmgVector3d(1, 4, 2), 0.0)};
  QmCountedPtrArray<QmEdge> square;
  QmCstPtr<QmEdge> edges[4];
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the outline: for i = 3 the edge runs from v[3] back to v[0], reusing the
    // first vertex object.
    edges[i] = SegmentEdge(v[i].Get(), v[(i + 1) % 4].Get());
    square.Append(edges[i].Get());
  }
  QmCstPtr<QmFace> face;
  ASSERT_EQ(CreatePlanarFaceFromEdges(square, QmgVector3d(0, 0, 1), face), 0u);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  const QmLoop& loop = *face->GetLoop(0);
  ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    // The loop must refer to the caller's own edges, in the order they were appended, not to
    // copies of them.
    EXPECT_EQ(loop.GetCoEdge(i)->GetEdge(), edges[i].Get());
    EXPECT_EQ(loop.GetCoEdge(i)->GetOrientation(), 2);
  }
  QmgVector3d origin;
  face->GetSurface()->Evaluate(QmgVector2d(0, 0), &origin);
  // The plane's origin is the start vertex of the first edge, v[0].
  EXPECT_NEAR(Distance(origin, QmgVector3d(1, 1, 2)), 0.0, 1e-12);
  EXPECT_NEAR(primitivetest::MeasureFace(*face, 1.0).area, 6.0, 1e-12);

  // A missing second edge is dropped and reported; the face comes with
  // the other three.
  QmCountedPtrArray<QmEdge> gap;
  gap.Append(edges[0].Get());
  // The cast gives the null literal the element's pointer type for the call to Append.
  gap.Append(static_cast<QmEdge*>(nullptr));
  gap.Append(edges[2].Get());
  QmCstPtr<QmFace> partial;
  // A nonzero status does not mean an empty slot here: the caller gets both the report and a
  // usable face.
  EXPECT_EQ(CreatePlanarFaceFromEdges(gap, QmgVector3d(0, 0, 1), partial), kQmToolMissing);
  ASSERT_TRUE(partial);
  // Three entries with one null leave two coedges. This count also marks the face for the calls
  // below, which pass the same slot and must not change it.
  EXPECT_EQ(partial->GetLoop(0)->GetCoEdgeCount(), 2u);

  // No edge at all: 20, and the slot keeps what it held.
  QmCountedPtrArray<QmEdge> none;
  EXPECT_EQ(CreatePlanarFaceFromEdges(none, QmgVector3d(0, 0, 1), partial), kQmToolBadArgument);
  EXPECT_EQ(partial->GetLoop(0)->GetCoEdgeCount(), 2u);
  // A first edge without start vertex: 20 as well.
  QmCountedPtrArray<QmEdge> bare;
  // A default-built edge has no start vertex, so there is no point from which to place the plane.
  QmCstPtr<QmEdge> vertexless(new QmEdge());
  bare.Append(vertexless.Get());
  EXPECT_EQ(CreatePlanarFaceFromEdges(bare, QmgVector3d(0, 0, 1), partial), kQmToolBadArgument);
  EXPECT_EQ(partial->GetLoop(0)->GetCoEdgeCount(), 2u);
}

TEST(ElementaryFaceCreators, ExtrusionSweepsTheCurveByTheWholeVector) {
  QmCstPtr<QmFace> face;
  ASSERT_EQ(CreateExtrusionFace(Segment(QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0)), QmgVector3d(0, 3, 4), face), 0u);
  const QmgSurface& surface = *face->GetSurface();
  const QmgDomain d = surface.GetDomain();
  EXPECT_EQ(d.m_min.m_dY, 0.0);
  // The v range runs over the vector's length, sqrt(9 + 16) = 5, rather than from 0 to 1.
  EXPECT_NEAR(d.m_max.m_dY, 5.0, 1e-15);
  QmgVector3d far;
  surface.Evaluate(QmgVector2d(d.m_max.m_dX, d.m_max.m_dY), &far);
  // The far corner is the segment's end plus the whole vector: (2, 0, 0) + (0, 3, 4). The two are
  // perpendicular, so the area below is 2 * 5 = 10.
  EXPECT_NEAR(Distance(far, QmgVector3d(2, 3, 4)), 0.0, 1e-12);
  EXPECT_NEAR(primitivetest::MeasureFace(*face, 1.0).area, 10.0, 1e-9);
}

TEST(ElementaryFaceCreators, RevolutionTurnsByTheAngleAndANegativeAngleTheOtherWay) {
  // A segment parallel to the z axis at distance 1, of length 2.
  const QmgCountedPtr<QmgCurve> line = Segment(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 2));
  // Keeps the swept end point of both turns, so the directions can be compared after the loop.
  QmgVector3d ends[2];
  for (int k = 0; k < 2; ++k) {
    const double angle = k == 0 ? kPi / 2 : -kPi / 2;
    QmCstPtr<QmFace> face;
    ASSERT_EQ(CreateRevolutionFace(line, QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), 1e-6, angle, face), 0u);
    const QmgDomain d = face->GetSurface()->GetDomain();
    // The upper u bound is pi/2 for both signs: a negative angle reverses the sense of the turn,
    // not the parameter range.
    EXPECT_NEAR(d.m_max.m_dX, kPi / 2, 1e-15);
    face->GetSurface()->Evaluate(QmgVector2d(d.m_max.m_dX, d.m_min.m_dY), &ends[k]);
    // Angle times radius times length: pi/2 * 1 * 2 = pi, positive for either direction.
    EXPECT_NEAR(primitivetest::MeasureFace(*face, 1.0).area, kPi, kPi * primitivetest::kExactRelativeError);
  }
  // The lower v end of the segment, (1, 0, 0), turned a quarter about z lands on +y for the
  // positive angle and on -y for the negative one.
  EXPECT_NEAR(Distance(ends[0], QmgVector3d(0, 1, 0)), 0.0, 1e-12);
  EXPECT_NEAR(Distance(ends[1], QmgVector3d(0, -1, 0)), 0.0, 1e-12);
}

TEST(ElementaryFaceCreators, SphereAndTorusCoverTheirDomains) {
  QmCstPtr<QmFace> sphere;
  ASSERT_EQ(CreateSphereFace(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 1), 3.0, sphere), 0u);
  EXPECT_EQ(sphere->GetNumberOfLoops(), 0u);
  // 4 * pi * 3^2 = 36 * pi. The sphere has no loops, so the surface's own domain has to cover it
  // completely.
  EXPECT_NEAR(primitivetest::MeasureFace(*sphere, 1.0).area, 36 * kPi, 36 * kPi * primitivetest::kExactRelativeError);

  // The u bounds are in degrees, and fraction is the part of the full turn they span. The last
  // case starts below zero, yet covers the same quarter as 0 to 90.
  struct Case {
    double startU, endU, fraction;
  } cases[] = {{0, 360, 1.0}, {0, 90, 0.25}, {-45, 45, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startU << " .. " << c.endU);
    QmCstPtr<QmFace> torus;
    ASSERT_EQ(CreateTorusFace(QmgVector3d(0, 1, 0), QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 0), 3.0, 1.0, torus,
                              c.startU, c.endU),
              0u);
    // The torus keeps its domain in degrees in both directions, unlike the revolution face, whose
    // domain is in radians.
    ExpectDomain(*torus->GetSurface(), c.startU, 0, c.endU, 360);
    // A full torus has area 4 * pi^2 * R * r, here 12 * pi^2 for radii 3 and 1; a quarter turn
    // gives 3 * pi^2.
    const double area = 4 * kPi * kPi * 3.0 * c.fraction;
    EXPECT_NEAR(primitivetest::MeasureFace(*torus, 1.0).area, area, area * primitivetest::kExactRelativeError);
  }
}

TEST(ElementaryFaceCreators, BadArgumentsGetAStatusAndAnEmptyOrUntouchedSlot) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QmgVector3d o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), null(0, 0, 0);
  const QmgCountedPtr<QmgCurve> line = Segment(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 2));
  // The creators that empty their slot first.
  struct Emptying {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. That is why
    // they call std::nan themselves instead of using the local nan.
    uint32_t (*create)(QmCstPtr<QmFace>&);
  } emptying[] = {
      {"plane, null normal", [](QmCstPtr<QmFace>& f) { return CreatePlanarFace(QmgVector3d(), QmgVector3d(), f); }},
      {"plane, NaN point",
       [](QmCstPtr<QmFace>& f) {
         return CreatePlanarFace(QmgVector3d(std::nan(""), 0, 0), QmgVector3d(0, 0, 1), f);
       }},
      {"sphere, zero radius",
       [](QmCstPtr<QmFace>& f) { return CreateSphereFace(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(), 0.0, f); }},
      {"sphere, NaN radius",
       [](QmCstPtr<QmFace>& f) {
         return CreateSphereFace(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(), std::nan(""), f);
       }},
      {"sphere, parallel directions",
       [](QmCstPtr<QmFace>& f) { return CreateSphereFace(QmgVector3d(1, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(), 1.0, f); }},
      {"torus, zero minor radius",
       [](QmCstPtr<QmFace>& f) {
         return CreateTorusFace(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(), 3.0, 0.0, f, 0, 360);
       }},
      {"torus, u range not sorted",
       [](QmCstPtr<QmFace>& f) {
         // Start 30 lies above end 10; the range is refused rather than swapped or wrapped around.
         return CreateTorusFace(QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0), QmgVector3d(), 3.0, 1.0, f, 30, 10);
       }},
      {"extrusion, null curve",
       [](QmCstPtr<QmFace>& f) { return CreateExtrusionFace(QmgCountedPtr<QmgCurve>(), QmgVector3d(0, 0, 1), f); }},
      {"extrusion, null vector",
       [](QmCstPtr<QmFace>& f) {
         return CreateExtrusionFace(Segment(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)), QmgVector3d(), f);
       }},
      {"revolution, null curve",
       [](QmCstPtr<QmFace>& f) {
         return CreateRevolutionFace(QmgCountedPtr<QmgCurve>(), QmgVector3d(), QmgVector3d(0, 0, 1), 0.0, 1.0, f);
       }},
      {"revolution, null axis",
       [](QmCstPtr<QmFace>& f) {
         return CreateRevolutionFace(Segment(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 2)), QmgVector3d(), QmgVector3d(),
                                     0.0, 1.0, f);
       }},
      {"revolution, more than a turn",
       [](QmCstPtr<QmFace>& f) {
         // 7.0 radians is just above a full turn of about 6.283.
         return CreateRevolutionFace(Segment(QmgVector3d(1, 0, 0), QmgVector3d(1, 0, 2)), QmgVector3d(),
                                     QmgVector3d(0, 0, 1), 0.0, 7.0, f);
       }},
  };
  for (const Emptying& c : emptying) {
    SCOPED_TRACE(c.name);
    // The slot starts out filled, so finding it empty afterwards proves that the creator cleared
    // it.
    QmCstPtr<QmFace> slot(new QmFace());
    EXPECT_NE(c.create(slot), 0u);
    EXPECT_FALSE(slot);
  }
  // The disk replaces its slot only on success.
  const double radii[] = {0.0, -1.0, nan};
  for (double radius : radii) {
    SCOPED_TRACE(radius);
    QmCstPtr<QmFace> kept(new QmFace());
    // The address identifies the face: an equal but newly made one in the slot would not pass.
    QmFace* before = kept.Get();
    EXPECT_NE(CreateDiskFace(o, z, radius, kept), 0u);
    EXPECT_EQ(kept.Get(), before);
  }
  QmCstPtr<QmFace> kept(new QmFace());
  QmFace* before = kept.Get();
  // The radius is valid here, so the zero normal alone has to cause the refusal.
  EXPECT_NE(CreateDiskFace(o, null, 1.0, kept), 0u);
  EXPECT_EQ(kept.Get(), before);
  // A failed circle leaves the new edge without curve in the slot.
  QmCstPtr<QmEdge> edge;
  // Callers must go by the status, since a filled slot does not show that the circle was made.
  EXPECT_NE(CreateCircleEdge(o, z, nan, edge), 0u);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->GetCurve(), nullptr);
  (void)x;
  (void)y;
  (void)line;
}

}  // namespace
