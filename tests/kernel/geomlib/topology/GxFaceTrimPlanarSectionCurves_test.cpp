#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GxTestBreps.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"

namespace {

using gxtest::HoledSheetTest;

// The y spans of the pieces, in order of their lower ends.
std::vector<std::pair<double, double>> Spans(const GxTA<GxCurve*>& pieces) {
  std::vector<std::pair<double, double>> spans;
  for (uint32_t i = 0; i < pieces.GetCount(); ++i) {
    GxExtent1d natural;
    pieces[i]->GetNaturalInterval(&natural);
    GxVector3d a, b;
    EXPECT_EQ(pieces[i]->EvaluatePoint(natural.m_dMin, &a), kGxSuccess);
    EXPECT_EQ(pieces[i]->EvaluatePoint(natural.m_dMax, &b), kGxSuccess);
    spans.push_back({std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

using GxFaceTrimPlanarSectionCurvesTest = HoledSheetTest;

// Section lines x = c of the holed sheet [0, 4]^2 (hole [1, 3]^2), cut
// where the sheet's edges cross the plane and at its corners on it: across
// the hole, and along the hole's side through two of its corners, where
// the side's overlap gives both its ends and the piece along it is kept
// as lying on the edge.
TEST_F(GxFaceTrimPlanarSectionCurvesTest, LinesAcrossTheSheetArePiecedAtItsBoundary) {
  struct Row {
    const char* name;
    double x;
    std::vector<std::pair<double, double>> spans;
  } const rows[] = {
      {"across the hole", 2.0, {{0, 1}, {3, 4}}},
      {"along the hole's side through its corners", 1.0, {{0, 1}, {1, 3}, {3, 4}}},
      {"beside the hole", 0.5, {{0, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GxPlane plane(GxVector3d{row.x, 0, 0}, GxVector3d{1, 0, 0});
    GxTA<GxCurve*> curves;
    curves.Add(Line({row.x, -1, 0}, {row.x, 5, 0}));
    GxTA<GxCurve*> pieces;
    ASSERT_EQ(face_->TrimPlanarSectionCurves(context_.get(), plane, nullptr, curves, pieces), kGxSuccess);
    const std::vector<std::pair<double, double>> spans = Spans(pieces);
    ASSERT_EQ(spans.size(), row.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      EXPECT_NEAR(spans[i].first, row.spans[i].first, 1e-9);
      EXPECT_NEAR(spans[i].second, row.spans[i].second, 1e-9);
    }
    for (uint32_t i = 0; i < pieces.GetCount(); ++i) delete pieces[i];
  }
}

TEST_F(GxFaceTrimPlanarSectionCurvesTest, NoCurvesEmptyTheOutputAtOnce) {
  const GxPlane plane(GxVector3d{2, 0, 0}, GxVector3d{1, 0, 0});
  GxTA<GxCurve*> none, pieces;
  pieces.Add(nullptr);
  EXPECT_EQ(face_->TrimPlanarSectionCurves(context_.get(), plane, nullptr, none, pieces), kGxSuccess);
  EXPECT_EQ(pieces.GetCount(), 0u);
  // A missing curve is a status, with the output left empty.
  GxTA<GxCurve*> curves;
  curves.Add(nullptr);
  EXPECT_EQ(face_->TrimPlanarSectionCurves(context_.get(), plane, nullptr, curves, pieces), kGxOutOfMemory);
  EXPECT_EQ(pieces.GetCount(), 0u);
}

}  // namespace
