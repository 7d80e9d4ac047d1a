// The iterative tessellator on a body the standard tessellator has already
// meshed. The standard run stores the body's box (tighter than the box of
// the surface's control points a fresh body gives), so a chord height taken
// from the box changes; the iterative mesh must stay clean at either chord
// (no triangle against the surface, watertight where closed).
//
// The glyph bodies below are one face each on a patch whose v = 0 side
// collapses to a pole: the triangles from the pole up a line of constant u
// stand across the surface, and the angle test used to skip every triangle
// with a pole corner, so one was left facing against the surface at some
// chord heights.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"

namespace {

uint32_t OpenEdges(const itertest::Run& r) {
  const auto edges = itertest::DirectedEdges(r);
  uint32_t bad = 0;
  for (const auto& [e, count] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++bad;
  }
  return bad;
}

void ExpectClean(QmBrepData& body, double chord, const std::string& label) {
  const itertest::Run r = itertest::Tessellate(body, chord, 40.0);
  ASSERT_EQ(r.status, 0u) << label;
  const itertest::Measures m = itertest::Measure(r);
  EXPECT_GT(m.triangles, 0u) << label;
  EXPECT_EQ(m.inverted, 0u) << label;
  EXPECT_EQ(m.degenerate, 0u) << label;
  if (body.IsClosed()) {
    EXPECT_EQ(OpenEdges(r), 0u) << label;
  }
}

TEST(IterativeAfterStandardRun, PoleBodiesMeshCleanBeforeAndAfterAStandardRun) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  for (const char* name : {"labels_text.prc #77", "labels_text.prc #78", "labels_text.prc #79"}) {
    QmBrepData* body = nullptr;
    for (tesstest::NamedBody& b : corpus.m_aBodies)
      if (b.m_sName == name) body = b.m_pBody.Get();
    ASSERT_NE(body, nullptr) << name;
    const double freshChord = itertest::BodyDiagonal(*body) / 100.0;
    ExpectClean(*body, freshChord, std::string(name) + " before");

    QmBrepModel* raw = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body, 0, raw), 0u) << name;
    QmCstPtr<QmBrepModel> model(raw);
    QmTessellationRequest request;
    request.m_oParameters.m_uiFlags = 0;  // the standard tessellator
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u) << name;
    const double storedChord = itertest::BodyDiagonal(*body) / 100.0;
    ExpectClean(*body, storedChord, std::string(name) + " after");
    ExpectClean(*body, freshChord, std::string(name) + " after, first chord");
  }
}

// The same pole patch across a range of chord heights: the pole triangles
// must be split wherever they stand across the surface.
TEST(IterativeAfterStandardRun, PoleBodyMeshesCleanOverChordHeights) {
  tesstest::KernelScope kernel;
  ASSERT_TRUE(kernel.Started());
  tesstest::CorpusBodies corpus = tesstest::LoadCorpusBodies();
  QmBrepData* body = nullptr;
  for (tesstest::NamedBody& b : corpus.m_aBodies)
    if (b.m_sName == "labels_text.prc #77") body = b.m_pBody.Get();
  ASSERT_NE(body, nullptr);
  for (const double chord : {0.002, 0.003, 0.004, 0.005, 0.0061, 0.007, 0.01, 0.015})
    ExpectClean(*body, chord, "chord " + std::to_string(chord));
}

}  // namespace
