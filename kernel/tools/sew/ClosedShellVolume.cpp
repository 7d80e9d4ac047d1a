#include "tools/sew/ClosedShellVolume.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector2d.h"
#include "tools/sew/SewingShared.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace QmKernelTools::Sewing {

namespace {

// A Gauss-Kronrod pair on [-1, 1]: the positive Kronrod nodes from the
// outside in, then the centre; the odd ones (and the centre) are the
// Gauss nodes. The Kronrod weights of every node and the Gauss weights of
// the Gauss nodes, the centre's last.
template <int Half>
struct KronrodRule {
  double m_adNodes[Half + 1];
  double m_adKronrod[Half + 1];
  double m_adGauss[Half / 2 + 1];
};
// (3, 7): the inner integrals.
constexpr KronrodRule<3> kRule7 = {
    {0.960491268708020283423507092629080, 0.774596669241483377035853079956480, 0.434243749346802558002071502844628,
     0.0},
    {0.104656226026467265193823857192073, 0.268488089868333440728569280666710, 0.401397414775962222905051818618432,
     0.450916538658474142345110087045571},
    {5.0 / 9.0, 8.0 / 9.0}};
// (7, 15): the outer integrals, whose integrand is dear (an inner
// integral and a point of a parameter curve) and wanders along long
// parameter curves.
constexpr KronrodRule<7> kRule15 = {
    {0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
     0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
     0.207784955007898467600689403773245, 0.0},
    {0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
     0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
     0.204432940075298892414161999234649, 0.209482141084727828012999174891714},
    {0.129484966168869693270611432679082, 0.279705391489276667901467771423780, 0.381830050505118944950369775488975,
     0.417959183673469387755102040816327}};

// Levels of bisection of one integral.
constexpr int kMaxDepth = 10;
// The error allowed to the whole shell, as a part of its scale: the
// loosest first, each of the others where the sign is not clear with the
// one before.
constexpr double kToleranceOfScale[4] = {1e-2, 1e-3, 1e-5, 1e-7};
// The largest gap between consecutive parameter curves of a loop, as a
// part of the face's parameter box, closed by a segment; a wider gap is
// closed so only where the surface takes the segment to one point (a
// pole) or near one: within a thousandth of the diagonal of the face's
// box or of the shell's, the strip this leaves out being counted in the
// error.
constexpr double kGapOfBox = 1e-4;
constexpr double kPointOfBox = 1e-3;
constexpr double kPrecision = 5e-9;

// The evaluations of one computation against its budget.
struct Work {
  uint64_t m_uiBudget = 0;
  uint64_t m_uiEvaluations = 0;
};

// The rule over [a, b] of f(t, value, carried), where carried is an
// error bound that the integrand brings along (0 when it has none): the
// Kronrod value; its difference from the Gauss value as the error of the
// rule, and the Kronrod integral of the carried bounds. false when f
// fails.
template <int Half, class F>
bool stRule(const KronrodRule<Half>& rule, F& f, double a, double b, double& value, double& error,
            double& carried) {
  const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
  double fc = 0.0, cc = 0.0;
  if (!f(centre, fc, cc)) return false;
  double kronrod = fc * rule.m_adKronrod[Half], gauss = fc * rule.m_adGauss[Half / 2],
         bound = cc * rule.m_adKronrod[Half];
  for (int j = 0; j < Half; ++j) {
    const double x = half * rule.m_adNodes[j];
    double f1 = 0.0, f2 = 0.0, c1 = 0.0, c2 = 0.0;
    if (!f(centre - x, f1, c1) || !f(centre + x, f2, c2)) return false;
    kronrod += rule.m_adKronrod[j] * (f1 + f2);
    bound += rule.m_adKronrod[j] * (c1 + c2);
    if (j % 2 == 1) gauss += rule.m_adGauss[j / 2] * (f1 + f2);
  }
  value = kronrod * half;
  carried = std::fabs(bound * half);
  error = std::fabs((kronrod - gauss) * half);
  return true;
}

// Adds the integral of f over [a, b] and its error to value and error,
// bisecting while the rule's error is above the tolerance, at most
// kMaxDepth levels deep (the last level's error is added as it is).
template <int Half, class F>
bool stAdaptive(const KronrodRule<Half>& rule, F& f, double a, double b, double tolerance, int depth, double& value,
                double& error) {
  double v = 0.0, e = 0.0, c = 0.0;
  if (!stRule(rule, f, a, b, v, e, c)) return false;
  if (e <= tolerance || depth >= kMaxDepth) {
    value += v;
    error += e + c;
    return true;
  }
  const double middle = 0.5 * (a + b);
  return stAdaptive(rule, f, a, middle, 0.5 * tolerance, depth + 1, value, error) &&
         stAdaptive(rule, f, middle, b, 0.5 * tolerance, depth + 1, value, error);
}

// A plane curve of the parameter plane: one parameter curve of a co-edge,
// or the segment that closes a small gap between two of them.
struct PlaneCurve {
  const QmgCurve* m_pCurve = nullptr;
  QmgVector2d m_oFrom, m_oTo;  // the segment, without curve
  double m_dSign = 1.0;
};

// The integral of (z - c) n_z over one face's parameter domain, the loops
// counted with their orientations. The inner integrals run along v from
// the bottom of the face's parameter box (the outer integrand takes
// -du/dt), or along u from its left side (dv/dt) on a face whose
// integrand is closer to linear along u (a surface of revolution round
// the z axis: constant).
class FaceIntegral {
 public:
  FaceIntegral(const QmgSurface& surface, const QmgBox& uvBox, double reference, Work& work)
      : m_rSurface(surface), m_oUVBox(uvBox), m_dReference(reference), m_rWork(work) {
    // A B-spline surface is not evaluated beyond its knots, which
    // parameter curves and the box of their control points may pass by
    // a hair: its points are taken back into its domain.
    if (surface.GetType() == kQmgTypeBSplineSurface) {
      m_oClamp = surface.GetDomain();
      m_bClamp = !m_oClamp.IsEmpty();
    }
  }

