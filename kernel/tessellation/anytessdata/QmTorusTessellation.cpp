/*
 * Builds a torus segment swept about the z axis as three faces: the tube and a flat cap at either
 * end. The tube is written first, and on its way the offsets of its first and last rings are
 * collected; the caps then reuse those points and add only a normal each.
 */
#include <cmath>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"

bool CreateTorusTessellation(QmStoredSCalcTessData& target, float r, float R, float angleDegrees,
                             const QmPrimitiveTessParameters& parameters) {
  constexpr uint32_t kSweepSteps = 72;
  constexpr uint32_t kTubePoints = 37;
  const float delta = static_cast<float>(angleDegrees / 180.0 * qmprim::kPi) / static_cast<float>(kSweepSteps);
  // Ten degrees in radians: 37 points make 36 steps, so the last point of a ring repeats the first
  // and closes it.
  const float tubeStep = 0.17453292f;
  qmprim::Writer w(target);
  target.m_aFaces.resize(target.m_aFaces.size() + 3);
  // These pointers reach into m_aFaces, so the array must not grow again before the last face is
  // written.
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 3];
  QmStoredFaceTessData& tube = faces[0];
  w.Begin(tube, 0x0008);
  // A placeholder for the number of strips, filled in after the loop.
  tube.m_aTriangulatedSizes.Append(0);
  std::vector<uint32_t> startCap, endCap;
  auto vertex = [&](float theta, float phi) {
    // Both offsets are taken before the values are appended, so they name the vertex's first
    // float. The normal's index goes before the point's.
    w.indexes.Append(w.normals.GetCount());
    const uint32_t at = w.points.GetCount();
    w.indexes.Append(at);
    const float ring = R + r * std::cos(phi);
    w.Point(ring * std::cos(theta), ring * std::sin(theta), r * std::sin(phi));
    w.normals.Append(std::cos(phi) * std::cos(theta));
    w.normals.Append(std::cos(phi) * std::sin(theta));
    w.normals.Append(std::sin(phi));
    return at;
  };
  // One strip for each sweep step, alternating between its two rings: 2 * 37 = 74 vertices. A
  // sweep of 360 degrees has steps of 5 degrees.
  for (uint32_t k = 0; k < kSweepSteps; ++k) {
    const float theta = static_cast<float>(k) * delta;
    const float next = theta + delta;
    for (uint32_t j = 0; j < kTubePoints; ++j) {
      const float phi = static_cast<float>(j) * tubeStep;
      const uint32_t here = vertex(theta, phi);
      if (k == 0) startCap.push_back(here);
      const uint32_t there = vertex(next, phi);
      if (k == kSweepSteps - 1) endCap.push_back(there);
    }
    tube.m_aTriangulatedSizes.Append(2 * kTubePoints);
  }
  tube.m_aTriangulatedSizes[0] = kSweepSteps;

  QmStoredFaceTessData& start = faces[1];
  w.Begin(start, 0x0040);
  start.m_aTriangulatedSizes.Append(1);
  start.m_aTriangulatedSizes.Append(kTubePoints + kQmStoredOneNormalEntity);
  // The normal comes from the first three points in the order the fan lists them, so that both
  // agree.
  w.indexes.Append(w.TriangleNormal(startCap[0], startCap[1], startCap[2]));
  for (uint32_t p : startCap) w.indexes.Append(p);

  QmStoredFaceTessData& end = faces[2];
  w.Begin(end, 0x0040);
  end.m_aTriangulatedSizes.Append(1);
  end.m_aTriangulatedSizes.Append(kTubePoints + kQmStoredOneNormalEntity);
  const std::size_t e = endCap.size();
  w.indexes.Append(w.TriangleNormal(endCap[e - 1], endCap[e - 2], endCap[e - 3]));
  // Walked backwards, so that this cap faces the opposite way along the sweep from the start cap.
  for (std::size_t i = e; i-- > 0;) w.indexes.Append(endCap[i]);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
