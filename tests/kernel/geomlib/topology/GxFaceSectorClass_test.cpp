// Whether a curve leaving a point of a face's boundary runs into the face:
// at the corners and along the sides of the holed sheet, at the seam of a
// cylinder face, and on bad input.
#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

class GxFaceSectorClassTest : public gxtest::HoledSheetTest {
 protected:
  GxVertex* VertexAt(const GxVector3d& p) const {
    GxTA<GxVertex*> vertices;
    face_->GetVertices(vertices);
    for (uint32_t i = 0; i < vertices.GetCount(); ++i)
      if ((vertices[i]->GetPoint() - p).Length() < 1e-9) return vertices[i];
    return nullptr;
  }
  // The edge of the sheet between the two corners.
  GxEdge* EdgeBetween(const GxVector3d& a, const GxVector3d& b) const {
    GxTA<GxEdge*> edges;
    face_->GetEdges(edges);
    for (uint32_t i = 0; i < edges.GetCount(); ++i) {
      GxVertex* s = edges[i]->GetStartVertex();
      GxVertex* e = edges[i]->GetOtherVertex(s);
      if (s == nullptr || e == nullptr) continue;
      if (((s->GetPoint() - a).Length() < 1e-9 && (e->GetPoint() - b).Length() < 1e-9) ||
          ((s->GetPoint() - b).Length() < 1e-9 && (e->GetPoint() - a).Length() < 1e-9))
        return edges[i];
    }
    return nullptr;
  }
};

// Lines leaving a corner of the sheet (outer corners are convex, the hole's
// corners reflex). The curve leaves the corner at its start (end 1) or runs
// towards it and leaves it backwards (end 2).
TEST_F(GxFaceSectorClassTest, ACurveLeavingACornerIsInsideOnlyIntoTheFace) {
  struct Case {
    const char* name;
    GxVector3d corner, other;
    uint32_t end;
    bool inside;
  };
  const Case cases[] = {
      {"outer corner, diagonal into the sheet", {0, 0, 0}, {0.5, 0.5, 0}, 1, true},
      {"outer corner, away from the sheet", {0, 0, 0}, {-0.5, -0.5, 0}, 1, false},
      {"outer corner, below the bottom side", {0, 0, 0}, {1, -0.2, 0}, 1, false},
      {"outer corner, steep into the sheet", {0, 0, 0}, {0.1, 2, 0}, 1, true},
      {"outer corner, arriving from inside", {0, 0, 0}, {0.5, 0.5, 0}, 2, true},
      {"opposite outer corner, into the sheet", {4, 4, 0}, {3.5, 3.8, 0}, 1, true},
      {"opposite outer corner, out of it", {4, 4, 0}, {4.5, 3.8, 0}, 1, false},
      {"hole corner, into the hole", {1, 1, 0}, {2, 2, 0}, 1, false},
      {"hole corner, away from the hole", {1, 1, 0}, {0.5, 0.5, 0}, 1, true},
      {"hole corner, beside the hole in the reflex part", {1, 1, 0}, {0.5, 2, 0}, 1, true},
      {"hole corner, beside the hole below it", {1, 1, 0}, {2, 0.5, 0}, 1, true},
      {"hole corner, arriving from the hole", {1, 1, 0}, {2, 2, 0}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxVertex* vertex = VertexAt(c.corner);
    ASSERT_NE(vertex, nullptr);
    GxLine* line = c.end == 1 ? Line(c.corner, c.other) : Line(c.other, c.corner);
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    const double t = c.end == 1 ? interval.m_dMin : interval.m_dMax;
    GxVertexuse* use = nullptr;
    uint32_t unsettled = 7;
    ASSERT_EQ(face_->ClassifyCurveAtVertex(vertex, line, t, c.end, 1e-6, true, &use, &unsettled), kGxSuccess);
    EXPECT_EQ(use != nullptr, c.inside);
    if (use != nullptr) {
      EXPECT_EQ(use->GetVertex(), vertex);
    }
    EXPECT_EQ(unsettled, 0u);
  }
}

// Lines leaving a point inside a side, in 3D and in the parameter plane.
TEST_F(GxFaceSectorClassTest, ACurveLeavingASideIsInsideOnlyIntoTheFace) {
  struct Case {
    const char* name;
    GxVector3d a, b;  // the side's corners
    GxVector3d point, other;
    uint32_t end, dimension;
    bool inside;
  };
  const Case cases[] = {
      {"bottom side, up into the sheet", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 1, 0}, 1, 3, true},
      {"bottom side, down out of it", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, -1, 0}, 1, 3, false},
      {"bottom side, slanting in", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {0.5, 0.3, 0}, 1, 3, true},
      {"bottom side, arriving from below", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, -1, 0}, 2, 3, false},
      {"bottom side, arriving from inside", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 1, 0}, 2, 3, true},
      {"hole's bottom side, down into the sheet", {1, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 0.5, 0}, 1, 3, true},
      {"hole's bottom side, up into the hole", {1, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, 1, 3, false},
      {"hole's left side, into the hole", {1, 1, 0}, {1, 3, 0}, {1, 2, 0}, {1.5, 2, 0}, 1, 3, false},
      {"hole's left side, out into the sheet", {1, 1, 0}, {1, 3, 0}, {1, 2, 0}, {0.5, 2.5, 0}, 1, 3, true},
      {"parameter plane, up into the sheet", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 1, 0}, 1, 2, true},
      {"parameter plane, into the hole", {1, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxEdge* edge = EdgeBetween(c.a, c.b);
    ASSERT_NE(edge, nullptr);
    double t = 0.0;
    ASSERT_EQ(edge->GetCurve()->ComputeParameterOfPoint(c.point, &t), kGxSuccess);
    GxLine* line = c.end == 1 ? Line(c.point, c.other, c.dimension) : Line(c.other, c.point, c.dimension);
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    uint32_t stop = 7, unsettled = 7;
    ASSERT_EQ(face_->ClassifyCurveAtEdge(edge, t, line, interval, c.end, 1e-6, &stop, &unsettled), kGxSuccess);
    EXPECT_EQ(stop, c.inside ? 1u : 0u);
    EXPECT_EQ(unsettled, 0u);
  }
}

