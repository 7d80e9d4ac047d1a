// The iterative driver's messages on the body's tolerances: a face whose
// boundary tolerance (body, face, edges, vertices) exceeds the chord
// tolerance is counted and reported once per face, and the mesh is not
// changed by it.
#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "base/TPrintFunctions.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

class IterativeDriverMessages : public ::testing::Test {
 protected:
  static int Capture(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const unsigned count = va_arg(args, unsigned);
    va_end(args);
    Messages().emplace_back(format, count);
    return 0;
  }
  void SetUp() override {
    saved_ = g_PrintFunctions.m_message;
    g_PrintFunctions.m_message = &Capture;
    Messages().clear();
  }
  void TearDown() override { g_PrintFunctions.m_message = saved_; }
  static std::vector<std::pair<std::u16string, unsigned>>& Messages() {
    static std::vector<std::pair<std::u16string, unsigned>> messages;
    return messages;
  }
  // The count reported with the message, 0 when it was not reported.
  static unsigned Reported(const std::u16string& format) {
    unsigned count = 0;
    for (const auto& [f, c] : Messages())
      if (f == format) count += c;
    return count;
  }

  TPrintMessageFunction saved_ = nullptr;
};

constexpr char16_t kFaceMessage[] = u"Face Edges Tolerance bigger than tessellation chord height (on %d face(s))\n";
constexpr char16_t kEdgeMessage[] = u"Edge Tolerance bigger than tessellation chord height (on %d edge(s))\n";

TEST_F(IterativeDriverMessages, FacesWithAToleranceAboveTheChordAreCounted) {
  constexpr double kChord = 0.01;  // chord tolerance 0.01 / 1.1
  struct Case {
    const char* what;
    double edgeTolerance;  // of one edge of the cube, shared by two faces
    double faceTolerance;  // of the first face
    unsigned faces, edges;
  };
  const Case cases[] = {
      {"no tolerance", 0.0, 0.0, 0, 0},
      {"edge just below the chord tolerance", 0.009, 0.0, 0, 0},
      {"edge just above the chord tolerance", 0.0092, 0.0, 2, 0},
      {"edge above the chord height", 0.02, 0.0, 2, 1},
      {"face above the chord tolerance", 0.0, 0.0095, 1, 0},
      {"edge and its face", 0.02, 0.02, 2, 1},
  };
  QmCstPtr<QmBrepData> reference = CreateSampleUnitCube();
  const itertest::Run plain = itertest::Tessellate(*reference, kChord, 20.0);
  ASSERT_EQ(plain.status, 0u);
  for (const Case& c : cases) {
    Messages().clear();
    QmCstPtr<QmBrepData> body = CreateSampleUnitCube();
    QmTArray<QmFace*> faces;
    body->GetFaces(faces, nullptr);
    ASSERT_GT(faces.GetCount(), 0u);
    QmEdge* edge = faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdge();
    ASSERT_NE(edge, nullptr);
    edge->SetTolerance(c.edgeTolerance);
    faces[0]->SetTolerance(c.faceTolerance);
    const itertest::Run r = itertest::Tessellate(*body, kChord, 20.0);
    ASSERT_EQ(r.status, 0u) << c.what;
    EXPECT_EQ(Reported(kFaceMessage), c.faces) << c.what;
    EXPECT_EQ(Reported(kEdgeMessage), c.edges) << c.what;
    // Reported only: the same mesh as without tolerances.
    EXPECT_EQ(itertest::Measure(r).triangles, itertest::Measure(plain).triangles) << c.what;
    EXPECT_EQ(r.pool->GetCoordinates()->GetCount(), plain.pool->GetCoordinates()->GetCount()) << c.what;
  }
}

}  // namespace