  // Chooses the direction of the inner integrals from the integrand's
  // bend along u and along v through the middle of the parameter box.
  bool ChooseDirection() {
    const double uc = 0.5 * (m_oUVBox.m_min.m_dX + m_oUVBox.m_max.m_dX);
    const double vc = 0.5 * (m_oUVBox.m_min.m_dY + m_oUVBox.m_max.m_dY);
    const double hu = 0.5 * (m_oUVBox.m_max.m_dX - m_oUVBox.m_min.m_dX);
    const double hv = 0.5 * (m_oUVBox.m_max.m_dY - m_oUVBox.m_min.m_dY);
    double g0 = 0.0, gu1 = 0.0, gu2 = 0.0, gv1 = 0.0, gv2 = 0.0;
    if (!SurfaceIntegrand(uc, vc, g0) || !SurfaceIntegrand(uc - hu / 2.0, vc, gu1) ||
        !SurfaceIntegrand(uc + hu / 2.0, vc, gu2) || !SurfaceIntegrand(uc, vc - hv / 2.0, gv1) ||
        !SurfaceIntegrand(uc, vc + hv / 2.0, gv2))
      return false;
    const double bendU = std::fabs(gu1 + gu2 - 2.0 * g0) * hu, bendV = std::fabs(gv1 + gv2 - 2.0 * g0) * hv;
    m_bAlongU = bendU < 0.5 * bendV;
    return true;
  }

  // The extent of the face's parameter box across the inner integrals.
  double OuterWidth() const {
    return m_bAlongU ? m_oUVBox.m_max.m_dY - m_oUVBox.m_min.m_dY : m_oUVBox.m_max.m_dX - m_oUVBox.m_min.m_dX;
  }

  // Adds the line integral of -F du (or G dv) along the curve, F (G) the
  // inner integral from the base, with the tolerances of its outer and
  // inner integrals.
  bool AddCurve(const PlaneCurve& curve, double outerTolerance, double innerTolerance, double& value, double& error) {
    const double base = m_bAlongU ? m_oUVBox.m_min.m_dX : m_oUVBox.m_min.m_dY;
    // The outer integrand carries the error of its inner integral, times
    // the factor that multiplies it.
    auto outer = [&](double t, double& out, double& carried) {
      QmgVector2d at, speed;
      if (!Point(curve, t, at, speed)) return false;
      out = carried = 0.0;
      const double factor = m_bAlongU ? speed.m_dY : -speed.m_dX;
      const double height = m_bAlongU ? at.m_dX : at.m_dY;
      const double fixed = m_bAlongU ? at.m_dY : at.m_dX;
      // Along a curve of constant outer coordinate the factor vanishes:
      // nothing to integrate; nor from the base to itself.
      if (factor == 0.0 || height == base) return true;
      auto integrand = [&](double s, double& g, double& none) {
        none = 0.0;
        return m_bAlongU ? SurfaceIntegrand(s, fixed, g) : SurfaceIntegrand(fixed, s, g);
      };
      double f = 0.0, e = 0.0;
      if (!Inner(integrand, base, height, innerTolerance, f, e)) return false;
      out = f * factor;
      carried = e * std::fabs(factor);
      return true;
    };
    double a = 0.0, b = 1.0;
    if (curve.m_pCurve != nullptr) {
      const QmgInterval interval = curve.m_pCurve->GetInterval();
      a = interval.m_dMin;
      b = interval.m_dMax;
    }
    double v = 0.0, e = 0.0;
    if (!stAdaptive(kRule15, outer, a, b, outerTolerance, 0, v, e)) return false;
    value += curve.m_dSign * v;
    error += e;
    return true;
  }

