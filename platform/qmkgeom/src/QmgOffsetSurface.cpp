/*
 * Evaluates, projects onto, stores and converts a surface lying at a constant distance along the
 * unit normal of a basis surface. Own parameters here are the basis's user parameters, so ranges,
 * periods and sample counts come from the basis. EvaluateOwn uses EvaluateRegular and falls back
 * to the basis's limit normal where the tangents degenerate. Projection starts from the basis's
 * foot points and adds a general search; conversion to NURBS tries a surface of the same kind with
 * changed size or position and accepts it only after comparing points.
 */
#include "qmkgeom/QmgOffsetSurface.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgBinomials.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgPeriodicParam1d.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurfaceProjector.h"
#include "qmkgeom/QmgTorus.h"

#define QMG_SOURCE_NAME "QmgOffsetSurface.cpp"
#include "QmgSurfaceForms.h"
#include "QmgSurfaceUtil.h"

using namespace qmg_surface;

namespace {

constexpr uint32_t kMaxOrder = kQmgSurfaceMaxDerivativeOrder - 1;  // the basis needs one more
constexpr const auto& kBinomial = kQmgBinomials<uint32_t, kMaxOrder>.c;

// Second-order test of a local minimum of |S - P|^2 (partials of order 2).
bool IsLocalMinimum(const QmgVector3d* e, const QmgVector3d& p) {
  QmgVector3d r = e[0] - p;
  // Partials are stored as e[3 * i + j], with i the order in the first parameter and j in the
  // second, so e[3] is su and e[4] is suv.
  const QmgVector3d &su = e[3], &sv = e[1], &suu = e[6], &suv = e[4], &svv = e[2];
  // Half the Hessian of the squared distance. On a unit sphere with the point 3 out from the
  // centre, the far side has r of length 4 pointing against suu, so huu = 1 - 4 = -3 and that foot
  // is rejected.
  double huu = su.Dot(su) + suu.Dot(r), huv = su.Dot(sv) + suv.Dot(r), hvv = sv.Dot(sv) + svv.Dot(r);
  double scale = su.Dot(su) + sv.Dot(sv) + (Length(suu) + Length(svv) + 2 * Length(suv)) * Length(r) + 1e-300;
  double eps = 1e-9 * scale;
  return huu >= -eps && hvv >= -eps && huu * hvv - huv * huv >= -eps * scale;
}

}  // namespace

QmgOffsetSurface::QmgOffsetSurface() = default;
QmgOffsetSurface::QmgOffsetSurface(const QmgOffsetSurface& other) : QmgSurface(other), m_dDistance(other.m_dDistance) {
  if (other.m_basis) m_basis = other.m_basis->Clone();
}
QmgOffsetSurface::~QmgOffsetSurface() = default;

uint32_t QmgOffsetSurface::Create(QmgSurface* basis, double distance, QmgCountedPtr<QmgSurface>* out) {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  if (basis == nullptr || !std::isfinite(distance) || basis->GetDomain().IsEmpty())
    return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgOffsetSurface> s(new QmgOffsetSurface());
  if (!s) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The basis is shared and not cloned, unlike in the copy constructor, so later changes to it
  // show through the offset.
  s->m_basis = basis;
  s->m_dDistance = distance;
  if (s->InitMaps(1.0, 1.0) != 0) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>(s.Get());
  return 0;
}

uint32_t QmgOffsetSurface::GetDefinition(QmgCountedPtr<QmgSurface>* basis, double* distance) const {
  if (basis != nullptr) *basis = m_basis;
  if (distance != nullptr) *distance = m_dDistance;
  return 0;
}

uint32_t QmgOffsetSurface::GetType() const { return kQmgTypeOffsetSurface; }
const char* QmgOffsetSurface::GetClassName() const { return "QmgOffsetSurface"; }
uint32_t QmgOffsetSurface::GetPRCType() const { return 84; }
QmgSurface* QmgOffsetSurface::Clone() const {
  QmgOffsetSurface* c = new QmgOffsetSurface(*this);
  if (c != nullptr && m_basis && !c->m_basis) {
    delete c;
    return nullptr;
  }
  return c;
}

QmgInterval QmgOffsetSurface::GetOwnRange(int d) const {
  if (!m_basis) return QmgInterval(0.0, 1.0);
  QmgDomain b = m_basis->GetDomain();
  return d == 0 ? QmgInterval(b.m_min.m_dX, b.m_max.m_dX) : QmgInterval(b.m_min.m_dY, b.m_max.m_dY);
}

