/*
 * Grows a convex cone of directions and answers cautious questions about it. The first direction
 * fixes the axis and the next one not parallel to it fixes the frame; from then on AddDirection
 * turns a direction into two angles and widens a rectangle of angles. Merging, combining and the
 * tests work on the corner directions of that rectangle, which stand for the whole cone. A
 * direction a right angle or more off the axis makes the cone unbounded, and adding or merging
 * never narrows it again.
 */
#include "geomlib/base/GxDirectionCone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

GxDirectionCone::GxDirectionCone(const GxVector3d& direction) {
  GxVector3d axis = direction;
  if (axis.SquaredLength() >= 1e-24 && axis.Normalize() == kGxSuccess) {
    m_oAxis = axis;
    m_uiState = kGxConeSingle;
  }
}

// Expects first to be perpendicular to the axis. The extent collapses to zero angles, which is the
// axis itself, so the axis stays in the cone; the caller sets the state.
void GxDirectionCone::SetFrame(const GxVector3d& first) {
  m_oFirst = first;
  (void)m_oFirst.Normalize();
  m_oSecond = Cross(m_oFirst, m_oAxis);
  (void)m_oSecond.Normalize();
  m_dAMin = m_dAMax = m_dBMin = m_dBMax = 0.0;
}

bool GxDirectionCone::GetAngles(const GxVector3d& d, double* a, double* b) const {
  const double along = Dot(d, m_oAxis);
  // Written so that a NaN also fails.
  if (!(along > 0.0)) return false;
  *a = std::atan2(Dot(d, m_oSecond), along);
  *b = std::atan2(Dot(d, m_oFirst), along);
  return std::isfinite(*a) && std::isfinite(*b);
}

// The inverse of GetAngles: a = 45 degrees and b = 0 give axis + second, normalised, whose angles
// are again 45 degrees and 0.
GxVector3d GxDirectionCone::DirectionAt(double a, double b) const {
  GxVector3d d = m_oAxis + std::tan(a) * m_oSecond + std::tan(b) * m_oFirst;
  (void)d.Normalize();
  return d;
}

GxStatus GxDirectionCone::AddDirection(const GxVector3d& direction) {
  GxVector3d d = direction;
  if (!(d.SquaredLength() >= 1e-24) || d.Normalize() != kGxSuccess) return kGxDegenerate;
  switch (m_uiState) {
    case kGxConeEmpty:
      m_oAxis = d;
      m_uiState = kGxConeSingle;
      return kGxSuccess;
    case kGxConeSingle: {
      const GxVector3d c = Cross(d, m_oAxis);
      // Parallel directions have a cross product near zero. The same direction is already held;
      // the opposite one cannot share a cone with the axis.
      if (!(c.Length() >= 1e-12)) {
        if (!(Dot(m_oAxis, d) >= 1e-12)) m_uiState = kGxConeUnbounded;
        return kGxSuccess;
      }
      // The cross product is perpendicular to d as well, so d gets b = 0 and the cone starts as a
      // fan. For axis (0, 0, 1) and d along (1, 0, 1), first is (0, -1, 0), second is (-1, 0, 0)
      // and a is -45 degrees.
      SetFrame(c);
      m_uiState = kGxConeFan;
      break;
    }
    case kGxConeFan:
    case kGxConeSolid:
      break;
    case kGxConeUnbounded:
      return kGxSuccess;
    default:
      return kGxBadArgument;
  }
  double a = 0.0, b = 0.0;
  if (!GetAngles(d, &a, &b)) {
    m_uiState = kGxConeUnbounded;
    return kGxSuccess;
  }
  if (std::fabs(b) > 1e-6) m_uiState = kGxConeSolid;
  // The rectangle may hold more than was added: angles (-45, 0) and (0, 10) degrees also bring in
  // the corner (-45, 10).
  m_dAMin = std::min(m_dAMin, a);
  m_dAMax = std::max(m_dAMax, a);
  m_dBMin = std::min(m_dBMin, b);
  m_dBMax = std::max(m_dBMax, b);
  return kGxSuccess;
}

uint32_t GxDirectionCone::GetCornerDirections(GxVector3d corners[4]) const {
  if (m_uiState == kGxConeSingle) {
    corners[0] = m_oAxis;
    return 1;
  }
  if (m_uiState != kGxConeFan && m_uiState != kGxConeSolid) return 0;
  uint32_t count = 0;
  // An angle range of no width gives one value instead of two, so that no corner is listed twice.
  const uint32_t na = m_dAMin < m_dAMax ? 2 : 1, nb = m_dBMin < m_dBMax ? 2 : 1;
  for (uint32_t i = 0; i < na; ++i)
    for (uint32_t j = 0; j < nb; ++j) corners[count++] = DirectionAt(i == 0 ? m_dAMin : m_dAMax, j == 0 ? m_dBMin : m_dBMax);
  return count;
}

double GxDirectionCone::GetHalfAngleBound() const {
  GxVector3d corners[4];
  const uint32_t n = GetCornerDirections(corners);
  double bound = 0.0;
  for (uint32_t i = 0; i < n; ++i) {
    double angle = 0.0;
    if (m_oAxis.AngleBetween(corners[i], &angle) == kGxSuccess) bound = std::max(bound, angle);
  }
  return bound;
}

