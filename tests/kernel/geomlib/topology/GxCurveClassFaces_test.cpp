// Curves classified against a face with a hole, a cylinder face and a face
// of a box, compared with dense sampling of where their points lie: every
// piece is inside the face or not as all its sampled points are, and every
// cut lies on the edge or at the vertex its state names.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// Where a point of a face's surface lies: in the face, out of it, or on its
// boundary (within the reach of the cuts, where samples prove nothing).
enum class Where { kIn, kOut, kBoundary };
using Locator = std::function<Where(const GxVector3d&)>;

constexpr double kNear = 1e-7;

// The point of the curve in 3D: a parameter-plane curve of the sheets maps
// (u, v) to (x, y, 0).
GxVector3d PointAt(const GxCurve& curve, double t) {
  GxVector3d p;
  EXPECT_EQ(curve.EvaluatePoint(t, &p), kGxSuccess);
  if (curve.GetDimension() == 2) p.z = 0;
  return p;
}

// Where the boundary state of the cut at parameter t says the curve is:
// the named edge must pass through the curve point at its edge parameter,
// the named vertex must be there.
void ExpectCutOnItsElement(const GxCurve& curve, const GxClassRecord& state, double t) {
  const GxVector3d p = PointAt(curve, t);
  if (state.m_uiKind == kGxClassAtVertex) {
    EXPECT_LT((static_cast<const GxVertex*>(state.m_pTopology)->GetPoint() - p).Length(), 1e-6);
  } else if (state.m_uiKind == kGxClassOnEdge) {
    const auto* edge = static_cast<const GxEdge*>(state.m_pTopology);
    GxVector3d q;
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(state.m_dEdgeParameter, &q), kGxSuccess);
    EXPECT_LT((q - p).Length(), 1e-6);
  } else {
    ADD_FAILURE() << "a cut with state " << state.m_uiKind;
  }
}

// Classifies the curve over its natural interval against the face and
// checks the pieces against 40 samples each. Returns the classification's
// pieces for further checks.
std::vector<GxClassInterval> ClassifyAndSample(GxFace* face, const GxCurve& curve, const Locator& where) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  GxCurveClass classifier(&curve, interval, nullptr, 1e-6, 0, nullptr);
  EXPECT_EQ(face->ClassifyCurve(1, classifier), kGxSuccess);
  std::vector<GxClassInterval> pieces;
  const uint32_t n = classifier.GetPieceCount();
  EXPECT_GT(n, 0u);
  if (n == 0) return pieces;
  EXPECT_NEAR(classifier.GetPiece(0)->m_oInterval.m_dMin, interval.m_dMin, 1e-12);
  EXPECT_NEAR(classifier.GetPiece(n - 1)->m_oInterval.m_dMax, interval.m_dMax, 1e-12);
  for (uint32_t i = 0; i < n; ++i) {
    const GxClassInterval& piece = *classifier.GetPiece(i);
    pieces.push_back(piece);
    SCOPED_TRACE(::testing::Message() << "piece " << i);
    if (i > 0) {
      EXPECT_DOUBLE_EQ(piece.m_oInterval.m_dMin, classifier.GetPiece(i - 1)->m_oInterval.m_dMax);
      ExpectCutOnItsElement(curve, piece.m_oStart, piece.m_oInterval.m_dMin);
    }
    const double t0 = piece.m_oInterval.m_dMin, t1 = piece.m_oInterval.m_dMax;
    const bool onEdge = piece.m_oInside.m_uiKind == kGxClassOnEdge;
    const bool inside = piece.m_oInside.m_uiKind == kGxClassInside;
    if (inside) {
      EXPECT_EQ(piece.m_oInside.m_pTopology, face);
    }
    for (int k = 1; k < 40; ++k) {
      const GxVector3d p = PointAt(curve, t0 + (t1 - t0) * k / 40.0);
      const Where w = where(p);
      if (onEdge) {
        EXPECT_EQ(w, Where::kBoundary) << p.x << ", " << p.y << ", " << p.z;
      } else if (w != Where::kBoundary) {
        EXPECT_EQ(inside, w == Where::kIn) << p.x << ", " << p.y << ", " << p.z;
      }
    }
  }
  return pieces;
}

uint32_t CountKind(const std::vector<GxClassInterval>& pieces, uint32_t kind, bool boundaries) {
  uint32_t count = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (boundaries) {
      count += (i > 0 && pieces[i].m_oStart.m_uiKind == kind) ? 1 : 0;
    } else {
      count += pieces[i].m_oInside.m_uiKind == kind ? 1 : 0;
    }
  }
  return count;
}

// The cubic Bezier curve of the four control points.
GxBSplineCurve* Cubic(GxContext* context, uint32_t dimension, std::initializer_list<GxVector3d> points) {
  GxTA<GxVector3d> controls;
  for (const GxVector3d& p : points) controls.Add(p);
  GxTA<double> knots;
  for (double k : {0.0, 1.0}) knots.Add(k);
  GxTA<unsigned long> multiplicities;
  for (unsigned long m : {4ul, 4ul}) multiplicities.Add(m);
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, dimension, 3, controls, kGxCurveFormGeneral, multiplicities, knots, 1,
                                                     nullptr, nullptr, curve),
            kGxSuccess);
  return curve;
}

