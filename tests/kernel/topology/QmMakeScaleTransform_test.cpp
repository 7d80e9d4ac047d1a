/*
 * Scales, moves, turns and mirrors solid bodies and single wires in place, then checks points,
 * normals, tolerances, boxes and contexts against the expected mapping. Where geometry is
 * compared, an untouched copy is taken first, because the operation overwrites its own argument,
 * and ExpectMappedGeometry then gets one function for points and one for normals. A status of 0
 * means done and 200 means the arguments were refused. Several tests put two bodies on one
 * context, or two faces on one surface, to show that shared data is neither scaled twice nor
 * changed for the other owner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

using topotest::Distance;

using topotest::Same;
using topotest::SampleCase;


// A placement: rotation by 90 degrees about z, then a translation.
QmgAxis2Placement Rotation() {
  QmgAxis2Placement p;
  // The axes are the images of the unit vectors: (1, 0, 0) turns into (0, 1, 0), and with the
  // origin added it lands at (5, -1, 1).
  p.m_xAxis = QmgVector3d(0, 1, 0);
  p.m_yAxis = QmgVector3d(-1, 0, 0);
  p.m_zAxis = QmgVector3d(0, 0, 1);
  p.m_origin = QmgVector3d(5, -2, 1);
  return p;
}

// Applies the axes only and leaves the origin out, so it serves for normals as it stands, while
// callers add m_origin for points. With Rotation(), (1, 2, 3) becomes (-2, 1, 3).
QmgVector3d Rotate(const QmgAxis2Placement& p, const QmgVector3d& v) {
  return p.m_xAxis * v.m_dX + p.m_yAxis * v.m_dY + p.m_zAxis * v.m_dZ;
}

TEST(ScaleBrepData, ScalesContextVerticesBoxAndGeometry) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*body, reference), 0u);
  QmTopoContext* context = body->GetTopoContext();
  // Four different values, so that a mix-up between the getters would show. The first three are
  // lengths and must double; the fourth, read back by GetScale, must stay 25.
  const double values[4] = {0.001, 0.01, 0.1, 25.0};
  context->SetTolerances(values);
  const double box[6] = {0, 0, 0, 1, 1, 1};
  ASSERT_EQ(body->SetBoundingBox(kQmBodyBoxComputed, box), 0u);
  QmFace* face = body->GetFace(0, nullptr, nullptr);
  face->SetTolerance(0.003);

  ASSERT_EQ(ScaleBrepData(*body, 2.0), 0u);
  // The body is alone on its context, so the context is scaled in place and the pointer stays the
  // same. A shared context is treated differently, see
  // SharedContextGivesTheScaledBodyItsOwnContext.
  EXPECT_EQ(body->GetTopoContext(), context);
  EXPECT_DOUBLE_EQ(context->GetGranularity(), 0.002);
  EXPECT_DOUBLE_EQ(context->GetTolerance(), 0.02);
  EXPECT_DOUBLE_EQ(context->GetSmallestFaceThickness(), 0.2);
  EXPECT_EQ(context->GetScale(), 25.0);
  EXPECT_DOUBLE_EQ(face->GetTolerance(), 0.006);
  // Scaling keeps the box and its level and multiplies the stored values, whereas a translation
  // drops the box. The stored floats 0 and 2 are exact, so plain equality is enough.
  EXPECT_EQ(body->GetBoundingBoxLevel(), kQmBodyBoxComputed);
  EXPECT_EQ(body->m_afBox[3], 2.0f);
  EXPECT_EQ(body->m_afBox[0], 0.0f);
  topotest::ExpectMappedGeometry(
      *reference, *body, [](const QmgVector3d& p) { return p * 2.0; }, Same, 1e-12);
  topotest::ExpectEdgesMeetVertices(*body, 1e-9);
}

TEST(ScaleBrepData, UniqueVertexPointAndToleranceDouble) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCountedPtrArray<QmVertex> vertices;
  body->GetTopoContext()->CollectVertices(vertices, body.Get(), nullptr);
  auto* vertex = dynamic_cast<QmUniqueVertex*>(vertices.GetAt(0));
  ASSERT_NE(vertex, nullptr);
  vertex->SetTolerance(0.01);
  // The point has to be taken before the call, since the same vertex object is changed by it.
  const QmgVector3d before = topotest::PointOf(*vertex);
  ASSERT_EQ(ScaleBrepData(*body, 2.0), 0u);
  // Doubling a floating-point number is exact, which allows a bound this tight.
  EXPECT_LE(Distance(topotest::PointOf(*vertex), before * 2.0), 1e-15);
  EXPECT_DOUBLE_EQ(vertex->m_dTolerance, 0.02);
}

TEST(ScaleBrepData, ScalingACopyLeavesTheSourceSurfacesUnchanged) {
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> source(fixture.make());
    QmCstPtr<QmBrepData> reference;
    ASSERT_EQ(CopyBrepData(*source, reference), 0u);
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(CopyBrepData(*source, copy), 0u);
    ASSERT_EQ(ScaleBrepData(*copy, 3.0), 0u);
    topotest::ExpectMappedGeometry(
        *reference, *copy, [](const QmgVector3d& p) { return p * 3.0; }, Same, 1e-12);
    // The deviation allowed is 0.0: the source may not move at all, not even by rounding, when its
    // copy is scaled.
    topotest::ExpectMappedGeometry(*reference, *source, Same, Same, 0.0);
    topotest::ExpectEdgesMeetVertices(*copy, 1e-9);
    // Faces that shared a surface still share one.
    QmCountedPtrArray<QmFace> faces, sourceFaces;
    copy->GetTopoContext()->CollectFaces(faces, copy.Get(), true);
    source->GetTopoContext()->CollectFaces(sourceFaces, source.Get(), true);
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      // Faces are paired by index, so this relies on CollectFaces listing the copy and the source
      // in the same order.
      EXPECT_NE(faces.GetAt(i)->GetSurface(), sourceFaces.GetAt(i)->GetSurface());
      // Compares the sharing pattern rather than the surfaces: for each pair i, j, the two faces
      // have one surface in the copy exactly when they have one in the source.
      for (uint32_t j = 0; j < faces.GetCount(); ++j)
        EXPECT_EQ(faces.GetAt(i)->GetSurface() == faces.GetAt(j)->GetSurface(),
                  sourceFaces.GetAt(i)->GetSurface() == sourceFaces.GetAt(j)->GetSurface());
    }
  }
}

TEST(ScaleBrepData, TwoFacesOnOneSurfaceScaleItOnce) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*body, reference), 0u);
  QmFace* a = body->GetFace(0, nullptr, nullptr);
  QmFace* b = body->GetFace(1, nullptr, nullptr);
  // Give the second face the first one's surface when they lie on one
  // plane; otherwise share anyway (only the count of scalings matters).
  b->SetSurface(a->GetSurface());
  ASSERT_EQ(ScaleBrepData(*body, 2.0), 0u);
  EXPECT_EQ(a->GetSurface(), b->GetSurface());
  QmgVector3d p0, p1;
  const QmgVector2d uv(0.5, 0.5);
  ASSERT_EQ(a->GetSurface()->Evaluate(uv, &p1), 0u);
  ASSERT_EQ(reference->GetFace(0, nullptr, nullptr)->GetSurface()->Evaluate(uv, &p0), 0u);
  // Scaling once per face instead of once per surface would apply the factor twice and give p0 *
  // 4. The surfaces are evaluated directly at the same uv, so the edges of the second face, which
  // may not lie on its new surface, play no part.
  EXPECT_LE(Distance(p0 * 2.0, p1), 1e-12);
}

TEST(ScaleBrepData, SharedContextGivesTheScaledBodyItsOwnContext) {
  QmCstPtr<QmBrepData> first(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> second(CreateSampleCylinder());
  // This holds a reference of its own, so the context can still be examined after the first body
  // has left it.
  QmCstPtr<QmTopoContext> shared(first->GetTopoContext());
  ASSERT_EQ(second->SetTopoContext(shared), 0u);
  ASSERT_EQ(shared->GetNumberOfBodies(), 2);
  QmCstPtr<QmBrepData> firstReference, secondReference;
  ASSERT_EQ(CopyBrepData(*first, firstReference), 0u);
  ASSERT_EQ(CopyBrepData(*second, secondReference), 0u);
  const double tolerance = shared->GetTolerance();

  ASSERT_EQ(ScaleBrepData(*first, 2.0), 0u);
  // The scaled body moves to a new context with the doubled tolerance. The old one stays with the
  // second body, its count drops from 2 to 1 and its tolerance is unchanged.
  EXPECT_NE(first->GetTopoContext(), shared.Get());
  EXPECT_EQ(second->GetTopoContext(), shared.Get());
  EXPECT_EQ(shared->GetNumberOfBodies(), 1);
  EXPECT_EQ(shared->GetTolerance(), tolerance);
  EXPECT_DOUBLE_EQ(first->GetTopoContext()->GetTolerance(), 2.0 * tolerance);
  topotest::ExpectMappedGeometry(
      *firstReference, *first, [](const QmgVector3d& p) { return p * 2.0; }, Same, 1e-12);
  topotest::ExpectMappedGeometry(*secondReference, *second, Same, Same, 0.0);
}

TEST(TransformBrepData, TranslationMovesVerticesAndDropsTheBox) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*body, reference), 0u);
  const double box[6] = {0, 0, 0, 1, 1, 1};
  ASSERT_EQ(body->SetBoundingBox(kQmBodyBoxComputed, box), 0u);
  const double tolerance = body->GetTopoContext()->GetTolerance();
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(10, 0, 0);
  ASSERT_EQ(TransformBrepData(*body, p, 1.0, false), 0u);
  EXPECT_FALSE(body->HasBoundingBox());
  // The factor is 1.0, so the tolerance must come back exactly as it was.
  EXPECT_EQ(body->GetTopoContext()->GetTolerance(), tolerance);
  topotest::ExpectMappedGeometry(
      *reference, *body, [](const QmgVector3d& v) { return v + QmgVector3d(10, 0, 0); }, Same, 1e-12);
}

TEST(TransformBrepData, UnitFlagDividesTheOriginByTheContextScale) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared context" : "own context");
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    QmCstPtr<QmBrepData> other(CreateSampleTorus());
    QmCstPtr<QmBrepData> reference;
    ASSERT_EQ(CopyBrepData(*body, reference), 0u);
    // The fourth value is the context scale, 1000. With the flag set, the origin (1000, 0, 0) is
    // divided by it and the body moves by (1, 0, 0). This must hold whether or not another body
    // uses the context.
    const double values[4] = {0.001, 0.001, 0.1, 1000.0};
    body->GetTopoContext()->SetTolerances(values);
    if (shared) {
      ASSERT_EQ(other->SetTopoContext(QmCstPtr<QmTopoContext>(body->GetTopoContext())), 0u);
    }
    QmgAxis2Placement p;
    p.m_origin = QmgVector3d(1000, 0, 0);
    ASSERT_EQ(TransformBrepData(*body, p, 1.0, true), 0u);
    topotest::ExpectMappedGeometry(
        *reference, *body, [](const QmgVector3d& v) { return v + QmgVector3d(1, 0, 0); }, Same, 1e-12);
  }
}

TEST(TransformBrepData, RotationWithScaleKeepsEveryFixtureConsistent) {
  const QmgAxis2Placement p = Rotation();
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> source(fixture.make());
    QmCstPtr<QmBrepData> reference;
    ASSERT_EQ(CopyBrepData(*source, reference), 0u);
    QmCstPtr<QmBrepData> copy;
    ASSERT_EQ(CopyBrepData(*source, copy), 0u);
    ASSERT_EQ(TransformBrepData(*copy, p, 2.0, false), 0u);
    // The order is factor, rotation, origin, and the origin itself is not scaled: (1, 0, 0)
    // becomes (2, 0, 0), then (0, 2, 0), then (5, 0, 1). Normals are only turned, as a positive
    // factor leaves directions alone.
    topotest::ExpectMappedGeometry(
        *reference, *copy, [&](const QmgVector3d& v) { return p.m_origin + Rotate(p, v * 2.0); },
        [&](const QmgVector3d& n) { return Rotate(p, n); }, 1e-11);
    topotest::ExpectEdgesMeetVertices(*copy, 1e-9);
    topotest::ExpectMappedGeometry(*reference, *source, Same, Same, 0.0);
    // Orientations stay.
    QmCountedPtrArray<QmCoEdge> a, b;
    source->GetTopoContext()->CollectCoEdges(a, source.Get(), nullptr);
    copy->GetTopoContext()->CollectCoEdges(b, copy.Get(), nullptr);
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
      EXPECT_EQ(a.GetAt(i)->GetOrientation(), b.GetAt(i)->GetOrientation());
      EXPECT_EQ(a.GetAt(i)->GetUVCurve() != nullptr, b.GetAt(i)->GetUVCurve() != nullptr);
    }
  }
}

TEST(TransformBrepData, MirrorKeepsOrientationsAndMapsTheGeometry) {
  QmgAxis2Placement mirror;
  // Reversing one axis makes the frame left-handed, which is what turns the placement into a
  // reflection.
  mirror.m_xAxis = QmgVector3d(-1, 0, 0);
  mirror.m_origin = QmgVector3d(0, 3, 0);
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> body(fixture.make());
    QmCstPtr<QmBrepData> reference;
    ASSERT_EQ(CopyBrepData(*body, reference), 0u);
    ASSERT_EQ(TransformBrepData(*body, mirror, 1.0, false), 0u);
    // For example (1, 2, 3) goes to (-1, 5, 3).
    auto map = [&](const QmgVector3d& v) { return mirror.m_origin + QmgVector3d(-v.m_dX, v.m_dY, v.m_dZ); };
    // A reflection turns the parametric normal Su x Sv into -M n.
    topotest::ExpectMappedGeometry(
        *reference, *body, map, [](const QmgVector3d& n) { return QmgVector3d(n.m_dX, -n.m_dY, -n.m_dZ); }, 1e-12);
    topotest::ExpectEdgesMeetVertices(*body, 1e-9);
    QmCountedPtrArray<QmFace> a, b;
    reference->GetTopoContext()->CollectFaces(a, reference.Get(), true);
    body->GetTopoContext()->CollectFaces(b, body.Get(), true);
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
      // The flags must stay as they were although the parametric normal has reversed; code that
      // reads them after mirroring cannot expect them to have flipped.
      EXPECT_EQ(a.GetAt(i)->GetSurfaceSense(), b.GetAt(i)->GetSurfaceSense());
      uint8_t before = 2, after = 2;
      reference->GetFace(i, &before, nullptr);
      body->GetFace(i, &after, nullptr);
      EXPECT_EQ(before, after);
    }
  }
}

TEST(TransformBrepData, UnusableFactorsAndPlacementsChangeNothing) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*body, reference), 0u);
  const double tolerance = body->GetTopoContext()->GetTolerance();
  QmgAxis2Placement flat;
  // A zero axis would flatten the body into a plane, so the placement cannot be used.
  flat.m_zAxis = QmgVector3d(0, 0, 0);
  QmgAxis2Placement far;
  far.m_origin = QmgVector3d(NAN, 0, 0);
  EXPECT_EQ(ScaleBrepData(*body, 0.0), 200u);
  EXPECT_EQ(ScaleBrepData(*body, NAN), 200u);
  EXPECT_EQ(TransformBrepData(*body, QmgAxis2Placement(), INFINITY, false), 200u);
  EXPECT_EQ(TransformBrepData(*body, flat, 1.0, false), 200u);
  // The factor 2.0 is usable by itself, so the refusal comes from the NaN origin. It has to happen
  // before the context or any geometry is scaled, as the exact comparisons below show.
  EXPECT_EQ(TransformBrepData(*body, far, 2.0, false), 200u);
  EXPECT_EQ(body->GetTopoContext()->GetTolerance(), tolerance);
  topotest::ExpectMappedGeometry(*reference, *body, Same, Same, 0.0);
}

TEST(ScaleBrepData, NegativeFactorKeepsTolerancesPositive) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*body, reference), 0u);
  const double tolerance = body->GetTopoContext()->GetTolerance();
  ASSERT_EQ(ScaleBrepData(*body, -2.0), 0u);
  // The tolerance grows by the size of the factor, 2; the signed factor would make it negative.
  EXPECT_DOUBLE_EQ(body->GetTopoContext()->GetTolerance(), 2.0 * tolerance);
  // Normals stay the same here, unlike in the mirror test: the factor -2 reverses both Su and Sv,
  // and the two signs cancel in their cross product.
  topotest::ExpectMappedGeometry(
      *reference, *body, [](const QmgVector3d& p) { return p * -2.0; }, Same, 1e-12);
}

// A cube whose vertices and edges have the tolerance 0.01, one corner
// moved 0.005 off the ends of its edges' curves (within its tolerance).
QmCstPtr<QmBrepData> CubeWithLocalTolerances() {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmCountedPtrArray<QmVertex> vertices;
  QmCountedPtrArray<QmEdge> edges;
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns a body.
  EXPECT_EQ(body->GetVertices(vertices, nullptr), 0u);
  EXPECT_EQ(body->GetEdges(edges, nullptr), 0u);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) static_cast<QmUniqueVertex*>(vertices.GetAt(i))->SetTolerance(0.01);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) edges.GetAt(i)->SetTolerance(0.01);
  auto* moved = static_cast<QmUniqueVertex*>(vertices.GetAt(0));
  QmgVector3d point;
  // The offset (0.003, 0.004, 0) has length 0.005, half the vertex tolerance. Doubling gives 0.01
  // against 0.02, so the corner stays within tolerance only if both grow together.
  moved->SetPoint(moved->GetPoint(point) + QmgVector3d(0.003, 0.004, 0.0));
  return body;
}

// Mirroring by a negative factor, through scaling and through transforming:
// local tolerances scale with the factor's size and the body stays as
// consistent as it was.
TEST(TransformBrepData, MirroringScalesLocalTolerancesBySize) {
  struct Case {
    const char* name;
    uint32_t (*mirror)(QmBrepData&);
  };
  const Case cases[] = {
      {"scale", [](QmBrepData& body) { return ScaleBrepData(body, -2.0); }},
      {"transform", [](QmBrepData& body) { return TransformBrepData(body, QmgAxis2Placement(), -2.0, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body = CubeWithLocalTolerances();
    QmConsistencyReport before;
    ASSERT_EQ(body->CheckConsistency(0, &before), 0u);
    // The body must start without findings, otherwise an empty report after mirroring would prove
    // nothing about the operation.
    ASSERT_EQ(before.GetCount(), 0u);
    ASSERT_EQ(c.mirror(*body), 0u);
    QmCountedPtrArray<QmVertex> vertices;
    QmCountedPtrArray<QmEdge> edges;
    ASSERT_EQ(body->GetVertices(vertices, nullptr), 0u);
    ASSERT_EQ(body->GetEdges(edges, nullptr), 0u);
    for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
      // The sign is checked here, since the square on the next line would be 0.0004 for -0.02 as
      // well.
      EXPECT_DOUBLE_EQ(vertices.GetAt(i)->GetTolerance(), 0.02) << i;
      EXPECT_DOUBLE_EQ(vertices.GetAt(i)->GetToleranceSquared(), 0.0004) << i;
    }
    for (uint32_t i = 0; i < edges.GetCount(); ++i) EXPECT_DOUBLE_EQ(edges.GetAt(i)->GetTolerance(), 0.02) << i;
    QmConsistencyReport after;
    EXPECT_EQ(body->CheckConsistency(0, &after), 0u);
    EXPECT_EQ(after.GetCount(), 0u);
  }
}

TEST(TransformBrepData, BodyWithoutContextIsAStrongAssertion) {
  // A body built directly, not through a sample function, has no context. The factor is valid, so
  // the exception is about the context; it is thrown, not returned as a status.
  QmCstPtr<QmBrepData> body(new QmBrepData());
  EXPECT_THROW(ScaleBrepData(*body, 2.0), QmStrongAssertFailed);
  EXPECT_THROW(TransformBrepData(*body, QmgAxis2Placement(), 2.0, false), QmStrongAssertFailed);
}

// Measures the straight distance between the two ends of the interval, which equals the length
// only because the wires here are lines.
double LengthOf(const QmWireEdge& wire) {
  const QmgInterval interval = wire.GetInterval();
  QmgVector3d a, b;
  wire.GetCurve()->EvaluatePoint(interval.m_dMin, &a);
  wire.GetCurve()->EvaluatePoint(interval.m_dMax, &b);
  return Distance(a, b);
}

TEST(ScaleSingleWireBody, SharedContextScalesTheCurveOnce) {
  QmSingleWireBody* raw = nullptr;
  ASSERT_EQ(QmSingleWireBody::Create(nullptr, 0, raw), 0u);
  QmCstPtr<QmSingleWireBody> body(raw);
  QmSingleWireBody* otherRaw = nullptr;
  // Passing the first body's context puts both wires on it, which the count of 2 confirms.
  ASSERT_EQ(QmSingleWireBody::Create(body->GetTopoContext(), 0, otherRaw), 0u);
  QmCstPtr<QmSingleWireBody> other(otherRaw);
  ASSERT_EQ(body->GetTopoContext()->GetNumberOfBodies(), 2);
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 0), 3, &line), 0u);
  // Both wire edges are built from the same line, 5 long from (0, 0, 0) to (3, 4, 0). Scaling must
  // give 10 for one body and leave 5 for the other.
  body->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(line.Get(), QmgInterval())));
  other->SetWireEdge(QmCstPtr<QmWireEdge>(new QmWireEdge(line.Get(), QmgInterval())));

  ASSERT_EQ(ScaleSingleWireBody(*body, 2.0), 0u);
  EXPECT_NEAR(LengthOf(*body->GetWireEdge()), 10.0, 1e-12);
  EXPECT_NEAR(LengthOf(*other->GetWireEdge()), 5.0, 1e-12);
  EXPECT_NE(body->GetTopoContext(), other->GetTopoContext());

  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(0, 0, 7);
  ASSERT_EQ(TransformSingleWireBody(*body, p, 1.0), 0u);
  QmgVector3d start;
  body->GetWireEdge()->GetCurve()->EvaluatePoint(body->GetWireEdge()->GetInterval().m_dMin, &start);
  // The start lay at the origin, where scaling does not move it, so after the translation it must
  // be exactly the placement's origin, up to rounding.
  EXPECT_LE(Distance(start, QmgVector3d(0, 0, 7)), 1e-12);
  EXPECT_NEAR(LengthOf(*other->GetWireEdge()), 5.0, 1e-12);
}

}  // namespace
