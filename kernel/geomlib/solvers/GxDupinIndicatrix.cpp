// Points where the two surfaces of an intersection touch: whether the
// point is isolated, which branch passes or which of the crossing branches
// to follow, from the principal curvatures of both surfaces and, in the
// general case, the meeting points of their Dupin indicatrices.
#include "geomlib/solvers/GxDupinIndicatrix.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxConic.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kMaxCandidates = 8;

// Deletes the conics of the arrays on every way out.
struct ConicSets {
  GxTA<GxConic*> sets[4];
  ~ConicSets() {
    for (GxTA<GxConic*>& set : sets) {
      for (uint32_t i = 0; i < set.GetCount(); ++i) delete set[i];
      set.SetSize(0);
    }
  }
};

// On success the array owns the new conic. After a failed turn or append it is deleted here, so
// the caller has nothing extra to free.
GxStatus AddConic(GxContext* context, uint32_t kind, double a, double b, double turn, GxTA<GxConic*>& to) {
  GxConic* conic = new (context) GxConic(kind, a, b);
  if (conic == nullptr) return kGxOutOfMemory;
  if (turn != 0.0) {
    const GxStatus status = conic->RotateAndTranslate(turn, {0.0, 0.0});
    if (status != kGxSuccess) {
      delete conic;
      return status;
    }
  }
  const uint32_t n = to.GetCount();
  to.Add(conic);
  if (to.GetCount() != n + 1) {
    delete conic;
    return kGxOutOfMemory;
  }
  return kGxSuccess;
}

bool Equal(double a, double b) { return std::fabs(a - b) < 1e-6; }

}  // namespace

GxStatus GxComputePrincipalCurvatures(const GxVector3d block[9], double* k1, double* k2, GxVector3d* d1,
                                      GxVector3d* d2) {
  GxVector3d d[9];
  for (int i = 0; i < 8; ++i) d[i] = block[i];
  d[8] = GxVector3d{0.0, 0.0, 0.0};
  double gaussian = 0, mean = 0, maximum = 0, minimum = 0, first[3], second[3];
  GxVector3d dmax, dmin;
  const GxStatus status =
      GxComputeCurvatureFromDerivatives(d, &gaussian, &mean, &maximum, &minimum, first, second, &dmax, &dmin);
  if (status != kGxSuccess) return status;
  // The curvatures against the block's own normal.
  const GxVector3d plain = Cross(block[kGxTsectSu], block[kGxTsectSv]);
  // The curvatures come out against Su x Sv. Against the opposite normal they change sign and
  // therefore order: 3 and 1 become k1 = -1 and k2 = -3, with d1 taken from dmin.
  const double sign = Dot(plain, block[kGxTsectNormal]) < 0.0 ? -1.0 : 1.0;
  *k1 = sign * maximum;
  *k2 = sign * minimum;
  GxVector3d a = sign > 0.0 ? dmax : dmin, b;
  if (sign < 0.0) std::swap(*k1, *k2);
  if (a.Normalize() != kGxSuccess) return kGxBadArgument;
  b = Cross(block[kGxTsectNormal], a);
  if (b.Normalize() != kGxSuccess) return kGxBadArgument;
  *d1 = a;
  *d2 = b;
  return kGxSuccess;
}

uint32_t GxClassifyCurvatureSigns(const GxVector3d block[9]) {
  const GxVector3d& n = block[kGxTsectNormal];
  const double nu = Dot(n, block[kGxTsectSuu]), nv = Dot(n, block[kGxTsectSvv]);
  // Dot(n, Suu) / |Su|^2 is the normal curvature along u, so the bound means a curvature of 1e-9
  // whatever the speed of the parametrization. The 1e-24 keeps it above zero where the partial
  // vanishes.
  const double eu = 1e-9 * (block[kGxTsectSu].SquaredLength() + 1e-24);
  const double ev = 1e-9 * (block[kGxTsectSv].SquaredLength() + 1e-24);
  return std::fabs(nu) <= eu && std::fabs(nv) <= ev ? 0 : 1;
}

