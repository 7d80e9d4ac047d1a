/*
 * Builds cylinder solids with CreateCylinderBody and checks the result from three sides: size,
 * structure and refusal of bad input. A shared table of placements, with and without a seam, feeds
 * the two size tests, which compare area, volume and centres with the closed formulas of a
 * cylinder. Two further tests take one body of radius 2 and height 10 and walk its shell, faces,
 * loops, co-edges and edges, once for each seam setting. The last test passes unusable sizes and
 * placements and expects a non-zero status with an empty model pointer.
 */
#include "tools/brepconstructor/CylinderBodyBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PrimitiveMeasures.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

using primitivetest::kPi;

// Takes the first shell of the first connex without checking that either exists, so call it only
// after creation has succeeded. The reference points into the model, which must outlive it.
QmShell& ShellOf(QmBrepModel& model) { return *model.GetBrepData()->GetConnexArray().m_pData[0]->GetShell(0); }

// Returns the point by value, so the result doesn't depend on the local that GetPoint fills.
QmgVector3d PointOf(QmVertex* vertex) {
  QmgVector3d p;
  return vertex->GetPoint(p);
}

// The tolerance is absolute and applies to each coordinate on its own. It suits coordinates of a
// few units: near 5, neighbouring doubles lie about 1e-15 apart, which leaves room for roughly a
// thousand rounding steps. Much larger coordinates would need a wider one.
void ExpectNear(const QmgVector3d& a, const QmgVector3d& b) {
  EXPECT_NEAR(a.m_dX, b.m_dX, 1e-12);
  EXPECT_NEAR(a.m_dY, b.m_dY, 1e-12);
  EXPECT_NEAR(a.m_dZ, b.m_dZ, 1e-12);
}

// The bodies of the size and property tests: each placement with the seam
// on and off, and a flat one.
struct BodyCase {
  const char* name;
  QmgAxis2Placement placement;
  // The height is the full distance between the caps, half on each side of the placement's origin.
  double radius, height;
  bool seam;
};

const std::vector<BodyCase>& BodyCases() {
  // Built at the first call and kept, so both size tests loop over the same bodies. The directions
  // of the tilted frame are perpendicular and of unit length (0.36 + 0.64 = 1), so the frame adds
  // no scaling to the expected sizes.
  static const std::vector<BodyCase> cases = {
      {"identity, seam", QmgAxis2Placement(), 2.0, 10.0, true},
      {"identity, no seam", QmgAxis2Placement(), 2.0, 10.0, false},
      {"tilted, seam", SampleFrame(QmgVector3d(1, -2, 3), QmgVector3d(0, 1, 0), QmgVector3d(0.6, 0, 0.8)), 0.5, 3.0,
       true},
      {"tilted, no seam", SampleFrame(QmgVector3d(1, -2, 3), QmgVector3d(0, 1, 0), QmgVector3d(0.6, 0, 0.8)), 0.5,
       3.0, false},
      {"flat disk-like", QmgAxis2Placement(), 50.0, 0.1, true},
  };
  return cases;
}

TEST(CylinderBody, EveryPlacementAndSeamGivesAValidClosedSolidOfTheRightSize) {
  for (const BodyCase& c : BodyCases()) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(CreateCylinderBody(c.placement, c.radius, c.height, c.seam, model), 0u);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->m_uiLegacyTypeId, kQmLegacyManifoldSolidBrep);
    std::string problems;
    // The problems text is filled by the call and printed only when the result isn't 0.
    EXPECT_EQ(primitivetest::CheckBody(*model->GetBrepData(), kQmCheckNeighbours | kQmCheckNeighbourRequired,
                                       problems),
              0u)
        << problems;
    EXPECT_TRUE(ShellOf(*model).IsClosed());
    // The exact integrals and the mesh measure of the whole body against
    // the closed forms.
    const double area = 2 * kPi * c.radius * c.height + 2 * kPi * c.radius * c.radius;
    // For radius 2 and height 10 the area is 40 pi + 8 pi = 48 pi and the volume 40 pi. In the
    // flat case the caps give 5000 pi of the 5010 pi of area, so an error in the caps shows there,
    // while the side dominates in the long bodies.
    const double volume = kPi * c.radius * c.radius * c.height;
    const primitivetest::ExactMeasures exact = primitivetest::MeasureExactly(*model);
    EXPECT_NEAR(exact.area, area, area * primitivetest::kExactRelativeError);
    EXPECT_NEAR(exact.volume, volume, volume * primitivetest::kExactRelativeError);
    const primitivetest::MeshMeasures m = primitivetest::Measure(*model);
    // Stops here on failure, since the measures below mean nothing without a good status.
    ASSERT_EQ(m.status, 0u);
    EXPECT_EQ(m.closed, 1);
    EXPECT_NEAR(m.area, area, area * primitivetest::kMeshRelativeError);
    EXPECT_NEAR(m.volume, volume, volume * primitivetest::kMeshRelativeError);
  }
}