 private:
  // The inner integral from the base to the height: first by the
  // midpoint and the two-point Gauss rule, whose agreement settles an
  // integrand linear along it (a plane's) with three evaluations; once
  // they disagree on a face, by the adaptive rule alone.
  template <class F>
  bool Inner(F& integrand, double base, double height, double tolerance, double& value, double& error) {
    if (m_bLinear) {
      const double centre = 0.5 * (base + height), half = 0.5 * (height - base);
      const double x = half / std::sqrt(3.0);
      double g0 = 0.0, g1 = 0.0, g2 = 0.0, none = 0.0;
      if (!integrand(centre, g0, none) || !integrand(centre - x, g1, none) || !integrand(centre + x, g2, none))
        return false;
      const double midpoint = 2.0 * half * g0, gauss = half * (g1 + g2);
      const double difference = std::fabs(gauss - midpoint);
      if (difference <= tolerance) {
        value += gauss;
        error += difference;
        return true;
      }
      m_bLinear = false;
    }
    return stAdaptive(kRule7, integrand, base, height, tolerance, 0, value, error);
  }

  bool Point(const PlaneCurve& curve, double t, QmgVector2d& at, QmgVector2d& speed) const {
    if (curve.m_pCurve == nullptr) {
      at = QmgVector2d(curve.m_oFrom.m_dX + t * (curve.m_oTo.m_dX - curve.m_oFrom.m_dX),
                       curve.m_oFrom.m_dY + t * (curve.m_oTo.m_dY - curve.m_oFrom.m_dY));
      speed = QmgVector2d(curve.m_oTo.m_dX - curve.m_oFrom.m_dX, curve.m_oTo.m_dY - curve.m_oFrom.m_dY);
      return true;
    }
    QmgVector3d c[2];
    if (curve.m_pCurve->Evaluate(t, kPrecision, 1, c) != 0) return false;
    at = QmgVector2d(c[0].m_dX, c[0].m_dY);
    speed = QmgVector2d(c[1].m_dX, c[1].m_dY);
    return std::isfinite(at.m_dX) && std::isfinite(at.m_dY) && std::isfinite(speed.m_dX);
  }

  bool SurfaceIntegrand(double u, double v, double& out) {
    if (++m_rWork.m_uiEvaluations > m_rWork.m_uiBudget) return false;
    if (m_bClamp) {
      u = std::clamp(u, m_oClamp.m_min.m_dX, m_oClamp.m_max.m_dX);
      v = std::clamp(v, m_oClamp.m_min.m_dY, m_oClamp.m_max.m_dY);
    }
    QmgVector3d d[4];  // the point, S_v, S_u, S_uv
    if (m_rSurface.EvaluateDerivatives(QmgVector2d(u, v), 1, &kPrecision, d) != 0) return false;
    const QmgVector3d n = d[2].Cross(d[1]);
    out = (d[0].m_dZ - m_dReference) * n.m_dZ;
    return std::isfinite(out);
  }