double QmgOffsetSurface::GetOwnPeriod(int d) const { return m_basis ? m_basis->GetPeriod(d == 0) : 0.0; }

void QmgOffsetSurface::GetSampleCounts(int* nu, int* nv) const {
  if (m_basis)
    m_basis->GetSampleCounts(nu, nv);
  else
    QmgSurface::GetSampleCounts(nu, nv);
}

// Partials of N = n / |n|, n = Bu x Bv, by Leibniz's rule on n = N L and
// L^2 = n . n (L = |n|), in increasing total order.
uint32_t QmgOffsetSurface::EvaluateRegular(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                                           bool tSide, bool* degenerate) const {
  *degenerate = false;
  const uint32_t M1 = order + 2;  // row length of the basis array
  QmgVector3d b[kQmgSurfaceMaxDerivativeCount];
  uint32_t status = m_basis->EvaluateDerivativesAt(QmgVector2d(s, t), order + 1, nullptr, 0, b, sSide, tSide);
  if (status != 0) return status;
  const uint32_t m1 = order + 1;
  // The tangents are the basis partials shifted by one order, so su(i, j) with i = order reads row
  // order + 1, the last one requested.
  auto su = [&](uint32_t i, uint32_t j) { return b[(i + 1) * M1 + j]; };
  auto sv = [&](uint32_t i, uint32_t j) { return b[i * M1 + j + 1]; };
  // Sixteen entries suffice for order 3 in each parameter, (3 + 1) squared; raising kMaxOrder
  // beyond that needs larger arrays.
  QmgVector3d n[16], N[16];
  double L[16];
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) {
      QmgVector3d sum;
      for (uint32_t a = 0; a <= i; ++a)
        for (uint32_t c = 0; c <= j; ++c)
          sum = sum + su(a, c).Cross(sv(i - a, j - c)) * double(kBinomial[i][a] * kBinomial[j][c]);
      n[i * m1 + j] = sum;
    }
  double l0 = Length(n[0]);
  // Comparing with the product of the tangent lengths makes this a test of the angle between them,
  // independent of the surface's size.
  double ref = Length(su(0, 0)) * Length(sv(0, 0));
  // The absolute limit covers vanishing tangents, and the negated comparison catches NaN.
  if (!(l0 > 1e-14 * ref) || l0 <= 1e-300) {
    *degenerate = true;
    // Status 0 with degenerate set means out was not written, so callers have to test both.
    return 0;
  }
  L[0] = l0;
  N[0] = n[0] * (1.0 / l0);
  // Each entry needs the entries of lower order in both parameters, which growing i + j
  // guarantees. For order 1 the sequence is (0, 1), (1, 0), (1, 1).
  for (uint32_t k = 1; k <= 2 * order; ++k)
    for (uint32_t i = 0; i <= order; ++i) {
      if (k < i || k - i > order) continue;
      uint32_t j = k - i;
      // L_ij from (L^2)_ij = (n . n)_ij.
      double g = 0.0, ll = 0.0;
      QmgVector3d nn = n[i * m1 + j];
      for (uint32_t a = 0; a <= i; ++a)
        for (uint32_t c = 0; c <= j; ++c) {
          double w = double(kBinomial[i][a] * kBinomial[j][c]);
          g += w * n[a * m1 + c].Dot(n[(i - a) * m1 + (j - c)]);
          // These two terms both hold the unknown L_ij times l0; leaving them out of ll is why the
          // division is by 2 * l0.
          bool ends = (a == 0 && c == 0) || (a == i && c == j);
          if (!ends) ll += w * L[a * m1 + c] * L[(i - a) * m1 + (j - c)];
        }
      L[i * m1 + j] = (g - ll) / (2.0 * l0);
      for (uint32_t a = 0; a <= i; ++a)
        for (uint32_t c = 0; c <= j; ++c) {
          // This term is l0 times the N_ij being solved for, so it stays on the left side.
          if (a == 0 && c == 0) continue;
          nn = nn - N[(i - a) * m1 + (j - c)] * (double(kBinomial[i][a] * kBinomial[j][c]) * L[a * m1 + c]);
        }
      N[i * m1 + j] = nn * (1.0 / l0);
    }
  for (uint32_t i = 0; i <= order; ++i)
    for (uint32_t j = 0; j <= order; ++j) out[i * m1 + j] = b[i * M1 + j] + N[i * m1 + j] * m_dDistance;
  return 0;
}

