// Imprinting classified curve pieces into B-reps: the faces cut by the
// pieces pass the validity check and their areas add up to the face they
// came from; pieces outside become wire edges; pieces along an edge reuse
// it; bad input answers a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::BuiltBrep;

std::vector<GxFace*> Faces(const GxBrep& brep) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  std::vector<GxFace*> out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) out.push_back(faces[i]);
  return out;
}

// Every imprinted piece lies on the edge now carrying it, between vertices.
void ExpectImprinted(const GxCurveClass& classifier) {
  for (uint32_t i = 0; i < classifier.GetPieceCount(); ++i) {
    const GxClassInterval* piece = classifier.GetPiece(i);
    if (piece->m_oInside.m_uiKind == kGxClassUnclassified) continue;
    SCOPED_TRACE(::testing::Message() << "piece " << i);
    EXPECT_EQ(piece->m_oInside.m_uiKind, kGxClassOnEdge);
    EXPECT_EQ(piece->m_oStart.m_uiKind, kGxClassAtVertex);
    EXPECT_EQ(piece->m_oEnd.m_uiKind, kGxClassAtVertex);
  }
}

// Makes the piece one inside the face between the two vertices.
void SetInFaceBetween(GxClassInterval* piece, GxVertex* a, GxVertex* b, GxFace* face) {
  piece->m_oStart.m_uiKind = piece->m_oEnd.m_uiKind = kGxClassAtVertex;
  piece->m_oStart.m_pTopology = a;
  piece->m_oEnd.m_pTopology = b;
  piece->m_oInside.m_uiKind = kGxClassInside;
  piece->m_oInside.m_pTopology = face;
}

class GxCurveClassImprintTest : public ::testing::Test {
 protected:
  void SetUp() override { context_ = gxtest::MakeContext(); }
  void TearDown() override {
    for (GxCurve* curve : curves_) delete curve;
    for (GxBrep* brep : breps_) delete brep;
  }
  GxBrep* Keep(const BuiltBrep& built) {
    EXPECT_EQ(built.status, kGxSuccess);
    breps_.push_back(built.brep);
    // The editing operators run only with this flag set, as in a merge.
    built.brep->SetDropSingleCEntity(1);
    return built.brep;
  }
  GxBrep* Square() {
    const std::vector<GxVector3d> p = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    return Keep(gxtest::BuildPolyhedron(context_.get(), p, {{{{0, 1, 2, 3}}}}, false));
  }
  // The square's face, with the square kept in brep_.
  GxFace* SquareFace() {
    brep_ = Square();
    return gxtest::OnlyFace({brep_, kGxSuccess});
  }
  static GxExtent1d Natural(const GxCurve& curve) {
    GxExtent1d interval;
    curve.GetNaturalInterval(&interval);
    return interval;
  }
  GxLine* Line(const GxVector3d& a, const GxVector3d& b) {
    return gxtest::MakeKeptLine(context_.get(), a, b, curves_);
  }
  // Classifies the curve against the face (a point deciding pieces whose
  // ends do not) and imprints the pieces; the faces made come back.
  GxStatus ClassifyAndImprint(GxFace* face, const GxCurve* curve, GxTA<GxFace*>* made) {
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    GxCurveClass classifier(curve, interval, nullptr, 1e-6, 0, nullptr);
    GxStatus status = face->ClassifyCurve(1, classifier);
    if (status != kGxSuccess) return status;
    GxTA<GxEdge*> edges;
    GxTA<GxVertex*> vertices;
    status = classifier.ImprintPieces(made, &edges, &vertices);
    ExpectImprinted(classifier);
    return status;
  }
  gxtest::ContextPtr context_;
  GxBrep* brep_ = nullptr;
  std::vector<GxBrep*> breps_;
  std::vector<GxCurve*> curves_;
};

