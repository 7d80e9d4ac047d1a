// General transformation of a body: after a non-uniform scale or a shear
// every sampled point of every face, edge and vertex is the transformed
// point of the original (each shared item transformed once), the body
// passes the topology checks, a mirror flips the face orientations, and
// refused calls change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "topology/QmEdge.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmMakeGeneralTransform.h"
#include "topology/tools/QmTransformedGeometryMap.h"

using tooltest::Faces;

namespace {

// Points of the body: its faces' UV curves evaluated on the surfaces, its
// edge curves and its vertices.
std::vector<QmgVector3d> SamplePoints(QmBrepData& body) {
  // The order is faces, then edges, then vertices, with no removal of duplicates. Callers compare
  // two results index by index, so the same body must give its points in the same order before and
  // after a call.
  std::vector<QmgVector3d> points;
  for (QmFace* face : Faces(body)) {
    const std::vector<QmgVector3d> boundary = tooltest::BoundaryPoints(*face);
    points.insert(points.end(), boundary.begin(), boundary.end());
  }
  QmCountedPtrArray<QmEdge> edges;
  EXPECT_EQ(body.GetEdges(edges, nullptr), 0u);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    const QmEdge* edge = edges.GetAt(i);
    // An edge without a curve adds no points here; its vertices still count further down.
    if (const QmgCurve* curve = edge->GetCurve()) {
      // An empty edge interval stands for the whole curve, so the curve's own interval is used
      // instead.
      const QmgInterval r = edge->GetInterval().IsEmpty() ? curve->GetInterval() : edge->GetInterval();
      for (int k = 0; k <= 4; ++k) {
        QmgVector3d p;
        // Five points per edge, both ends included: an interval from 0 to 2 gives 0, 0.5, 1, 1.5
        // and 2. The divisor has to be 4.0, since integer division would give 0 for every k below
        // 4.
        EXPECT_EQ(curve->EvaluatePoint(r.m_dMin + k / 4.0 * (r.m_dMax - r.m_dMin), &p), 0u);
        points.push_back(p);
      }
    }
  }
  QmCountedPtrArray<QmVertex> vertices;
  EXPECT_EQ(body.GetVertices(vertices, nullptr), 0u);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    QmgVector3d p;
    points.push_back(vertices.GetAt(i)->GetPoint(p));
  }
  return points;
}

// The expected image of a point, worked out apart from the tool under test: the factors act first,
// then the axes, then the origin. With the axes and origin of Shear() and factors (1.5, -1, 0.75),
// the point (1, 1, 1) is scaled to (1.5, -1, 0.75) and lands at (2, -2.775, 1.25).
QmgVector3d Apply(const QmgAxis2Placement& q, const QmgVector3d& f, const QmgVector3d& p) {
  return q.m_origin + q.m_xAxis * (f.m_dX * p.m_dX) + q.m_yAxis * (f.m_dY * p.m_dY) + q.m_zAxis * (f.m_dZ * p.m_dZ);
}

std::vector<uint8_t> Orientations(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  body.GetFaces(faces, &orientations);
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < orientations.GetCount(); ++i) out.push_back(orientations[i]);
  return out;
}

// A shear: y and z lean over x and y.
QmgAxis2Placement Shear() {
  // The axes are neither orthogonal nor all of unit length, but their determinant is 1. The shear
  // therefore never mirrors by itself, and the sign of the factors alone decides whether a case
  // does.
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(1.0, 0.0, 0.0);
  p.m_yAxis = QmgVector3d(0.5, 1.0, 0.0);
  p.m_zAxis = QmgVector3d(0.0, 0.3, 1.0);
  p.m_origin = QmgVector3d(1.0, -2.0, 0.5);
  return p;
}

}  // namespace

TEST(QmTransformedGeometryMap, LookupOfUnsetItemsAndLastValueKept) {
  QmTransformedGeometryMap run;
  int a = 0, b = 0;
  // A start value that no SetAt below stores, so that a failed lookup writing to its output would
  // show.
  uint32_t value = 42;
  EXPECT_EQ(run.Lookup(&a, value), 0xFFFFFFFFu);
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(run.SetAt(&a, 1), 0u);
  EXPECT_EQ(run.SetAt(&a, 3), 0u);
  EXPECT_EQ(run.Lookup(&a, value), 0u);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(run.Lookup(&b, value), 0xFFFFFFFFu);
}

