/*
 * Runs the NURBS conversion of boundary bodies on sample shapes and checks geometry, tags, problem
 * records and error codes. Most tests build a source body, convert it through a raw out pointer,
 * hand that pointer to a counted pointer, and compare the result with the source. The comparison
 * helper pairs source and converted faces and edges by their position in the collected lists, so
 * it depends on the conversion keeping that order. It measures by projecting converted points onto
 * source geometry, which leaves the two sides free to use different parametrizations.
 */
#include "topology/QmConvertToNurbs.h"

#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/topology/TopoTestEnvironment.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTypeIds.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "qmos/Env.h"
#include "topology/QmCopyTopology.h"

namespace {

using topotest::Distance;

using topotest::SampleCase;

// Upper limit for the distance between a converted point and the source geometry, used for faces,
// edges, UV images and vertices alike.
constexpr double kTolerance = 1e-6;

// A failed projection and an empty result list both give 1e300, so a caller that tests against a
// tolerance fails instead of passing on a missing answer. Only the first result is read.
double DistanceToSurface(const QmgSurface& surface, const QmgVector3d& point) {
  QmgArray<QmgSurfacePointResult> results;
  if (surface.ProjectPoint(point, true, nullptr, nullptr, 0, &results) != 0 || results.Count() == 0) return 1e300;
  return results[0].m_dDistance;
}

// The projection is bounded by the interval, so a point on the underlying curve but outside the
// edge's part does not count as lying on it. Failure gives 1e300 as for surfaces; the distance is
// in m_dValue here, not m_dDistance.
double DistanceToCurve(const QmgCurve& curve, const QmgInterval& interval, const QmgVector3d& point) {
  QmgArray<QmgCurvePointResult> results;
  if (curve.ProjectPoint(&interval, point, true, nullptr, nullptr, 0, &results) != 0 || results.Count() == 0)
    return 1e300;
  return results[0].m_dValue;
}

// Sample points of every converted face and edge, and of the UV curves'
// images, lie on the source geometry.
// keptKind: a surface kind the conversion keeps (besides planes).
void ExpectConvertedGeometryOnSource(QmBrepData& source, QmBrepData& converted, uint32_t keptKind = kQmgTypePlane) {
  // Faces at the same index are taken as source and result. A conversion that drops or reorders
  // faces cannot be checked with this helper, which is why the tests that leave a face out do not
  // call it.
  QmCountedPtrArray<QmFace> sourceFaces, faces;
  source.GetTopoContext()->CollectFaces(sourceFaces, &source, true);
  converted.GetTopoContext()->CollectFaces(faces, &converted, true);
  // A fatal assertion leaves only this helper, not the test that called it. It also protects the
  // index loops below from reading past the shorter list.
  ASSERT_EQ(sourceFaces.GetCount(), faces.GetCount());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const QmgSurface* surface = faces.GetAt(i)->GetSurface();
    ASSERT_NE(surface, nullptr);
    // With the default keptKind the last alternative repeats the plane test, so only planes and
    // B-spline surfaces pass. A caller that expects another kind to survive must name it.
    EXPECT_TRUE(surface->GetType() == kQmgTypePlane || surface->GetType() == kQmgTypeBSplineSurface ||
                surface->GetType() == keptKind);
    const QmgSurface* original = sourceFaces.GetAt(i)->GetSurface();
    // The samples are parameters of the converted face, evaluated on the converted surface and
    // then projected onto the original. The same uv is never evaluated on the original, because
    // its parametrization may differ.
    for (const QmgVector2d& uv : topotest::FaceSamples(*faces.GetAt(i))) {
      QmgVector3d p;
      ASSERT_EQ(surface->Evaluate(uv, &p), 0u);
      EXPECT_LE(DistanceToSurface(*original, p), kTolerance) << "face " << i;
    }
  }
  QmCountedPtrArray<QmEdge> sourceEdges, edges;
  source.GetTopoContext()->CollectEdges(sourceEdges, &source, nullptr);
  converted.GetTopoContext()->CollectEdges(edges, &converted, nullptr);
  ASSERT_EQ(sourceEdges.GetCount(), edges.GetCount());
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmgCurve* original = sourceEdges.GetAt(i)->GetCurve();
    const QmgCurve* curve = edges.GetAt(i)->GetCurve();
    // An edge may have no curve, but then both sides must lack it; a curve that appears or
    // vanishes in the conversion ends the check.
    ASSERT_EQ(original != nullptr, curve != nullptr) << "edge " << i;
    if (curve == nullptr) continue;
    // Unlike planes among the surfaces, no curve kind is exempt: a straight line must become a
    // B-spline curve too.
    EXPECT_EQ(curve->GetType(), kQmgTypeBSplineCurve);
    const QmgInterval interval = edges.GetAt(i)->GetInterval();
    const QmgInterval originalInterval = sourceEdges.GetAt(i)->GetInterval();
    // The fractions run over the converted edge's own interval, ends included. For an interval
    // from 2 to 4 the fraction 0.2 evaluates at 2.4. The source interval serves only to bound the
    // projection.
    for (double f : {0.0, 0.2, 0.5, 0.7, 1.0}) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &p), 0u);
      EXPECT_LE(DistanceToCurve(*original, originalInterval, p), kTolerance) << "edge " << i;
    }
  }
  topotest::ExpectEdgesMeetVertices(converted, kTolerance);
  // UV curves: their images on the converted surface lie on the edge.
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmTArray<QmCoEdge*> coEdges;
    faces.GetAt(i)->GetCoEdgePointers(coEdges);
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
      const QmgCurve* uv = coEdges[k]->GetUVCurve();
      const QmEdge* edge = coEdges[k]->GetEdge();
      // Co-edges without a UV curve, an edge or an edge curve have nothing to compare and are
      // passed over without a failure.
      if (uv == nullptr || edge == nullptr || edge->GetCurve() == nullptr) continue;
      EXPECT_EQ(uv->GetType(), kQmgTypeBSplineCurve);
      const QmgInterval interval = uv->GetInterval();
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        // q is a point in parameter space: a UV curve evaluates to a 3D vector whose x and y carry
        // u and v. p is the image of that pair on the face's surface.
        QmgVector3d q, p;
        ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &q), 0u);
        ASSERT_EQ(faces.GetAt(i)->GetSurface()->Evaluate(QmgVector2d(q.m_dX, q.m_dY), &p), 0u);
        // Both sides of this comparison come from the converted body, so it tests that UV curve,
        // surface and edge curve agree with each other. Agreement of the edge curve with the
        // source was tested above.
        EXPECT_LE(DistanceToCurve(*edge->GetCurve(), edge->GetInterval(), p), kTolerance)
            << "face " << i << " co-edge " << k;
      }
    }
  }
}

