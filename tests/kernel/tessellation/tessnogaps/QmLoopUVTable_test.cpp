// The walks round a loop kept for a later round of the face pass: a loop
// walked again with the same polylines takes the UV values of the walk
// before, and a loop whose polylines or start differ in any bit, or one
// the driver did not admit, is walked again, to what a walk without the
// table gives.
#include "tessellation/tessnogaps/QmLoopUVTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCircle.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessnogaps/QmLoopUVProjection.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

void SetPoints(CoEdgePolyline& line, const std::vector<std::pair<double, QmgVector2d>>& points) {
  line.m_aPoints.m_uiCount = 0;
  for (const auto& [t, uv] : points) {
    QmEdgeTessPoint p;
    p.m_dParameter = t;
    p.m_oPoint = QmgVector3d(t, 0.0, 0.0);
    p.m_oUV = uv;
    AppendEdgeTessPoint(line.m_aPoints, p);
  }
}

// A loop of three co-edges on a blend (which the library cannot project
// onto): the two sides' UVs known, the circular edge across the band to be
// spaced between them by the walk.
class BlendLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 3, &m_centre), 0u);
    ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 1, 0), QmgVector3d(1, 1, 0), 3, &m_origin), 0u);
    ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 1.0, 0.0, kHalfPi, 3, &m_arc), 0u);
    ASSERT_EQ(QmgBlendXt::Create(m_centre.Get(), m_origin.Get(), nullptr, &m_blend), 0u);
    m_edges[0] = new QmEdge(nullptr, nullptr, m_centre.Get(), QmgInterval(0.0, 1.0), 1e-6);
    m_edges[1] = new QmEdge(nullptr, nullptr, m_arc.Get(), QmgInterval(0.0, kHalfPi), 1e-6);
    m_edges[2] = new QmEdge(nullptr, nullptr, m_origin.Get(), QmgInterval(0.0, 1.0), 1e-6);
    m_loop = new QmLoop(1);
    for (const QmCstPtr<QmEdge>& edge : m_edges) ASSERT_EQ(m_loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get())), 0u);
  }

  // The loop's context as the face pass hands it to the walk; change, when
  // given, alters it before the walk.
  void Fill(LoopStripeContext& context, const std::function<void(LoopStripeContext&)>& change) {
    context.m_pSurface = m_blend.Get();
    context.m_domain = QmgDomain(0.0, 0.0, 1.0, 1.0);
    context.m_pLoop = m_loop.Get();
    context.m_pRequest = &m_request;
    context.m_iStartCoEdge = 0;
    context.m_aPolylines.clear();
    context.m_aPolylines.resize(3);
    SetPoints(context.m_aPolylines[0], {{1.0, QmgVector2d(1.0, 0.0)}, {0.0, QmgVector2d(0.0, 0.0)}});
    SetPoints(context.m_aPolylines[2], {{0.0, QmgVector2d(0.0, 1.0)}, {1.0, QmgVector2d(1.0, 1.0)}});
    for (const uint32_t k : {0u, 2u}) {
      context.m_aPolylines[k].m_bFrom3DCurve = true;
      context.m_aPolylines[k].m_ucUVKnown = 1;
    }
    CoEdgePolyline& line = context.m_aPolylines[1];
    line.m_bFrom3DCurve = true;
    SetPoints(line, {{0.0, QmgVector2d(-7, -7)}, {0.25 * kHalfPi, QmgVector2d(-7, -7)}, {kHalfPi, QmgVector2d(-7, -7)}});
    if (change) change(context);
  }

  static std::vector<uint64_t> Bits(const LoopStripeContext& context) {
    std::vector<uint64_t> out;
    for (const CoEdgePolyline& line : context.m_aPolylines) {
      out.push_back(line.m_ucUVKnown);
      for (uint32_t i = 0; i < line.m_aPoints.m_uiCount; ++i)
        for (const double v : {line.m_aPoints.m_pData[i].m_oUV.m_dX, line.m_aPoints.m_pData[i].m_oUV.m_dY}) {
          uint64_t b = 0;
          std::memcpy(&b, &v, sizeof b);
          out.push_back(b);
        }
    }
    return out;
  }

  QmgCountedPtr<QmgCurve> m_centre, m_origin, m_arc;
  QmgCountedPtr<QmgSurface> m_blend;
  QmCstPtr<QmEdge> m_edges[3];
  QmCstPtr<QmLoop> m_loop;
  QmGraphicParameters m_request;
};