TEST(QmMakeGeneralTransform, EverySampledPointIsTransformedOnce) {
  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    QmgVector3d factors;
  };
  const Case cases[] = {{"non-uniform scale", QmgAxis2Placement(), QmgVector3d(2.0, 0.5, 3.0)},
                        {"shear", Shear(), QmgVector3d(1.0, 1.0, 1.0)},
                        {"shear and mirror", Shear(), QmgVector3d(1.5, -1.0, 0.75)}};
  for (const Case& c : cases) {
    for (const topotest::SampleCase& sample : topotest::AllSamples()) {
      SCOPED_TRACE(std::string(c.name) + ", " + sample.name);
      QmCstPtr<QmBrepData> body(sample.make());
      ASSERT_TRUE(body);
      const std::vector<QmgVector3d> before = SamplePoints(*body);
      const std::vector<uint8_t> orientations = Orientations(*body);
      double box[6] = {0, 0, 0, 0, 0, 0};
      uint32_t level = 0;
      // The box is computed first, as the check after the transformation would otherwise pass on a
      // body that never had one.
      ASSERT_EQ(body->ComputeBoundingBox(box, true, &level), 0u);
      ASSERT_TRUE(body->HasBoundingBox());
      ASSERT_EQ(QmKernelTools::MakeGeneralTransform(*body, c.placement, c.factors), 0u);
      EXPECT_FALSE(body->HasBoundingBox());  // the box of the former shape is not kept
      const std::vector<QmgVector3d> after = SamplePoints(*body);
      ASSERT_EQ(after.size(), before.size());
      // This also catches a shared item transformed twice: with a factor of 2, x = 1 has to become
      // 2, and a second pass would make it 4.
      for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(std::sqrt((after[i] - Apply(c.placement, c.factors, before[i])).SquaredLength()), 1e-9) << i;
      // An odd number of negative factors mirrors: 1.5 * -1 * 0.75 = -1.125.
      const bool mirror = c.factors.m_dX * c.factors.m_dY * c.factors.m_dZ < 0.0;
      const std::vector<uint8_t> now = Orientations(*body);
      // A mirror swaps orientations 0 and 1, while 2 has no opposite and stays.
      for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], mirror && orientations[i] != 2 ? 1 - orientations[i] : orientations[i]) << i;
      tooltest::ExpectValid(*body);
    }
  }
}

TEST(QmMakeGeneralTransform, FlipZMirrorsThroughTheXYPlane) {
  struct Case {
    QmgVector3d factors;
    bool flips;
  };
  // Two negative factors multiply to a positive one: (-1, -1, 1) is a half turn about z, so the
  // faces keep their orientation.
  for (const Case& c : {Case{QmgVector3d(1, 1, -1), true}, Case{QmgVector3d(-1, -1, 1), false}}) {
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    const std::vector<uint8_t> orientations = Orientations(*cube);
    const std::vector<QmgVector3d> before = SamplePoints(*cube);
    // MakeFlipZ takes no factors; in that case the table's factors serve only to compute the
    // expected points.
    const uint32_t status = c.flips ? QmKernelTools::MakeFlipZ(*cube) : QmKernelTools::MakeGeneralTransform(*cube, c.factors);
    ASSERT_EQ(status, 0u);
    const std::vector<QmgVector3d> after = SamplePoints(*cube);
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_LT(std::sqrt((after[i] - Apply(QmgAxis2Placement(), c.factors, before[i])).SquaredLength()), 1e-12);
    const std::vector<uint8_t> now = Orientations(*cube);
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i] != orientations[i], c.flips) << i;
  }
}

TEST(QmMakeGeneralTransform, RefusedCallsChangeNothing) {
  struct Case {
    const char* name;
    QmgVector3d factors;
    uint32_t status;
    void (*prepare)(QmBrepData&, QmCstPtr<QmBrepData>&);
  };
  // One bad factor among good ones must be enough for a refusal. NaN needs its own case because it
  // compares unequal to zero and is not caught by a plain zero test.
  const Case cases[] = {
      {"context refusing the transformation", QmgVector3d(2, 2, 2), 20,
       [](QmBrepData& body, QmCstPtr<QmBrepData>&) {
         // Only the one bit is added; the other behaviour bits of the context stay as they were.
         body.GetTopoContext()->SetBehaviour(body.GetTopoContext()->GetBehaviour() | 0x08);
       }},
      {"context shared by two bodies", QmgVector3d(2, 2, 2), 0xFFFFFFFFu,
       [](QmBrepData& body, QmCstPtr<QmBrepData>& second) {
         QmBrepData* other = nullptr;
         ASSERT_EQ(QmBrepData::Create(body.GetTopoContext(), body.GetContextBehaviour(), other), 0u);
         // Handing the new body to the caller's pointer keeps it alive during the call, so the
         // context still has two users when it is tested.
         second = other;
       }},
      {"zero scale", QmgVector3d(2, 0, 2), 20, [](QmBrepData&, QmCstPtr<QmBrepData>&) {}},
      {"not a number", QmgVector3d(2, std::nan(""), 2), 20, [](QmBrepData&, QmCstPtr<QmBrepData>&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
    QmCstPtr<QmBrepData> second;
    c.prepare(*cylinder, second);
    // Sampled after prepare, so that only changes made by the refused call can show up.
    const std::vector<QmgVector3d> before = SamplePoints(*cylinder);
    std::vector<const QmgSurface*> surfaces;
    for (QmFace* face : Faces(*cylinder)) surfaces.push_back(face->GetSurface());
    EXPECT_EQ(QmKernelTools::MakeGeneralTransform(*cylinder, c.factors), c.status);
    const std::vector<QmgVector3d> after = SamplePoints(*cylinder);
    // Compared exactly, without a tolerance: a refused call may not even move a point and bring it
    // back with rounding.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    const std::vector<QmFace*> faces = Faces(*cylinder);
    // The same surface objects must still be in place, not merely equal ones.
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i]->GetSurface(), surfaces[i]) << i;
  }
}