// The holed sheet [0, 4]^2 less (1, 3)^2 in z = 0.
Where InHoledSheet(const GxVector3d& p) {
  auto near = [](double a, double b) { return std::fabs(a - b) < kNear; };
  const bool onOuter = (near(p.x, 0) || near(p.x, 4)) ? (p.y > -kNear && p.y < 4 + kNear)
                       : (near(p.y, 0) || near(p.y, 4)) ? (p.x > -kNear && p.x < 4 + kNear)
                                                        : false;
  const bool onHole = (near(p.x, 1) || near(p.x, 3)) ? (p.y > 1 - kNear && p.y < 3 + kNear)
                      : (near(p.y, 1) || near(p.y, 3)) ? (p.x > 1 - kNear && p.x < 3 + kNear)
                                                       : false;
  if (onOuter || onHole) return Where::kBoundary;
  const bool inOuter = p.x > 0 && p.x < 4 && p.y > 0 && p.y < 4;
  const bool inHole = p.x > 1 && p.x < 3 && p.y > 1 && p.y < 3;
  return inOuter && !inHole ? Where::kIn : Where::kOut;
}

using GxCurveClassFacesTest = gxtest::HoledSheetTest;

// Lines and cubics across the holed sheet, in 3D and in its parameter
// plane: through corners of the sheet and of the hole, grazing a hole
// corner, along a side of the hole, and winding in and out of both.
TEST_F(GxCurveClassFacesTest, CurvesAcrossAHoledSheetAgreeWithSampling) {
  struct Case {
    const char* name;
    std::vector<GxVector3d> points;  // two for a line, four for a cubic
    uint32_t vertexCuts, edgePieces;
  };
  const Case cases[] = {
      {"diagonal through four corners", {{-1, -1, 0}, {5, 5, 0}}, 4, 0},
      {"across a corner of the hole", {{0, 2.5, 0}, {2.5, 0, 0}}, 0, 0},
      {"grazing a corner of the hole", {{0, 2, 0}, {2, 0, 0}}, 1, 0},
      {"along the hole's bottom side", {{0.5, 1, 0}, {3.5, 1, 0}}, 2, 1},
      {"cubic through sheet and hole", {{-1, 0.5, 0}, {1.5, 4.5, 0}, {2.5, -0.5, 0}, {5, 3.5, 0}}, 0, 0},
      {"cubic clear of the boundary", {{0.3, 0.3, 0}, {2, 0.9, 0}, {3.2, 0.2, 0}, {3.7, 3.6, 0}}, 0, 0},
  };
  for (uint32_t dimension : {3u, 2u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", dimension " << dimension);
      GxCurve* curve = nullptr;
      if (c.points.size() == 2) {
        curve = Line(c.points[0], c.points[1], dimension);
      } else {
        curve = Cubic(context_.get(), dimension, {c.points[0], c.points[1], c.points[2], c.points[3]});
      }
      const std::vector<GxClassInterval> pieces = ClassifyAndSample(face_, *curve, InHoledSheet);
      EXPECT_EQ(CountKind(pieces, kGxClassAtVertex, true), c.vertexCuts);
      EXPECT_EQ(CountKind(pieces, kGxClassOnEdge, false), c.edgePieces);
      EXPECT_GT(CountKind(pieces, kGxClassInside, false), 0u);
      if (c.points.size() != 2) delete curve;
    }
  }
}

// A 3D curve off the sheet's plane with its image in the sheet's parameter
// plane: the image decides the interior, where the 3D point would not
// project onto the face at all.
TEST_F(GxCurveClassFacesTest, TheParameterPlaneImageDecidesAPieceClearOfTheBoundary) {
  struct Case {
    const char* name;
    GxVector3d centre;
    uint32_t kind;
  };
  const Case cases[] = {{"over the sheet", {0.5, 2, 0}, kGxClassInside}, {"over the hole", {2, 2, 0}, kGxClassUnclassified}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxEllipse above({c.centre.x, c.centre.y, 0.5}, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, 0.3, 0.3, 3);
    GxEllipse image(c.centre, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, 0.3, 0.3, 2);
    GxExtent1d interval;
    above.GetNaturalInterval(&interval);
    GxCurveClass withImage(&above, interval, &image, 1e-6, 0, nullptr);
    ASSERT_EQ(face_->ClassifyCurve(1, withImage), kGxSuccess);
    ASSERT_EQ(withImage.GetPieceCount(), 1u);
    EXPECT_EQ(withImage.GetPiece(0)->m_oInside.m_uiKind, c.kind);
    GxCurveClass alone(&above, interval, nullptr, 1e-6, 0, nullptr);
    EXPECT_EQ(face_->ClassifyCurve(1, alone), kGxBadArgument);
  }
}

