// Curves of real PRC files written by an independent program: a small
// walker of the file header and of the geometry section reaches the wire
// bodies; every curve decodes, re-encodes to the same bits, and its
// geometry matches the corpus manifest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QmgCorpusWalker.h"
#include "QmgCurveTestHelpers.h"
#include "QmgTestHelpers.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmos/File.h"

using namespace qmgcurvetest;
using namespace qmgcorpus;

namespace {

using Decoded = WireCurve;

// The curves of a file whose bodies are all single wire bodies.
std::vector<Decoded> WireCurves(const std::string& name, std::size_t bytes) {
  SectionBodies walked = WalkFile(name, bytes);
  EXPECT_EQ(walked.stoppedBefore, 0u) << name;
  for (uint32_t type : walked.bodies) EXPECT_EQ(type, kSingleWireBody) << name;
  return walked.curves;
}

QmgBox ControlBox(const QmgCurve& c) {
  QmgBox box;
  EXPECT_EQ(c.ComputeBox(nullptr, &box), 0u);
  return box;
}

}  // namespace

TEST(QmgCurveCorpus, WiresOfTheDrawingFrontEnd) {
  std::vector<Decoded> curves = WireCurves("wires_curves.prc", 1137);
  // The manifest's items, in order: kind and box of the stored points.
  struct Item {
    uint32_t kind;
    QmgVector3d lo, hi;
  };
  const Item items[] = {
      {kQmgTypePolyline, {0, 0, 0}, {10, 0, 0}},     {kQmgTypePolyline, {10, 0, 0}, {10, 10, 0}},
      {kQmgTypePolyline, {10, 10, 0}, {10, 10, 10}}, {kQmgTypePolyline, {10, 10, 10}, {10, 10, 10}},
      {kQmgTypeBSplineCurve, {0, -10, 5}, {20, 10, 5}}, {kQmgTypePolyline, {20, 0, 5}, {20, 0, 5}},
      {kQmgTypeBSplineCurve, {0, 0, -5}, {5, 5, -5}},   {kQmgTypeBSplineCurve, {-5, 0, -5}, {0, 5, -5}},
      {kQmgTypeBSplineCurve, {-5, -5, -5}, {0, 0, -5}}, {kQmgTypeBSplineCurve, {0, -5, -5}, {5, 0, -5}},
  };
  ASSERT_EQ(curves.size(), std::size(items));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    SCOPED_TRACE(i);
    const QmgCurve& c = *curves[i].curve;
    EXPECT_TRUE(curves[i].bitExact);
    EXPECT_EQ(c.GetType(), items[i].kind);
    QmgBox box = ControlBox(c);
    EXPECT_LE(Dist(box.m_min, items[i].lo), 1e-9);
    EXPECT_LE(Dist(box.m_max, items[i].hi), 1e-9);
  }
}

