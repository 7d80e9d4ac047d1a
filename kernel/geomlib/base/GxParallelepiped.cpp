/*
 * Bounds points by intervals measured along three directions, and derives corners and face planes
 * from them on demand. The directions must be set before points are added, because setting them
 * later leaves the intervals as they were. The distance query works from the face planes, and the
 * separation test from intervals or corners. Flattening builds a second volume from the projected
 * corners, which the separation test uses when it is given a direction.
 */
#include "geomlib/base/GxParallelepiped.h"

#include "geomlib/base/GxPlaneGeometry.h"

namespace {

constexpr double kOutside = 1e-12;

// The interval values of corner k: bit 0 and bit 1 in the numbering's
// order (0, 1, 1, 0 and 0, 0, 1, 1), bit 2 the level.
void stCornerValues(const GxExtent1d intervals[3], int k, double values[3]) {
  // Corner 6, for example, has 6 % 4 = 2, which picks both maxima, and 6 >= 4 picks the upper
  // level: (M0, M1, M2).
  const int in0[4] = {0, 1, 1, 0};
  const int in1[4] = {0, 0, 1, 1};
  values[0] = in0[k % 4] != 0 ? intervals[0].m_dMax : intervals[0].m_dMin;
  values[1] = in1[k % 4] != 0 ? intervals[1].m_dMax : intervals[1].m_dMin;
  values[2] = k >= 4 ? intervals[2].m_dMax : intervals[2].m_dMin;
}

}  // namespace

// All checks come before the first assignment, so a refused set leaves the volume unchanged. The
// intervals are not converted to the new directions.
GxStatus GxParallelepiped::SetDirections(const GxVector3d& d0, const GxVector3d& d1, const GxVector3d& d2) {
  if (!d0.IsUnit() || !d1.IsUnit() || !d2.IsUnit()) return kGxDegenerate;
  // The triple product is the volume spanned by the directions, near 0 when they are almost
  // coplanar. The negated comparison refuses NaN as well.
  if (!(std::fabs(TripleProduct(d0, d1, d2)) >= 1e-12)) return kGxDegenerate;
  m_aDirections[0] = d0;
  m_aDirections[1] = d1;
  m_aDirections[2] = d2;
  // GetCorners and IsSeparated choose their shorter formulas by this flag, so it must change
  // together with the directions.
  m_iOrthogonal = std::fabs(Dot(d0, d1)) < 1e-12 && std::fabs(Dot(d1, d2)) < 1e-12 && std::fabs(Dot(d0, d2)) < 1e-12;
  return kGxSuccess;
}

void GxParallelepiped::GetDirections(GxVector3d* d0, GxVector3d* d1, GxVector3d* d2) const {
  *d0 = m_aDirections[0];
  *d1 = m_aDirections[1];
  *d2 = m_aDirections[2];
}

void GxParallelepiped::SetIntervals(const GxExtent1d& e0, const GxExtent1d& e1, const GxExtent1d& e2) {
  m_aIntervals[0] = e0;
  m_aIntervals[1] = e1;
  m_aIntervals[2] = e2;
}

void GxParallelepiped::GetIntervals(GxExtent1d* e0, GxExtent1d* e1, GxExtent1d* e2) const {
  *e0 = m_aIntervals[0];
  *e1 = m_aIntervals[1];
  *e2 = m_aIntervals[2];
}

void GxParallelepiped::AddPoint(const GxVector3d& point) {
  for (int i = 0; i < 3; ++i) m_aIntervals[i].Add(Dot(point, m_aDirections[i]));
}

GxStatus GxParallelepiped::GetCorners(GxVector3d corners[8]) const {
  for (int k = 0; k < 8; ++k) {
    double values[3];
    stCornerValues(m_aIntervals, k, values);
    // Summing value times direction is right only for perpendicular directions. With d0 = (1, 0,
    // 0), d1 = (0.6, 0.8, 0) and values 1, 1, 0 the sum is (1.6, 0.8, 0), whose value along d0 is
    // 1.6 instead of 1, so skew directions need the plane intersection.
    if (m_iOrthogonal != 0) {
      corners[k] = values[0] * m_aDirections[0] + values[1] * m_aDirections[1] + values[2] * m_aDirections[2];
    } else {
      const GxStatus status = GxIntersectThreePlanes(values[0] * m_aDirections[0], m_aDirections[0],
                                                     values[1] * m_aDirections[1], m_aDirections[1],
                                                     values[2] * m_aDirections[2], m_aDirections[2], &corners[k]);
      // Corners before this one are already written, so the array is usable only on success.
      if (status != kGxSuccess) return status;
    }
  }
  return kGxSuccess;
}

void GxParallelepiped::GetFacePlanes(GxVector3d references[6], GxVector3d normals[6]) const {
  for (int i = 0; i < 3; ++i) {
    // The directions are unit vectors, so m * d has the value m along d and lies on the face
    // plane.
    references[2 * i] = m_aIntervals[i].m_dMin * m_aDirections[i];
    normals[2 * i] = -1.0 * m_aDirections[i];
    references[2 * i + 1] = m_aIntervals[i].m_dMax * m_aDirections[i];
    normals[2 * i + 1] = m_aDirections[i];
  }
}

