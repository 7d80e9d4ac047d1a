/*
 * Classifies the four sides of a surface's parameter domain by combining the surface's own report
 * of collapsed sides with distances between its evaluated corner points. The collapse flags come
 * first, and the comparison of opposite sides runs just when none is set, so the two kinds of
 * result exclude each other. Static initialisation also installs a reduced form of the analysis in
 * the topology's service table, which lets the loop orientation code call it without naming it. A
 * failed surface query ends the analysis with its status, leaving outputs written so far as they
 * are.
 */
#include "tessellation/iterativetessellation/AnalyseSurfaceClosure.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "topology/QmLoopOrientation.h"

namespace {

constexpr const char16_t* kSource = u"tessellation/iterativetessellation/iterativetessellation";
constexpr double kPinchRatio = 10.0;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

// The length of a side from corner a to corner b through the surface point
// at the side's parameter midpoint; the straight distance when the surface
// cannot be evaluated there.
double LengthThroughMidpoint(const QmgSurface& surface, const QmgVector2d& mid, const QmgVector3d& a,
                             const QmgVector3d& b, double straight) {
  // Two chords never exceed the side's true length, but they expose a side that curves back on
  // itself: a full circle of radius 1 has straight length 0, and 2 + 2 = 4 through an opposite
  // midpoint.
  QmgVector3d m;
  if (surface.Evaluate(mid, &m) != 0) return straight;
  return Distance(a, m) + Distance(m, b);
}

// The service the topology's loop orientation asks: whether the ends of the
// surface's domain collapse (minimum end, maximum end).
uint32_t AnalyseEndsForTopology(const QmgSurface& surface, double tolerance, uint8_t& minSideDegenerate,
                                uint8_t& maxSideDegenerate) {
  uint8_t minIsV = 0;
  uint8_t maxIsV = 0;
  return AnalyseSurfaceClosure(surface, tolerance, minSideDegenerate, maxSideDegenerate, minIsV, maxIsV);
}

// The comma expression does the assignment and yields true; the constant exists so that this runs
// during static initialisation.
[[maybe_unused]] const bool kRegistered =
    (SurfaceClosureServices().analyseSurfaceClosure = &AnalyseEndsForTopology, true);

}  // namespace

uint32_t AnalyseSurfaceClosure(const QmgSurface& surface, double tolerance, uint8_t& minSideDegenerate,
                               uint8_t& maxSideDegenerate, uint8_t& minSideIsV, uint8_t& maxSideIsV,
                               uint8_t* nearlyDegenerateUSide, uint8_t* nearlyDegenerateVSide,
                               uint8_t* nearlyDegenerateUSideAtMax, uint8_t* nearlyDegenerateVSideAtMax,
                               uint8_t* smallDiagonal) {
  minSideDegenerate = 0;
  maxSideDegenerate = 0;
  // Zero is accepted here and later becomes a null tolerance for the surface query; NaN fails the
  // finite test.
  if (!std::isfinite(tolerance) || tolerance < 0.0) return Traced(200, __LINE__);
  QmgDomain domain;
  uint32_t status = surface.GetDomain(&domain);
  if (status != 0) return Traced(status, __LINE__);
  const double umin = domain.m_min.m_dX, vmin = domain.m_min.m_dY;
  const double umax = domain.m_max.m_dX, vmax = domain.m_max.m_dY;
  if (!(std::isfinite(umin) && std::isfinite(vmin) && std::isfinite(umax) && std::isfinite(vmax)))
    return Traced(20, __LINE__);
  QmgDegenerateSides sides;
  status = surface.GetDegenerateSides(tolerance > 0.0 ? &tolerance : nullptr, &sides);
  if (status != 0) return Traced(status, __LINE__);
  // Sides in the order u min, u max, v min, v max.
  minSideDegenerate = (sides.m_bSide[0] || sides.m_bSide[2]) ? 1 : 0;
  maxSideDegenerate = (sides.m_bSide[1] || sides.m_bSide[3]) ? 1 : 0;
  // When a u side and a v side collapse at the same end, v wins: with sides 0 and 2 both set,
  // minSideIsV becomes 1 and the u side goes unreported.
  if (minSideDegenerate != 0) minSideIsV = sides.m_bSide[2] ? 1 : 0;
  if (maxSideDegenerate != 0) maxSideIsV = sides.m_bSide[3] ? 1 : 0;

  // Counter-clockwise, so neighbouring indices share a side: 0-1 is v min, 1-2 u max, 2-3 v max,
  // 3-0 u min.
  const QmgVector2d uv[4] = {QmgVector2d(umin, vmin), QmgVector2d(umax, vmin), QmgVector2d(umax, vmax),
                             QmgVector2d(umin, vmax)};
  QmgVector3d c[4];
  for (int i = 0; i < 4; ++i) {
    status = surface.Evaluate(uv[i], &c[i]);
    if (status != 0) return Traced(status, __LINE__);
  }

  if (minSideDegenerate == 0 && maxSideDegenerate == 0 && nearlyDegenerateUSide != nullptr &&
      nearlyDegenerateVSide != nullptr && nearlyDegenerateUSideAtMax != nullptr &&
      nearlyDegenerateVSideAtMax != nullptr) {
    double bottom = Distance(c[0], c[1]);
    double top = Distance(c[2], c[3]);
    double left = Distance(c[0], c[3]);
    double right = Distance(c[2], c[1]);
    // Taken from the straight distances and not updated below, so the four tests that follow share
    // one reference whatever their order.
    const double longest = std::max({bottom, top, left, right});
    // Halving before adding keeps the midpoint finite even for bounds whose sum would overflow.
    const double umid = 0.5 * umin + 0.5 * umax;
    const double vmid = 0.5 * vmin + 0.5 * vmax;
    if (longest > kPinchRatio * bottom)
      bottom = LengthThroughMidpoint(surface, QmgVector2d(umid, vmin), c[0], c[1], bottom);
    if (longest > kPinchRatio * top) top = LengthThroughMidpoint(surface, QmgVector2d(umid, vmax), c[2], c[3], top);
    if (longest > kPinchRatio * left)
      left = LengthThroughMidpoint(surface, QmgVector2d(umin, vmid), c[0], c[3], left);
    if (longest > kPinchRatio * right)
      right = LengthThroughMidpoint(surface, QmgVector2d(umax, vmid), c[2], c[1], right);
    // With top 25 and bottom 2, 25 > 20 flags the v min side; a ratio of exactly 10 flags nothing.
    // Without a flag neither output is written, so the caller must initialise both.
    if (top > kPinchRatio * bottom) {
      *nearlyDegenerateVSide = 1;
      *nearlyDegenerateVSideAtMax = 0;
    } else if (kPinchRatio * top < bottom) {
      *nearlyDegenerateVSide = 1;
      *nearlyDegenerateVSideAtMax = 1;
    }
    if (right > kPinchRatio * left) {
      *nearlyDegenerateUSide = 1;
      *nearlyDegenerateUSideAtMax = 0;
    } else if (kPinchRatio * right < left) {
      *nearlyDegenerateUSide = 1;
      *nearlyDegenerateUSideAtMax = 1;
    }
  }
  // The comparison is strict, so a zero tolerance always gives 0.
  if (smallDiagonal != nullptr)
    *smallDiagonal = (minSideDegenerate != 0 && Distance(c[0], c[2]) < tolerance) ? 1 : 0;
  return 0;
}