TEST(CopyAndConvertToNurb, EveryFixtureConvertsOnTheExactPaths) {
  for (const SampleCase& fixture : topotest::AllSamples()) {
    SCOPED_TRACE(fixture.name);
    QmCstPtr<QmBrepData> source(fixture.make());
    QmCstPtr<QmBrepData> reference;
    // The copy must be taken before the conversion. It is compared with the source at the end with
    // tolerance 0.0 and identity maps, so even a tiny change to the source would show.
    ASSERT_EQ(CopyBrepData(*source, reference), 0u);
    QmgApproximation settings;
    QmTArray<QmNurbProblem> problems;
    QmBrepData* raw = nullptr;
    ASSERT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, &problems), 0u);
    ASSERT_NE(raw, nullptr);
    // The body is handed out with a count of zero, so the caller has to take the first reference;
    // the counted pointer below does that and releases the body at the end of the pass.
    EXPECT_EQ(raw->GetReferenceCount(), 0u);
    QmCstPtr<QmBrepData> converted(raw);
    EXPECT_EQ(problems.GetCount(), 0u);
    // The result must live in its own topology context, and that context must not report non-NURBS
    // content even where planes were kept.
    EXPECT_NE(converted->GetTopoContext(), source->GetTopoContext());
    EXPECT_FALSE(converted->GetTopoContext()->HasNonNurbs());
    EXPECT_TRUE(topotest::CountItems(*converted) == topotest::CountItems(*source));
    ExpectConvertedGeometryOnSource(*source, *converted);
    // The source is not changed.
    topotest::ExpectMappedGeometry(
        *reference, *source, [](const QmgVector3d& p) { return p; }, [](const QmgVector3d& n) { return n; }, 0.0);
  }
}