// Arcs leaving the bottom side tangent to it: the directions at the point
// agree, so the chords decide, curving up into the sheet or down out of it.
TEST_F(GxFaceSectorClassTest, ACurveLeavingTangentToASideIsDecidedByItsChords) {
  GxEdge* edge = EdgeBetween({0, 0, 0}, {4, 0, 0});
  ASSERT_NE(edge, nullptr);
  double t = 0.0;
  ASSERT_EQ(edge->GetCurve()->ComputeParameterOfPoint({2, 0, 0}, &t), kGxSuccess);
  struct Case {
    const char* name;
    double centreY, xAxisY;  // centre (2, centreY), x axis (0, xAxisY, 0)
    GxVector3d y;
    bool inside;
  };
  const Case cases[] = {
      {"forward, curving up", 1, -1, {1, 0, 0}, true},
      {"forward, curving down", -1, 1, {1, 0, 0}, false},
      {"backward, curving up", 1, -1, {-1, 0, 0}, true},
      {"backward, curving down", -1, 1, {-1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxEllipse arc({2, c.centreY, 0}, {0, c.xAxisY, 0}, c.y, GxExtent1d{0.0, 90.0}, 1, 1, 3);
    GxExtent1d interval;
    arc.GetNaturalInterval(&interval);
    uint32_t stop = 7, unsettled = 7;
    ASSERT_EQ(face_->ClassifyCurveAtEdge(edge, t, &arc, interval, 1, 1e-6, &stop, &unsettled), kGxSuccess);
    EXPECT_EQ(stop, c.inside ? 1u : 0u);
    EXPECT_EQ(unsettled, 0u);
  }
  // An arc so flat that it stays within 10 degrees of the side until the
  // side ends 0.01 away: the answer is left unsettled.
  ASSERT_EQ(edge->GetCurve()->ComputeParameterOfPoint({3.99, 0, 0}, &t), kGxSuccess);
  GxEllipse flat({3.99, 100, 0}, {0, -1, 0}, {1, 0, 0}, GxExtent1d{0.0, 10.0}, 100, 100, 3);
  GxExtent1d interval;
  flat.GetNaturalInterval(&interval);
  uint32_t stop = 7, unsettled = 7;
  ASSERT_EQ(face_->ClassifyCurveAtEdge(edge, t, &flat, interval, 1, 1e-6, &stop, &unsettled), kGxSuccess);
  EXPECT_EQ(unsettled, 1u);
}

// At a seam the face lies on one side of each of the seam's two uses: a
// curve leaving the seam towards growing u is inside for one use only, and
// one leaving it towards falling u for the other one.
class GxFaceSectorClassSeam : public gxtest::CylinderFaceTest {};

TEST_F(GxFaceSectorClassSeam, EachSeamUseTakesTheCurveLeavingOnItsSide) {
  const gxtest::ContextPtr& context = context_;
  const gxtest::CylinderFace& built = built_;
  GxFace* face = face_;
  GxTA<GxEdgeuse*> uses, inFace;
  ASSERT_EQ(built.seam->GetEdgeuses(uses), kGxSuccess);
  for (uint32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i]->GetFaceuse() == face->GetFaceuse()) inFace.Add(uses[i]);
  ASSERT_EQ(inFace.GetCount(), 2u);
  const GxExtent2d box = face->GetParameterBox();
  const double mid = 0.5 * (built.seam->GetInterval().m_dMin + built.seam->GetInterval().m_dMax);
  GxLine* forward = nullptr;
  GxLine* backward = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 2, {box.UMin(), 1, 0}, {box.UMin() + 30, 1, 0}, forward),
            kGxSuccess);
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 2, {box.UMax(), 1, 0}, {box.UMax() - 30, 1, 0}, backward),
            kGxSuccess);
  uint32_t answers[2][2] = {};
  for (uint32_t which = 0; which < 2; ++which) {
    GxLine* line = which == 0 ? forward : backward;
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    for (uint32_t i = 0; i < 2; ++i) {
      const GxFace::SectorBranch leaving{inFace[i], mid, 1e-6, 1}, arriving{inFace[i], mid, 1e-6, 2};
      uint32_t unsettled = 7;
      ASSERT_EQ(face->SectorClassifyCurve(leaving, arriving, line, interval, 1, 1e-6, nullptr, &answers[which][i],
                                          &unsettled),
                kGxSuccess);
      EXPECT_EQ(unsettled, 0u);
    }
    EXPECT_EQ(answers[which][0] + answers[which][1], 1u) << "curve " << which;
    // Through the edge, one of the two uses takes it.
    uint32_t stop = 0, unsettled = 7;
    ASSERT_EQ(face->ClassifyCurveAtEdge(built.seam, mid, line, interval, 1, 1e-6, &stop, &unsettled), kGxSuccess);
    EXPECT_EQ(stop, 1u);
  }
  EXPECT_NE(answers[0][0], answers[1][0]);
  delete forward;
  delete backward;
}

