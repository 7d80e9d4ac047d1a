// The refinement run's set-up: the edge tessellation sides, the bounds of
// the run, the parameter scale factors and the surface projection every
// step shares.
#include "tessellation/delaunay2/RefinementFaceRun.h"

#include <cmath>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"

namespace qmdelaunay {

RefinementEdgeTessellation::Side* RefinementEdgeTessellation::FindSide(const void* key) {
  for (Side& s : m_sides)
    if (s.m_pKey == key) return &s;
  return nullptr;
}

RefinementEdgeTessellation::Side& RefinementEdgeTessellation::AddSide(const void* key, const QmgSurface* surface) {
  if (Side* s = FindSide(key)) return *s;
  Side side;
  side.m_pKey = key;
  side.m_pSurface = surface;
  side.m_uv.assign(m_points.size(), QmgVector2d(std::nan(""), std::nan("")));
  m_sides.push_back(std::move(side));
  return m_sides.back();
}

RefinementFaceRun::RefinementFaceRun(const RefinementFaceInput& face, QmNormalizedPoolOfPoints& pool,
                                     double squaredChord, double angleDegrees)
    : m_face(face), m_pool(pool), m_dSquaredChord(squaredChord) {
  // A triangle whose smallest angle is theta has circumradius over shortest
  // edge 1 / (2 sin theta): the ratio exceeds the bound exactly when theta
  // lies below the angle. An angle of 0 gives an infinite bound (no angle
  // criterion); NaN gives NaN, which no ratio meets (refinement to the
  // bounds).
  m_dRatioBound = 1.0 / (2.0 * std::sin(angleDegrees * 3.14159265358979323846 / 180.0));
  const double scale = face.m_dScale > 0.0 && std::isfinite(face.m_dScale) ? face.m_dScale : 1.0;
  const double tolerance = face.m_dTolerance > 0.0 && std::isfinite(face.m_dTolerance) ? face.m_dTolerance : 1e-6;
  m_dMinLength = tolerance * scale;
  m_dScale = scale;
  if (face.m_pSurface != nullptr) {
    const QmgDomain d = face.m_pSurface->GetDomain();
    m_domain[0] = d.m_min.m_dX;
    m_domain[1] = d.m_min.m_dY;
    m_domain[2] = d.m_max.m_dX;
    m_domain[3] = d.m_max.m_dY;
  }
}

QmgVector2d RefinementFaceRun::Unscaled(const DelaunayVertex* v) const {
  return QmgVector2d(v->u / m_mesh.stScaleU, v->v / m_mesh.stScaleV);
}

void RefinementFaceRun::ComputeScaleFactors() {
  m_mesh.stScaleU = m_mesh.stScaleV = 1.0;
  const QmgSurface* surface = m_face.m_pSurface;
  if (surface == nullptr) ThrowDelaunayFailure();
  // Slightly off the middle of the domain, so that a symmetric surface's
  // special line (an axis, a pole row) is not met by chance.
  const QmgVector2d uv(0.53 * m_domain[0] + 0.47 * m_domain[2], 0.47 * m_domain[1] + 0.53 * m_domain[3]);
  QmgVector3d d[4];
  if (surface->EvaluateDerivatives(uv, 1, nullptr, d) != 0) ThrowDelaunayFailure();
  const double a = std::sqrt(d[1].SquaredLength());  // along v
  const double b = std::sqrt(d[2].SquaredLength());  // along u
  if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) ThrowDelaunayFailure();
  // The product of the factors is 1; their ratio follows the lengths of
  // the derivatives, so that the scaled plane is close to isometric there.
  const double t = std::log10(b / a);
  m_mesh.stScaleU = std::pow(10.0, t / 2.0);
  m_mesh.stScaleV = std::pow(10.0, -t / 2.0);
}

bool RefinementFaceRun::ProjectOntoSurface(const QmgVector3d& point, const QmgVector2d& guess, QmgVector2d& uv,
                                           QmgVector3d& onSurface) const {
  const QmgSurface* surface = m_face.m_pSurface;
  const double scale = m_dScale;
  const QmgVector3d model = point * (1.0 / scale);
  const double precision = 1e-9;
  QmgSurfacePointResult result;
  uint8_t found = 0;
  if (!std::isfinite(guess.m_dX) || !std::isfinite(guess.m_dY) ||
      surface->ProjectPointLocal(nullptr, model, guess, &precision, 0, 0, &found, &result) != 0 || !found) {
    QmgArray<QmgSurfacePointResult> all;
    if (surface->ProjectPoint(model, true, nullptr, &precision, 0, &all) != 0 || all.Count() == 0) return false;
    result = all[0];
  }
  if (!std::isfinite(result.m_dU) || !std::isfinite(result.m_dV)) return false;
  uv = QmgVector2d(result.m_dU, result.m_dV);
  onSurface = result.m_point * scale;
  return true;
}

void RefinementFaceRun::CountStep(bool split) {
  if (m_bSweeping) {
    // The boundary sweep has its own budget; the refinement's counters
    // start where they were.
    ++m_uiSplits;
    if (++m_uiSweepSplits > kMaxRefinementSteps) ThrowDelaunayFailure();
    return;
  }
  if (++m_uiSteps > kMaxRefinementSteps) ThrowDelaunayFailure();
  if (split) {
    ++m_uiSplits;
    if (++m_uiSplitsInRow > kMaxConsecutiveSplits) ThrowDelaunayFailure();
  } else {
    m_uiSplitsInRow = 0;
  }
}

}  // namespace qmdelaunay