void GxAddDistinctDirection(const GxVector3d& direction, uint32_t* count, GxVector3d* list, uint32_t capacity) {
  // The limit 0.9 is about 26 degrees: a direction 20 degrees from a listed one (0.94) is dropped,
  // one at 30 degrees (0.87) is kept. Once the list is full, new directions are dropped without
  // notice.
  for (uint32_t i = 0; i < *count; ++i)
    if (Dot(list[i], direction) > 0.9) return;
  if (*count < capacity) list[(*count)++] = direction;
}

GxStatus GxBuildIndicatrixConics(GxContext* context, const GxVector3d block[9], const GxVector3d& referenceNormal,
                                 GxTA<GxConic*>& positive, GxTA<GxConic*>& negative, GxVector3d* d1, GxVector3d* d2,
                                 double* k1, double* k2) {
  // The arrays must own what they hold on entry. An error further down leaves the conics added so
  // far in them, for the caller to free.
  for (GxTA<GxConic*>* set : {&positive, &negative}) {
    for (uint32_t i = 0; i < set->GetCount(); ++i) delete (*set)[i];
    set->SetSize(0);
  }
  GxStatus status = GxComputePrincipalCurvatures(block, k1, k2, d1, d2);
  if (status != kGxSuccess) return status;
  if (Dot(block[kGxTsectNormal], referenceNormal) < 0.0) {
    // Measured against the other normal the order of the curvatures turns.
    const double a = -*k1, b = -*k2;
    *k1 = b;
    *k2 = a;
    // Since d2 = n x d1, the swapped pair is right-handed about -n, the normal on the side of the
    // reference.
    std::swap(*d1, *d2);
  }
  if (std::fabs(*k1) < 1e-12 && std::fabs(*k2) < 1e-12) return kGxSuccess;
  // With k1 = 0.0005 and k2 = 1 the ellipse would have half-axes of about 45 and 1; with k1 set to
  // 0 a pair of parallel lines replaces it.
  if (std::fabs(*k2) / 1000.0 > std::fabs(*k1)) *k1 = 0.0;
  if (std::fabs(*k1) / 1000.0 > std::fabs(*k2)) *k2 = 0.0;
  const auto side = [&](double k) -> GxTA<GxConic*>& { return k > 0.0 ? positive : negative; };
  const double a1 = std::fabs(*k1) >= 1e-12 ? 1.0 / std::sqrt(std::fabs(*k1)) : 0.0;
  const double a2 = std::fabs(*k2) >= 1e-12 ? 1.0 / std::sqrt(std::fabs(*k2)) : 0.0;
  if (std::fabs(*k1) >= 1e-12 && std::fabs(*k2) >= 1e-12) {
    if (*k1 * *k2 > 0.0) return AddConic(context, kGxConicEllipse, a1, a2, 0.0, side(*k1));
    // Each conic here is one branch. For k1 = 4 and k2 = -1 the positive side gets vertices at x =
    // 0.5 and -0.5, the negative side at y = 1 and -1, hence the exchanged half-axes and the
    // quarter turns.
    if ((status = AddConic(context, kGxConicHyperbola, a1, a2, 0.0, side(*k1))) != kGxSuccess) return status;
    if ((status = AddConic(context, kGxConicHyperbola, a1, a2, kPi, side(*k1))) != kGxSuccess) return status;
    if ((status = AddConic(context, kGxConicHyperbola, a2, a1, kPi / 2.0, side(*k2))) != kGxSuccess) return status;
    return AddConic(context, kGxConicHyperbola, a2, a1, 3.0 * kPi / 2.0, side(*k2));
  }
  // With one curvature left the conic is two lines at distance a from the origin, parallel to the
  // direction of zero curvature. For k1 = 0 and k2 = -4 they are y = 0.5 and y = -0.5, in the
  // negative array.
  const bool firstZero = std::fabs(*k1) < 1e-12;
  const double k = firstZero ? *k2 : *k1, phi = firstZero ? 0.0 : kPi / 2.0;
  const double a = 1.0 / std::sqrt(std::fabs(k));
  if ((status = AddConic(context, kGxConicLine, a, 0.0, phi, side(k))) != kGxSuccess) return status;
  return AddConic(context, kGxConicLine, a, 0.0, phi + kPi, side(k));
}