// Lines and a circle across planar faces with and without a hole: the
// face is cut into the parts the curve bounds, the B-rep stays valid and
// the parts' areas add up to the face's (the hole moving to the part it
// lies in).
TEST_F(GxCurveClassImprintTest, CurvesAcrossAPlanarFaceCutItIntoPartsThatAddUp) {
  struct Case {
    const char* name;
    bool holed;
    GxVector3d a, b;  // a line from a to b, or a circle about a
    double radius;      // 0 for a line
    std::vector<double> areas;
  };
  constexpr double pi = std::numbers::pi;
  const Case cases[] = {
      {"line across the square", false, {2, -1, 0}, {2, 5, 0}, 0, {8, 8}},
      {"line across the sheet and its hole", true, {-1, 2, 0}, {5, 2, 0}, 0, {6, 6}},
      {"line across the sheet beside its hole", true, {-1, 0.5, 0}, {5, 0.5, 0}, 0, {2, 10}},
      {"line from a corner to the hole's corner", true, {0, 0, 0}, {1, 1, 0}, 0, {12}},
      {"line along the hole's side from inside the sheet", true, {0.5, 1, 0}, {3.5, 1, 0}, 0, {12}},
      {"circle inside the square", false, {2, 2, 0}, {}, 1, {16 - pi, pi}},
      {"circle around the hole", true, {2, 2, 0}, {}, 1.8, {16 - 1.8 * 1.8 * pi, 1.8 * 1.8 * pi - 4}},
      {"circle half in the hole (both ends on it)", true, {2, 1, 0}, {}, 0.5, {12 - pi / 8, pi / 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxBrep* brep = c.holed ? Keep(gxtest::BuildSheetWithHole(context_.get())) : Square();
    GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
    ASSERT_NE(face, nullptr);
    const double whole = gxtest::ParameterArea(face);
    EXPECT_NEAR(whole, c.holed ? 12.0 : 16.0, 1e-12);
    GxCurve* curve = nullptr;
    if (c.radius > 0) {
      curve = new (context_.get()) GxEllipse(c.a, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, c.radius, c.radius, 3);
      curves_.push_back(curve);
    } else {
      curve = Line(c.a, c.b);
    }
    GxTA<GxFace*> made;
    ASSERT_EQ(ClassifyAndImprint(face, curve, &made), kGxSuccess);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    const std::vector<GxFace*> faces = Faces(*brep);
    ASSERT_EQ(faces.size(), c.areas.size());
    EXPECT_EQ(made.GetCount(), c.areas.size() - 1);
    double sum = 0.0;
    std::vector<double> areas;
    for (GxFace* f : faces) areas.push_back(gxtest::ParameterArea(f)), sum += areas.back();
    EXPECT_NEAR(sum, whole, 1e-9 * whole);
    // The parts hold the expected shares (the circle's polygon within its
    // sampling).
    std::sort(areas.begin(), areas.end());
    std::vector<double> expected = c.areas;
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], expected[i], 2e-2) << "part " << i;
  }
}

// With compounds kept, the part cut off shares the face's surface through
// a compound face, and the halves of each edge cut share its curve.
TEST_F(GxCurveClassImprintTest, WithCompoundsKeptThePartsShareTheirGeometry) {
  GxFace* face = SquareFace();
  brep_->SetKeepCEntities(1);
  GxTA<GxFace*> made;
  ASSERT_EQ(ClassifyAndImprint(face, Line({2, -1, 0}, {2, 5, 0}), &made), kGxSuccess);
  EXPECT_EQ(brep_->Validate(), kGxSuccess);
  ASSERT_EQ(made.GetCount(), 1u);
  EXPECT_EQ(made[0]->GetSurface(), face->GetSurface());
  EXPECT_EQ(brep_->GetCFaceList()->GetChildCount(), 1u);
  EXPECT_EQ(brep_->GetCEdgeList()->GetChildCount(), 2u);
  EXPECT_NEAR(gxtest::ParameterArea(face) + gxtest::ParameterArea(made[0]), 16.0, 1e-9 * 16.0);
}