  const QmgSurface& m_rSurface;
  QmgBox m_oUVBox;
  double m_dReference;
  Work& m_rWork;
  QmgDomain m_oClamp;
  bool m_bClamp = false;
  bool m_bAlongU = false;
  bool m_bLinear = true;
};

// One face ready to integrate: its surface, the box of its loops'
// parameter curves and the curves, gaps closed, loop by loop with signs.
struct FacePlan {
  const QmgSurface* m_pSurface = nullptr;
  double m_dSign = 1.0;
  QmgBox m_oUVBox;
  // The box of a grid of the surface's points over the parameter box.
  QmgBox m_oBox;
  // A bound of the area between the segments that close wide gaps and the
  // near points they stand for.
  double m_dGapArea = 0.0;
  std::vector<PlaneCurve> m_aCurves;
};

// Whether the surface takes the segment from a to b of its parameter
// plane to one point (a pole, an apex), within the distance; spread
// receives the largest distance from the image of a that was found.
bool stIsPointOnSurface(const QmgSurface& surface, const QmgVector2d& a, const QmgVector2d& b, double distance,
                        double& spread) {
  constexpr int kSamples = 8;
  QmgVector3d first;
  if (surface.Evaluate(a, &first) != 0) return false;
  spread = 0.0;
  for (int k = 1; k <= kSamples; ++k) {
    const double t = static_cast<double>(k) / kSamples;
    QmgVector3d p;
    if (surface.Evaluate(QmgVector2d(a.m_dX + t * (b.m_dX - a.m_dX), a.m_dY + t * (b.m_dY - a.m_dY)), &p) != 0)
      return false;
    const double d = std::sqrt((p - first).SquaredLength());
    if (!(d <= distance)) return false;
    spread = std::max(spread, d);
  }
  return true;
}

// The face's surface, sign and boxes; false when the face does not lend
// itself to the computation.
bool stPlanFace(const QmShell& shell, uint32_t index, FacePlan& plan) {
  const QmFace* face = shell.GetFace(index);
  // The loops run in the surface's parameters: the face's side in the
  // shell gives the sign of what they bound.
  const uint8_t orientation = SewFaceSide(shell, index);
  if (face == nullptr || face->GetSurface() == nullptr || orientation > 1 || face->GetNumberOfLoops() == 0)
    return false;
  plan.m_pSurface = face->GetSurface();
  plan.m_dSign = orientation == 1 ? 1.0 : -1.0;
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face->GetLoop(l);
    if (loop == nullptr || loop->IsVertexLoop()) continue;
    for (uint32_t k = 0; k < loop->GetCoEdges().GetCount(); ++k) {
      const QmCoEdge* c = loop->GetCoEdge(k);
      if (c == nullptr || c->GetUVCurve() == nullptr) return false;
      QmgBox box;
      const QmgInterval interval = c->GetUVCurve()->GetInterval();
      if (c->GetUVCurve()->ComputeBox(&interval, &box) != 0 || !box.IsValid()) return false;
      plan.m_oUVBox.Extend(box);
    }
  }
  if (!plan.m_oUVBox.IsValid()) return false;
  // The size of the face, from a grid of its surface's points over the
  // parameter box (a bound is not needed: it sets scales only).
  const bool knots = plan.m_pSurface->GetType() == kQmgTypeBSplineSurface;
  const QmgDomain domain = knots ? plan.m_pSurface->GetDomain() : QmgDomain();
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) {
      QmgVector2d uv(plan.m_oUVBox.m_min.m_dX + 0.5 * i * (plan.m_oUVBox.m_max.m_dX - plan.m_oUVBox.m_min.m_dX),
                           plan.m_oUVBox.m_min.m_dY + 0.5 * j * (plan.m_oUVBox.m_max.m_dY - plan.m_oUVBox.m_min.m_dY));
      if (knots && !domain.IsEmpty())
        uv = QmgVector2d(std::clamp(uv.m_dX, domain.m_min.m_dX, domain.m_max.m_dX),
                         std::clamp(uv.m_dY, domain.m_min.m_dY, domain.m_max.m_dY));
      QmgVector3d p;
      if (plan.m_pSurface->Evaluate(uv, &p) != 0 || !std::isfinite(p.m_dX) || !std::isfinite(p.m_dY) ||
          !std::isfinite(p.m_dZ))
        return false;
      plan.m_oBox.Extend(p);
    }
  return true;
}

// The tolerance of the vertex at which the co-edge starts in its loop; 0
// when it cannot be told.
double stStartVertexTolerance(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr || coEdge.GetOrientation() > 1) return 0.0;
  const QmVertex* vertex = coEdge.GetOrientation() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
  return vertex != nullptr ? vertex->GetTolerance() : 0.0;
}

