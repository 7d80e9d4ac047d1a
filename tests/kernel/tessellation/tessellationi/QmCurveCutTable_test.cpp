// The cuts of curves kept for a later round of the face pass: a cut asked
// again with the same arguments gives what the cut before gave, and counts
// a polyline stopped at its most intervals again; a cut with other
// arguments, with breaks or of a curve the driver did not admit is made
// again, to what a cut without the table gives.
#include "tessellation/tessellationi/QmCurveCutTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TessellatorTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"

namespace {

using tesstest::ScopedPoints;
using CurveCutTable = tesstest::TessSettingsFixture;

struct Cut {
  double chord = 0.01;
  double end = 1.0;  // share of the circle's interval
  bool breaks = false;
};

struct Result {
  uint32_t status = 0;
  uint32_t capped = 0;
  std::vector<uint64_t> bits;
};

Result CutCircle(const QmgCurve& circle, const Cut& cut) {
  const QmgInterval i = circle.GetInterval();
  QmEdgeCurveBreaks breaks;
  breaks.m_aParameters.push_back(i.m_dMin + 0.3 * (i.m_dMax - i.m_dMin));
  QmSharedParameterCurves shared;
  shared.m_pBreaks = cut.breaks ? &breaks : nullptr;
  ScopedPoints p;
  Result r;
  qmtessi::TakeCappedCurveCount();
  r.status = TessellateCurve(nullptr, nullptr, false, false, circle, i.m_dMin,
                             i.m_dMin + cut.end * (i.m_dMax - i.m_dMin), false, cut.chord, 20.0, p, nullptr, 0, 0.0,
                             &shared);
  r.capped = qmtessi::TakeCappedCurveCount();
  for (uint32_t k = 0; k < p.m_uiCount; ++k)
    for (const double v : {p.m_pData[k].m_dParameter, p.m_pData[k].m_oPoint.m_dX, p.m_pData[k].m_oPoint.m_dY,
                           p.m_pData[k].m_oPoint.m_dZ}) {
      uint64_t b = 0;
      std::memcpy(&b, &v, sizeof b);
      r.bits.push_back(b);
    }
  return r;
}

TEST_F(CurveCutTable, ACutIsTakenOnlyForTheSameArguments) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle, 0.0, 360.0), 0u);
  const struct {
    const char* what;
    Cut first, again;
    bool taken;
    bool admitted;
  } cases[] = {
      {"the same cut", {}, {}, true, true},
      {"the same cut of a curve not admitted", {}, {}, false, false},
      {"another chord height", {}, {0.02, 1.0, false}, false, true},
      {"another interval", {}, {0.01, 0.5, false}, false, true},
      {"with breaks", {0.01, 1.0, true}, {0.01, 1.0, true}, false, true},
      {"breaks where the cut before had none", {}, {0.01, 1.0, true}, false, true},
      {"stopped at its most intervals", {0.0, 1.0, false}, {0.0, 1.0, false}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result alone = CutCircle(*circle, c.again);
    QmCurveCutTable table;
    if (c.admitted) table.Admit(circle.Get());
    CutCircle(*circle, c.first);
    const Result again = CutCircle(*circle, c.again);
    EXPECT_EQ(table.GetTaken(), c.taken ? 1u : 0u);
    EXPECT_EQ(again.status, alone.status);
    EXPECT_EQ(again.capped, alone.capped);
    EXPECT_EQ(again.bits, alone.bits);
  }
  // The last row's cut is one stopped short: its count comes back with it.
  EXPECT_EQ(CutCircle(*circle, {0.0, 1.0, false}).capped, 1u);
}

// The driver admits every curve of a body, hundreds of them: each one
// admitted, however many came before it and whether admitted once or
// twice, is served its cut again, and none of the others is.
TEST_F(CurveCutTable, EveryAdmittedCurveOfManyIsServedAndNoOther) {
  constexpr int kCurves = 300;
  std::vector<QmgCountedPtr<QmgCurve>> circles(kCurves);
  for (int k = 0; k < kCurves; ++k)
    ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0 + 0.01 * k, &circles[k], 0.0, 360.0), 0u);
  QmCurveCutTable table;
  table.Admit(nullptr);
  int admitted = 0;
  for (int k = 0; k < kCurves; ++k)
    if (k % 3 != 0) {
      table.Admit(circles[k].Get());
      if (k % 7 == 0) table.Admit(circles[k].Get());
      ++admitted;
    }
  for (int k = 0; k < kCurves; ++k) {
    SCOPED_TRACE(k);
    const uint64_t before = table.GetTaken();
    const Result first = CutCircle(*circles[k], {});
    const Result again = CutCircle(*circles[k], {});
    EXPECT_EQ(table.GetTaken() - before, k % 3 != 0 ? 1u : 0u);
    EXPECT_EQ(again.bits, first.bits);
  }
  EXPECT_EQ(table.GetTaken(), uint64_t(admitted));
}

}  // namespace