TEST(CopyAndConvertToNurb, PlanesAreCopiedAndSharedSurfacesConvertedOnce) {
  QmCstPtr<QmBrepData> source(CreateSampleNonManifoldBody());
  QmFace* a = source->GetFace(0, nullptr, nullptr);
  QmFace* b = source->GetFace(1, nullptr, nullptr);
  // Both faces now refer to one surface object, which sets up the sharing that the pointer
  // comparison at the end looks for.
  b->SetSurface(a->GetSurface());
  QmgApproximation settings;
  QmBrepData* raw = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> converted(raw);
  QmFace* ca = converted->GetFace(0, nullptr, nullptr);
  QmFace* cb = converted->GetFace(1, nullptr, nullptr);
  EXPECT_EQ(ca->GetSurface()->GetType(), kQmgTypePlane);
  // These are pointer comparisons. The plane must be a new object, not the source's, and both
  // converted faces must again point to one object; two equal copies would fail.
  EXPECT_NE(ca->GetSurface(), a->GetSurface());
  EXPECT_EQ(ca->GetSurface(), cb->GetSurface());
}

TEST(CopyAndConvertToNurb, FaceAndEdgeTags) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  QmgApproximation settings;
  // The flags decide what goes into the integer lists read below. With 0x2 included, an edge's
  // list starts with its source index; the later test that uses only 0x1 and 0x4 reads pairs from
  // the first entry.
  settings.m_uiTagFlags = 0x1 | 0x2 | 0x4;
  settings.m_uiIdentityFlags = 0x2;
  QmBrepData* raw = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> converted(raw);
  for (uint32_t f = 0; f < 6; ++f) {
    // A face's tag is stored under id 106 and holds a single integer, the face's index, so the
    // third face carries the list {2}.
    QmgCountedPtr<QmgAdditionalData> tag = converted->GetFace(f, nullptr, nullptr)->FindAdditionalData(106);
    ASSERT_TRUE(tag);
    const auto* integers = static_cast<QmgAdditionalDataBaseTypes*>(tag.Get());
    ASSERT_EQ(integers->m_aiIntegers.Count(), 1u);
    EXPECT_EQ(integers->m_aiIntegers[0], static_cast<int32_t>(f));
  }
  QmCountedPtrArray<QmEdge> sourceEdges, edges;
  source->GetTopoContext()->CollectEdges(sourceEdges, source.Get(), nullptr);
  converted->GetTopoContext()->CollectEdges(edges, converted.Get(), nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmgCountedPtr<QmgAdditionalData> tag = edges.GetAt(i)->FindAdditionalData(106);
    ASSERT_TRUE(tag);
    // The expected count of 5 is one source index plus two values for each of the edge's two
    // co-edges, since every edge of the cube is shared by two faces.
    const auto* integers = static_cast<QmgAdditionalDataBaseTypes*>(tag.Get());
    // The source index, then a (face, co-edge) pair per co-edge.
    ASSERT_EQ(integers->m_aiIntegers.Count(), 5u);
    EXPECT_EQ(integers->m_aiIntegers[0], static_cast<int32_t>(i));
    QmgCountedPtr<QmgAdditionalData> identity = edges.GetAt(i)->FindAdditionalData(107);
    ASSERT_TRUE(identity);
    const auto* halves = static_cast<QmgAdditionalDataBaseTypes*>(identity.Get());
    ASSERT_EQ(halves->m_aiIntegers.Count(), 2u);
    // The address is stored as two signed 32-bit integers, low half first. Each is cast to
    // unsigned before widening: a low half of -1 would otherwise extend to 64 one bits and
    // overwrite the high half.
    const uint64_t address = (uint64_t{static_cast<uint32_t>(halves->m_aiIntegers[1])} << 32) |
                             static_cast<uint32_t>(halves->m_aiIntegers[0]);
    // The identity is the address of the source edge object itself, so it can be matched only
    // while the source body is alive.
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(sourceEdges.GetAt(i)));
  }
}

