/*
 * Walks the path's stations in order, splitting steps that turn too much, builds an orthonormal
 * placement at each accepted station, and turns the placements into motions once the walk is over.
 * A station depends on the one accepted before it, through the previous point, the tangent and the
 * carried first axis, so the stations must be visited in sequence. Motions are built last, so a
 * failure on the way returns with no frames, though stations may already hold inserted points.
 */
#include "tessellation/sweeptessellator/QmSweepFrames.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/sweeptessellator/QmSweepTrace.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

namespace {

constexpr double kEvaluationTolerance = 5e-9;
constexpr double kSplitAngle = 0.4363323129985824;  // 25 degrees
constexpr int kMaximumDepth = 4;

QmgVector3d Cross(const QmgVector3d& a, const QmgVector3d& b) {
  return QmgVector3d(a.m_dY * b.m_dZ - a.m_dZ * b.m_dY, a.m_dZ * b.m_dX - a.m_dX * b.m_dZ,
                     a.m_dX * b.m_dY - a.m_dY * b.m_dX);
}

QmgVector3d Scaled(const QmgVector3d& v, double f) { return QmgVector3d(v.m_dX * f, v.m_dY * f, v.m_dZ * f); }

bool Normalise(QmgVector3d& v) {
  const double s = v.SquaredLength();
  // Squared length, so vectors of length 1e-12 or less are refused and left unchanged. The negated
  // test refuses NaN too.
  if (!(s > 1e-24)) return false;
  v = Scaled(v, 1.0 / std::sqrt(s));
  return true;
}

// A unit vector perpendicular to the unit direction.
QmgVector3d AnyPerpendicular(const QmgVector3d& d) {
  // Crossing with the axis of the smallest component keeps the product well away from zero: (0, 0,
  // 1) picks X and gives (0, 1, 0).
  const double ax = std::fabs(d.m_dX), ay = std::fabs(d.m_dY), az = std::fabs(d.m_dZ);
  const QmgVector3d other = ax <= ay && ax <= az ? QmgVector3d(1, 0, 0) : ay <= az ? QmgVector3d(0, 1, 0)
                                                                                    : QmgVector3d(0, 0, 1);
  QmgVector3d p = Cross(d, other);
  Normalise(p);
  return p;
}

double AngleBetween(const QmgVector3d& a, const QmgVector3d& b) {
  const double c = a.Dot(b) / std::sqrt(a.SquaredLength() * b.SquaredLength());
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// An orthonormal placement: the origin and three unit axes.
struct Placement {
  QmgVector3d x, y, z, o;
};

// The motion taking placement a onto placement b.
QmSweepFrame Motion(const Placement& a, const Placement& b) {
  // q = o_b + sum_i ((p - o_a) . a_i) b_i, written as p.x X + p.y Y + p.z Z + O.
  QmSweepFrame f;
  auto column = [&](int k) {
    const double ax[3] = {a.x.m_dX, a.x.m_dY, a.x.m_dZ}, ay[3] = {a.y.m_dX, a.y.m_dY, a.y.m_dZ},
                 az[3] = {a.z.m_dX, a.z.m_dY, a.z.m_dZ};
    return Scaled(b.x, ax[k]) + Scaled(b.y, ay[k]) + Scaled(b.z, az[k]);
  };
  // Each column is the image of one coordinate axis, so equal placements give the identity.
  f.m_x = column(0);
  f.m_y = column(1);
  f.m_z = column(2);
  const QmgVector3d moved = Scaled(f.m_x, a.o.m_dX) + Scaled(f.m_y, a.o.m_dY) + Scaled(f.m_z, a.o.m_dZ);
  // With unturned axes, a.o = (1, 0, 0) and b.o = (1, 0, 5) give the origin (0, 0, 5), which takes
  // a.o to b.o.
  f.m_origin = b.o - moved;
  return f;
}

}  // namespace

int ComputeSweepFrames(const SweepParameters& parameters, const QmgCurve& path, const QmgSurface* surface, double,
                       QmEdgeTessPointArray& stations, std::vector<QmSweepFrame>& frames) {
  frames.clear();
  std::vector<Placement> placements;
  QmgVector3d previousP, previousT, carried;
  int depth = 0;
  for (uint32_t i = 0; i < stations.m_uiCount;) {
    QmgVector3d d[2];
    uint32_t status = path.Evaluate(stations[i].m_dParameter, kEvaluationTolerance, 1, d);
    if (status != 0) return TraceSweepFailure(static_cast<int>(status), __LINE__);
    const QmgVector3d p = d[0], t = d[1];

    if (i > 0) {
      const QmgVector3d chord = p - previousP;
      const double length = std::sqrt(chord.SquaredLength());
      // The zero-length tests must come before the angles, which divide by the lengths. Angles of
      // 10 and 10 degrees to the chord pass; 15 and 15 make 30 and split the step.
      const bool accept = !(length > 10.0 * parameters.m_dChordLimit) || previousT.SquaredLength() < 1e-24 ||
                          chord.SquaredLength() < 1e-24 || t.SquaredLength() < 1e-24 || depth >= kMaximumDepth ||
                          AngleBetween(chord, previousT) + AngleBetween(chord, t) <= kSplitAngle;
      if (!accept) {
        QmEdgeTessPoint middle;
        middle.m_oPoint = QmgVector3d(0, 0, 0);
        middle.m_oUV = QmgVector2d(0, 0);
        middle.m_dParameter = 0.5 * (stations[i - 1].m_dParameter + stations[i].m_dParameter);
        // The middle takes index i and i stays put, so the next turn tests it against the same
        // previous station; the old station i is tested again later.
        InsertEdgeTessPoint(stations, i, middle);
        ++depth;
        continue;
      }
    }
    if (depth > 0) --depth;

    Placement pl;
    pl.o = p;
    if (surface != nullptr) {
      QmgSurfacePointResult on;
      QmgVector3d normal;
      if (surface->ProjectPointGlobal(p, &kEvaluationTolerance, &on) != 0)
        return TraceSweepFailure(kQmSweepNoProjection, __LINE__);
      status = surface->EvaluateNormal(QmgVector2d(on.m_dU, on.m_dV), &kEvaluationTolerance, &normal);
      if (status != 0) return TraceSweepFailure(static_cast<int>(status), __LINE__);
      // First axis the normal, second the tangent made perpendicular to it.
      QmgVector3d second = t - Scaled(normal, t.Dot(normal));
      // A tangent that is zero or parallel to the normal leaves no second axis, and ends with the
      // same status as a failed projection.
      if (!Normalise(normal) || !Normalise(second)) return TraceSweepFailure(kQmSweepNoProjection, __LINE__);
      pl.x = normal;
      pl.y = second;
      pl.z = Cross(normal, second);
    } else {
      QmgVector3d z = t;
      // Where the path has no tangent, the last station's direction is kept.
      if (!Normalise(z)) z = previousT.SquaredLength() > 0.0 ? previousT : QmgVector3d(0, 0, 1);
      Normalise(z);
      // The previous first axis carried to the new tangent's normal plane:
      // the profile turns about the path no more than the path forces it.
      QmgVector3d x = i == 0 ? AnyPerpendicular(z) : carried - Scaled(z, carried.Dot(z));
      // The carried axis vanishes when the new tangent runs along it, so a fresh perpendicular is
      // taken.
      if (!Normalise(x)) x = AnyPerpendicular(z);
      pl.x = x;
      pl.y = Cross(z, x);
      pl.z = z;
    }
    placements.push_back(pl);
    previousP = p;
    previousT = t;
    carried = pl.x;
    ++i;
  }
  for (const Placement& pl : placements) {
    if (surface != nullptr) {
      QmSweepFrame f;
      f.m_x = pl.x;
      f.m_y = pl.y;
      f.m_z = pl.z;
      f.m_origin = pl.o;
      frames.push_back(f);
    } else {
      frames.push_back(Motion(placements.front(), pl));
    }
  }
  return 0;
}
