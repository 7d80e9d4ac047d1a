// Every status the documented calls answer has a text of its own: the
// load's and the writes', the kernel start's, the product tree walk's, the B-rep mesh's
// (TessellateBody), the mesh export's (ExportMesh) and the model tools'
// (exact properties, sewing, point clouds).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "base/QmStatusText.h"

TEST(QmStatusText, EveryStatusOfTheDocumentedCallsHasAText) {
  struct Case {
    const char* call;
    int32_t status;
  };
  const Case cases[] = {
      {"any", 0},
      {"load", -1002}, {"load", -1003}, {"load", -1004}, {"load", -1006}, {"load", -1007}, {"load", -1016},
      {"kernel start", -3001},
      {"product tree walk", 201}, {"product tree walk", 202},
      {"write", -2002}, {"write", -2004}, {"write", -2099},
      {"TessellateBody", 1}, {"TessellateBody", 21}, {"TessellateBody", 200},
      {"TessellateBody (no tessellator)", static_cast<int32_t>(0xFFFFFFFFu)},
      {"ExportMesh", 3}, {"ExportMesh", 20}, {"ExportMesh", 404},
      {"PlanarCut", -2},
      {"ComputeBrepModelProperties", 14}, {"ComputeBrepModelProperties", 15},
      {"ComputeBrepModelProperties", 305}, {"ComputeBrepModelProperties", 301},
      {"ComputeBrepModelProperties", 406},
      {"ComputeBrepModelProperties (no face splitting)", static_cast<int32_t>(0xFFFFFFFFu)},
      {"Sew", 300},
      {"point-cloud Project", static_cast<int32_t>(0xFFFFFFFEu)},
  };
  std::map<std::string, int32_t> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.call << " " << c.status);
    const std::string text = QmStatusText(c.status);
    EXPECT_NE(text, "Unknown status");
    const auto [at, added] = seen.emplace(text, c.status);
    EXPECT_TRUE(added || at->second == c.status) << "the text of " << at->second << " too";
  }
  EXPECT_STREQ(QmStatusText(12345), "Unknown status");
}