TEST(CopyAndConvertToNurb, CoEdgeWithoutEdgeFailsItsFace) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  // Damages exactly one place, the co-edge at index 2 of the first loop of face 1. The co-edge
  // stays in its loop without an edge, and the problem record must name the same two indices.
  QmCoEdge* coEdge = source->GetFace(1, nullptr, nullptr)->GetLoop(0)->GetCoEdge(2);
  coEdge->RemoveFromRing();
  coEdge->SetEdge(nullptr);
  QmgApproximation settings;
  settings.m_uiTagFlags = 0x1 | 0x4;
  QmTArray<QmNurbProblem> problems;
  QmBrepData* raw = nullptr;
  EXPECT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, &problems), kQmNurbCoEdgeWithoutEdge);
  // Without continuing, one failing face means no body at all, so the out pointer must be null.
  EXPECT_EQ(raw, nullptr);
  ASSERT_EQ(problems.GetCount(), 1u);
  EXPECT_EQ(problems[0].m_uiFace, 1u);
  EXPECT_EQ(problems[0].m_uiCoEdge, 2u);
  EXPECT_EQ(problems[0].m_uiEntityType, 1000007u);
  EXPECT_EQ(problems[0].m_uiCode, 3u);

  // Continuing: the failing face is left out, the others keep their
  // numbers; the edge pairs use the running face numbers.
  ASSERT_EQ(CopyAndConvertToNurb(*source, settings, true, raw, nullptr, &problems), kQmNurbCoEdgeWithoutEdge);
  ASSERT_NE(raw, nullptr);
  QmCstPtr<QmBrepData> converted(raw);
  // The same list went into both calls and is appended to, not cleared: one record from the first
  // call and one from the second make 2.
  EXPECT_EQ(problems.GetCount(), 2u);
  ASSERT_EQ(converted->CountFaces(), 5u);
  // The face tags follow the position in the result, so the five remaining faces carry 0 to 4
  // without a gap. The edge pairs below number differently: there 2 must occur and 1 must not.
  for (uint32_t f = 0; f < 5; ++f) {
    QmgCountedPtr<QmgAdditionalData> tag = converted->GetFace(f, nullptr, nullptr)->FindAdditionalData(106);
    ASSERT_TRUE(tag);
    EXPECT_EQ(static_cast<QmgAdditionalDataBaseTypes*>(tag.Get())->m_aiIntegers[0], static_cast<int32_t>(f));
  }
  bool sawFaceTwo = false, sawFaceOne = false;
  QmCountedPtrArray<QmEdge> edges;
  converted->GetTopoContext()->CollectEdges(edges, converted.Get(), nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    QmgCountedPtr<QmgAdditionalData> tag = edges.GetAt(i)->FindAdditionalData(106);
    // An edge without a tag is accepted here, unlike in the tag test on the intact cube.
    if (!tag) continue;
    const auto& values = static_cast<QmgAdditionalDataBaseTypes*>(tag.Get())->m_aiIntegers;
    // Steps over whole pairs and reads the face number at the even positions; the bound k + 1
    // ignores an incomplete pair. For {0, 3, 2, 1} it looks at 0 and 2 and skips the co-edge
    // numbers 3 and 1.
    for (uint32_t k = 0; k + 1 < values.Count(); k += 2) {
      if (values[k] == 2) sawFaceTwo = true;
      if (values[k] == 1) sawFaceOne = true;
    }
  }
  EXPECT_TRUE(sawFaceTwo);
  EXPECT_FALSE(sawFaceOne);
}

