// Normals of a 3D tessellation recomputed from its triangles by crease
// angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

namespace {

// Triangles (point numbers) in one face record or one record each, with
// normal entries 0 to be rewritten.
QmCstPtr<Qm3DTessData> Mesh(const std::vector<float>& xyz, const std::vector<std::vector<uint32_t>>& faces) {
  QmCstPtr<Qm3DTessData> t(new Qm3DTessData);
  for (float f : xyz) t->GetCoordinatesForWrite().Append(f);
  QmFaceTessData* records = t->SetNumberOfFaces(static_cast<uint32_t>(faces.size()));
  for (size_t f = 0; f < faces.size(); ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_uiStartTriangulated = t->m_aTriangulatedIndexes.GetCount();
    records[f].m_aSizesTriangulated.Append(static_cast<uint32_t>(faces[f].size() / 3));
    for (uint32_t p : faces[f]) {
      t->m_aTriangulatedIndexes.Append(0);
      t->m_aTriangulatedIndexes.Append(3 * p);
    }
  }
  return t;
}

std::vector<float> Normal(const Qm3DTessData& t, uint32_t corner) {
  const uint32_t n = t.m_aTriangulatedIndexes[2 * corner];
  QmTArray<float>& normals = const_cast<Qm3DTessData&>(t).GetNormalsForWrite();
  return {normals[n], normals[n + 1], normals[n + 2]};
}

void ExpectNear(const std::vector<float>& a, const std::vector<double>& b) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-6) << k;
}

TEST(Qm3DTessDataNormals, SingleTriangleGetsFlatNormals) {
  QmCstPtr<Qm3DTessData> t = Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
  const double crease = 0.5;
  EXPECT_EQ(t->RecalculateNormals(3, &crease, 1), 0u);
  EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 18u);  // two per vertex
  for (uint32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(t->m_aTriangulatedIndexes[2 * c], 3 * (2 * c + 1)) << c;  // the second of its vertex's two
    ExpectNear(Normal(*t, c), {0, 0, 1});
  }
  // A point count beyond the coordinates is cut to them; a point index past
  // them is refused.
  EXPECT_EQ(t->RecalculateNormals(0x7FFFFFFFu, &crease, 1), 0u);
  EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 18u);
  t->m_aTriangulatedIndexes[5] = 9;
  EXPECT_THROW(t->RecalculateNormals(3, &crease, 1), QmStrongAssertFailed);
}

TEST(Qm3DTessDataNormals, SmoothingAcrossOneFaceOnly) {
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  // Points 0 and 1 on the shared edge; the triangles' normals are (0, 0, -1)
  // and (0, s, -c), 0.3 radians apart.
  const std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 0.5f, -1, 0, 0.5f, c, s};
  const std::vector<uint32_t> both = {0, 1, 2, 1, 0, 3};
  struct Case {
    const char* name;
    std::vector<std::vector<uint32_t>> faces;
    double crease;
    uint32_t normals;
    bool smoothed;
  };
  const Case cases[] = {
      {"one face, crease 0.5", {both}, 0.5, 6, true},
      {"one face, crease 0.2", {both}, 0.2, 12, false},
      {"no crease angle", {both}, -1.0, 12, false},
      {"two faces are never smoothed", {{0, 1, 2}, {1, 0, 3}}, 0.5, 12, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QmCstPtr<Qm3DTessData> t = Mesh(xyz, k.faces);
    EXPECT_EQ(t->RecalculateNormals(4, &k.crease, 0), 0u);
    EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 3 * k.normals);
    // Corners: 0, 1, 2 of the first triangle, 3, 4, 5 of the second; point 0
    // is corner 0 and corner 4, point 1 corner 1 and corner 3.
    if (k.smoothed) {
      EXPECT_EQ(t->m_aTriangulatedIndexes[0], t->m_aTriangulatedIndexes[8]);
      EXPECT_EQ(t->m_aTriangulatedIndexes[2], t->m_aTriangulatedIndexes[6]);
      const double l = std::sqrt(s * s + (1 + c) * (1 + c));
      ExpectNear(Normal(*t, 0), {0, s / l, -(1 + c) / l});
    } else {
      ExpectNear(Normal(*t, 0), {0, 0, -1});
      ExpectNear(Normal(*t, 4), {0, s, -c});
    }
    ExpectNear(Normal(*t, 2), {0, 0, -1});
    ExpectNear(Normal(*t, 5), {0, s, -c});
  }
}