GxStatus GxDirectionCone::CombineTangentCones(const GxDirectionCone& u, const GxDirectionCone& v,
                                              GxDirectionCone* normal) {
  if (normal == nullptr) return kGxBadArgument;
  *normal = GxDirectionCone();
  // The result has been reset by now, so normal must not be the same object as u or v.
  if (!u.IsBounded() || !v.IsBounded()) {
    normal->SetUnbounded();
    return kGxSuccess;
  }
  const GxVector3d n = Cross(u.m_oAxis, v.m_oAxis);
  if (n.SquaredLength() > 1e-24) (void)normal->AddDirection(n);
  if (u.m_uiState == kGxConeSingle && v.m_uiState == kGxConeSingle) {
    if (normal->m_uiState == kGxConeEmpty) normal->SetUnbounded();
    return kGxSuccess;
  }
  // The frame about n from u's axis, which is perpendicular to it.
  if (normal->m_uiState == kGxConeSingle) {
    // Entering the fan state here keeps this frame; left single, the cone would take its frame
    // from the first corner product that is not parallel to n.
    normal->SetFrame(u.m_oAxis);
    normal->m_uiState = kGxConeFan;
  }
  GxVector3d a[4], b[4];
  const uint32_t na = u.GetCornerDirections(a), nb = v.GetCornerDirections(b);
  for (uint32_t i = 0; i < na; ++i)
    for (uint32_t j = 0; j < nb; ++j) {
      const GxVector3d c = Cross(a[i], b[j]);
      if (c.SquaredLength() > 1e-24) (void)normal->AddDirection(c);
    }
  if (normal->m_uiState == kGxConeEmpty) normal->SetUnbounded();
  return kGxSuccess;
}

void GxDirectionCone::Merge(const GxDirectionCone& other) {
  if (other.m_uiState == kGxConeEmpty || m_uiState == kGxConeUnbounded) return;
  if (!other.IsBounded()) {
    SetUnbounded();
    return;
  }
  if (m_uiState == kGxConeEmpty) {
    *this = other;
    return;
  }
  // A cone about the summed axes holding the corners of both (each cone is
  // the positive combinations of its corners).
  const GxVector3d sum = m_oAxis + other.m_oAxis;
  if (!(sum.Length() >= 1e-12)) {
    SetUnbounded();
    return;
  }
  GxVector3d corners[8];
  // The corners are gathered before the cone is replaced, since they are computed from its present
  // axis and frame. Two single directions 60 degrees apart end up 30 degrees either side of the
  // new axis.
  uint32_t n = GetCornerDirections(corners);
  n += other.GetCornerDirections(corners + n);
  *this = GxDirectionCone(sum);
  for (uint32_t i = 0; i < n && m_uiState != kGxConeUnbounded; ++i) (void)AddDirection(corners[i]);
}

bool GxDirectionCone::ExcludesCone(const GxVector3d& axis, double halfAngle) const {
  if (m_uiState == kGxConeEmpty) return true;
  if (!IsBounded()) return false;
  double angle = 0.0;
  if (m_oAxis.AngleBetween(axis, &angle) != kGxSuccess) return false;
  // Folds opposite directions together: an angle of 170 degrees counts as 10.
  angle = std::min(angle, std::numbers::pi - angle);
  return angle > GetHalfAngleBound() + halfAngle;
}

bool GxDirectionCone::IsDisjointFrom(const GxDirectionCone& other) const {
  if (!IsBounded() || !other.IsBounded()) return false;
  if (m_uiState == kGxConeSingle && other.m_uiState == kGxConeSingle)
    return !(std::fabs(Dot(m_oAxis, other.m_oAxis)) > 0.999999);
  double angle = 0.0;
  if (m_oAxis.AngleBetween(other.m_oAxis, &angle) != kGxSuccess) return false;
  angle = std::min(angle, std::numbers::pi - angle);
  // Half angles of 20 and 30 degrees with axes 120 degrees apart, folded to 60, give 60 > 50:
  // disjoint.
  return angle > GetHalfAngleBound() + other.GetHalfAngleBound();
}

bool GxDirectionCone::MayBePerpendicularTo(const GxVector3d& n) const {
  if (!IsBounded()) return true;
  GxVector3d corners[4];
  const uint32_t count = GetCornerDirections(corners);
  if (count == 0) return false;
  if (count == 1) return std::fabs(Dot(n, corners[0])) < 0.001;
  bool negative = false, positive = false;
  for (uint32_t i = 0; i < count; ++i) {
    const double d = Dot(n, corners[i]);
    if (std::fabs(d) < 1e-4) return true;
    // Corners on both sides mean that the plane cuts the cone. With all of them on one side,
    // convexity keeps every direction there too.
    if ((d > 1e-4 && negative) || (d < -1e-4 && positive)) return true;
    negative = negative || d < 0.0;
    positive = positive || d > 0.0;
  }
  return false;
}
