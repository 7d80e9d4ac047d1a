// Isolated contact points of the advanced surface intersector: where two
// surfaces touch without crossing, no branch passes and the normals of the
// closest pair are nearly parallel, so the patch-pair pass starts nothing
// there. From such a pair, Newton's method finds the pair of points whose
// joining segment lies along the first normal and whose normals are
// parallel; when the points coincide within the tolerance and the
// surfaces part to the second order in every direction (their relative
// second fundamental form is definite), the point is an isolated
// intersection point.
#include <algorithm>
#include <cmath>

#include "geomlib/cache/GxLocalSolveNd.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kContactIterations = 50;

// The pair (u1, v1, u2, v2) where the surfaces touch: the offset from the
// first point to the second has no part along the first surface's unit
// tangents, and the second surface's unit normal none either.
class ContactValues : public GxEvalNFunctionsObject {
 public:
  ContactValues(const GxSurface& first, const GxSurface& second) : m_rFirst(first), m_rSecond(second) {}

  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& values, GxTA<double>&, bool& done) override {
    done = false;
    GxVector3d p1, su1, sv1, p2, su2, sv2;
    GxStatus status = m_rFirst.EvaluatePointAndTangents(x[0], x[1], 1, 1, &p1, &su1, &sv1);
    if (status != kGxSuccess) return status;
    if ((status = m_rSecond.EvaluatePointAndTangents(x[2], x[3], 1, 1, &p2, &su2, &sv2)) != kGxSuccess)
      return status;
    GxVector3d n2 = Cross(su2, sv2);
    if ((status = su1.Normalize()) != kGxSuccess || (status = sv1.Normalize()) != kGxSuccess ||
        (status = n2.Normalize()) != kGxSuccess)
      return status;
    values.SetSize(4);
    if (values.GetCount() != 4) return kGxOutOfMemory;
    const GxVector3d d = p2 - p1;
    values[0] = Dot(d, su1);
    values[1] = Dot(d, sv1);
    values[2] = Dot(n2, su1);
    values[3] = Dot(n2, sv1);
    return kGxSuccess;
  }

 private:
  const GxSurface& m_rFirst;
  const GxSurface& m_rSecond;
};

// The same with its Jacobian by differences.
class ContactFunctions : public GxEvalNFunctionsObject {
 public:
  ContactFunctions(const GxSurface& first, const GxSurface& second) : m_oValues(first, second) {}

  GxStatus Evaluate(const GxTA<double>& x, GxTA<double>& values, GxTA<double>& jacobian, bool& done) override {
    const GxStatus status = m_oValues.Evaluate(x, values, jacobian, done);
    if (status != kGxSuccess) return status;
    return GxComputeJacobianByDifferences(m_oValues, x, values, jacobian);
  }

 private:
  ContactValues m_oValues;
};

// The second fundamental form of a derivative block against the normal n,
// in the orthonormal tangent basis (t1, t2): the symmetric 2 x 2 matrix
// (a, b; b, c). False where the first partials do not span the plane.
bool ShapeMatrix(const GxVector3d* e, const GxVector3d& n, const GxVector3d& t1, const GxVector3d& t2, double m[3]) {
  const double j11 = Dot(e[kGxTsectSu], t1), j12 = Dot(e[kGxTsectSv], t1);
  const double j21 = Dot(e[kGxTsectSu], t2), j22 = Dot(e[kGxTsectSv], t2);
  const double det = j11 * j22 - j12 * j21;
  if (!(std::fabs(det) > 1e-24)) return false;
  // K = J^-1, B = K^T II K.
  const double k11 = j22 / det, k12 = -j12 / det, k21 = -j21 / det, k22 = j11 / det;
  const double L = Dot(e[kGxTsectSuu], n), M = Dot(e[kGxTsectSuv], n), N = Dot(e[kGxTsectSvv], n);
  // II K, then K^T (II K).
  const double a11 = L * k11 + M * k21, a12 = L * k12 + M * k22;
  const double a21 = M * k11 + N * k21, a22 = M * k12 + N * k22;
  m[0] = k11 * a11 + k21 * a21;
  m[1] = k11 * a12 + k21 * a22;
  m[2] = k12 * a12 + k22 * a22;
  return true;
}