TEST_F(GxFaceSectorClassTest, MissingTopologyOrCurveIsAStatus) {
  GxLine* line = Line({2, 0, 0}, {2, 1, 0});
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  uint32_t stop = 7, unsettled = 7, inside = 7;
  GxVertexuse* use = nullptr;
  EXPECT_EQ(face_->ClassifyCurveAtEdge(nullptr, 0.5, line, interval, 1, 1e-6, &stop, &unsettled), kGxOutOfMemory);
  EXPECT_EQ(face_->ClassifyCurveAtVertex(nullptr, line, 0.0, 1, 1e-6, true, &use, &unsettled), kGxOutOfMemory);
  const GxFace::SectorBranch none{};
  EXPECT_EQ(face_->SectorClassifyCurve(none, none, line, interval, 1, 1e-6, nullptr, &inside, &unsettled),
            kGxOutOfMemory);
  EXPECT_EQ(inside, 7u);
  GxEdge* edge = EdgeBetween({0, 0, 0}, {4, 0, 0});
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(face_->ClassifyCurveAtEdge(edge, 0.5, nullptr, interval, 1, 1e-6, &stop, &unsettled), kGxOutOfMemory);
  EXPECT_EQ(face_->ClassifyCurveAtEdge(edge, 0.5, line, interval, 3, 1e-6, &stop, &unsettled), kGxOutOfMemory);
}

}  // namespace