uint32_t QmgOffsetSurface::EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide,
                                       bool tSide) const {
  if (!m_basis || out == nullptr || order > kMaxOrder || !std::isfinite(m_dDistance))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  bool degenerate = false;
  uint32_t status = EvaluateRegular(s, t, order, out, sSide, tSide, &degenerate);
  if (status != 0 || !degenerate) return status;
  // A degenerate basis normal: the point from the limit normal, the
  // partials from just inside the domain.
  QmgVector3d base, normal;
  status = m_basis->Evaluate(QmgVector2d(s, t), &base);
  if (status != 0) return status;
  status = m_basis->ComputeNormalAt(QmgVector2d(s, t), nullptr, &normal, nullptr);
  if (status != 0) return status;
  if (order > 0) {
    QmgDomain d = m_basis->GetDomain();
    // The step is 1e-8 of the domain width, so 2e-8 for a width of 2; the floor keeps it above
    // zero for a very narrow domain.
    double hs = 1e-8 * std::max(d.m_max.m_dX - d.m_min.m_dX, 1e-12);
    double ht = 1e-8 * std::max(d.m_max.m_dY - d.m_min.m_dY, 1e-12);
    // Stepping towards the middle keeps the shifted parameters inside the domain when s or t lies
    // on an edge.
    double ds = s > 0.5 * (d.m_min.m_dX + d.m_max.m_dX) ? -hs : hs;
    double dt = t > 0.5 * (d.m_min.m_dY + d.m_max.m_dY) ? -ht : ht;
    status = EvaluateRegular(s + ds, t + dt, order, out, sSide, tSide, &degenerate);
    if (status != 0) return status;
    if (degenerate) return QMG_FAIL(kQmgSurfaceNoSolution);
  }
  // The shifted evaluation has filled out[0] too; the point at the exact parameters replaces it.
  out[0] = base + normal * m_dDistance;
  return 0;
}

uint32_t QmgOffsetSurface::ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                        const double* tolerance, int allowOutside,
                                        QmgArray<QmgSurfacePointResult>* results, int reserved) const {
  (void)reserved;
  return ProjectPointKept(point, nearestOnly, bound, tolerance, allowOutside, nullptr, results);
}

uint32_t QmgOffsetSurface::ProjectPointKept(const QmgVector3d& point, bool nearestOnly, const double* bound,
                                            const double* tolerance, int allowOutside, QmgProjectionSamples* kept,
                                            QmgArray<QmgSurfacePointResult>* results) const {
  if (results == nullptr || !IsFinite(point)) return QMG_FAIL(kQmgSurfaceBadArgument);
  results->SetSize(0);
  QmgDomain d = GetDomain();
  if (!m_basis || !IsFinite(d) || d.IsEmpty() || !m_map[0] || !m_map[1]) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgSurfacePointResult> ownRaw;
  // With kept given, the candidates are gathered in its array rather than in a local one.
  QmgArray<QmgSurfacePointResult>& raw = kept != nullptr ? kept->m_raw : ownRaw;
  raw.SetSize(0);
  if (IsSimilarityPlacement()) {
    QmgArray<QmgSurfacePointResult> basis;
    // Ask for more than the nearest foot, because the nearest on the basis can be the farther one
    // on the offset. A unit sphere offset inward by 3 puts the +x foot at x = -2, so a point at x
    // = 2 is met through the -x foot. The placement is undone first, as the basis lives in the
    // local frame.
    if (m_basis->ProjectPoint(UnplacePoint(point), false, nullptr, tolerance, allowOutside, &basis) == 0) {
      // Allows for rounding at the edges: 2.01e-12 for a width of 2. Feet within it are clamped
      // onto the domain below.
      const double tu = 1e-12 * (d.m_max.m_dX - d.m_min.m_dX) + 1e-14;
      const double tv = 1e-12 * (d.m_max.m_dY - d.m_min.m_dY) + 1e-14;
      for (uint32_t k = 0; k < basis.Count(); ++k) {
        double u, v;
        FromOwn(basis[k].m_dU, basis[k].m_dV, &u, &v);
        bool inside = u >= d.m_min.m_dX - tu && u <= d.m_max.m_dX + tu && v >= d.m_min.m_dY - tv &&
                      v <= d.m_max.m_dY + tv;
        if (!inside && !allowOutside) continue;
        if (inside) {
          u = std::clamp(u, d.m_min.m_dX, d.m_max.m_dX);
          v = std::clamp(v, d.m_min.m_dY, d.m_max.m_dY);
        }
        QmgVector3d e[9];
        // The basis foot need not be a minimum of the distance to the offset, so the second-order
        // test decides.
        if (EvaluateDerivativesAt(QmgVector2d(u, v), 2, nullptr, 0, e) != 0 || !IsLocalMinimum(e, point)) continue;
        raw.Append(QmgSurfacePointResult{Length(e[0] - point), 0.0, u, v, e[0]});
      }
    }
  }
  // The general search runs whether or not the basis gave candidates, so a failed basis projection
  // is not an error here.
  uint32_t status = CollectProjections(point, d, allowOutside != 0, kept, &raw);
  if (status != 0) return status;
  return FinishProjections(d, nearestOnly, bound, tolerance, raw, kept, results);
}

