#pragma once
// GxDirectionCone: a bounded set of directions, grown one direction at a
// time, that bounding volumes carry beside their boxes (the tangents of a
// curve piece, the normals of a surface patch).
//
// A direction d is placed by two angles in the cone's frame (axis, first,
// second): a = atan2(d . second, d . axis) and b = atan2(d . first,
// d . axis). Both lie within a right angle of the axis for every direction
// the cone holds, and the cone is every direction whose angles lie in its
// angle extent. Since tan a and tan b are the coordinates of d's central
// projection onto the plane one unit along the axis, the extent is a
// rectangle there and the cone is convex: it holds every positive
// combination of its directions, spanned by the directions of its (at most
// four) corners.
//
// States: empty, a single direction (the axis), a planar fan about the axis
// (b = 0 for all), a solid cone, and every direction (a direction that is
// not within a right angle of the axis makes the cone unbounded).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

enum GxDirectionConeState : uint32_t {
  kGxConeEmpty = 0,
  kGxConeSingle = 1,
  kGxConeFan = 2,
  kGxConeSolid = 3,
  kGxConeUnbounded = 4,
};

class QM_GEOMLIB_API GxDirectionCone {
 public:
  // The empty cone.
  GxDirectionCone() = default;
  // The single direction, normalised; the empty cone for a direction
  // shorter than 1e-12.
  explicit GxDirectionCone(const GxVector3d& direction);

  // Widens the cone to hold d. kGxDegenerate for |d|^2 < 1e-24 (the cone
  // unchanged), kGxBadArgument for a cone in no known state.
  GxStatus AddDirection(const GxVector3d& d);
  // The cone of the normals Su x Sv when every Su lies in the cone u and
  // every Sv in the cone v: the cone of the cross products of their corner
  // directions. Unbounded when either cone is empty or unbounded, or when
  // no cross product has a direction.
  static GxStatus CombineTangentCones(const GxDirectionCone& u, const GxDirectionCone& v, GxDirectionCone* normal);

  // Becomes a cone about the sum of the two axes that holds every
  // direction of both (unbounded when the axes cancel out or a corner lies
  // a right angle or more off the new axis).
  void Merge(const GxDirectionCone& other);

  // True when neither a direction of the cone nor its opposite lies
  // within the half-angle of the axis; false for the unbounded cone or a
  // null axis, true for the empty one.
  bool ExcludesCone(const GxVector3d& axis, double halfAngle) const;
  // False only when every direction of the cone lies strictly on one side
  // of the plane normal to n (its corners all have n . c beyond 1e-4 with
  // one sign; a single direction within 0.001 of the plane counts); true
  // for the empty and the unbounded cone. n is not normalised.
  bool MayBePerpendicularTo(const GxVector3d& n) const;
  // True when the two cones hold no parallel (or opposite) directions;
  // false when either is empty or unbounded.
  bool IsDisjointFrom(const GxDirectionCone& other) const;
  // Becomes the unbounded cone.
  void SetUnbounded() { m_uiState = kGxConeUnbounded; }

  uint32_t GetState() const { return m_uiState; }
  // Holds at least one direction and not every one.
  bool IsBounded() const { return m_uiState >= kGxConeSingle && m_uiState <= kGxConeSolid; }
  const GxVector3d& GetAxis() const { return m_oAxis; }
  const GxVector3d& GetFirstFrameVector() const { return m_oFirst; }
  const GxVector3d& GetSecondFrameVector() const { return m_oSecond; }
  // (a min, b min, a max, b max); empty for the single direction.
  GxExtent2d GetAngleExtent() const { return GxExtent2d(m_dAMin, m_dBMin, m_dAMax, m_dBMax); }
  // The unit directions of the corners of the angle extent (the axis for
  // a single direction), at most four; their count.
  uint32_t GetCornerDirections(GxVector3d corners[4]) const;

 private:
  // The frame round the axis from a vector perpendicular to it.
  void SetFrame(const GxVector3d& first);
  // The angles of d in the frame; false when d is not within a right
  // angle of the axis.
  bool GetAngles(const GxVector3d& d, double* a, double* b) const;
  GxVector3d DirectionAt(double a, double b) const;
  // The largest angle between the axis and a corner direction: the cone
  // lies in the circular cone of that half-angle about its axis.
  double GetHalfAngleBound() const;

  GxVector3d m_oAxis;
  GxVector3d m_oFirst;
  GxVector3d m_oSecond;
  double m_dAMin = kGxNoBound;
  double m_dBMin = kGxNoBound;
  double m_dAMax = -kGxNoBound;
  double m_dBMax = -kGxNoBound;
  uint32_t m_uiState = kGxConeEmpty;
};
