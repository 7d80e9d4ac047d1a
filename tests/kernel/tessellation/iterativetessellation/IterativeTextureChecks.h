#pragma once
// The iterative tessellator's texture coordinates in tests: one run of the
// driver that keeps them, and the check that every triangle corner's pair
// lies on its point and that no pair is left unused.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"

namespace itertest {

struct TexturedRun {
  Run run;
  QmTArray<float> textures;
  std::vector<QmTArray<uint32_t>> indexes;
};

inline void TessellateWithTextures(QmBrepData& body, double chord, double angle, TexturedRun& out) {
  out.run = Tessellate(body, chord, angle, 0x80, &out.textures, &out.indexes);
}

// Three pairs per triangle; each corner's pair, evaluated on its face's
// surface, within the chord height of the corner's point; every pair used.
inline void ExpectTexturesOnPoints(const TexturedRun& t, const std::string& name) {
  const Run& r = t.run;
  ASSERT_EQ(t.indexes.size(), r.faces->GetCount()) << name;
  std::vector<bool> used(t.textures.GetCount() / 2, false);
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    if (face == nullptr) continue;
    ASSERT_EQ(t.indexes[f].GetCount(), 3 * face->m_aTriangles.GetCount()) << name << " face " << f;
    const QmgSurface& surface = *r.bodyFaces[f]->GetSurface();
    double worst = 0.0;
    for (uint32_t i = 0; i < t.indexes[f].GetCount(); ++i) {
      const uint32_t at = t.indexes[f][i];
      ASSERT_TRUE(at % 2 == 0 && at + 1 < t.textures.GetCount()) << name << " face " << f;
      used[at / 2] = true;
      QmgVector3d s;
      ASSERT_EQ(surface.EvaluatePoint(QmgVector2d(t.textures[at], t.textures[at + 1]), &s), 0u) << name;
      const QmgVector3d p = r.Point(face->m_aTriangles[i / 3].m_aVertices[i % 3].m_uiPoint) * (1.0 / r.scale);
      worst = std::max(worst, std::sqrt((s - p).SquaredLength()));
    }
    EXPECT_LE(worst, r.chord) << name << " face " << f << ": a texture coordinate off its point";
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << name << ": texture pairs no corner uses";
}

}  // namespace itertest