// The cylinder of radius 1 and height 2 with its seam at x = 1: lines along
// it (one on the seam), circles around it, each cut at the bottom and top
// circles and at the seam.
using GxCurveClassCylinderTest = gxtest::CylinderFaceTest;

TEST_F(GxCurveClassCylinderTest, CurvesOnACylinderFaceAgreeWithSampling) {
  auto where = [](const GxVector3d& p) {
    if (std::fabs(p.z) < kNear || std::fabs(p.z - 2) < kNear) return Where::kBoundary;
    if (std::fabs(p.y) < kNear && p.x > 0) return p.z > 0 && p.z < 2 ? Where::kBoundary : Where::kOut;
    return p.z > 0 && p.z < 2 ? Where::kIn : Where::kOut;
  };
  struct Case {
    const char* name;
    bool circle;
    GxVector3d a, b;  // a line's ends, or the circle's centre (a) and its first axis (b)
    uint32_t edgePieces;
  };
  const Case cases[] = {
      {"line across the face", false, {0, 1, -1}, {0, 1, 3}, 0},
      {"line on the seam", false, {1, 0, -1}, {1, 0, 3}, 1},
      {"circle around the middle", true, {0, 0, 1}, {0, 1, 0}, 0},
      {"circle starting on the seam", true, {0, 0, 1}, {1, 0, 0}, 0},
      {"circle along the top edge", true, {0, 0, 2}, {0, 1, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxCurve* curve = nullptr;
    GxLine* line = nullptr;
    if (c.circle) {
      curve = new (context_.get()) GxEllipse(c.a, c.b, Cross({0, 0, 1}, c.b), GxExtent1d{0.0, 360.0}, 1, 1, 3);
    } else {
      ASSERT_EQ(GxLine::CreateFromPoints(context_.get(), 3, c.a, c.b, line), kGxSuccess);
      curve = line;
    }
    const std::vector<GxClassInterval> pieces = ClassifyAndSample(face_, *curve, where);
    EXPECT_EQ(CountKind(pieces, kGxClassOnEdge, false), c.edgePieces);
    delete curve;
  }
}

// A face of a 2 x 3 x 1 block: curves in its plane through its corners,
// along one of its edges, across two sides and winding across it.
TEST(GxCurveClassBoxFace, CurvesAcrossABoxFaceAgreeWithSampling) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep box = gxtest::BuildBlock(context.get(), 2, 3, 1);
  ASSERT_EQ(box.status, kGxSuccess);
  // The top face: the one whose vertices all lie at z = 1.
  GxFace* top = nullptr;
  GxTA<GxFace*> faces;
  box.brep->GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    GxTA<GxVertex*> vertices;
    faces[i]->GetVertices(vertices);
    bool high = vertices.GetCount() == 4;
    for (uint32_t k = 0; k < vertices.GetCount(); ++k) high = high && vertices[k]->GetPoint().z == 1;
    if (high) top = faces[i];
  }
  ASSERT_NE(top, nullptr);
  auto where = [](const GxVector3d& p) {
    const bool onX = std::fabs(p.x) < kNear || std::fabs(p.x - 2) < kNear;
    const bool onY = std::fabs(p.y) < kNear || std::fabs(p.y - 3) < kNear;
    const bool inX = p.x > -kNear && p.x < 2 + kNear, inY = p.y > -kNear && p.y < 3 + kNear;
    if ((onX && inY) || (onY && inX)) return Where::kBoundary;
    return inX && inY ? Where::kIn : Where::kOut;
  };
  struct Case {
    const char* name;
    std::vector<GxVector3d> points;
    uint32_t vertexCuts, edgePieces;
  };
  const Case cases[] = {
      {"diagonal through two corners", {{-2, -3, 1}, {4, 6, 1}}, 2, 0},
      {"along an edge", {{-1, 0, 1}, {3, 0, 1}}, 2, 1},
      {"across two sides", {{-1, 1, 1}, {1, 4, 1}}, 0, 0},
      {"cubic winding across", {{-0.5, 0.5, 1}, {1, 4, 1}, {1.5, -1, 1}, {2.5, 2.5, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxCurve* curve = nullptr;
    if (c.points.size() == 2) {
      GxLine* line = nullptr;
      ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, c.points[0], c.points[1], line), kGxSuccess);
      curve = line;
    } else {
      curve = Cubic(context.get(), 3, {c.points[0], c.points[1], c.points[2], c.points[3]});
    }
    const std::vector<GxClassInterval> pieces = ClassifyAndSample(top, *curve, where);
    EXPECT_EQ(CountKind(pieces, kGxClassAtVertex, true), c.vertexCuts);
    EXPECT_EQ(CountKind(pieces, kGxClassOnEdge, false), c.edgePieces);
    delete curve;
  }
  delete box.brep;
}

}  // namespace
