// Classification of parameter points, 3D points and curves against the
// holed sheet [0, 4]^2 with the hole [1, 3]^2 (its parameter plane's (u, v)
// are the sheet's (x, y)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxCurveClass.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using GxFaceClassifyTest = gxtest::HoledSheetTest;

// The kind found and, for an edge or a vertex, a point of the element: an
// edge's record must name an edge through that point, a vertex's that
// vertex.
bool NamesElementThrough(const GxClassRecord& record, const GxVector3d& p) {
  if (record.m_uiKind == kGxClassAtVertex)
    return (static_cast<const GxVertex*>(record.m_pTopology)->GetPoint() - p).Length() < 1e-9;
  if (record.m_uiKind == kGxClassOnEdge) {
    const auto* edge = static_cast<const GxEdge*>(record.m_pTopology);
    GxVertex* a = edge->GetStartVertex();
    GxVertex* b = edge->GetOtherVertex(a);
    const GxVector3d d = b->GetPoint() - a->GetPoint(), w = p - a->GetPoint();
    return Cross(d, w).Length() < 1e-9 && Dot(d, w) >= -1e-9 && Dot(d, w) <= Dot(d, d) + 1e-9;
  }
  return true;
}

TEST_F(GxFaceClassifyTest, ParameterPointsAreInsideOutsideOrOnTheBoundary) {
  // The rays answer every row: the face's trimmed cache stays unbuilt.
  context_->SetDeferTrimmedBuilds(1);
  struct Case {
    const char* name;
    double u, v;
    uint32_t mode;
    uint32_t kind;
  };
  const Case cases[] = {
      {"inside, near a corner", 0.5, 0.5, 0, kGxClassInside},
      {"inside, right of the hole", 3.5, 2, 0, kGxClassInside},
      {"inside, above the hole (ray down through it)", 2, 3.5, 0, kGxClassInside},
      {"in the hole", 2, 2, 0, kGxClassUnclassified},
      {"in the hole near its corner", 1.01, 1.01, 0, kGxClassUnclassified},
      {"beside the sheet", 5, 2, 0, kGxClassUnclassified},
      {"below the sheet", 2, -1, 0, kGxClassUnclassified},
      {"ray exactly through a hole corner", 1, 0.5, 0, kGxClassInside},
      {"ray exactly through the other hole corner", 3, 0.5, 0, kGxClassInside},
      {"on the right side, ray along it against the edge", 4, 3.9, 0, kGxClassInside},
      {"on the right side, mode 1, ray along it against the edge", 4, 3.9, 1, kGxClassOnEdge},
      {"on the top side, mode 1, single-piece ray", 0.5, 4, 1, kGxClassOnEdge},
      {"on the top side, mode 0", 0.5, 4, 0, kGxClassInside},
      {"on the bottom side, ray across the hole", 2, 0, 0, kGxClassInside},
      {"on the hole's bottom side (ray into the hole)", 2, 1, 0, kGxClassInside},
      {"on the hole's left side (ray along it)", 1, 2, 0, kGxClassInside},
      {"on the hole's left side, mode 1 (ray along it)", 1, 2, 1, kGxClassOnEdge},
      {"at a hole corner (ray along its side)", 1, 1, 0, kGxClassInside},
      {"at a hole corner, mode 1 (ray along its side)", 1, 1, 1, kGxClassOnEdge},
      {"at an outer corner, mode 1 (ray along its side)", 0, 0, 1, kGxClassAtVertex},
      {"at an outer corner, mode 0", 0, 0, 0, kGxClassInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxClassRecord record;
    ASSERT_EQ(face_->ClassifyParameterPoint(c.u, c.v, c.mode, 1, &record, nullptr, nullptr), kGxSuccess);
    EXPECT_EQ(record.m_uiKind, c.kind);
    EXPECT_TRUE(NamesElementThrough(record, {c.u, c.v, 0}));
    if (record.m_uiKind == kGxClassInside) {
      EXPECT_EQ(record.m_pTopology, face_);
    }
  }
}

// A point asked first of a new sheet (the rays answer, building the
// face's trimmed cache on the way) answers the same once the cache is built
// and classified, in the parameter plane and through 3D rays: with mode 0 a
// point on an edge or at a corner is inside either way.
TEST(GxFaceClassifyColdAndWarm, AParameterPointAnswersTheSameWithOrWithoutTheTrimmedCache) {
  struct Case {
    const char* name;
    double u, v;
    uint32_t kind;
  };
  const Case cases[] = {
      {"inside", 0.5, 0.5, kGxClassInside},
      {"in the hole", 2, 2, kGxClassUnclassified},
      {"beside the sheet", 5, 2, kGxClassUnclassified},
      {"on the hole's left side", 1, 2, kGxClassInside},
      {"on the hole's bottom side", 2, 1, kGxClassInside},
      {"on the right side", 4, 3.9, kGxClassInside},
      {"on the top side", 0.5, 4, kGxClassInside},
      {"at a hole corner", 1, 1, kGxClassInside},
      {"at an outer corner", 0, 0, kGxClassInside},
      {"a billionth into the hole", 1 + 1e-9, 2, kGxClassInside},
      {"a hundredth into the hole", 1.01, 2, kGxClassUnclassified},
  };
  for (const uint32_t inParameterSpace : {1u, 0u}) {
    for (const Case& c : cases) {
      // (Beside the face's box the 3D rays answer on an edge: a question
      // for the plane only.)
      if (inParameterSpace == 0 && c.u > 4) continue;
      SCOPED_TRACE(::testing::Message() << c.name << (inParameterSpace != 0 ? ", in the plane" : ", in 3D"));
      gxtest::ContextPtr context = gxtest::MakeContext();
      gxtest::BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
      ASSERT_EQ(sheet.status, kGxSuccess);
      GxFace* face = gxtest::OnlyFace(sheet);
      ASSERT_NE(face, nullptr);
      GxClassRecord cold, warm;
      EXPECT_EQ(face->ClassifyParameterPoint(c.u, c.v, 0, inParameterSpace, &cold, nullptr, nullptr), kGxSuccess);
      GxObject* entry = GxGlobalCache::GetOrCreate(kGxCacheKindTrimmedSurface, face->GetSurface());
      ASSERT_TRUE(entry != nullptr && entry->IsKindOf(kGxClassTrimSrfCache));
      EXPECT_TRUE(static_cast<GxTrimSrfCache*>(entry)->HasClassifiedLeaves());
      EXPECT_EQ(face->ClassifyParameterPoint(c.u, c.v, 0, inParameterSpace, &warm, nullptr, nullptr), kGxSuccess);
      EXPECT_EQ(cold.m_uiKind, c.kind);
      EXPECT_EQ(warm.m_uiKind, c.kind);
      delete sheet.brep;
    }
  }
}

// The same points through 3D rays (iso-lines of the plane) and through
// their 3D points.
TEST_F(GxFaceClassifyTest, PointsClassifiedInThreeDimensionsAgreeWithTheParameterPlane) {
  const double points[][2] = {{0.5, 0.5}, {3.5, 2}, {2, 3.5}, {2, 2}, {1, 0.5}, {3, 0.5}, {2.5, 1.5}};
  for (const auto& p : points) {
    SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
    GxClassRecord inPlane, inSpace, fromPoint;
    ASSERT_EQ(face_->ClassifyParameterPoint(p[0], p[1], 0, 1, &inPlane, nullptr, nullptr), kGxSuccess);
    ASSERT_EQ(face_->ClassifyParameterPoint(p[0], p[1], 0, 0, &inSpace, nullptr, nullptr), kGxSuccess);
    ASSERT_EQ(face_->ClassifyPoint({p[0], p[1], 5e-6}, 1e-6, 0, &fromPoint), kGxSuccess);
    EXPECT_EQ(inSpace.m_uiKind, inPlane.m_uiKind);
    EXPECT_EQ(fromPoint.m_uiKind, inPlane.m_uiKind);
  }
  GxClassRecord record;
  EXPECT_EQ(face_->ClassifyPoint({0.5, 0.5, 1}, 1e-6, 0, &record), kGxBadArgument);
  EXPECT_EQ(record.m_uiKind, kGxClassUnclassified);
}

// A line across the sheet and its hole, in the parameter plane and in 3D,
// longer than the sheet: cut at the four sides it crosses, inside on the
// sheet, not in the face in the hole and beyond the sheet.
TEST_F(GxFaceClassifyTest, ACurveAcrossTheSheetIsCutIntoPiecesWithTheirClasses) {
  for (uint32_t dimension : {2u, 3u}) {
    SCOPED_TRACE(dimension);
    GxLine* line = Line({-1, 2, 0}, {5, 2, 0}, dimension);
    GxExtent1d interval;
    line->GetNaturalInterval(&interval);
    GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(face_->ClassifyCurve(0, classifier), kGxSuccess);
    ASSERT_EQ(classifier.GetPieceCount(), 5u);
    const uint32_t inside[] = {kGxClassUnclassified, kGxClassInside, kGxClassUnclassified, kGxClassInside,
                               kGxClassUnclassified};
    const double xs[] = {-1, 0, 1, 3, 4, 5};
    for (uint32_t i = 0; i < 5; ++i) {
      const GxClassInterval* piece = classifier.GetPiece(i);
      EXPECT_EQ(piece->m_oInside.m_uiKind, inside[i]) << "piece " << i;
      GxVector3d a, b;
      ASSERT_EQ(line->EvaluatePoint(piece->m_oInterval.m_dMin, &a), kGxSuccess);
      ASSERT_EQ(line->EvaluatePoint(piece->m_oInterval.m_dMax, &b), kGxSuccess);
      EXPECT_NEAR(a.x, xs[i], 1e-6);
      EXPECT_NEAR(b.x, xs[i + 1], 1e-6);
      if (i > 0) {
        EXPECT_EQ(piece->m_oStart.m_uiKind, kGxClassOnEdge);
      }
    }
  }
}

// A closed curve that meets no vertex or edge stays one piece: with mode 0
// it is left unclassified, with mode 1 a point of it decides.
TEST_F(GxFaceClassifyTest, AClosedCurveClearOfTheBoundaryIsDecidedByAPointOnlyWhenAsked) {
  struct Case {
    const char* name;
    GxVector3d centre;
    uint32_t mode, kind;
  };
  const Case cases[] = {
      {"on the sheet, mode 0", {0.5, 2, 0}, 0, kGxClassUnclassified},
      {"on the sheet, mode 1", {0.5, 2, 0}, 1, kGxClassInside},
      {"in the hole, mode 1", {2, 2, 0}, 1, kGxClassUnclassified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxEllipse circle(c.centre, {1, 0, 0}, {0, 1, 0}, GxExtent1d{0.0, 360.0}, 0.3, 0.3, 3);
    GxExtent1d interval;
    circle.GetNaturalInterval(&interval);
    GxCurveClass classifier(&circle, interval, nullptr, 1e-6, 0, nullptr);
    ASSERT_EQ(face_->ClassifyCurve(c.mode, classifier), kGxSuccess);
    ASSERT_EQ(classifier.GetPieceCount(), 1u);
    EXPECT_EQ(classifier.GetPiece(0)->m_oInside.m_uiKind, c.kind);
  }
}

// A face without loops holds its whole box; beyond it the rays decide.
TEST_F(GxFaceClassifyTest, AFaceWithoutBoundaryHoldsItsWholeBox) {
  gxtest::BuiltBrep bare = gxtest::BuildSheetWithHole(context_.get());
  ASSERT_EQ(bare.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(bare);
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  for (uint32_t i = 0; i < loops.GetCount(); ++i) ASSERT_EQ(face->RemoveLoop(loops[i]), kGxSuccess);
  GxClassRecord record;
  for (const auto& p : {GxVector3d{2, 2, 0}, GxVector3d{4 + 1e-13, 0, 0}}) {
    ASSERT_EQ(face->ClassifyParameterPoint(p.x, p.y, 0, 1, &record, nullptr, nullptr), kGxSuccess);
    EXPECT_EQ(record.m_uiKind, kGxClassInside);
  }
  ASSERT_EQ(face->ClassifyParameterPoint(4.5, 2, 0, 1, &record, nullptr, nullptr), kGxSuccess);
  EXPECT_EQ(record.m_uiKind, kGxClassUnclassified);
  // The loops go back so that the B-rep deletes them.
  for (uint32_t i = 0; i < loops.GetCount(); ++i) ASSERT_EQ(face->AddLoop(loops[i]), kGxSuccess);
  delete bare.brep;
}

TEST_F(GxFaceClassifyTest, BadInputIsAStatus) {
  GxClassRecord record;
  EXPECT_EQ(face_->ClassifyParameterPoint(std::nan(""), 1, 0, 1, &record, nullptr, nullptr), kGxBadArgument);
  EXPECT_EQ(face_->ClassifyParameterPoint(1, 1, 0, 1, nullptr, nullptr, nullptr), kGxOutOfMemory);
  EXPECT_EQ(face_->ClassifyPoint({1, 1, 0}, 1e-6, 0, nullptr), kGxOutOfMemory);
  GxCurveClass empty(nullptr, GxExtent1d{0, 1}, nullptr, 1e-6, 0, nullptr);
  EXPECT_EQ(face_->ClassifyCurve(0, empty), kGxOutOfMemory);
  GxLine* line = Line({-1, 2, 0}, {5, 2, 0}, 3);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  GxCurveClass classifier(line, interval, nullptr, 1e-6, 0, nullptr);
  EXPECT_EQ(classifier.ClassifyPieceInterior(7, false, false, face_, nullptr), kGxOutOfMemory);
  EXPECT_EQ(classifier.ClassifyPieceInterior(0, false, false, nullptr, nullptr), kGxOutOfMemory);
}

}  // namespace