// Collects the faces the point is outside of, then measures to their plane, common line or common
// point. For the cube from 0 to 1 and the point (4, 5, 0.5), faces 1 and 3 are exceeded by 3 and
// 4; they meet in the line x = 1, y = 1, and the answer is 5.
double GxParallelepiped::DistanceToPoint(const GxVector3d& point) const {
  GxVector3d references[6], normals[6];
  GetFacePlanes(references, normals);
  int outside[6];
  double distances[6];
  int count = 0;
  for (int f = 0; f < 6; ++f) {
    const double d = Dot(normals[f], point - references[f]);
    if (d > kOutside) {
      if (count == 3) return 0.0;  // more than three: an empty or inverted volume
      outside[count] = f;
      distances[count++] = d;
    }
  }
  if (count == 0) return 0.0;
  if (count == 1) return distances[0];
  if (count == 2) {
    GxVector3d linePoint, direction;
    // Both faces of one inverted interval can be listed here; their normals are opposite, no
    // common line exists, and the larger plane distance is answered.
    if (GxIntersectTwoPlanes(references[outside[0]], normals[outside[0]], references[outside[1]],
                             normals[outside[1]], &linePoint, &direction) != kGxSuccess)
      return std::fmax(distances[0], distances[1]);
    double t = 0.0;
    if (GxProjectPointOnLine(linePoint, direction, point, &t) != kGxSuccess) return std::fmax(distances[0], distances[1]);
    return (linePoint + t * direction - point).Length();
  }
  GxVector3d corner;
  if (GxIntersectThreePlanes(references[outside[0]], normals[outside[0]], references[outside[1]], normals[outside[1]],
                             references[outside[2]], normals[outside[2]], &corner) != kGxSuccess)
    return std::fmax(distances[0], std::fmax(distances[1], distances[2]));
  return (corner - point).Length();
}

// Only the face normals of the two volumes are tried as separating directions, not those formed
// from an edge of each, which is why 0 leaves the question open.
int GxParallelepiped::IsSeparated(const GxParallelepiped& other, const GxVector3d* direction) const {
  if (direction != nullptr) {
    GxParallelepiped a, b;
    // A failed flattening proves nothing, so it counts as not separated.
    if (FlattenAlongDirection(*direction, &a) != kGxSuccess || other.FlattenAlongDirection(*direction, &b) != kGxSuccess)
      return 0;
    return a.IsSeparated(b, nullptr);
  }
  const GxParallelepiped* volumes[2] = {this, &other};
  for (int side = 0; side < 2; ++side) {
    const GxParallelepiped& faces = *volumes[side];
    const GxParallelepiped& seen = *volumes[1 - side];
    if (seen.m_iOrthogonal != 0) {
      // The corners are sums of the directions, so their values along a face
      // normal span the sum of the intervals scaled by the directions' cosines.
      for (int i = 0; i < 3; ++i) {
        // With cosines 0.6, 0.8 and 0 and seen intervals from 0 to 1, lo is 0 and hi is 1.4; a
        // face interval from 2 to 3 is then separated by 0.6. A negative cosine swaps the ends of
        // an interval, hence the fmin and fmax.
        double lo = 0.0, hi = 0.0;
        for (int j = 0; j < 3; ++j) {
          const double c = Dot(faces.m_aDirections[i], seen.m_aDirections[j]);
          const double x = c * seen.m_aIntervals[j].m_dMin, y = c * seen.m_aIntervals[j].m_dMax;
          lo += std::fmin(x, y);
          hi += std::fmax(x, y);
        }
        if (faces.m_aIntervals[i].m_dMin - hi >= kOutside || lo - faces.m_aIntervals[i].m_dMax >= kOutside) return 1;
      }
      continue;
    }
    GxVector3d corners[8];
    // Without corners this side cannot show a separation, but the other side may still do so.
    if (volumes[1 - side]->GetCorners(corners) != kGxSuccess) continue;
    GxVector3d references[6], normals[6];
    faces.GetFacePlanes(references, normals);
    // All corners must lie beyond the same face; corners beyond different faces would not prove a
    // gap.
    for (int f = 0; f < 6; ++f) {
      bool allOutside = true;
      for (const GxVector3d& corner : corners)
        if (!(Dot(normals[f], corner - references[f]) >= kOutside)) {
          allOutside = false;
          break;
        }
      if (allOutside) return 1;
    }
  }
  return 0;
}

GxStatus GxParallelepiped::FlattenAlongDirection(const GxVector3d& direction, GxParallelepiped* out) const {
  // The result is built locally and copied out last, so a failure leaves the caller's volume
  // untouched.
  GxParallelepiped result;
  const GxVector3d origin{0, 0, 0};
  int best = -1;
  double bestLength = 0.0;
  GxVector3d bestDirection;
  // Picks the direction whose edge is longest after projection. A box 2 by 3 by 1 flattened along
  // z gives lengths 2, 3 and 0, so y becomes the first axis. If no length exceeds 0, the result
  // keeps the world axes.
  for (int i = 0; i < 3; ++i) {
    const GxVector3d projected = GxProjectPointOnAxisPlane(m_aDirections[i], origin, direction);
    const double length = projected.Length() * m_aIntervals[i].Length();
    if (length > bestLength) {
      bestLength = length;
      best = i;
      bestDirection = projected;
    }
  }
  if (best >= 0) {
    GxVector3d first, second, third;
    // The chosen axis is perpendicular to the flattening direction, so the frame's second axis
    // runs along that direction, and the flattened volume has practically no thickness there.
    const GxStatus status = GxCompleteOrthonormalFrame(bestDirection, &direction, &first, &second, &third);
    if (status != kGxSuccess) return status;
    if (result.SetDirections(first, second, third) != kGxSuccess) return kGxDegenerate;
  }
  GxVector3d corners[8];
  const GxStatus status = GetCorners(corners);
  if (status != kGxSuccess) return status;
  for (const GxVector3d& corner : corners) result.AddPoint(GxProjectPointOnAxisPlane(corner, origin, direction));
  *out = result;
  return kGxSuccess;
}
