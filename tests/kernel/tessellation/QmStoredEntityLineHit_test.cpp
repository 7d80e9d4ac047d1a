// The nearest crossing of a line with one entity of a stored face: a fan
// and a strip, a line given in another frame, and entities with no
// triangle.
#include <gtest/gtest.h>

#include <vector>

#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "transformation/QmMatrix.h"

namespace {

// A fan of 4 points in z = 0 over [0, 2]^2 (entity 0) and a strip of 4
// points in z = 5 over [0, 1]^2 (entity 1), one normal per vertex; entity 2
// a strip of 2 points.
struct Entities {
  std::vector<float> coordinates = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0,  // fan
                                    0, 0, 5, 1, 0, 5, 0, 1, 5, 1, 1, 5};  // strip
  std::vector<uint32_t> indexes;
  QmStoredFaceTessData face;
  Entities() {
    face.m_usUsedEntities = 0x4 | 0x8;
    for (uint32_t s : {1u, 4u, 2u, 4u, 2u}) face.m_aTriangulatedSizes.Append(s);
    for (uint32_t p = 0; p < 8; ++p) indexes.push_back(0), indexes.push_back(3 * p);
    indexes.push_back(0), indexes.push_back(0), indexes.push_back(0), indexes.push_back(3);
  }
  uint8_t Hit(uint32_t k, const double p[3], const double d[3], const QmMatrix* m, double hit[3], double* v) {
    return face.IntersectLineWithEntity(k, coordinates.data(), indexes.data(), p, d, m, 1e-6, hit, v);
  }
};

TEST(QmStoredEntityLineHit, OnlyTheEntityCounts) {
  Entities e;
  const double down[3] = {0, 0, -1};
  const double above[3] = {0.5, 0.5, 10};
  double hit[3] = {9, 9, 9};
  // The line meets both entities; each answers with its own plane.
  ASSERT_EQ(e.Hit(0, above, down, nullptr, hit, nullptr), 1);
  EXPECT_DOUBLE_EQ(hit[2], 0.0);
  ASSERT_EQ(e.Hit(1, above, down, nullptr, hit, nullptr), 1);
  EXPECT_DOUBLE_EQ(hit[2], 5.0);
  // Outside the strip but inside the fan.
  const double aside[3] = {1.5, 1.5, 10};
  EXPECT_EQ(e.Hit(1, aside, down, nullptr, hit, nullptr), 0);
  EXPECT_EQ(e.Hit(0, aside, down, nullptr, hit, nullptr), 1);
  // No triangle: a strip of two points, an entity that does not exist.
  EXPECT_EQ(e.Hit(2, above, down, nullptr, hit, nullptr), 0);
  EXPECT_EQ(e.Hit(3, above, down, nullptr, hit, nullptr), 0);
  // Parallel to the planes: no hit.
  const double along[3] = {1, 0, 0};
  const double level[3] = {-1, 0.5, 0};
  EXPECT_EQ(e.Hit(0, level, along, nullptr, hit, nullptr), 0);
}

TEST(QmStoredEntityLineHit, LineInAnotherFrame) {
  Entities e;
  // The tessellation is placed 100 along x and scaled by 2: the line and
  // the hit are in the placed frame, the vector is mapped and normalised.
  QmMatrix m;
  m.ScaleAxes(2);
  m.SetTranslation(100, 0, 0);
  const double p[3] = {101, 1, 50}, d[3] = {0, 0, -1};
  double hit[3];
  double vector[3] = {0, 0, 3};
  ASSERT_EQ(e.Hit(1, p, d, &m, hit, vector), 1);
  EXPECT_NEAR(hit[0], 101.0, 1e-9);
  EXPECT_NEAR(hit[2], 10.0, 1e-9);
  EXPECT_NEAR(vector[2], 1.0, 1e-12);
  // A vector whose image is too short to normalise becomes the zero vector.
  double tiny[3] = {1e-13, 0, 0};
  ASSERT_EQ(e.Hit(1, p, d, &m, hit, tiny), 1);
  EXPECT_EQ(tiny[0], 0.0);
}

}  // namespace