TEST_F(BlendLoop, AWalkIsTakenOnlyForTheSamePolylines) {
  const struct {
    const char* what;
    std::function<void(LoopStripeContext&)> change;
    bool taken;
    bool admitted;
  } cases[] = {
      {"the same polylines", nullptr, true, true},
      {"the same polylines of a loop not admitted", nullptr, false, false},
      {"a known side's UV moved",
       [](LoopStripeContext& c) { c.m_aPolylines[2].m_aPoints.m_pData[0].m_oUV = QmgVector2d(0.0, 0.5); }, false, true},
      {"a parameter moved by one bit",
       [](LoopStripeContext& c) {
         double& t = c.m_aPolylines[1].m_aPoints.m_pData[1].m_dParameter;
         t = std::nextafter(t, 2.0);
       },
       false, true},
      {"a point moved by one bit",
       [](LoopStripeContext& c) {
         double& y = c.m_aPolylines[1].m_aPoints.m_pData[1].m_oPoint.m_dY;
         y = std::nextafter(y, 1.0);
       },
       false, true},
      {"a side's UVs not final", [](LoopStripeContext& c) { c.m_aPolylines[0].m_ucUVKnown = 0; }, false, true},
      {"another start", [](LoopStripeContext& c) { c.m_iStartCoEdge = 2; }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // What the walk gives without the table.
    LoopStripeContext alone;
    Fill(alone, c.change);
    const int aloneStatus = PropagateLoopUVs(alone);

    QmLoopUVTable table;
    if (c.admitted) table.Admit(m_loop.Get());
    table.Admit(m_blend.Get());
    LoopStripeContext first, again;
    Fill(first, nullptr);
    ASSERT_EQ(PropagateLoopUVs(first), 0);
    EXPECT_EQ(first.m_aPolylines[1].m_ucUVKnown, 1);
    Fill(again, c.change);
    EXPECT_EQ(PropagateLoopUVs(again), aloneStatus);
    EXPECT_EQ(table.GetTaken(), c.taken ? 1u : 0u);
    EXPECT_EQ(Bits(again), Bits(alone));
  }
}

// A table installed inside another is the thread's for its time and puts
// the outer one back; walks kept by one are not taken by the other.
TEST_F(BlendLoop, AnInnerTableKeepsItsOwnWalks) {
  EXPECT_EQ(QmLoopUVTable::Installed(), nullptr);
  QmLoopUVTable outer;
  outer.Admit(m_loop.Get());
  outer.Admit(m_blend.Get());
  LoopStripeContext first;
  Fill(first, nullptr);
  ASSERT_EQ(PropagateLoopUVs(first), 0);
  {
    QmLoopUVTable inner;
    inner.Admit(m_loop.Get());
    inner.Admit(m_blend.Get());
    EXPECT_EQ(QmLoopUVTable::Installed(), &inner);
    LoopStripeContext again;
    Fill(again, nullptr);
    ASSERT_EQ(PropagateLoopUVs(again), 0);
    EXPECT_EQ(inner.GetTaken(), 0u);
    EXPECT_EQ(Bits(again), Bits(first));
  }
  EXPECT_EQ(QmLoopUVTable::Installed(), &outer);
  LoopStripeContext last;
  Fill(last, nullptr);
  ASSERT_EQ(PropagateLoopUVs(last), 0);
  EXPECT_EQ(outer.GetTaken(), 1u);
  EXPECT_EQ(Bits(last), Bits(first));
}

}  // namespace