TEST(QmgCurveCorpus, KindsOfTheWriterLibrary) {
  std::vector<Decoded> curves = WireCurves("supp_curves.prc", 721);
  ASSERT_GE(curves.size(), 4u);
  for (const Decoded& d : curves) EXPECT_TRUE(d.bitExact) << d.curve->GetClassName();
  // A composite: polyline (0,0,0)-(5,0,0), a transformed half circle taken
  // backwards, a segment (5,4,0)-(0,4,0).
  const QmgCurve& comp = *curves[0].curve;
  ASSERT_EQ(comp.GetType(), kQmgTypeCompositeCurve);
  const QmgCompositeCurve& cc = static_cast<const QmgCompositeCurve&>(comp);
  ASSERT_EQ(cc.GetCount(), 3u);
  EXPECT_EQ(cc.GetCurve(0)->GetType(), kQmgTypePolyline);
  EXPECT_EQ(cc.GetCurve(1)->GetType(), kQmgTypeCircle);
  EXPECT_FALSE(cc.GetSense(1));
  EXPECT_EQ(cc.GetCurve(2)->GetType(), kQmgTypeBSplineCurve);
  QmgVector3d a, b;
  ASSERT_EQ(comp.GetEndPoints(&a, &b), 0u);
  EXPECT_LE(Dist(a, QmgVector3d(0, 0, 0)), 1e-12);
  EXPECT_LE(Dist(b, QmgVector3d(0, 4, 0)), 1e-12);
  // The writer gives each part a unit of the composite's parameter.
  EXPECT_EQ(comp.GetInterval(), QmgInterval(0.0, 3.0));
  // The arc: radius 2 scaled by 1.5 about (5, 2, 0), x axis (0, -1, 0).
  const QmgCurve& arc = *cc.GetCurve(1);
  QmgVector3d as, ae, mid;
  ASSERT_EQ(arc.GetEndPoints(&as, &ae), 0u);
  ASSERT_EQ(arc.EvaluatePoint(kPi / 2, &mid), 0u);
  EXPECT_LE(Dist(as, QmgVector3d(5, -1, 0)), 1e-12);
  EXPECT_LE(Dist(ae, QmgVector3d(5, 5, 0)), 1e-12);
  EXPECT_LE(Dist(mid, QmgVector3d(8, 2, 0)), 1e-12);
  // Taken backwards in the composite: its second unit runs from (5, 5, 0).
  ASSERT_EQ(comp.EvaluateDerivativesAt(1.0, 0, 0.0, false, &mid, false), 0u);
  EXPECT_LE(Dist(mid, QmgVector3d(5, 0, 0)), 1e-12) << "the polyline's end (from below)";
  QmgVector3d d[2];
  ASSERT_EQ(comp.EvaluateDerivativesAt(1.0, 1, 0.0, false, d, true), 0u);
  EXPECT_LE(Dist(d[0], QmgVector3d(5, 5, 0)), 1e-12);
  // Circle of radius 3 about (-4, -5, 6).
  const QmgCurve& circle = *curves[1].curve;
  ASSERT_EQ(circle.GetType(), kQmgTypeCircle);
  for (double t : {0.0, 1.0, 2.5}) {
    QmgVector3d p;
    ASSERT_EQ(circle.EvaluatePoint(t, &p), 0u);
    EXPECT_NEAR(Dist(p, QmgVector3d(-4, -5, 6)), 3.0, 1e-12);
  }
  // The 2D polyline with its 2D transformation.
  const QmgCurve& poly = *curves[2].curve;
  ASSERT_EQ(poly.GetType(), kQmgTypePolyline);
  EXPECT_EQ(poly.GetDimension(), 2u);
  QmgVector3d p;
  ASSERT_EQ(poly.EvaluatePoint(1.0, &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(7 + 1.8, 8 + 2.4, 0)), 1e-12);
  ASSERT_EQ(poly.EvaluatePoint(2.0, &p), 0u);
  EXPECT_LE(Dist(p, QmgVector3d(7 + 3 * (0.6 - 0.8), 8 + 3 * (0.8 + 0.6), 0)), 1e-12);
  // The 2D rational quarter circle: every point at the same distance from
  // the centre of its end tangents.
  const QmgCurve& quarter = *curves[3].curve;
  ASSERT_EQ(quarter.GetType(), kQmgTypeBSplineCurve);
  EXPECT_EQ(quarter.GetDimension(), 2u);
  EXPECT_TRUE(static_cast<const QmgBSplineCurve&>(quarter).IsRational());
  QmgVector3d s, e;
  ASSERT_EQ(quarter.GetEndPoints(&s, &e), 0u);
  QmgInterval iv = quarter.GetInterval();
  double r0 = -1;
  for (int i = 0; i <= 8; ++i) {
    ASSERT_EQ(quarter.EvaluatePoint(iv.m_dMin + iv.Length() * i / 8, &p), 0u);
    double r = Dist(p, QmgVector3d(0, 0, 0));
    if (r0 < 0) r0 = r;
    EXPECT_NEAR(r, r0, 1e-12);
  }
}