TEST(CopyAndConvertToNurb, CoincidentControlPointSwitchKeepsTheConversionWorking) {
  topotest::ScopedEnvironmentVariable remove("NQJW_REMOVE_NURBS_COINCIDENT_CONTROL_POINTS_FOR_ACIS_CHECKER", "1");
  topotest::ScopedEnvironmentVariable tolerance("NQJW_REMOVE_NURBS_COINCIDENT_CONTROL_POINTS_FOR_ACIS_CHECKER_TOL",
                                                "1e-7");
  // If the environment could not be set, the test would run the ordinary path and prove nothing,
  // so it stops here.
  ASSERT_TRUE(remove.IsSet());
  ASSERT_TRUE(tolerance.IsSet());
  // A body of B-spline faces: the conversion of a converted cylinder.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmgApproximation settings;
  QmBrepData* first = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*cylinder, settings, false, first, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> nurbs(first);
  QmBrepData* second = nullptr;
  // The input is now the first result, so its lateral face enters the conversion as a B-spline
  // surface and not as a cylinder.
  ASSERT_EQ(CopyAndConvertToNurb(*nurbs, settings, false, second, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> again(second);
  // Compared with the original cylinder, not with the intermediate body, so the deviations of both
  // conversions together must stay within the tolerance.
  ExpectConvertedGeometryOnSource(*cylinder, *again);
}

TEST(CopyAndConvertToNurb, LimitToUsedDomainAndNoRationalSettings) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  QmgApproximation settings;
  // The checks are the usual ones: limiting the domain may shorten the surfaces, but the face
  // samples and UV images must still evaluate and lie on the source.
  settings.m_bLimitToUsedDomain = 1;
  QmBrepData* raw = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> converted(raw);
  ExpectConvertedGeometryOnSource(*source, *converted);

  // Rational results refused: the exact forms of circles are rational, so
  // the cylinder's lateral face cannot be converted (fitting is not
  // available).
  settings.m_bNoRational = 1;
  QmTArray<QmNurbProblem> problems;
  // raw still points to the first result when it is passed in; converted holds the reference to
  // that body. Only the return code and the records are looked at afterwards.
  EXPECT_NE(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, &problems), 0u);
  ASSERT_GE(problems.GetCount(), 1u);
}

TEST(CopyAndConvertToNurb, PartOfAReparametrizedCurveKeepsItsEnds) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  QmCountedPtrArray<QmEdge> edges;
  source->GetTopoContext()->CollectEdges(edges, source.Get(), nullptr);
  QmEdge* circle = nullptr;
  // Takes the first edge whose curve exists and is not a line; the extra loop condition stops the
  // search at that match.
  for (uint32_t i = 0; i < edges.GetCount() && circle == nullptr; ++i)
    if (edges.GetAt(i)->GetCurve() != nullptr && edges.GetAt(i)->GetCurve()->GetType() != kQmgTypeLine)
      circle = edges.GetAt(i);
  ASSERT_NE(circle, nullptr);
  const QmgInterval whole = circle->GetCurve()->GetInterval();
  // Both ends lie inside the curve's range: for a range from 0 to 10 the part is 3 to 8. A
  // conversion that used the whole curve would therefore miss both end points.
  const QmgInterval part(whole.m_dMin + 0.3 * (whole.m_dMax - whole.m_dMin),
                         whole.m_dMin + 0.8 * (whole.m_dMax - whole.m_dMin));
  // The source edge is trimmed before the conversion, so the converted edge has to reproduce this
  // part and not the full circle.
  ASSERT_EQ(circle->SetInterval(part), 0u);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*source, QmgApproximation(), false, raw, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> converted(raw);
  QmCountedPtrArray<QmEdge> convertedEdges;
  converted->GetTopoContext()->CollectEdges(convertedEdges, converted.Get(), nullptr);
  QmEdge* copy = nullptr;
  // The edge's position in the source list identifies its converted counterpart, again relying on
  // equal order in both lists.
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    if (edges.GetAt(i) == circle) copy = convertedEdges.GetAt(i);
  ASSERT_NE(copy, nullptr);
  // The converted edge may use other parameter values than part, so its ends are found through its
  // own interval.
  const QmgInterval interval = copy->GetInterval();
  QmgVector3d a0, a1, b0, b1;
  ASSERT_EQ(circle->GetCurve()->EvaluatePoint(part.m_dMin, &a0), 0u);
  ASSERT_EQ(circle->GetCurve()->EvaluatePoint(part.m_dMax, &a1), 0u);
  ASSERT_EQ(copy->GetCurve()->EvaluatePoint(interval.m_dMin, &b0), 0u);
  ASSERT_EQ(copy->GetCurve()->EvaluatePoint(interval.m_dMax, &b1), 0u);
  // Start is compared with start and end with end. As the two ends of this half turn are different
  // points, a converted curve running backwards would fail as well.
  EXPECT_LE(Distance(a0, b0), kTolerance);
  EXPECT_LE(Distance(a1, b1), kTolerance);
  // Inner points are tested by projection only. A rational B-spline does not run along a circle at
  // constant speed, so equal fractions need not give equal points.
  for (double f : {0.25, 0.5, 0.75}) {
    QmgVector3d p;
    ASSERT_EQ(copy->GetCurve()->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &p), 0u);
    EXPECT_LE(DistanceToCurve(*circle->GetCurve(), part, p), kTolerance);
  }
}