// The face's curves, loop by loop, gaps closed. A wide gap counts as one
// point where the surface takes it within a thousandth of the shell's
// diagonal or within the tolerance of the vertex where the two co-edges
// meet: a face far thinner than the shell whose short sides were sewn to
// a point (a sliver between two fillets) keeps its ends there, and the
// strip counts in the error at the face's own size.
bool stPlanFaceCurves(const QmShell& shell, uint32_t index, double shellDiagonal, FacePlan& plan) {
  const QmFace* face = shell.GetFace(index);
  const double diagonal = std::sqrt((plan.m_oBox.m_max - plan.m_oBox.m_min).SquaredLength());
  const double point = kPointOfBox * std::max(diagonal, shellDiagonal);
  const double uGap = kGapOfBox * (plan.m_oUVBox.m_max.m_dX - plan.m_oUVBox.m_min.m_dX);
  const double vGap = kGapOfBox * (plan.m_oUVBox.m_max.m_dY - plan.m_oUVBox.m_min.m_dY);
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face->GetLoop(l);
    if (loop == nullptr || loop->IsVertexLoop()) continue;
    if (loop->GetOrientation() > 1) return false;
    const double loopSign = loop->GetOrientation() == 0 ? -1.0 : 1.0;
    const uint32_t n = loop->GetCoEdges().GetCount();
    for (uint32_t i = 0; i < n; ++i) {
      const QmCoEdge* c = loop->GetCoEdge(i);
      const QmCoEdge* previous = loop->GetCoEdge((i + n - 1) % n);
      if (c == nullptr || previous == nullptr || c->GetUVOrientation() > 1) return false;
      QmgVector2d end(0.0, 0.0), start(0.0, 0.0);
      if (previous->GetUVEndPoint(end) != 0 || c->GetUVStartPoint(start) != 0) return false;
      const double du = std::fabs(start.m_dX - end.m_dX), dv = std::fabs(start.m_dY - end.m_dY);
      if (du > uGap || dv > vGap) {
        // Where the point is not quite one, the strip between the segment
        // and the face's true side is at most that wide.
        double spread = 0.0;
        if (!stIsPointOnSurface(*plan.m_pSurface, end, start, std::max(point, stStartVertexTolerance(*c)), spread))
          return false;
        plan.m_dGapArea += spread * diagonal;
      }
      if (du > 0.0 || dv > 0.0) plan.m_aCurves.push_back(PlaneCurve{nullptr, end, start, loopSign});
      plan.m_aCurves.push_back(
          PlaneCurve{c->GetUVCurve(), QmgVector2d(), QmgVector2d(), c->GetUVOrientation() != 0 ? loopSign : -loopSign});
    }
  }
  return true;
}

}  // namespace

bool ClosedShellVolume::IsClear() const {
  return std::isfinite(m_dVolume) && std::fabs(m_dVolume) > 10.0 * m_dError &&
         std::fabs(m_dVolume) > 1e-9 * m_dScale;
}

int32_t ComputeClosedShellVolume(const QmShell& shell, uint64_t budget, ClosedShellVolume& out) {
  out = ClosedShellVolume();
  const uint32_t faces = shell.GetNumberOfFaces();
  if (faces == 0) return -1;
  std::vector<FacePlan> plans(faces);
  QmgBox box;
  size_t curves = 0;
  for (uint32_t i = 0; i < faces; ++i) {
    if (!stPlanFace(shell, i, plans[i])) return -1;
    box.Extend(plans[i].m_oBox);
  }
  const double diagonal = std::sqrt((box.m_max - box.m_min).SquaredLength());
  for (uint32_t i = 0; i < faces; ++i) {
    if (!stPlanFaceCurves(shell, i, diagonal, plans[i])) return -1;
    curves += plans[i].m_aCurves.size();
  }
  out.m_dScale = diagonal * diagonal * diagonal;
  if (!(out.m_dScale > 0.0) || !std::isfinite(out.m_dScale) || curves == 0) return -1;
  const double reference = 0.5 * (box.m_min.m_dZ + box.m_max.m_dZ);
  Work work{budget, 0};
  for (double tolerance : kToleranceOfScale) {
    // Each curve has its share of the shell's tolerance; its inner
    // integrals are held to that share spread over the width of the face
    // across them.
    const double share = tolerance * out.m_dScale / static_cast<double>(curves);
    double volume = 0.0, error = 0.0;
    for (const FacePlan& plan : plans) {
      FaceIntegral integral(*plan.m_pSurface, plan.m_oUVBox, reference, work);
      if (!integral.ChooseDirection()) {
        out.m_uiEvaluations = work.m_uiEvaluations;
        return -1;
      }
      const double width = std::max(integral.OuterWidth(), 1e-12);
      double value = 0.0, faceError = 0.0;
      for (const PlaneCurve& curve : plan.m_aCurves)
        if (!integral.AddCurve(curve, share, share / width, value, faceError)) {
          out.m_uiEvaluations = work.m_uiEvaluations;
          return -1;
        }
      volume += plan.m_dSign * value;
      // The strips of near points, whose height over the reference is
      // at most the diagonal.
      error += faceError + plan.m_dGapArea * std::cbrt(out.m_dScale);
    }
    out.m_dVolume = volume;
    out.m_dError = error;
    out.m_uiEvaluations = work.m_uiEvaluations;
    if (out.IsClear()) break;
  }
  return 0;
}

}  // namespace QmKernelTools::Sewing