// Whether the surfaces of the record part to the second order all round
// the point: the difference of their second fundamental forms, both taken
// against the first normal, is definite.
bool PartsAllRound(const GxTsectPnt& q) {
  const GxVector3d& n = q.eval1[kGxTsectNormal];
  GxVector3d t1 = q.eval1[kGxTsectSu];
  if (t1.Normalize() != kGxSuccess) return false;
  const GxVector3d t2 = Cross(n, t1);
  double b1[3], b2[3];
  if (!ShapeMatrix(q.eval1, n, t1, t2, b1) || !ShapeMatrix(q.eval2, n, t1, t2, b2)) return false;
  const double m[3] = {b2[0] - b1[0], b2[1] - b1[1], b2[2] - b1[2]};
  const double half = 0.5 * (m[0] + m[2]);
  const double root = std::sqrt(0.25 * (m[0] - m[2]) * (m[0] - m[2]) + m[1] * m[1]);
  const double low = half - root, high = half + root;
  const double scale = 1.0 + std::max({std::fabs(b1[0]), std::fabs(b1[2]), std::fabs(b2[0]), std::fabs(b2[2]),
                                       std::fabs(b1[1]), std::fabs(b2[1])});
  const double floor = 1e-6 * scale;
  return (low > floor && high > floor) || (low < -floor && high < -floor);
}

}  // namespace

GxStatus GxAdvSurfaceIntersector::AddTouchingPoint(const double uv1[2], const double uv2[2],
                                                   GxIntersectionCurves& out) {
  ContactFunctions functions(*m_pSurface1, *m_pSurface2);
  GxExtent1d boxStorage[4];
  GxTA<GxExtent1d> box(boxStorage, 4);
  box.SetSize(4);
  double startStorage[4], pointStorage[4];
  GxTA<double> start(startStorage, 4), point(pointStorage, 4);
  start.SetSize(4);
  if (box.GetCount() != 4 || start.GetCount() != 4) return kGxOutOfMemory;
  box[0] = {m_oDomain1.UMin(), m_oDomain1.UMax()};
  box[1] = {m_oDomain1.VMin(), m_oDomain1.VMax()};
  box[2] = {m_oDomain2.UMin(), m_oDomain2.UMax()};
  box[3] = {m_oDomain2.VMin(), m_oDomain2.VMax()};
  start[0] = uv1[0], start[1] = uv1[1], start[2] = uv2[0], start[3] = uv2[1];
  GxLocalSolveNd solver;
  solver.m_pFunction = &functions;
  solver.m_pDomain = &box;
  solver.m_dTolerance = 1e-15;
  solver.m_uiMaxIterations = kContactIterations;
  bool solved = false;
  // A pair that cannot be evaluated or does not settle holds no contact.
  if (solver.Solve(start, 1e-12, &solved, point) != kGxSuccess || !solved || point.GetCount() != 4)
    return kGxSuccess;
  const double at[4] = {point[0], point[1], point[2], point[3]};
  GxVector3d p1, p2;
  GxStatus status = m_pSurface1->EvaluatePoint(at[0], at[1], &p1);
  if (status != kGxSuccess) return status;
  if ((status = m_pSurface2->EvaluatePoint(at[2], at[3], &p2)) != kGxSuccess) return status;
  if (!((p1 - p2).Length() <= m_dTolerance)) return kGxSuccess;
  if (IsPointOnCurves(0.5 * (p1 + p2), out.curves) != 0) return kGxSuccess;
  GxTsectPnt* record = NewPoint();
  if (record == nullptr) return kGxOutOfMemory;
  // The evaluation hands the touching pair to the tangency analysis; only
  // a contact it finds isolated, and where the surfaces part all round, is
  // a point of its own (a touching curve passes through its neighbours).
  if (ComputeMarchingDirection(at, record, nullptr, nullptr) != kGxSuccess) return kGxSuccess;
  if (record->kind != kGxTsectIsolated || !PartsAllRound(*record)) return kGxSuccess;
  return TraceBothWays(record, out);
}