// A cubic winding in and out of the square: each piece inside cuts off a
// part, and the pieces still to come that now lie in a part cut off are
// imprinted there.
TEST_F(GxCurveClassImprintTest, EveryPieceOfAWindingCurveCutsOffAPart) {
  GxBrep* brep = Square();
  GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
  GxTA<GxVector3d> controls;
  for (const GxVector3d& p : {GxVector3d{-1, 0.5, 0}, GxVector3d{14, 2, 0}, GxVector3d{-10, 2.5, 0},
                              GxVector3d{5, 3.5, 0}})
    controls.Add(p);
  GxTA<double> knots;
  knots.Add(0.0), knots.Add(1.0);
  GxTA<unsigned long> multiplicities;
  multiplicities.Add(4), multiplicities.Add(4);
  GxBSplineCurve* cubic = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(context_.get(), 3, 3, controls, kGxCurveFormGeneral,
                                                     multiplicities, knots, 1, nullptr, nullptr, cubic),
            kGxSuccess);
  curves_.push_back(cubic);
  GxExtent1d interval;
  cubic->GetNaturalInterval(&interval);
  GxCurveClass classifier(cubic, interval, nullptr, 1e-6, 0, nullptr);
  ASSERT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
  uint32_t inside = 0;
  for (uint32_t i = 0; i < classifier.GetPieceCount(); ++i)
    inside += classifier.GetPiece(i)->m_oInside.m_uiKind == kGxClassInside ? 1 : 0;
  ASSERT_GE(inside, 3u);
  GxTA<GxFace*> made;
  ASSERT_EQ(classifier.ImprintPieces(&made, nullptr, nullptr), kGxSuccess);
  ExpectImprinted(classifier);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  EXPECT_EQ(made.GetCount(), inside);
  double sum = 0.0;
  for (GxFace* f : Faces(*brep)) {
    const double area = gxtest::ParameterArea(f);
    EXPECT_GT(area, 0.0);
    sum += area;
  }
  EXPECT_NEAR(sum, 16.0, 1e-9 * 16.0);
}

// A line across the top face of a block: the face of the solid is cut in
// two, the edges it crosses are split in both faces that use them.
TEST_F(GxCurveClassImprintTest, ALineAcrossAFaceOfASolidCutsThatFace) {
  GxBrep* brep = Keep(gxtest::BuildBlock(context_.get(), 2, 3, 1));
  GxFace* top = nullptr;
  for (GxFace* f : Faces(*brep)) {
    GxTA<GxVertex*> vertices;
    f->GetVertices(vertices);
    bool high = true;
    for (uint32_t k = 0; k < vertices.GetCount(); ++k) high = high && vertices[k]->GetPoint().z == 1;
    if (high) top = f;
  }
  ASSERT_NE(top, nullptr);
  const double whole = gxtest::ParameterArea(top);
  EXPECT_NEAR(std::fabs(whole), 6.0, 1e-12);
  GxTA<GxFace*> made;
  ASSERT_EQ(ClassifyAndImprint(top, Line({-1, 1.5, 1}, {3, 1.5, 1}), &made), kGxSuccess);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  ASSERT_EQ(made.GetCount(), 1u);
  EXPECT_EQ(Faces(*brep).size(), 7u);
  EXPECT_NEAR(gxtest::ParameterArea(top) + gxtest::ParameterArea(made[0]), whole, 1e-9 * std::fabs(whole));
  EXPECT_NEAR(gxtest::ParameterArea(top), 0.5 * whole, 1e-9 * std::fabs(whole));
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 12u + 2u + 1u);
}

