// The orientation calculation on a table of broken bodies, one fault each:
// the check fails before and passes after where a repair applies; codes no
// repair addresses come back unchanged with the body untouched.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "BrepToolsTestSupport.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmOrientationCalculation.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

using breptoolstest::CoEdgesOf;
using breptoolstest::PointOf;
using breptoolstest::VerticesOf;

QmShell* ShellOf(QmBrepData& body) { return body.m_aConnexes.m_pData[0]->GetShell(0); }

struct BrokenBody {
  const char* name;
  QmBrepData* (*create)();
  bool outerLoopFirst;
  std::function<void(QmBrepData&)> breakIt;
  uint32_t codeBefore;  // of the check
  uint32_t result;      // of the calculation
};

void PrintTo(const BrokenBody& c, std::ostream* out) { *out << c.name; }

void SplitCorner(QmBrepData& body) {
  QmEdge* edge = CoEdgesOf(body).front()->GetEdge();
  QmCstPtr<QmVertex> twin(new QmUniqueVertex(PointOf(*edge->GetStartVertex()), 0.0));
  edge->SetStartVertex(twin.Get());
  body.ClearEdgeCoEdgeMap();
}

void UnknownFaceOrientations(QmBrepData& body) {
  QmShell* shell = ShellOf(body);
  for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) shell->m_aFaceOrientations[i] = 2;
}

const BrokenBody kBrokenBodies[] = {
    {"ConsistentCube", &CreateSampleUnitCube, false, [](QmBrepData&) {}, 0, 0},
    {"VerticesRemoved", &CreateSampleUnitCube, false,
     [](QmBrepData& b) { QmBrepDataTools::RemoveVertices(&b); }, 1, 0},
    {"CylinderVerticesRemoved", &CreateSampleCylinder, false,
     [](QmBrepData& b) { QmBrepDataTools::RemoveVertices(&b); }, 1, 0},
    {"UnknownFaceOrientations", &CreateSampleUnitCube, false, &UnknownFaceOrientations, 5, 0},
    {"SplitCornerOuterLoopNotFirst", &CreateSampleUnitCube, false, &SplitCorner, 2, 0},
    {"SplitCornerOuterLoopFirst", &CreateSampleUnitCube, true, &SplitCorner, 2, 0},
    // A face turned the wrong way with a known orientation is not for this
    // tool to decide: the mismatch is reported, not hidden.
    {"ReversedFaceIsReported", &CreateSampleUnitCube, true,
     [](QmBrepData& b) { ShellOf(b)->m_aFaceOrientations[0] ^= 1; }, 2, 2},
};

class OrientationCalculation : public ::testing::TestWithParam<BrokenBody> {};

TEST_P(OrientationCalculation, RepairsWhatTheCheckFinds) {
  const BrokenBody& c = GetParam();
  QmCstPtr<QmBrepData> body(c.create());
  ASSERT_TRUE(body);
  body->GetTopoContext()->SetOuterLoopFirst(c.outerLoopFirst);
  QmTArray<uint8_t> orientations;
  {
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, &orientations);
  }
  std::vector<QmgVector3d> corners;
  for (QmVertex* v : VerticesOf(*body)) corners.push_back(PointOf(*v));
  c.breakIt(*body);
  EXPECT_EQ(body->CheckConsistency(0, nullptr), c.codeBefore);
  EXPECT_EQ(QmBrepDataTools::CalculateOrientation(body.Get()), c.result);
  if (c.result == 0) {
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
    // The faces keep (or get back) their orientations.
    QmTArray<QmFace*> faces;
    QmTArray<uint8_t> after;
    body->GetFaces(faces, &after);
    ASSERT_EQ(after.GetCount(), orientations.GetCount());
    for (uint32_t i = 0; i < after.GetCount(); ++i) EXPECT_EQ(after[i], orientations[i]) << i;
  }
  // The corners stay where they were.
  const std::vector<QmVertex*> vertices = VerticesOf(*body);
  ASSERT_EQ(vertices.size(), corners.size());
  for (const QmgVector3d& p : corners) {
    bool found = false;
    for (QmVertex* v : vertices) found = found || breptoolstest::Distance(PointOf(*v), p) < 1e-9;
    EXPECT_TRUE(found);
  }
}

INSTANTIATE_TEST_SUITE_P(BrokenBodies, OrientationCalculation, ::testing::ValuesIn(kBrokenBodies),
                         [](const auto& info) { return std::string(info.param.name); });

// Two faces in one shell that share no edge: 21 comes back at once and the
// body is left as it was; a null body or one without context: a status.
TEST(OrientationCalculationCases, UnaddressedCodesAndBadInput) {
  breptoolstest::DetachedFaces faces(QmgVector3d(0.5, 0, 0));
  ASSERT_TRUE(faces.body);
  QmShell* shell = faces.first;
  shell->AddFace(faces.second->GetFace(0), faces.second->GetFaceOrientation(0));
  faces.body->m_aConnexes.m_pData[0]->RemoveChild(faces.second);
  faces.body->ClearEdgeCoEdgeMap();
  const size_t vertices = VerticesOf(*faces.body).size();
  ASSERT_EQ(faces.body->CheckConsistency(0, nullptr), 21u);
  EXPECT_EQ(QmBrepDataTools::CalculateOrientation(faces.body.Get()), 21u);
  EXPECT_EQ(faces.body->m_aConnexes.m_pData[0]->GetNumberOfShells(), 1u);
  EXPECT_EQ(shell->GetNumberOfFaces(), 2u);
  EXPECT_EQ(VerticesOf(*faces.body).size(), vertices);

  EXPECT_EQ(QmBrepDataTools::CalculateOrientation(nullptr), 20u);
  QmCstPtr<QmBrepData> loose(new QmBrepData());
  EXPECT_EQ(QmBrepDataTools::CalculateOrientation(loose.Get()), 200u);
}

}  // namespace