bool QmgOffsetSurface::SerializePRC(QmgSerialization& w) const {
  if (!m_basis || !WritePRCHeader(w, 84)) return false;
  w.WriteBit(false);  // PtrSurface: written in full
  if (!m_basis->SerializePRC(w)) return false;
  w.WriteDouble(m_dDistance);
  return !w.HasError();
}

bool QmgOffsetSurface::ReadPRCFields(QmgDeserialization& r) {
  if (!ReadPRCHeader(r)) return false;
  bool stored = false;
  if (!r.ReadBit(&stored)) return false;
  if (stored) {
    // Surfaces are always written in full here; references cannot be resolved.
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceNotAvailable);
    return false;
  }
  if (!QmKGeomDeserializePRCSurface(r, &m_basis) || !r.ReadDouble(&m_dDistance)) return false;
  if (!m_basis || !std::isfinite(m_dDistance)) {
    r.SetErrorOnce(1);
    QMG_FAIL(kQmgSurfaceBadArgument);
    return false;
  }
  // The maps were read before the basis was known: periodic where the
  // basis is.
  for (int k = 0; k < 2; ++k) {
    // With swapped parameters, map k serves the other own direction.
    double period = GetOwnPeriod(m_bSwapped ? 1 - k : k);
    if (period <= 0.0 || m_map[k]->IsPeriodic()) continue;
    const QmgParam1d& old = *m_map[k];
    // Interval, scale and offset carry over from the map that was read; they are taken before the
    // assignment replaces it.
    QmgParam1d* map = new QmgPeriodicParam1d(old.GetInterval(), old.GetScale(), old.GetOffset(), period);
    if (map == nullptr) {
      r.SetErrorOnce(2);
      return false;
    }
    m_map[k] = map;
  }
  return true;
}

// --- exact conversion -------------------------------------------------------

namespace {

// Whether the candidate, in its own user parameters, passes through the
// offset's points at the same own parameters over a grid of the ranges.
bool MatchesOffset(const QmgOffsetSurface& offset, const QmgSurface& candidate, double s0, double s1, double t0,
                   double t1) {
  const int n = 5;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = s0 + (s1 - s0) * i / (n - 1), t = t0 + (t1 - t0) * j / (n - 1);
      QmgVector3d p, q;
      if (offset.EvaluateOwn(s, t, 0, &p, false, false) != 0) return false;
      if (candidate.Evaluate(QmgVector2d(s, t), &q) != 0) return false;
      // The tolerance grows with the distance from the origin: 1e-8 for a point 9 units away.
      if (Distance(p, q) > 1e-9 * (1.0 + Length(p))) return false;
    }
  return true;
}