// Curves across the cylinder face cut it in two: a line along its axis
// from the bottom circle to the top one, and a circle around it starting
// on its seam (one closed piece closing a loop at the vertex cut into the
// seam). The parts' parameter areas add up to the face's.
TEST_F(GxCurveClassImprintTest, CurvesAcrossACylinderCutItsFaceInTwo) {
  struct Case {
    const char* name;
    bool circle;
    double share;  // the smaller part's share of the face
  };
  const Case cases[] = {{"line along the axis", false, 0.5}, {"circle from the seam", true, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gxtest::CylinderFace built = gxtest::BuildCylinderFace(context_.get());
    GxBrep* brep = Keep({built.brep, built.status});
    GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
    ASSERT_NE(face, nullptr);
    const double whole = std::fabs(gxtest::ParameterArea(face));
    ASSERT_GT(whole, 1.0);
    GxCurve* curve = nullptr;
    if (c.circle) {
      curve = new (context_.get()) GxEllipse({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, 1, 1, 3);
      curves_.push_back(curve);
    } else {
      curve = Line({-1, 0, -0.5}, {-1, 0, 2.5});
    }
    GxTA<GxFace*> made;
    ASSERT_EQ(ClassifyAndImprint(face, curve, &made), kGxSuccess);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    const std::vector<GxFace*> faces = Faces(*brep);
    ASSERT_EQ(faces.size(), 2u);
    const double a = gxtest::ParameterArea(faces[0]), b = gxtest::ParameterArea(faces[1]);
    EXPECT_NEAR(std::fabs(a + b), whole, 1e-9 * whole);
    EXPECT_NEAR(std::min(std::fabs(a), std::fabs(b)), c.share * whole, 1e-6 * whole);
  }
}

// Pieces outside the sheet (their region given, as a merge gives it)
// become wire edges from free vertices to the vertices cut into the
// sheet's boundary; the piece inside splits the sheet.
TEST_F(GxCurveClassImprintTest, PiecesOutsideBecomeWireEdges) {
  GxFace* face = SquareFace();
  GxBrep* brep = brep_;
  GxLine* line = Line({2, -1, 0}, {2, 5, 0});
  const GxExtent1d interval = Natural(*line);
  GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
  ASSERT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
  ASSERT_EQ(classifier.GetPieceCount(), 3u);
  for (uint32_t i : {0u, 2u}) {
    classifier.GetPiece(i)->m_oInside.m_uiKind = kGxClassOutside;
    classifier.GetPiece(i)->m_oInside.m_pTopology = brep->GetInfiniteRegion();
  }
  GxTA<GxFace*> faces;
  GxTA<GxEdge*> edges;
  GxTA<GxVertex*> vertices;
  ASSERT_EQ(classifier.ImprintPieces(&faces, &edges, &vertices), kGxSuccess);
  ExpectImprinted(classifier);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  EXPECT_EQ(faces.GetCount(), 1u);
  // Two free vertices beyond the sheet and two cut into its sides.
  EXPECT_EQ(vertices.GetCount(), 4u);
  for (uint32_t i : {0u, 2u}) {
    const auto* wire = static_cast<const GxEdge*>(classifier.GetPiece(i)->m_oInside.m_pTopology);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->GetFirstEdgeuse()->GetLoopuse(), nullptr);
  }
  EXPECT_EQ(brep->GetVertexList()->GetChildCount(), 8u);
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 9u);
}

// A piece inside the face whose ends are the ends of one of its edges and
// that runs along it is carried by that edge: nothing new is made.
TEST_F(GxCurveClassImprintTest, APieceAlongAnEdgeOfItsFaceReusesTheEdge) {
  GxBrep* brep = Square();
  GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
  GxVertex* a = gxtest::VertexAt(*brep, {0, 0, 0});
  GxVertex* b = gxtest::VertexAt(*brep, {4, 0, 0});
  GxLine* line = Line({0, 0, 0}, {4, 0, 0});
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
  GxClassInterval* piece = classifier.GetPiece(0);
  SetInFaceBetween(piece, a, b, face);
  GxTA<GxEdge*> edges;
  ASSERT_EQ(classifier.ImprintPiece(0, nullptr, &edges, nullptr), kGxSuccess);
  EXPECT_EQ(edges.GetCount(), 0u);
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 4u);
  EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 1u);
  ASSERT_EQ(piece->m_oInside.m_uiKind, kGxClassOnEdge);
  const auto* edge = static_cast<const GxEdge*>(piece->m_oInside.m_pTopology);
  EXPECT_TRUE(edge->GetOtherVertex(a) == b);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
}

// A line along the square's bottom side from beyond its corner to the
// side's middle: the side is split there, and the piece runs on the half
// between the corner and the new vertex.
TEST_F(GxCurveClassImprintTest, APieceAlongPartOfAnEdgeEndsOnTheHalfItRunsAlong) {
  GxFace* face = SquareFace();
  GxBrep* brep = brep_;
  GxLine* line = Line({-1, 0, 0}, {2, 0, 0});
  const GxExtent1d interval = Natural(*line);
  GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
  ASSERT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
  ASSERT_EQ(classifier.GetPieceCount(), 2u);
  ASSERT_EQ(classifier.GetPiece(1)->m_oInside.m_uiKind, kGxClassOnEdge);
  GxTA<GxEdge*> edges;
  GxTA<GxVertex*> vertices;
  ASSERT_EQ(classifier.ImprintPieces(nullptr, &edges, &vertices), kGxSuccess);
  ExpectImprinted(classifier);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  EXPECT_EQ(vertices.GetCount(), 1u);
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 5u);
  const auto* edge = static_cast<const GxEdge*>(classifier.GetPiece(1)->m_oInside.m_pTopology);
  GxVertex* corner = gxtest::VertexAt(*brep, {0, 0, 0});
  GxVertex* middle = gxtest::VertexAt(*brep, {2, 0, 0});
  ASSERT_NE(middle, nullptr);
  EXPECT_TRUE(edge->GetOtherVertex(corner) == middle);
}