// The kernel's own exact properties of the body (the query a host calls)
// hold the closed forms within the accuracy asked, at the neutral
// accuracy and at the finest.
TEST(CylinderBody, ExactPropertiesOfTheModelAgreeWithTheClosedFormsWithinTheAccuracyAsked) {
  for (const BodyCase& c : BodyCases()) {
    for (const double accuracy : {0.99, 1.0}) {
      SCOPED_TRACE(std::string(c.name) + ", accuracy " + std::to_string(accuracy));
      QmCstPtr<QmBrepModel> model;
      ASSERT_EQ(CreateCylinderBody(c.placement, c.radius, c.height, c.seam, model), 0u);
      const primitivetest::ModelProperties p = primitivetest::ComputeModelProperties(*model, accuracy);
      ASSERT_EQ(p.status, 0u);
      const double expectedArea = 2 * kPi * c.radius * c.height + 2 * kPi * c.radius * c.radius;
      const double expectedVolume = kPi * c.radius * c.radius * c.height;
      // The same relative bound of 1e-7 holds for both accuracies asked.
      EXPECT_NEAR(p.area, expectedArea, 1e-7 * expectedArea);
      EXPECT_NEAR(p.volume, expectedVolume, 1e-7 * expectedVolume);
      // A centre coordinate can be 0, where a relative bound would shrink to nothing, so the
      // body's size sets the scale: 12 for radius 2 and height 10, giving 1.2e-6. Both centres
      // must fall on the placement's origin; a body standing on its origin would miss by half its
      // height.
      const double size = c.radius + c.height;
      for (int k = 0; k < 3; ++k) {
        const double centre[3] = {c.placement.m_origin.m_dX, c.placement.m_origin.m_dY, c.placement.m_origin.m_dZ};
        EXPECT_NEAR(p.volumeCentre[k], centre[k], 1e-7 * size);
        EXPECT_NEAR(p.surfaceCentre[k], centre[k], 1e-7 * size);
      }
    }
  }
}

TEST(CylinderBody, SeamOnBuildsTheDescribedTopologyAndGeometry) {
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, true, model), 0u);
  QmShell& shell = ShellOf(*model);
  ASSERT_EQ(shell.GetNumberOfFaces(), 3u);
  const char16_t* names[3] = {u"Face[0]:Cylinder", u"Face[1]:Top_Plane", u"Face[2]:Bottom_Plane"};
  // Only the bottom cap is used reversed in the shell.
  const uint8_t orientations[3] = {1, 1, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::u16string(shell.GetFace(i)->GetName()), names[i]);
    EXPECT_EQ(shell.GetFaceOrientation(i), orientations[i]);
  }
  // The lateral face: one loop, top circle, seam, bottom circle, seam.
  QmFace& lateral = *shell.GetFace(0);
  ASSERT_EQ(lateral.GetNumberOfLoops(), 1u);
  QmLoop& loop = *lateral.GetLoop(0);
  ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
  const char16_t* edgeNames[4] = {u"Edge[1]:Top_Circle", u"Edge[0]:Seam_Line", u"Edge[2]:Bottom_Circle",
                                  u"Edge[0]:Seam_Line"};
  // The seam edge appears twice in the loop, once in each direction, which joins the two circles
  // into a single closed path. The circles are run in opposite senses.
  const uint8_t coEdgeOrientations[4] = {0, 1, 1, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(std::u16string(loop.GetCoEdge(i)->GetEdge()->GetName()), edgeNames[i]);
    EXPECT_EQ(loop.GetCoEdge(i)->GetOrientation(), coEdgeOrientations[i]);
  }
  QmCoEdge* seamDown = loop.GetCoEdge(1);
  QmCoEdge* seamUp = loop.GetCoEdge(3);
  // The two uses of the seam are each other's neighbour, a ring of two within the same face.
  EXPECT_EQ(seamDown->GetNextNeighbour(), seamUp);
  EXPECT_EQ(seamUp->GetNextNeighbour(), seamDown);
  // Each circle's ring: its co-edge on the lateral face and on its cap.
  QmCoEdge* topOnCap = shell.GetFace(1)->GetLoop(0)->GetCoEdge(0);
  QmCoEdge* bottomOnCap = shell.GetFace(2)->GetLoop(0)->GetCoEdge(0);
  EXPECT_EQ(loop.GetCoEdge(0)->GetNextNeighbour(), topOnCap);
  EXPECT_EQ(loop.GetCoEdge(2)->GetNextNeighbour(), bottomOnCap);
  EXPECT_EQ(shell.GetFace(2)->GetLoop(0)->GetOrientation(), 0);
  EXPECT_EQ(bottomOnCap->GetOrientation(), 0);

  // Planes at z = 5 and -5 over (-2, -2, 2, 2); the cylinder over the
  // whole turn in its own units and (-5, 5) along the axis.
  for (uint32_t i : {1u, 2u}) {
    // Each cap's domain is the square around its circle, so its bounds are plus and minus the
    // radius.
    const QmgDomain d = shell.GetFace(i)->GetSurface()->GetDomain();
    EXPECT_EQ(d.m_min.m_dX, -2.0);
    EXPECT_EQ(d.m_min.m_dY, -2.0);
    EXPECT_EQ(d.m_max.m_dX, 2.0);
    EXPECT_EQ(d.m_max.m_dY, 2.0);
  }
  QmgVector3d onPlane;
  shell.GetFace(1)->GetSurface()->Evaluate(QmgVector2d(0.0, 0.0), &onPlane);
  ExpectNear(onPlane, QmgVector3d(0, 0, 5));
  shell.GetFace(2)->GetSurface()->Evaluate(QmgVector2d(0.0, 0.0), &onPlane);
  ExpectNear(onPlane, QmgVector3d(0, 0, -5));
  const QmgSurface& cylinder = *lateral.GetSurface();
  const QmgDomain d = cylinder.GetDomain();
  EXPECT_EQ(d.m_min.m_dX, 0.0);
  EXPECT_EQ(d.m_max.m_dX, 360.0);
  EXPECT_EQ(d.m_min.m_dY, -5.0);
  EXPECT_EQ(d.m_max.m_dY, 5.0);
  // Circle vertices and the seam from top to bottom.
  QmEdge* seam = seamDown->GetEdge();
  ExpectNear(PointOf(loop.GetCoEdge(0)->GetEdge()->GetStartVertex()), QmgVector3d(2, 0, 5));
  ExpectNear(PointOf(loop.GetCoEdge(2)->GetEdge()->GetStartVertex()), QmgVector3d(2, 0, -5));
  // Compares pointers: the seam must share the circles' vertices, not merely end at equal points.
  EXPECT_EQ(seam->GetStartVertex(), loop.GetCoEdge(0)->GetEdge()->GetStartVertex());
  EXPECT_EQ(seam->GetEndVertex(), loop.GetCoEdge(2)->GetEdge()->GetStartVertex());
  QmgVector3d start, end;
  // The curve's own parameter must also run from top to bottom, in agreement with the edge's
  // vertices.
  seam->GetCurve()->EvaluatePoint(seam->GetInterval().m_dMin, &start);
  seam->GetCurve()->EvaluatePoint(seam->GetInterval().m_dMax, &end);
  ExpectNear(start, QmgVector3d(2, 0, 5));
  ExpectNear(end, QmgVector3d(2, 0, -5));
}