GxStatus GxAdvSurfaceIntersector::AddPoleContacts(GxIntersectionCurves& out) {
  if (m_uiSelfIntersection != 0) return kGxSuccess;
  constexpr int kRing = 8;
  for (uint32_t k = 0; k < 2; ++k) {
    const GxSurface& own = *GetSurface(k);
    const GxSurface& other = *GetSurface(1 - k);
    const GxExtent2d& d = GetDomain(k);
    const GxExtent2d& od = GetDomain(1 - k);
    for (uint32_t side = 0; side < 4; ++side) {
      // Sides 0 and 1: u at its bounds; 2 and 3: v.
      const bool fixedU = side < 2;
      const double value = side == 0 ? d.UMin() : side == 1 ? d.UMax() : side == 2 ? d.VMin() : d.VMax();
      const double lo = fixedU ? d.VMin() : d.UMin(), hi = fixedU ? d.VMax() : d.UMax();
      const auto at = [&](double across, double along, GxVector3d* x) {
        return fixedU ? own.EvaluatePoint(across, along, x) : own.EvaluatePoint(along, across, x);
      };
      GxVector3d pole;
      GxStatus status = at(value, lo, &pole);
      if (status != kGxSuccess) return status;
      const double same = (std::max({std::fabs(pole.x), std::fabs(pole.y), std::fabs(pole.z)}) + 1.0) * 1e-12;
      bool collapsed = true;
      for (int i = 1; i <= 4 && collapsed; ++i) {
        GxVector3d x;
        if ((status = at(value, lo + (hi - lo) * i / 4.0, &x)) != kGxSuccess) return status;
        collapsed = (x - pole).Length() <= same;
      }
      if (!collapsed || IsPointOnCurves(pole, out.curves) != 0) continue;
      GxSolutionArray nearest;
      if (other.SolvePointDistance(od, kGxProblemNearest, pole, 1e-3 * m_dTolerance, nullptr, false, nearest) !=
              kGxSuccess ||
          nearest.GetCount() == 0 || !(nearest[0].a.value <= m_dTolerance))
        continue;
      const double ou = nearest[0].a.t1, ov = nearest[0].a.t2;
      GxVector3d normal;
      if ((status = other.ComputeUnitNormal(ou, ov, 1, 1, &normal)) != kGxSuccess) return status;
      if (!(normal.SquaredLength() > 0.5)) continue;
      // Just off the pole all round, the surface lies on one side of the
      // other and away from it (surfaces crossing there, or lying on each
      // other, leave the point to the branches).
      const double across = (side % 2 == 0 ? 1.0 : -1.0) * 1e-3 * (fixedU ? d.UMax() - d.UMin() : d.VMax() - d.VMin());
      int sign = 0;
      bool parts = true;
      for (int i = 0; i < kRing && parts; ++i) {
        GxVector3d x;
        if ((status = at(value + across, lo + (hi - lo) * (i + 0.5) / kRing, &x)) != kGxSuccess) return status;
        bool found = false;
        GxPointSolveResult foot;
        if ((status = other.ProjectPointLocally(od, x, ou, ov, &found, &foot)) != kGxSuccess) return status;
        const double height = found ? Dot(x - foot.point, normal) : 0.0;
        const int s = height > same ? 1 : height < -same ? -1 : 0;
        parts = s != 0 && (sign == 0 || s == sign);
        sign = s;
      }
      if (!parts) continue;
      const double ownUV[2] = {fixedU ? value : 0.5 * (lo + hi), fixedU ? 0.5 * (lo + hi) : value};
      const double* uv1 = k == 0 ? ownUV : nullptr;
      const double otherUV[2] = {ou, ov};
      GxBSplineCurve *c = nullptr, *c1 = nullptr, *c2 = nullptr;
      status = GxBSplineCurve::CreatePointCurve(m_pContext, 3, pole, c);
      const double* first = uv1 != nullptr ? ownUV : otherUV;
      const double* second = uv1 != nullptr ? otherUV : ownUV;
      if (status == kGxSuccess)
        status = GxBSplineCurve::CreatePointCurve(m_pContext, 2, GxVector3d{first[0], first[1], 0.0}, c1);
      if (status == kGxSuccess)
        status = GxBSplineCurve::CreatePointCurve(m_pContext, 2, GxVector3d{second[0], second[1], 0.0}, c2);
      if (status != kGxSuccess || c == nullptr || c1 == nullptr || c2 == nullptr) {
        delete c;
        delete c1;
        delete c2;
        return status != kGxSuccess ? status : kGxOutOfMemory;
      }
      if ((status = out.Add(c, c1, c2, kGxTsectCurvePoint, nearest[0].a.value)) != kGxSuccess) return status;
    }
  }
  return kGxSuccess;
}
