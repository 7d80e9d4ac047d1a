#pragma once
// The sums that the triangles of a computed tessellation's face records
// add to when their physical properties are worked out. Coordinates are
// taken relative to a reference point and scaled per axis first.
#include <cstdint>

struct QmTessPhysicalAccumulator {
  double m_dArea = 0.0;
  // Signed: tetrahedra against the reference point, divided by 6.
  double m_dVolume = 0.0;
  // Area-weighted and volume-weighted sums of the relative centroids.
  double m_adSurfaceCentroid[3] = {0.0, 0.0, 0.0};
  double m_adVolumeCentroid[3] = {0.0, 0.0, 0.0};
  // Second moments (the sums of x_i x_j) over the surface and the volume,
  // about the reference point.
  double m_adSurfaceMoments[3][3] = {};
  double m_adVolumeMoments[3][3] = {};
  uint32_t m_uiTriangles = 0;
};