TEST(CylinderBody, SeamOffGivesOneLoopPerCircleAndNoSeamEdge) {
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(CreateCylinderBody(QmgAxis2Placement(), 2.0, 10.0, false, model), 0u);
  QmFace& lateral = *ShellOf(*model).GetFace(0);
  ASSERT_EQ(lateral.GetNumberOfLoops(), 2u);
  // The circles keep the numbers 1 and 2 in their names even though no edge 0 exists.
  EXPECT_EQ(std::u16string(lateral.GetLoop(0)->GetCoEdge(0)->GetEdge()->GetName()), u"Edge[1]:Top_Circle");
  EXPECT_EQ(std::u16string(lateral.GetLoop(1)->GetCoEdge(0)->GetEdge()->GetName()), u"Edge[2]:Bottom_Circle");
  QmCountedPtrArray<QmEdge> edges;
  ASSERT_EQ(model->GetBrepData()->GetEdges(edges, nullptr), 0u);
  // Each circle counts once, although both the lateral face and a cap use it.
  EXPECT_EQ(edges.GetCount(), 2u);
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    EXPECT_NE(std::u16string(edges.GetAt(i)->GetName()), u"Edge[0]:Seam_Line");
}

TEST(CylinderBody, BadSizesAndPlacementsGetAStatusAndNoModel) {
  // NaN compares false with everything, so a plain test for a size of zero or less would let it
  // through; infinity passes such a test too.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  QmgAxis2Placement flat;
  flat.m_zAxis = QmgVector3d(0, 0, 0);
  QmgAxis2Placement far;
  far.m_origin = QmgVector3d(nan, 0, 0);
  struct Case {
    const char* name;
    QmgAxis2Placement placement;
    double radius, height;
  } cases[] = {
      {"zero radius", QmgAxis2Placement(), 0.0, 1.0},     {"negative radius", QmgAxis2Placement(), -1.0, 1.0},
      {"NaN radius", QmgAxis2Placement(), nan, 1.0},      {"infinite radius", QmgAxis2Placement(), inf, 1.0},
      {"zero height", QmgAxis2Placement(), 1.0, 0.0},     {"negative height", QmgAxis2Placement(), 1.0, -2.0},
      {"NaN height", QmgAxis2Placement(), 1.0, nan},      {"infinite height", QmgAxis2Placement(), 1.0, inf},
      {"null axis", flat, 1.0, 1.0},                      {"NaN origin", far, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    for (bool seam : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (seam ? ", seam" : ", no seam"));
      // Declared anew for each call, so a model from an earlier turn can't hide or fake a result.
      QmCstPtr<QmBrepModel> model;
      EXPECT_NE(CreateCylinderBody(c.placement, c.radius, c.height, seam, model), 0u);
      EXPECT_FALSE(model);
    }
  }
}

}  // namespace