TEST(CopyAndConvertToNurb, StopRequestedThroughTheProgressRecord) {
  QmCstPtr<QmBrepData> source(CreateSampleUnitCube());
  // Works on a copy of the global table, so the stop flag set here does not reach other users of
  // the global one. The flag is a local variable and has to outlive the progress record that
  // refers to it.
  TPrintFunctions table = g_PrintFunctions;
  uint32_t stop = 1;
  table.m_stopFlag = &stop;
  TProgress progress(table, 100, 0);
  QmBrepData* raw = nullptr;
  // The flag is already set when the conversion starts. Stopping has its own return code and, like
  // a failure, gives no body; the null problem list shows that records are optional.
  EXPECT_EQ(CopyAndConvertToNurb(*source, QmgApproximation(), false, raw, &progress, nullptr), kQmNurbStopped);
  EXPECT_EQ(raw, nullptr);
}

TEST(CopyAndConvertToNurb, SubGeometryListsKeepTheListedKinds) {
  // A cylinder has no sub-geometries: its sub-geometry conversion keeps
  // it as it is. Lines and circles go through the curve sub-geometry
  // conversion.
  QmgTypeList surfaces, curves;
  surfaces.Add(kQmgTypeCylinder);
  curves.Add(kQmgTypeLine);
  curves.Add(kQmgTypeCircle);
  QmgApproximation settings;
  // The settings hold only pointers to the two lists, so the lists must stay alive until the
  // conversion returns.
  settings.m_pSurfaceKindsBySubGeometry = &surfaces;
  settings.m_pCurveKindsBySubGeometry = &curves;
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  // Set by hand so that the later check can tell a kept bit from a cleared one; the plain
  // conversion of the fixtures ends with the bit off.
  source->GetTopoContext()->SetNonNurbs(true);
  QmBrepData* raw = nullptr;
  ASSERT_EQ(CopyAndConvertToNurb(*source, settings, false, raw, nullptr, nullptr), 0u);
  QmCstPtr<QmBrepData> converted(raw);
  // With type lists the non-NURBS bit is kept as the source had it.
  EXPECT_TRUE(converted->GetTopoContext()->HasNonNurbs());
  // The cylinder is allowed as a kept surface kind, but the helper still requires B-spline curves
  // on all edges that have a curve, which covers the listed lines and circles.
  ExpectConvertedGeometryOnSource(*source, *converted, kQmgTypeCylinder);
  QmCountedPtrArray<QmFace> faces;
  converted->GetTopoContext()->CollectFaces(faces, converted.Get(), true);
  uint32_t cylinders = 0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces.GetAt(i)->GetSurface()->GetType() == kQmgTypeCylinder) ++cylinders;
  // The helper merely tolerates cylinders and would also accept a converted lateral face. This
  // count proves that at least one was really kept.
  EXPECT_GT(cylinders, 0u);
}