// The surface of the basis's kind that the offset by sign * distance
// gives, or null when the basis is of another kind.
QmgCountedPtr<QmgSurface> SameKindOffset(const QmgSurface& basis, double distance, double sign) {
  double d = sign * distance;
  // Radii are in the basis's local units: the distance is divided by the
  // placement's scale, which must be uniform (otherwise the basis is not
  // of its nominal shape in space and no same-kind offset exists).
  const QmgVector3d& k = basis.m_placement.m_scale;
  double scale = std::fabs(k.m_dX);
  if (!(scale > 0.0) || std::fabs(std::fabs(k.m_dY) - scale) > 1e-15 * scale ||
      std::fabs(std::fabs(k.m_dZ) - scale) > 1e-15 * scale)
    return QmgCountedPtr<QmgSurface>();
  // With scale 2 and distance 3 the radius 5 becomes 6.5, which is 10 + 3 = 13 in space.
  double local = d / scale;
  QmgSurface* copy = nullptr;
  if (dynamic_cast<const QmgPlane*>(&basis) != nullptr) {
    copy = basis.Clone();
    if (copy == nullptr) return QmgCountedPtr<QmgSurface>();
    // The origin is in outer units, so it moves by d itself, not by local; dividing by len makes
    // the step right for an axis that is not unit length.
    QmgVector3d z = copy->m_placement.m_zAxis;
    double len = Length(z);
    // A plane's frame is never degenerate; the grid check refuses it if so.
    if (len > 0.0) copy->m_placement.m_origin = copy->m_placement.m_origin + z * (d / len);
  } else if (dynamic_cast<const QmgCylinder*>(&basis) != nullptr) {
    copy = basis.Clone();
    if (copy != nullptr) static_cast<QmgCylinder*>(copy)->m_dRadius += local;
  } else if (dynamic_cast<const QmgSphere*>(&basis) != nullptr) {
    copy = basis.Clone();
    if (copy != nullptr) static_cast<QmgSphere*>(copy)->m_dRadius += local;
  } else if (dynamic_cast<const QmgTorus*>(&basis) != nullptr) {
    copy = basis.Clone();
    // The circle through the tube's centre stays put, so the major radius is unchanged.
    if (copy != nullptr) static_cast<QmgTorus*>(copy)->m_dMinorRadius += local;
  } else if (dynamic_cast<const QmgCone*>(&basis) != nullptr) {
    // The normal of a cone makes the semi-angle with the radial direction:
    // the radius grows by d cos(a) and the section moves by -d sin(a)
    // along the axis.
    copy = basis.Clone();
    if (copy != nullptr) {
      QmgCone& cone = *static_cast<QmgCone*>(copy);
      double a = cone.m_dSemiAngle;
      // At a semi-angle of 30 degrees and a local distance of 2, the radius grows by about 1.732
      // and the section moves by -1 along the axis.
      cone.m_dRadius += local * std::cos(a);
      // The shift is multiplied by the axis scale because the origin, unlike the radius, is not in
      // local units.
      cone.m_placement.m_origin =
          cone.m_placement.m_origin + cone.m_placement.m_zAxis * (cone.m_placement.m_scale.m_dZ * (-local * std::sin(a)));
      cone.SetSemiAngle(a);  // the apex parameter follows the radius
    }
  }
  return QmgCountedPtr<QmgSurface>(copy);
}

}  // namespace

uint32_t QmgOffsetSurface::ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                                          QmgCountedPtr<QmgBSplineSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgBSplineSurface>();
  if (!m_basis || !std::isfinite(m_dDistance)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgDomain d = (domain == nullptr || domain->IsEmpty()) ? GetDomain() : *domain;
  if (!IsFinite(d) || d.IsEmpty()) return QMG_FAIL(kQmgSurfaceBadArgument);
  double s0, s1, t0, t1;
  OwnRanges(*this, d, &s0, &s1, &t0, &t1);
  if (IsUnboundedDomain(d)) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The side of the offset follows the basis's normal, which the basis's
  // parameters orient: of the two same-kind candidates, the one through
  // the offset's points.
  for (double sign : {1.0, -1.0}) {
    QmgCountedPtr<QmgSurface> candidate(SameKindOffset(*m_basis, m_dDistance, sign));
    if (!candidate) return QMG_FAIL(kQmgSurfaceNotAvailable);  // no same-kind offset
    // A sphere of radius 5 with distance 2 gives candidates of radius 7 and 3; the grid tells
    // which one this offset is.
    if (!MatchesOffset(*this, *candidate, s0, s1, t0, t1)) continue;
    QmgDomain own(s0, t0, s1, t1);
    QmgCountedPtr<QmgBSplineSurface> net;
    uint32_t status = candidate->ConvertToNurbs(&own, settings, &net);
    if (status != 0) return status;
    // The net is in the offset's local frame and own parameters.
    return Finish(*this, d, true, net, out);
  }
  // The basis has a supported kind, but neither candidate runs through the offset's points.
  return QMG_FAIL(kQmgSurfaceNotAvailable);
}
