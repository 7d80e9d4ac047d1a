// Closed loops from curves that meet end to end.
#include "qmkgeom/QmKGeomCurveLoops.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"

namespace {

QmgCountedPtr<QmgCurve> Segment(double x0, double y0, double x1, double y1) {
  const QmgVector3d points[2] = {QmgVector3d(x0, y0, 0), QmgVector3d(x1, y1, 0)};
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(points, 2, 2, &out), 0u);
  return out;
}

TEST(QmKGeomCurveLoops, ChainsClosedLoopsAndDropsOpenOnes) {
  // A square whose third side runs backwards, a separate open corner, and
  // a second square that only the positions given select.
  std::vector<QmgCountedPtr<QmgCurve>> held = {
      Segment(0, 0, 1, 0), Segment(1, 0, 1, 1), Segment(0, 1, 1, 1), Segment(0, 1, 0, 0),
      Segment(5, 5, 6, 5), Segment(6, 5, 6, 6)};
  // These are borrowed pointers; held owns the curves and has to outlive every call that uses
  // them.
  std::vector<const QmgCurve*> curves;
  for (const auto& c : held) curves.push_back(c.Get());
  const uint32_t all[] = {0, 1, 2, 3, 4, 5};
  std::vector<QmgCurveLoop> loops;
  ASSERT_EQ(QmKGeomBuildCurveLoops(curves.data(), 6, all, 6, 1e-7, &loops, true), 0u);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].m_aCurves, (std::vector<uint32_t>{0, 1, 2, 3}));
  // The loop reaches curve 2 at (1,1) and leaves it at (0,1), but the segment was built from (0,1)
  // to (1,1), hence the one false.
  EXPECT_EQ(loops[0].m_aSameSense, (std::vector<bool>{true, true, false, true}));
  // Without dropping, the open corner follows as a second chain. The count is 2 and not 3 because
  // the call replaces the loop left by the previous one.
  ASSERT_EQ(QmKGeomBuildCurveLoops(curves.data(), 6, all, 6, 1e-7, &loops, false), 0u);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(loops[1].m_aCurves, (std::vector<uint32_t>{4, 5}));

  // Reversal turns the order round and flips every sense: true, true, false, true read backwards
  // is true, false, true, true, which flips to false, true, false, false.
  QmKGeomReverseCurveLoop(&loops[0]);
  EXPECT_EQ(loops[0].m_aCurves, (std::vector<uint32_t>{3, 2, 1, 0}));
  EXPECT_EQ(loops[0].m_aSameSense, (std::vector<bool>{false, true, false, false}));

  const uint32_t past[] = {0, 6};
  EXPECT_EQ(QmKGeomBuildCurveLoops(curves.data(), 6, past, 2, 1e-7, &loops, true), 200u);
  // The two loops from the earlier call are gone, so a refused call leaves no stale result.
  EXPECT_TRUE(loops.empty());
  EXPECT_EQ(QmKGeomBuildCurveLoops(curves.data(), 6, all, 6, 1e-7, nullptr, true), 200u);
}

}  // namespace