TEST(CopyAndConvertToNurb, BodyWithoutContextIsAStrongAssertion) {
  QmCstPtr<QmBrepData> body(new QmBrepData());
  QmBrepData* out = nullptr;
  // A missing topology context is treated as a broken precondition and raised as an exception, not
  // returned as an error code like the failures above.
  EXPECT_THROW(CopyAndConvertToNurb(*body, QmgApproximation(), false, out, nullptr, nullptr), QmStrongAssertFailed);
}

}  // namespace

namespace {

// The final treatment: a loop-less face is converted bounded by its
// surface's domain, the edge and vertex tolerances are measured anew
// (an edge tolerance far above its gap comes down), and the parameter maps
// of the face surfaces are folded into their faces; without it none of
// this happens.
TEST(CopyAndConvertToNurb, FinalTreatmentBoundsHealsAndResetsParameterMaps) {
  // Filled in the pass without final treatment and read in the pass with it, so it lives outside
  // the loop and the value 0 has to come first.
  std::vector<QmgVector3d> mappedImages;
  for (uint8_t finalTreatment : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(finalTreatment ? "final treatment" : "none");
    QmgApproximation settings;
    settings.m_bFinalTreatment = finalTreatment;

    // A sphere face without loops.
    QmgCountedPtr<QmgSurface> sphere;
    ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
    QmBrepData* raw = nullptr;
    ASSERT_EQ(CreateBrepDataFromSurface(sphere.Get(), nullptr, 0, raw), 0u);
    QmCstPtr<QmBrepData> bare(raw);
    raw = nullptr;
    ASSERT_EQ(CopyAndConvertToNurb(*bare, settings, false, raw, nullptr, nullptr), 0u);
    QmCstPtr<QmBrepData> bounded(raw);
    ASSERT_EQ(bounded->CountFaces(), 1u);
    QmFace* face = bounded->GetFace(0, nullptr, nullptr);
    EXPECT_EQ(face->GetNumberOfLoops(), finalTreatment ? 1u : 0u);
    // The bounding loop belongs to the result alone; the source face must still have none.
    EXPECT_EQ(bare->GetFace(0, nullptr, nullptr)->GetNumberOfLoops(), 0u);

    // A cube whose edges claim a tolerance of 0.01.
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmCountedPtrArray<QmEdge> edges;
    cube->GetTopoContext()->CollectEdges(edges, cube.Get(), nullptr);
    // Deliberately far too large for exact cube edges, so a newly measured tolerance can be told
    // from a copied one: below 1e-3 in one pass, exactly 0.01 in the other.
    for (uint32_t i = 0; i < edges.GetCount(); ++i) edges.GetAt(i)->SetTolerance(0.01);
    raw = nullptr;
    ASSERT_EQ(CopyAndConvertToNurb(*cube, settings, false, raw, nullptr, nullptr), 0u);
    QmCstPtr<QmBrepData> healed(raw);
    QmCountedPtrArray<QmEdge> converted;
    healed->GetTopoContext()->CollectEdges(converted, healed.Get(), nullptr);
    ASSERT_EQ(converted.GetCount(), edges.GetCount());
    for (uint32_t i = 0; i < converted.GetCount(); ++i) {
      if (finalTreatment) {
        EXPECT_LT(converted.GetAt(i)->GetTolerance(), 1e-3) << "edge " << i;
      } else {
        EXPECT_EQ(converted.GetAt(i)->GetTolerance(), 0.01) << "edge " << i;
      }
    }
    ExpectConvertedGeometryOnSource(*cube, *healed);

    // A B-spline face whose surface carries a parameter map.
    QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
    QmFace* patchFace = patch->GetFace(0, nullptr, nullptr);
    ASSERT_EQ(patchFace->GetSurface()->GetType(), kQmgTypeBSplineSurface);
    // The map is put on a clone and the clone given to the face, so the surface object the patch
    // was created with is not altered.
    QmCstPtr<QmgSurface> own(patchFace->GetSurface()->Clone());
    ASSERT_EQ(own->SetParameterMaps(0.5, 0.25, 0.5, 0.25), 0u);
    // The UV curves are not adjusted to the map, so their images may move away from the original
    // patch. The results are therefore compared between the two passes and not with that patch.
    patchFace->SetSurface(own.Get());
    raw = nullptr;
    ASSERT_EQ(CopyAndConvertToNurb(*patch, settings, false, raw, nullptr, nullptr), 0u);
    QmCstPtr<QmBrepData> reset(raw);
    const QmgSurface* surface = reset->GetFace(0, nullptr, nullptr)->GetSurface();
    // The map must survive the plain conversion and be gone after the final treatment.
    EXPECT_EQ(surface->HasParameterMaps(), finalTreatment == 0);
    // The images of the UV curves stay where they were.
    std::vector<QmgVector3d> images;
    QmTArray<QmCoEdge*> coEdges;
    reset->GetFace(0, nullptr, nullptr)->GetCoEdgePointers(coEdges);
    for (uint32_t k = 0; k < coEdges.GetCount(); ++k) {
      const QmgCurve* uv = coEdges[k]->GetUVCurve();
      ASSERT_NE(uv, nullptr);
      const QmgInterval interval = uv->GetInterval();
      // Four points per co-edge are stored in a fixed order, so an index means the same sample in
      // both passes: co-edge 2 at fraction 0.6 is entry 2 * 4 + 2 = 10.
      for (double f : {0.0, 0.3, 0.6, 1.0}) {
        QmgVector3d q, p;
        ASSERT_EQ(uv->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &q), 0u);
        ASSERT_EQ(surface->Evaluate(QmgVector2d(q.m_dX, q.m_dY), &p), 0u);
        images.push_back(p);
      }
    }
    if (!finalTreatment) {
      mappedImages = images;
    } else {
      ASSERT_EQ(images.size(), mappedImages.size());
      // Folding the map into the face must change surface and UV curves together. If only one of
      // them were changed, the images would shift between the passes.
      for (size_t k = 0; k < images.size(); ++k) EXPECT_LE(Distance(images[k], mappedImages[k]), 1e-9) << k;
    }
  }
}

}  // namespace

