// The parameter curves sharing an edge's curve, kept for a later round of
// the face pass: asked again with the same co-edge, curve, interval and
// chord height they are taken from the round before; asked with other
// arguments, or for a co-edge or curve the driver did not admit, they are
// found again, to what they are without the table.
#include "tessellation/tessellationi/QmSharedCurvesTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "TessellatorTestSupport.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

struct Ask {
  bool withPartner = true;
  double end = 1.0;  // share of the edge's interval
  double chord = 0.01;
};

QmSharedParameterCurves Alone(const QmCoEdge& coEdge, const QmgCurve& curve, const Ask& ask) {
  const QmgInterval i = coEdge.GetEdge()->GetInterval();
  return FindSharedParameterCurves(coEdge, true, ask.withPartner, i.m_dMin,
                                   i.m_dMin + ask.end * (i.m_dMax - i.m_dMin), ask.chord,
                                   [&curve](double t, QmgVector3d& p) {
                                     return curve.Evaluate(t, kQmTessEvaluationTolerance, 0, &p) == 0;
                                   });
}

QmSharedParameterCurves Through(const QmCoEdge& coEdge, const QmgCurve& curve, const Ask& ask) {
  const QmgInterval i = coEdge.GetEdge()->GetInterval();
  return FindSharedParameterCurvesOfCurve(coEdge, true, ask.withPartner, i.m_dMin,
                                          i.m_dMin + ask.end * (i.m_dMax - i.m_dMin), ask.chord, curve);
}

void ExpectSame(const QmSharedParameterCurves& a, const QmSharedParameterCurves& b) {
  ASSERT_EQ(a.m_uiCount, b.m_uiCount);
  for (uint32_t k = 0; k < a.m_uiCount; ++k) {
    EXPECT_EQ(a.m_aCurves[k].m_pSurface, b.m_aCurves[k].m_pSurface);
    EXPECT_EQ(a.m_aCurves[k].m_pCurve, b.m_aCurves[k].m_pCurve);
    EXPECT_EQ(a.m_aCurves[k].m_dScale, b.m_aCurves[k].m_dScale);
    EXPECT_EQ(a.m_aCurves[k].m_dShift, b.m_aCurves[k].m_dShift);
    EXPECT_EQ(a.m_aCurves[k].m_abClosed[0], b.m_aCurves[k].m_abClosed[0]);
    EXPECT_EQ(a.m_aCurves[k].m_abClosed[1], b.m_aCurves[k].m_abClosed[1]);
  }
  EXPECT_EQ(a.m_dOffset, b.m_dOffset);
  EXPECT_EQ(a.m_pBreaks, b.m_pBreaks);
}

TEST(QmSharedCurvesTable, SharedCurvesAreTakenOnlyForTheSameArguments) {
  // A co-edge of a sample body whose own parameter curve and its partner's
  // both follow the edge's curve.
  const std::vector<tesstest::NamedBody> bodies = tesstest::SampleBodies();
  const QmCoEdge* coEdge = nullptr;
  for (const tesstest::NamedBody& b : bodies) {
    QmTArray<QmFace*> faces;
    if (!b.m_pBody) continue;
    b.m_pBody->GetFaces(faces, nullptr);
    for (uint32_t f = 0; f < faces.GetCount() && coEdge == nullptr; ++f)
      for (uint32_t l = 0; l < faces[f]->GetNumberOfLoops() && coEdge == nullptr; ++l)
        for (uint32_t c = 0; c < faces[f]->GetLoop(l)->GetCoEdgeCount() && coEdge == nullptr; ++c) {
          const QmCoEdge* candidate = faces[f]->GetLoop(l)->GetCoEdge(c);
          const QmEdge* edge = candidate->GetEdge();
          if (edge != nullptr && edge->GetCurve() != nullptr && candidate->GetNextNeighbour() != nullptr &&
              Alone(*candidate, *edge->GetCurve(), {}).m_uiCount == 2)
            coEdge = candidate;
        }
  }
  ASSERT_NE(coEdge, nullptr);
  const QmgCurve& curve = *coEdge->GetEdge()->GetCurve();
  // The asks below answer otherwise than the first, so that one taken in
  // their place would show.
  ASSERT_EQ(Alone(*coEdge, curve, {false, 1.0, 0.01}).m_uiCount, 1u);
  const struct {
    const char* what;
    Ask again;
    bool taken;
    bool coEdgeAdmitted, partnerAdmitted, curveAdmitted;
  } cases[] = {
      {"the same ask", {}, true, true, true, true},
      {"without the partner", {false, 1.0, 0.01}, false, true, true, true},
      {"over another interval", {true, 0.5, 0.01}, false, true, true, true},
      {"at another chord height", {true, 1.0, 0.02}, false, true, true, true},
      {"for a co-edge not admitted", {}, false, false, true, true},
      {"beside a partner not admitted", {}, false, true, false, true},
      {"of a curve not admitted", {}, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QmSharedParameterCurves alone = Alone(*coEdge, curve, c.again);
    QmSharedCurvesTable table;
    if (c.coEdgeAdmitted) table.Admit(coEdge);
    if (c.partnerAdmitted) table.Admit(coEdge->GetNextNeighbour());
    if (c.curveAdmitted) table.Admit(&curve);
    ExpectSame(Through(*coEdge, curve, {}), Alone(*coEdge, curve, {}));
    const QmSharedParameterCurves again = Through(*coEdge, curve, c.again);
    EXPECT_EQ(table.GetTaken(), c.taken ? 1u : 0u);
    ExpectSame(again, alone);
  }
  EXPECT_EQ(QmSharedCurvesTable::Installed(), nullptr);
}

}  // namespace