// With the curve's image in the face's parameter plane the new edge takes
// that image (and its copy) as its uses' parameter curves.
TEST_F(GxCurveClassImprintTest, TheParameterPlaneImageBecomesTheNewEdgesParameterCurve) {
  GxBrep* brep = Square();
  GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
  GxLine* line = Line({2, -1, 0}, {2, 5, 0});
  GxLine* image = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context_.get(), 2, {2, -1, 0}, {2, 5, 0}, image), kGxSuccess);
  curves_.push_back(image);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  GxCurveClass classifier(line, interval, image, 1e-6, 0, nullptr);
  ASSERT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
  GxTA<GxFace*> made;
  GxTA<GxEdge*> edges;
  ASSERT_EQ(classifier.ImprintPieces(&made, &edges, nullptr), kGxSuccess);
  ExpectImprinted(classifier);
  ASSERT_EQ(made.GetCount(), 1u);
  const auto* edge = static_cast<const GxEdge*>(classifier.GetPiece(1)->m_oInside.m_pTopology);
  GxTA<GxEdgeuse*> uses;
  ASSERT_EQ(edge->GetEdgeuses(uses), kGxSuccess);
  ASSERT_EQ(uses.GetCount(), 4u);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) EXPECT_NE(uses[i]->GetPairCurve(), nullptr) << "use " << i;
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  EXPECT_NEAR(gxtest::ParameterArea(face), 8.0, 1e-9);
  EXPECT_NEAR(gxtest::ParameterArea(made[0]), 8.0, 1e-9);
}

// A closed piece shorter than the tolerance inside the face becomes one
// vertex (a vertex loop), no edge.
TEST_F(GxCurveClassImprintTest, ATinyClosedPieceInAFaceBecomesOneVertex) {
  GxBrep* brep = Square();
  GxFace* face = gxtest::OnlyFace({brep, kGxSuccess});
  GxEllipse* dot = new (context_.get()) GxEllipse({2, 2, 0}, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, 1e-8,
                                                  1e-8, 3);
  curves_.push_back(dot);
  GxExtent1d interval;
  dot->GetNaturalInterval(&interval);
  GxCurveClass classifier(dot, interval, nullptr, 1e-6, 0, nullptr);
  classifier.GetPiece(0)->m_oInside.m_uiKind = kGxClassInside;
  classifier.GetPiece(0)->m_oInside.m_pTopology = face;
  GxTA<GxEdge*> edges;
  GxTA<GxVertex*> vertices;
  ASSERT_EQ(classifier.ImprintPieces(nullptr, &edges, &vertices), kGxSuccess);
  EXPECT_EQ(vertices.GetCount(), 1u);
  EXPECT_EQ(edges.GetCount(), 0u);
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 4u);
  const GxClassInterval* piece = classifier.GetPiece(0);
  EXPECT_EQ(piece->m_oStart.m_pTopology, piece->m_oEnd.m_pTopology);
  EXPECT_EQ(piece->m_oInside.m_uiKind, kGxClassAtVertex);
  EXPECT_EQ(piece->m_oInside.m_pTopology, piece->m_oStart.m_pTopology);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
}