namespace {

// A surface that cannot be converted (rational results refused for the
// cylinder's circles) is tried once more on a healed copy of its face; the
// copy fails too, and the report holds one record of the face, not one per
// attempt. The source is left as it was.
TEST(CopyAndConvertToNurb, FailedRetryOnAHealedCopyKeepsOneRecord) {
  QmCstPtr<QmBrepData> source(CreateSampleCylinder());
  QmCstPtr<QmBrepData> reference;
  ASSERT_EQ(CopyBrepData(*source, reference), 0u);
  QmgApproximation settings;
  settings.m_bNoRational = 1;
  for (bool continueOnFailure : {false, true}) {
    // A fresh list for each pass, since the conversion appends its records; a shared list would
    // hold two after the second pass.
    QmTArray<QmNurbProblem> problems;
    QmBrepData* raw = nullptr;
    EXPECT_EQ(CopyAndConvertToNurb(*source, settings, continueOnFailure, raw, nullptr, &problems),
              kQmNurbSurfaceNotConverted);
    // Without continuing, the tests read only the code and the record, so the pointer's content
    // matters just in the other mode.
    QmCstPtr<QmBrepData> converted(raw);
    ASSERT_EQ(problems.GetCount(), 1u) << continueOnFailure;
    EXPECT_EQ(problems[0].m_uiEntityType, 1000009u);
    EXPECT_EQ(problems[0].m_uiCode, kQmNurbSurfaceNotConverted);
    if (continueOnFailure) {
      ASSERT_TRUE(converted);
      // Only the cylinder's lateral face is lost. The planar caps are kept although circles bound
      // them, and those circles add no record of their own.
      EXPECT_EQ(converted->CountFaces(), source->CountFaces() - 1);
    }
  }
  // Run after both modes, with tolerance 0.0, so a change to the source by either attempt would be
  // found.
  topotest::ExpectMappedGeometry(
      *reference, *source, [](const QmgVector3d& p) { return p; }, [](const QmgVector3d& n) { return n; }, 0.0);
}

}  // namespace