// The verdict goes into q->kind and, where a branch continues, q->tangent. Flat surfaces and
// matching principal curvatures are settled first, because there the conics may be missing, touch
// or coincide and give no clear meeting points.
GxStatus GxAdvSurfaceIntersector::HandleSingularPoint(const double*, GxTsectPnt* q) {
  const double s = m_dDirectionSign;
  const GxTsectPnt* last = m_oBranch.Last();
  GxVector3d candidates[kMaxCandidates];
  uint32_t count = 0;
  GxStatus status = kGxSuccess;

  // Needs at least one candidate. With a previous branch point, the candidate at the smallest
  // angle to its tangent wins. Without one, the first that leads into both parameter domains is
  // taken, or simply the first listed if none does.
  const auto choose = [&]() -> GxStatus {
    q->kind = kGxTsectCrossing;
    q->tangent = candidates[0];
    if (last != nullptr) {
      double best = 0.0;
      if ((status = last->tangent.AngleBetween(candidates[0], &best)) != kGxSuccess) return status;
      for (uint32_t i = 1; i < count; ++i) {
        double angle = 0.0;
        if ((status = last->tangent.AngleBetween(candidates[i], &angle)) != kGxSuccess) return status;
        if (angle < best) best = angle, q->tangent = candidates[i];
      }
      return kGxSuccess;
    }
    for (uint32_t i = 0; i < count; ++i) {
      bool inside = true;
      for (uint32_t k = 0; k < 2 && inside; ++k) {
        const GxVector3d* e = q->Eval(k);
        double duv[1][2];
        if ((status = GxDecomposeInTangentBasis(e[kGxTsectSu], e[kGxTsectSv], 1, &candidates[i], duv)) != kGxSuccess)
          return status;
        const GxExtent2d& d = GetDomain(k);
        // A tiny trial step: on the edge UMin = 0 a direction with du = -1 lands at -1e-6 and is
        // refused, while one along the edge passes within the 1e-11 slack.
        const double u = q->UV(k)[0] + 1e-6 * duv[0][0], v = q->UV(k)[1] + 1e-6 * duv[0][1];
        inside = u >= d.UMin() - 1e-11 && u <= d.UMax() + 1e-11 && v >= d.VMin() - 1e-11 && v <= d.VMax() + 1e-11;
      }
      if (inside) {
        q->tangent = candidates[i];
        return kGxSuccess;
      }
    }
    return kGxSuccess;
  };

  const uint32_t class1 = GxClassifyCurvatureSigns(q->eval1), class2 = GxClassifyCurvatureSigns(q->eval2);
  // The flat surface has normal curvature 0, so a branch can leave only along directions in which
  // the other surface's normal curvature is 0 too.
  if (class1 == 0 || class2 == 0) {
    const GxVector3d* flat = class1 == 0 ? q->eval1 : q->eval2;
    const GxVector3d* curved = class1 == 0 ? q->eval2 : q->eval1;
    double k1 = 0, k2 = 0;
    GxVector3d d1, d2;
    if ((status = GxComputePrincipalCurvatures(curved, &k1, &k2, &d1, &d2)) != kGxSuccess) return status;
    const bool opposite = Dot(flat[kGxTsectNormal], curved[kGxTsectNormal]) < 1e-12;
    if (opposite) d1 = -1.0 * d1, d2 = -1.0 * d2;
    // As with a plane touching a cylinder, the curvature vanishes along one principal direction
    // only, the ruling, and that is the tangent.
    if (std::fabs(k1) < 1e-6 && std::fabs(k2) > 1e-6) {
      q->tangent = s * d1;
      q->kind = kGxTsectOneDirection;
      return kGxSuccess;
    }
    if (std::fabs(k2) < 1e-6 && std::fabs(k1) > 1e-6) {
      q->tangent = s * d2;
      q->kind = kGxTsectOneDirection;
      return kGxSuccess;
    }
    if (k1 * k2 < 0.0) {
      // Solves k1 x^2 + k2 t^2 = 1 at x = 1e4, so far out on the hyperbola that the direction is
      // practically the asymptote, where the normal curvature is 0. For k1 = 1 and k2 = -1, t is
      // just under 1e4, a direction at 45 degrees.
      const double t = std::sqrt(std::max(0.0, (1.0 - 1e8 * k1) / k2));
      GxVector3d a = 1e4 * d1 + t * d2, b = 1e4 * d1 - t * d2;
      if (opposite) std::swap(a, b);
      a.Normalize();
      b.Normalize();
      candidates[0] = s * a, candidates[1] = -s * a, candidates[2] = s * b, candidates[3] = -s * b;
      count = 4;
      return choose();
    }
    // Curvatures of one sign, as of a sphere on its tangent plane, bend away from the flat surface
    // on every side.
    q->kind = kGxTsectIsolated;
    return kGxSuccess;
  }

  ConicSets conics;
  GxTA<GxConic*>& pa = conics.sets[0];
  GxTA<GxConic*>& qa = conics.sets[1];
  GxTA<GxConic*>& pb = conics.sets[2];
  GxTA<GxConic*>& qb = conics.sets[3];
  const GxVector3d n1 = q->eval1[kGxTsectNormal];
  GxVector3d d1a, d2a, d1b, d2b;
  double k1a = 0, k2a = 0, k1b = 0, k2b = 0;
  if ((status = GxBuildIndicatrixConics(m_pContext, q->eval1, n1, pa, qa, &d1a, &d2a, &k1a, &k2a)) != kGxSuccess)
    return status;
  // Also measured against n1: with opposite surface normals the same bending would otherwise show
  // up as curvatures of opposite sign.
  if ((status = GxBuildIndicatrixConics(m_pContext, q->eval2, n1, pb, qb, &d1b, &d2b, &k1b, &k2b)) != kGxSuccess)
    return status;
  const bool eq1 = Equal(k1a, k1b), eq2 = Equal(k2a, k2b);
  const auto decide = [&](uint32_t kind) {
    q->kind = kind;
    return kGxSuccess;
  };
  const auto follow = [&](uint32_t kind, const GxVector3d& tangent) {
    q->kind = kind;
    q->tangent = tangent;
    return kGxSuccess;
  };
  // The first surface bends alike in every direction, so a shared curvature lies along the second
  // surface's matching principal direction. For a sphere with curvatures 1, 1 and a cylinder with
  // 1, 0 that is d1b, along the circle of contact.
  if (std::fabs(k1a - k2a) < (std::fabs(k1a) + 1.0) * 1e-12) {
    if (eq1 && eq2) return decide(kGxTsectUndecided);
    if (eq1) return follow(kGxTsectOneDirection, s * d1b);
    if (eq2) return follow(kGxTsectOneDirection, s * d2b);
  }
  if (std::fabs(k1b - k2b) < (std::fabs(k1b) + 1.0) * 1e-12) {
    if (eq1 && eq2) return decide(kGxTsectUndecided);
    if (eq1) return follow(kGxTsectOneDirection, s * d1a);
    if (eq2) return follow(kGxTsectOneDirection, s * d2a);
  }
  // The principal axes coincide up to their sense. One shared curvature gives its own axis as
  // tangent. With both shared the surfaces agree to second order, so the previous tangent picks
  // among the four axis directions, or else the axis of smaller curvature is proposed as
  // undecided.
  if (Cross(d1a, d1b).Length() < 1e-4) {
    if (eq1 && !eq2) return follow(kGxTsectOneDirection, s * d1a);
    if (eq2 && !eq1) return follow(kGxTsectOneDirection, s * d2a);
    if (eq1 && eq2) {
      candidates[0] = d1a, candidates[1] = -1.0 * d1a, candidates[2] = d2a, candidates[3] = -1.0 * d2a;
      count = 4;
      if (last != nullptr) {
        if ((status = choose()) != kGxSuccess) return status;
        q->kind = kGxTsectCrossing;
        return kGxSuccess;
      }
      const GxVector3d t = std::fabs(k2a) < std::fabs(k1a) ? s * d2a : s * d1a;
      return follow(kGxTsectUndecided, t);
    }
  }
  if (Cross(d1a, d2b).Length() < 1e-4) {
    if (Equal(k1a, k2b)) return follow(Equal(k2a, k1b) ? kGxTsectUndecided : kGxTsectOneDirection, s * d1a);
    if (Equal(k2a, k1b)) return follow(kGxTsectOneDirection, s * d2a);
  }
  // The general case: the indicatrices of the second surface turned into
  // the first surface's principal frame, and their meeting points.
  double phi = 0.0;
  // Without this turn the two sets of conics would be given in different frames and their meeting
  // points would mean nothing.
  if ((status = GxAngleAroundAxis(n1, d1a, d1b, &phi)) != kGxSuccess) return status;
  for (GxTA<GxConic*>* set : {&pb, &qb})
    for (uint32_t i = 0; i < set->GetCount(); ++i)
      if ((status = (*set)[i]->RotateAndTranslate(phi, {0.0, 0.0})) != kGxSuccess) return status;
  const GxTA<GxConic*>* sides[2][2] = {{&pa, &pb}, {&qa, &qb}};
  // An indicatrix point at distance r from the origin stands for a normal curvature of 1/r^2 on
  // the positive side and -1/r^2 on the negative, so only conics of the same side can show a
  // shared curvature.
  for (const auto& side : sides) {
    for (uint32_t i = 0; i < side[0]->GetCount(); ++i) {
      for (uint32_t j = 0; j < side[1]->GetCount(); ++j) {
        const GxConic& ca = *(*side[0])[i];
        const GxConic& cb = *(*side[1])[j];
        GxExtent1d ia, ib;
        ca.GetNaturalInterval(&ia);
        cb.GetNaturalInterval(&ib);
        GxSolutionArray meetings;
        if ((status = ca.IntersectWithConic(ia, cb, ib, 1e-4, meetings)) != kGxSuccess) return status;
        for (uint32_t m = 0; m < meetings.GetCount(); ++m) {
          GxVector3d xy;
          if ((status = ca.EvaluatePoint(meetings[m].a.t1, &xy)) != kGxSuccess) return status;
          const double r = std::hypot(xy.x, xy.y);
          if (!(r * r >= 1e-24)) return kGxDegenerate;
          GxVector3d d = (xy.x / r) * d1a + (xy.y / r) * d2a;
          if (d.SquaredLength() < 1e-24 || d.Normalize() != kGxSuccess) return kGxDegenerate;
          GxAddDistinctDirection(d, &count, candidates, kMaxCandidates);
        }
      }
    }
  }
  if (count == 0) return decide(kGxTsectIsolated);
  // The conics are symmetric about the origin, so directions come in opposite pairs and a single
  // one contradicts the construction.
  if (count == 1) return kGxBadArgument;
  if (count == 2) {
    q->kind = kGxTsectOneDirection;
    q->tangent = candidates[0];
    if (last != nullptr) {
      double a0 = 0.0, a1 = 0.0;
      if ((status = last->tangent.AngleBetween(candidates[0], &a0)) != kGxSuccess) return status;
      if ((status = last->tangent.AngleBetween(candidates[1], &a1)) != kGxSuccess) return status;
      if (a1 < a0) q->tangent = candidates[1];
    }
    return kGxSuccess;
  }
  return choose();
}