TEST_F(GxCurveClassImprintTest, BadInputIsAStatus) {
  GxFace* face = SquareFace();
  GxBrep* brep = brep_;
  GxLine* line = Line({2, -1, 0}, {2, 5, 0});
  const GxExtent1d interval = Natural(*line);
  {
    // No piece there; an unclassified piece is left alone.
    GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
    EXPECT_EQ(classifier.ImprintPiece(3, nullptr, nullptr, nullptr), kGxBadArgument);
    EXPECT_EQ(classifier.ImprintPieces(nullptr, nullptr, nullptr), kGxSuccess);
    EXPECT_EQ(classifier.MakeBoundaryVertex(5, nullptr, nullptr), kGxOutOfMemory);
    GxClassRecord unknown;
    EXPECT_EQ(unknown.MakeVertex({0, 0, 0}, 1e-6, nullptr, nullptr, nullptr), kGxBadArgument);
    GxClassRecord missing;
    missing.m_uiKind = kGxClassOnEdge;
    EXPECT_EQ(missing.MakeVertex({0, 0, 0}, 1e-6, nullptr, nullptr, nullptr), kGxOutOfMemory);
  }
  {
    // A parameter-plane curve the new edge cannot take (no B-spline):
    // nothing is made.
    const GxHermiteCurve uv({0, 0, 0}, {4, 4, 0}, {4, 4, 0}, {4, 4, 0}, 2);
    GxLine* diagonal = Line({0, 0, 0}, {4, 4, 0});
    GxExtent1d range;
    diagonal->GetNaturalInterval(&range);
    GxCurveClass classifier(diagonal, range, &uv, 1e-6, 0, nullptr);
    SetInFaceBetween(classifier.GetPiece(0), gxtest::VertexAt(*brep, {0, 0, 0}), gxtest::VertexAt(*brep, {4, 4, 0}),
                     face);
    EXPECT_EQ(classifier.ImprintPiece(0, nullptr, nullptr, nullptr), kGxOutOfMemory);
    EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 4u);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    // A piece whose range is not a number.
    GxCurveClass unknown(diagonal, GxExtent1d{std::nan(""), range.m_dMax}, nullptr, 1e-6, 0, nullptr);
    unknown.GetPiece(0)->m_oInside.m_uiKind = kGxClassInside;
    unknown.GetPiece(0)->m_oInside.m_pTopology = face;
    const GxStatus status = unknown.ImprintPiece(0, nullptr, nullptr, nullptr);
    EXPECT_NE(status, kGxSuccess);
    EXPECT_EQ(brep->GetVertexList()->GetChildCount(), 4u);
    // A piece inside no face.
    GxCurveClass lost(diagonal, range, nullptr, 1e-6, 0, nullptr);
    SetInFaceBetween(lost.GetPiece(0), gxtest::VertexAt(*brep, {0, 0, 0}), gxtest::VertexAt(*brep, {4, 4, 0}),
                     nullptr);
    EXPECT_EQ(lost.ImprintPiece(0, nullptr, nullptr, nullptr), kGxOutOfMemory);
    EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 4u);
  }
  {
    // With the editing operators switched off nothing can be cut: the
    // failure is answered and the B-rep stays whole.
    brep->SetDropSingleCEntity(0);
    GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
    EXPECT_NE(classifier.ImprintPieces(nullptr, nullptr, nullptr), kGxSuccess);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 1u);
    brep->SetDropSingleCEntity(1);
  }
}

// An edge insertion refused before it links its edge (here with the
// editing operators switched off) hands the trimmed curve copies back: the
// imprint deletes them (the sanitizer build's leak check sees any left),
// and the B-rep stays whole.
TEST_F(GxCurveClassImprintTest, AnInsertionRefusedEarlyLeavesNoCurveCopies) {
  GxFace* face = SquareFace();
  GxBrep* brep = brep_;
  GxLine* diagonal = Line({0, 0, 0}, {4, 4, 0});
  GxCurveClass classifier(diagonal, Natural(*diagonal), nullptr, 1e-6, 0, nullptr);
  SetInFaceBetween(classifier.GetPiece(0), gxtest::VertexAt(*brep, {0, 0, 0}), gxtest::VertexAt(*brep, {4, 4, 0}),
                   face);
  brep->SetDropSingleCEntity(0);
  EXPECT_EQ(classifier.ImprintPiece(0, nullptr, nullptr, nullptr), kGxBadArgument);
  brep->SetDropSingleCEntity(1);
  EXPECT_EQ(brep->GetEdgeList()->GetChildCount(), 4u);
  EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 1u);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
}

}  // namespace