// An edge is smooth when the crease angle is above the angle between its
// triangles' normals, to the last bit: the angle is worked out here the way
// the graph does it, in double from the float points.
TEST(Qm3DTessDataNormals, CreaseDecidesToTheLastBit) {
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  const std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 0.5f, -1, 0, 0.5f, c, s};
  const double sd = s, cd = c;
  const double l = std::sqrt(sd * sd + cd * cd);
  const double b1 = sd / l, b2 = -cd / l;
  const double dot = 0.0 * 0.0 + 0.0 * b1 + -1.0 * b2;
  const double angle = std::acos(std::clamp(dot / std::sqrt(1.0 * (0.0 * 0.0 + b1 * b1 + b2 * b2)), -1.0, 1.0));
  const struct {
    double crease;
    bool smoothed;
  } cases[] = {
      {angle, false},
      {std::nextafter(angle, 10.0), true},
      {std::nextafter(angle, 0.0), false},
      {angle + 2e-9, true},
      {angle - 2e-9, false},
      {angle + 0.1, true},
      {angle - 0.1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.crease - angle);
    QmCstPtr<Qm3DTessData> t = Mesh(xyz, {{0, 1, 2, 1, 0, 3}});
    EXPECT_EQ(t->RecalculateNormals(4, &k.crease, 0), 0u);
    EXPECT_EQ(t->GetNumberOfNormalCoordinates(), 3u * (k.smoothed ? 6u : 12u));
    EXPECT_EQ(t->m_aTriangulatedIndexes[0] == t->m_aTriangulatedIndexes[8], k.smoothed);
  }
}

// Crease angles whose cosine rounds to the other side of the edge's
// cosine: comparing cosines alone gives the wrong answer there, the angle
// itself decides. The hinge of CreaseDecidesToTheLastBit is turned through
// many angles; for each the crease angle is the edge's angle and its two
// neighbouring doubles, and only the cases where the cosine comparison
// disagrees with the angle comparison are checked.
TEST(Qm3DTessDataNormals, CreaseNearTheEdgeAngleIsDecidedByTheAngleNotItsCosine) {
  int checked = 0;
  for (int i = 1; i < 3000; i += 7) {
    const float turn = 0.001f * static_cast<float>(i);
    const float c = std::cos(turn), s = std::sin(turn);
    const double sd = s, cd = c;
    const double l = std::sqrt(sd * sd + cd * cd);
    const double b1 = sd / l, b2 = -cd / l;
    const double x = std::clamp((-1.0 * b2) / std::sqrt(1.0 * (b1 * b1 + b2 * b2)), -1.0, 1.0);
    const double angle = std::acos(x);
    for (const double crease : {angle, std::nextafter(angle, 10.0), std::nextafter(angle, 0.0)}) {
      const bool smoothed = crease > std::acos(x);
      const double cosine = std::cos(crease);
      if (x == cosine || (x > cosine) == smoothed) continue;
      SCOPED_TRACE(turn);
      SCOPED_TRACE(crease - angle);
      ++checked;
      QmCstPtr<Qm3DTessData> t = Mesh({0, 0, 0, 1, 0, 0, 0.5f, -1, 0, 0.5f, c, s}, {{0, 1, 2, 1, 0, 3}});
      EXPECT_EQ(t->RecalculateNormals(4, &crease, 0), 0u);
      EXPECT_EQ(t->m_aTriangulatedIndexes[0] == t->m_aTriangulatedIndexes[8], smoothed);
    }
  }
  // The hinges above do meet such crease angles: the check is not empty.
  EXPECT_GT(checked, 10);
}

TEST(Qm3DTessDataNormals, AreaWeightingAndEmptyTessellations) {
  // A large and a small triangle of one face across a smooth edge: the
  // shared vertices lean to the large one.
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  QmCstPtr<Qm3DTessData> t = Mesh({0, 0, 0, 1, 0, 0, 0.5f, -10, 0, 0.5f, 0.1f * c, 0.1f * s}, {{0, 1, 2, 1, 0, 3}});
  const double crease = 0.5;
  EXPECT_EQ(t->RecalculateNormals(4, &crease, 0), 0u);
  const std::vector<float> n = Normal(*t, 0);
  EXPECT_GT(std::fabs(n[2]), 0.99f);
  QmCstPtr<Qm3DTessData> empty(new Qm3DTessData);
  EXPECT_EQ(empty->RecalculateNormals(0, &crease, 0), 0u);
  EXPECT_EQ(empty->GetNumberOfNormalCoordinates(), 0u);
}

}  // namespace
