// The surface tracer's run: start points on the domain's boundary lines,
// the branches marched from them, closed loops seeded in the patches of
// the evaluation cache that the derived tracer's box test keeps, and the
// small list operations. The march itself is GxSurfaceTracerMarch.cpp, the
// curves of a branch GxSurfaceTracerCurves.cpp.
#include "geomlib/solvers/GxSurfaceTracer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/cache/GxPruningPause.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/cache/GxTree.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceGrid.h"

namespace {

// Bounds that are out of order (lo > hi) do not fail: x below lo gives lo, otherwise x above hi
// gives hi.
double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The boxes of the cubic segments of a traced 3D curve (its Bezier
// polygons), grown by the margin.
void SegmentBoxes(const GxCurve& curve, double margin, GxTA<GxExtent3d>& boxes) {
  // The array is emptied first, so a curve of another class, or one whose control points cannot be
  // read, yields no boxes. TraceInteriorLoops then relies on IsOnTracedCurves alone for that
  // curve.
  boxes.SetSize(0);
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return;
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if (static_cast<const GxBSplineCurve&>(curve).GetControlPointsAndWeights(points, weights) != kGxSuccess) return;
  // Neighbouring cubics share a control point, hence the step of 3: seven points give the boxes of
  // points 0 to 3 and 3 to 6. A shorter tail still gets a box from the points that are left.
  for (uint32_t i = 0; i + 3 < points.GetCount() + 2 && i + 1 < points.GetCount(); i += 3) {
    GxExtent3d box;
    for (uint32_t k = i; k < std::min(i + 4, points.GetCount()); ++k) box.Add(points[k]);
    box.Enlarge(margin);
    boxes.Add(box);
  }
}

}  // namespace

// Shortens the step h along duv so that it ends on the extent's border. With u in [0, 1], uv[0] =
// 0.9, duv[0] = 0.5 and h = 0.4, the end 1.1 lies outside and h becomes 0.1 / 0.5 = 0.2; the v
// pass then starts from 0.2, so the tighter limit wins.
double GxClipTraceStepToExtent2d(const GxExtent2d& extent, const double uv[2], const double duv[2], double h) {
  const double lo[2] = {extent.UMin(), extent.VMin()}, hi[2] = {extent.UMax(), extent.VMax()};
  double h1 = h;
  for (int c = 0; c < 2; ++c) {
    const double end = uv[c] + h1 * duv[c];
    // The sign test lets a point that already lies outside move back in unhindered, and keeps the
    // division away from a zero component.
    if (end > hi[c] + 1e-10 && duv[c] > 0.0) h1 = std::min(h1, (hi[c] - uv[c]) / duv[c]);
    else if (end < lo[c] - 1e-10 && duv[c] < 0.0) h1 = std::min(h1, (lo[c] - uv[c]) / duv[c]);
  }
  // A start beyond the border and heading further out gives a negative quotient, which becomes a
  // step of zero, not a step backwards.
  return h1 < 0.0 ? 0.0 : h1;
}

// The strict comparisons also turn away a domain of no width, such as u from 2 to 2, which has no
// interior to trace and no four distinct boundary lines.
bool GxIsUsableDomain(const GxExtent2d& domain) {
  return GxIsUsableExtent(domain) && domain.UMin() < domain.UMax() && domain.VMin() < domain.VMax();
}

void GxClampToExtent2d(const GxExtent2d& extent, double uv[2]) {
  uv[0] = Clamp(uv[0], extent.UMin(), extent.UMax());
  uv[1] = Clamp(uv[1], extent.VMin(), extent.VMax());
}

GxSurfaceTracer::GxSurfaceTracer(const GxSurface* surface, const GxExtent2d& domain)
    : m_pSurface(surface), m_oDomain(domain), m_oPoints(sizeof(GxTracePnt), 100, nullptr) {
  m_lSolveKind = 2;
  m_bAllSolutions = 3;
  if (surface == nullptr) return;
  // A thousandth of the surface's spread through the centre of the domain.
  double c[2] = {0.5 * (domain.UMin() + domain.UMax()), 0.5 * (domain.VMin() + domain.VMax())};
  // Rounding in the halved sum could put the centre just outside a very narrow domain, so it is
  // clamped before the surface is evaluated there.
  GxClampToExtent2d(domain, c);
  // Distances of 6 and 4 from the centre to the two corners give a tolerance of 0.01. If an
  // evaluation fails, the member's default stays; if all three points coincide, the result is 0,
  // which Trace refuses unless the caller passes a tolerance.
  GxVector3d p0, pc, p1;
  if (surface->EvaluatePoint(domain.UMin(), domain.VMin(), &p0) == kGxSuccess &&
      surface->EvaluatePoint(c[0], c[1], &pc) == kGxSuccess &&
      surface->EvaluatePoint(domain.UMax(), domain.VMax(), &p1) == kGxSuccess)
    m_dLengthTolerance = ((p0 - pc).Length() + (pc - p1).Length()) / 1000.0;
}

// Runs once per tracer: an operand count other than zero means that the tree is already attached.
// TraceInteriorLoops reads m_aOperands[0] without a test, so this must have succeeded before it is
// called.
bool GxSurfaceTracer::AttachTree() {
  if (m_lNumOperands != 0) return true;
  GxSurfaceCache* cache = GetSurfaceCache();
  GxTree* tree = cache != nullptr ? cache->EnsureTree() : nullptr;
  if (tree == nullptr) return false;
  m_lNumOperands = 1;
  m_aOperands[0] = tree;
  return true;
}

GxSurfaceTracer::~GxSurfaceTracer() {
  // Both arrays hold plain pointers into the blocks of m_oPoints, so they are emptied before those
  // blocks go.
  m_aBranch.SetSize(0);
  m_aStarts.SetSize(0);
  m_oPoints.FreeAllBlocks();
}

// Null stands for no surface, no evaluation cache, or a cache of another class; callers have to
// test for it before use.
GxSurfaceCache* GxSurfaceTracer::GetSurfaceCache() const {
  if (m_pSurface == nullptr) return nullptr;
  GxObject* cache = m_pSurface->GetEvalCache();
  return cache != nullptr && cache->IsKindOf(kGxClassSurfaceCache) ? static_cast<GxSurfaceCache*>(cache) : nullptr;
}

// Emptying the array after the deletes leaves no dangling pointers, so a second call on the same
// array does nothing.
void GxSurfaceTracer::DeleteCurves(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  curves.SetSize(0);
}

// The point is built in place in memory of m_oPoints and value-initialised, so its fields start
// from their defaults. Its memory belongs to the pool: it must not be deleted singly, and it stays
// valid after it leaves m_aStarts or m_aBranch.
GxTracePnt* GxSurfaceTracer::NewPoint() {
  void* memory = m_oPoints.NewElement();
  return memory == nullptr ? nullptr : new (memory) GxTracePnt{};
}

GxStatus GxSurfaceTracer::Trace(GxContext* context, const double* lengthTolerance, const double* angleTolerance,
                                GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) {
  // A null pointer keeps the tolerance the tracer already has, be it the constructor's or one from
  // an earlier call.
  if (lengthTolerance != nullptr) m_dLengthTolerance = *lengthTolerance;
  if (angleTolerance != nullptr) m_dAngleTolerance = *angleTolerance;
  // Written as a negated comparison so that NaN fails too; infinity passes the comparison and is
  // caught by isfinite.
  if (!(m_dLengthTolerance > 0.0) || !std::isfinite(m_dLengthTolerance) || !(m_dAngleTolerance > 0.0) ||
      !std::isfinite(m_dAngleTolerance))
    return kGxBadArgument;
  if (!GxIsUsableDomain(m_oDomain)) return kGxBadArgument;
  GxSurfaceCache* cache = GetSurfaceCache();
  if (cache == nullptr || !AttachTree()) return kGxOutOfMemory;
  // Where the surface is joined by position only, the normal jumps across the crease, and a
  // condition built on the normal has no continuous zero curve to follow.
  if (cache->FindLowestContinuityInBox(m_oDomain) <= kGxContinuityG0) return kGxDegenerate;
  // The trace runs over the whole surface, whatever face trims it.
  GxPruningPause whole(m_pSurface, 1);
  m_pContext = context;
  GxTA<GxCurve*> A, B;
  GxTA<double> C;
  // Fills m_aStarts, and may already put whole boundary lines into the three arrays as finished
  // curves.
  GxStatus status = FindStartPoints(A, B, C);
  uint32_t branches = 0;
  // The count is read again on each pass, so starts queued while a branch is marched are worked
  // off as well. They are taken from the back, which moves no other element.
  while (status == kGxSuccess && m_aStarts.GetCount() > 0) {
    if (GxIsInterruptRequested()) {
      status = kGxInterrupted;
      break;
    }
    // Bounds the loop should new starts keep arriving. Exactly kGxTraceMaxBranches branches may
    // run; one more fails the whole trace, and HandOver then deletes the curves already made.
    if (++branches > kGxTraceMaxBranches) {
      status = kGxNotAvailable;
      break;
    }
    GxTracePnt* start = m_aStarts[m_aStarts.GetCount() - 1];
    m_aStarts.RemoveAt(m_aStarts.GetCount() - 1);
    // The sign is reset for each start because the march may leave it negative; a negative sign
    // afterwards means that the branch was walked against its direction and has to be turned
    // round.
    m_dDirectionSign = 1.0;
    status = TraceFromPoint(start, A);
    if (status != kGxSuccess) break;
    // A start whose evaluation failed leaves no branch to reverse.
    if (m_dDirectionSign < 0.0 && m_aBranch.GetCount() > 0) status = ReverseBranch();
    if (status == kGxSuccess) status = CreateCurvesFromTrace(A, B, C);
  }
  // Comes after the boundary branches because their curves are what shows a patch to be covered
  // already. Run earlier, it would seed those same branches from the inside.
  if (status == kGxSuccess) status = TraceInteriorLoops(A, B, C);
  m_aBranch.SetSize(0);
  // Reached on success and failure alike from FindStartPoints onwards, so the curves in A and B
  // are either passed to the caller or deleted here.
  return HandOver(status, A, B, C, curves3d, uvCurves, values);
}

GxStatus GxSurfaceTracer::HandOver(GxStatus status, GxTA<GxCurve*>& A, GxTA<GxCurve*>& B, GxTA<double>& C,
                                   GxTA<GxCurve*>* curves3d, GxTA<GxCurve*>* uvCurves, GxTA<double>* values) {
  // The arrays grow first, so that nothing is handed over unless all is.
  const uint32_t n3 = curves3d != nullptr ? curves3d->GetCount() : 0, nUV = uvCurves != nullptr ? uvCurves->GetCount() : 0;
  const uint32_t nV = values != nullptr ? values->GetCount() : 0;
  if (status == kGxSuccess) {
    // Results go behind what the caller's arrays already hold: with two curves present and three
    // new ones, slots 2 to 4 are filled. SetSize is followed by a comparison of the counts, which
    // is how a failed growth is noticed.
    if (curves3d != nullptr) curves3d->SetSize(n3 + A.GetCount());
    if (uvCurves != nullptr) uvCurves->SetSize(nUV + B.GetCount());
    if (values != nullptr) values->SetSize(nV + C.GetCount());
    if ((curves3d != nullptr && curves3d->GetCount() != n3 + A.GetCount()) ||
        (uvCurves != nullptr && uvCurves->GetCount() != nUV + B.GetCount()) ||
        (values != nullptr && values->GetCount() != nV + C.GetCount()))
      status = kGxOutOfMemory;
  }
  // Arrays that did grow are cut back to their old counts, so on failure the caller sees them with
  // just their former elements.
  if (status != kGxSuccess) {
    if (curves3d != nullptr && curves3d->GetCount() > n3) curves3d->RemoveAt(n3, curves3d->GetCount() - n3);
    if (uvCurves != nullptr && uvCurves->GetCount() > nUV) uvCurves->RemoveAt(nUV, uvCurves->GetCount() - nUV);
    if (values != nullptr && values->GetCount() > nV) values->RemoveAt(nV, values->GetCount() - nV);
    DeleteCurves(A);
    DeleteCurves(B);
    return status;
  }
  for (uint32_t i = 0; i < A.GetCount(); ++i) {
    // The caller owns the curves from here on. For an output that was not asked for, they are
    // deleted instead.
    if (curves3d != nullptr) (*curves3d)[n3 + i] = A[i];
    else delete A[i];
  }
  for (uint32_t i = 0; i < B.GetCount(); ++i) {
    if (uvCurves != nullptr) (*uvCurves)[nUV + i] = B[i];
    else delete B[i];
  }
  for (uint32_t i = 0; values != nullptr && i < C.GetCount(); ++i) (*values)[nV + i] = C[i];
  // Only the pointers are dropped here; the curves themselves have moved to the caller or are
  // gone.
  A.SetSize(0);
  B.SetSize(0);
  return kGxSuccess;
}

bool GxSurfaceTracer::StopsAtEndPoint(const GxTracePnt& last, uint32_t* hitBoundary, uint32_t* stop) const {
  // The comparison by address exempts the first point of the branch: a branch that restarts from a
  // singular point would otherwise stop where it begins. When the answer is false, both outputs
  // are left as they were.
  if (last.m_uiKind != kGxTraceEndPoint || m_aBranch.GetCount() == 0 || m_aBranch[0] == &last) return false;
  *hitBoundary = 1;
  *stop = 1;
  return true;
}

// Queues a start unless an equivalent one is waiting. A dropped point also answers kGxSuccess and
// simply stays in the pool. Starts already taken from the queue are not compared.
GxStatus GxSurfaceTracer::AddStartPoint(GxTracePnt* point) {
  if (point == nullptr) return kGxOutOfMemory;
  for (uint32_t i = 0; i < m_aStarts.GetCount(); ++i) {
    const GxTracePnt* q = m_aStarts[i];
    const double du = q->m_aUV[0] - point->m_aUV[0], dv = q->m_aUV[1] - point->m_aUV[1];
    // The limit is on the squared distance, so it means 1e-6 in parameter units. A curve through a
    // domain corner, found on both lines that meet there, thus yields one start.
    if (du * du + dv * dv >= 1e-12) continue;
    // An ordinary point gives way to any start at the same place. An end point gives way only to
    // another end point with the same tangent direction, since its tangent decides which branch
    // leaves it; two with opposite tangents are both kept.
    if (point->m_uiKind != kGxTraceEndPoint) return kGxSuccess;
    if (q->m_uiKind == kGxTraceEndPoint && Cross(q->m_oTangent, point->m_oTangent).SquaredLength() < 1e-24 &&
        Dot(q->m_oTangent, point->m_oTangent) > 0.0)
      return kGxSuccess;
  }
  return GxAppendTo(m_aStarts, point) ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxSurfaceTracer::AppendToBranch(GxTracePnt* point) {
  return GxAppendTo(m_aBranch, point) ? kGxSuccess : kGxOutOfMemory;
}

// Answers 1 when the point lies on one of the curves, and also when a query fails, so that a
// doubtful candidate is dropped rather than traced twice.
int GxSurfaceTracer::IsOnTracedCurves(const GxVector3d& point, const GxTA<GxCurve*>& curves) {
  const double tol = m_dLengthTolerance;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    const GxCurve* curve = curves[i];
    GxExtent1d interval;
    curve->GetNaturalInterval(&interval);
    // A closed curve is asked like an open one, with the smaller reach: a
    // curve closed in space need not be a loop of the parameter plane, and
    // a point anywhere on it lies on it.
    const double reach = curve->IsClosed(interval, tol) ? 4.0 * tol : 10.0 * tol;
    uint32_t found = 0;
    double t = 0.0, distance = 0.0;
    if (curve->IsPointOnCurve(interval, point, reach, nullptr, &found, &t, &distance) != kGxSuccess) return 1;
    if (found != 0) return 1;
  }
  return 0;
}

GxStatus GxSurfaceTracer::FindStartPoints(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves,
                                          GxTA<double>& values) {
  if (GetSurfaceCache() == nullptr) return kGxOutOfMemory;
  const GxExtent2d& D = m_oDomain;
  const double tol = m_dLengthTolerance;
  // The four lines come in the order u = UMin, v = VMin, u = UMax, v = VMax.
  for (uint32_t k = 0; k < 2; ++k) {
    for (uint32_t j = 0; j < 2; ++j) {
      // j = 0: u fixed, the line runs in v; j = 1: v fixed, it runs in u.
      const double lo = j == 0 ? D.VMin() : D.UMin(), hi = j == 0 ? D.VMax() : D.UMax();
      double fixed = j == 0 ? D.UMin() + k * (D.UMax() - D.UMin()) : D.VMin() + k * (D.VMax() - D.VMin());
      // UMin + 1 * (UMax - UMin) need not round to UMax exactly, so the value is clamped to keep
      // the evaluations below inside the domain.
      fixed = j == 0 ? Clamp(fixed, D.UMin(), D.UMax()) : Clamp(fixed, D.VMin(), D.VMax());
      // A line collapsed to a point of the surface (a pole) has no start.
      GxVector3d ends[2], d[4];
      const double u0 = j == 0 ? fixed : lo, v0 = j == 0 ? lo : fixed;
      GxStatus status = m_pSurface->EvaluatePoint(u0, v0, &ends[0]);
      if (status == kGxSuccess)
        status = m_pSurface->EvaluatePoint(j == 0 ? fixed : hi, j == 0 ? hi : fixed, &ends[1]);
      if (status == kGxSuccess) status = m_pSurface->Evaluate(u0, v0, 1, 1, 1, 1, 0, d);
      if (status != kGxSuccess) return status;
      // With derivatives up to order 1 each way, d[1] is the derivative in v and d[2] the one in
      // u.
      const GxVector3d& along = j == 0 ? d[1] : d[2];
      // Coinciding ends alone do not make a pole: a line that closes on itself also has them, but
      // its derivative is not near zero, so it is kept. Both tests must hold.
      if ((ends[0] - ends[1]).Length() < tol / 100.0 && along.SquaredLength() < tol / 10.0) continue;
      uint32_t onCurve = 0;
      if ((status = IsBoundaryOnCurve(j, fixed, &onCurve)) != kGxSuccess) return status;
      if (onCurve == 0) {
        GxSolutionArray solutions;
        const GxExtent1d interval{lo, hi};
        if ((status = FindPointsOnBoundaryCurve(nullptr, interval, k, j, solutions)) != kGxSuccess) return status;
        for (uint32_t s = 0; s < solutions.GetCount(); ++s) {
          const GxSolution& sol = solutions[s];
          const double ts[2] = {sol.a.t1, sol.b.t1};
          // A range solution offers both of its ends as starts, a point solution just the one.
          for (uint32_t e = 0; e < (sol.kind == kGxSolutionRange ? 2u : 1u); ++e) {
            double uv[2] = {j == 0 ? fixed : ts[e], j == 0 ? ts[e] : fixed};
            // uv is handed over writable with refinement on, so the start stores the position as
            // this call leaves it.
            if (IsCurvePoint(uv, 1) == 0) continue;
            GxTracePnt* p = NewPoint();
            if (p == nullptr) return kGxOutOfMemory;
            p->m_aUV[0] = uv[0];
            p->m_aUV[1] = uv[1];
            if ((status = AddStartPoint(p)) != kGxSuccess) return status;
          }
        }
        continue;
      }
      // The whole line belongs to the result: its iso-curve, unless a
      // curve traced already runs along it (a seam met from both sides).
      const double t = Clamp(lo + 0.45678 * (hi - lo), lo, hi);
      GxVector3d probe;
      if ((status = m_pSurface->EvaluatePoint(j == 0 ? fixed : t, j == 0 ? t : fixed, &probe)) != kGxSuccess)
        return status;
      if (IsOnTracedCurves(probe, curves3d) != 0) continue;
      GxBSplineCurve* iso = nullptr;
      if ((status = m_pSurface->CreateIsoCurveApproximation(m_pContext, j == 0 ? 0 : 1, fixed, tol, &iso, &D)) !=
          kGxSuccess)
        return status;
      GxExtent1d range;
      iso->GetNaturalInterval(&range);
      // An iso-curve cut from the net runs over the surface's whole range:
      // the line's part is the part over the domain.
      const GxExtent1d part{std::max(range.m_dMin, lo), std::min(range.m_dMax, hi)};
      // For a range of [0, 2] and a line over [0.5, 1.5] the iso-curve is cut to [0.5, 1.5]. An
      // empty overlap is not trimmed.
      if ((part.m_dMin > range.m_dMin || part.m_dMax < range.m_dMax) && part.m_dMin < part.m_dMax) {
        if ((status = iso->Trim(part)) != kGxSuccess) {
          delete iso;
          return status;
        }
        iso->GetNaturalInterval(&range);
      }
      GxBSplineCurve* line = nullptr;
      status = GxBSplineCurve::CreateLine(m_pContext, 2, {j == 0 ? fixed : lo, j == 0 ? lo : fixed, 0.0},
                                          {j == 0 ? fixed : hi, j == 0 ? hi : fixed, 0.0}, line);
      // The straight uv line takes over the iso-curve's parameter range, so both curves of the
      // pair run over the same interval.
      if (status == kGxSuccess) status = line->Reparametrize(range);
      if (status != kGxSuccess) {
        delete line;
        delete iso;
        return status;
      }
      // Ownership passes piece by piece: once a curve is in its array, the caller frees it, so
      // each failure path deletes only what has not been appended yet.
      if (!GxAppendTo<GxCurve*>(curves3d, iso)) {
        delete iso;
        delete line;
        return kGxOutOfMemory;
      }
      if (!GxAppendTo<GxCurve*>(uvCurves, line)) {
        delete line;
        return kGxOutOfMemory;
      }
      if (!GxAppendTo(values, 0.0)) return kGxOutOfMemory;
    }
  }
  return kGxSuccess;
}

GxStatus GxSurfaceTracer::TraceInteriorLoops(GxTA<GxCurve*>& curves3d, GxTA<GxCurve*>& uvCurves,
                                             GxTA<double>& values) {
  GxSolutionArray leaves;
  GxStatus status = Run(7, 3, 0.0, 1e20, nullptr, &leaves);
  if (status != kGxSuccess) return status;
  const double tol = m_dLengthTolerance;
  // The segment boxes of the curves traced so far, grown by the tolerance,
  // in a box tree over the surface (curves traced here join it).
  if (leaves.GetCount() == 0) return kGxSuccess;
  GxExtent3d all = m_aOperands[0]->GetRoot()->m_oBox;
  all.Enlarge(tol);
  GxTree boxes(all);
  // Outlives the single leaf, so each curve is boxed once, and the loops traced in earlier passes
  // are added before the next leaf is tested.
  uint32_t boxedCurves = 0;
  for (uint32_t i = 0; i < leaves.GetCount(); ++i) {
    if (GxIsInterruptRequested()) return kGxInterrupted;
    const GxTreeNode* node = static_cast<const GxTreeNode*>(leaves[i].nodes[0]);
    const GxSrfPatch* patch = node != nullptr ? GxSurfaceCache::GetPatch(node) : nullptr;
    if (patch == nullptr) return kGxOutOfMemory;
    for (; boxedCurves < curves3d.GetCount(); ++boxedCurves) {
      GxTA<GxExtent3d> segments;
      SegmentBoxes(*curves3d[boxedCurves], tol, segments);
      for (uint32_t b = 0; b < segments.GetCount(); ++b)
        if ((status = boxes.Insert(segments[b], nullptr, 0)) != kGxSuccess) return status;
    }
    GxExtent3d leafBox = node->m_oBox;
    leafBox.Enlarge(tol);
    // A quick rejection by boxes before the costlier corrector runs. Both sides are grown by the
    // tolerance.
    if (boxes.HasItemOverlapping(leafBox)) continue;
    const GxExtent2d box = patch->GetBox();
    double uv0[2] = {0.5 * (box.UMin() + box.UMax()), 0.5 * (box.VMin() + box.VMax())};
    GxClampToExtent2d(box, uv0);
    GxTracePnt scratch{};
    uint32_t converged = 0;
    double uv[2] = {uv0[0], uv0[1]};
    // Not an error: the box test only keeps patches that may hold a solution, so a leaf without
    // convergence is passed over.
    if (CorrectPoint(scratch, uv0, &scratch, &converged, uv) != kGxSuccess || converged == 0) continue;
    GxVector3d at;
    if ((status = m_pSurface->EvaluatePoint(uv[0], uv[1], &at)) != kGxSuccess) return status;
    // The corrected point may have moved away from the leaf's centre onto a curve that the boxes
    // did not show, so the point itself is checked as well.
    if (IsOnTracedCurves(at, curves3d) != 0) continue;
    GxTracePnt* seed = NewPoint();
    if (seed == nullptr) return kGxOutOfMemory;
    if ((status = EvaluateTracePoint(uv, seed, nullptr)) != kGxSuccess) return status;
    // Set only while this seed's branch is worked on, and cleared below before a failure status is
    // returned.
    m_pSeed = seed;
    m_dDirectionSign = 1.0;
    status = TraceFromPoint(seed, curves3d);
    // An open branch has been walked only one way from the seed. From S, a, b the reversal gives
    // b, a, S; the march goes on from S to b, a, S, c, d; the second reversal gives d, c, S, a, b,
    // in the original sense again.
    if (status == kGxSuccess && m_uiClosed == 0 && seed->m_uiKind != kGxTraceEndPoint) {
      status = ReverseBranch();
      m_dDirectionSign = -1.0;
      if (status == kGxSuccess) status = TraceFromPoint(m_aBranch[m_aBranch.GetCount() - 1], curves3d);
      if (status == kGxSuccess) status = ReverseBranch();
      m_dDirectionSign = 1.0;
    }
    if (status == kGxSuccess) status = CreateCurvesFromTrace(curves3d, uvCurves, values);
    m_pSeed = nullptr;
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// Takes ten evenly spaced samples, both ends included, and stops at the first that is off the
// curve; ten hits make the whole line part of the result. On a line from 0 to 9 the samples sit at
// 0, 1, 2 and so on.
GxStatus GxSurfaceTracer::IsBoundaryOnCurve(uint32_t alongU, double value, uint32_t* onCurve) {
  const GxExtent2d& D = m_oDomain;
  *onCurve = 0;
  for (int i = 0; i <= 9; ++i) {
    const double s = std::min(i / 9.0, 1.0);
    double uv[2] = {alongU != 0 ? D.UMin() + s * (D.UMax() - D.UMin()) : value,
                    alongU != 0 ? value : D.VMin() + s * (D.VMax() - D.VMin())};
    GxClampToExtent2d(D, uv);
    if (IsCurvePoint(uv, 0) == 0) return kGxSuccess;
  }
  *onCurve = 1;
  return kGxSuccess;
}

GxStatus GxSurfaceTracer::ReverseBranch() {
  const uint32_t n = m_aBranch.GetCount();
  // An empty branch counts as a failure, so callers that may have one test the count first.
  if (n == 0) return kGxOutOfMemory;
  const double last = m_aBranch[n - 1]->m_dParam;
  for (uint32_t i = 0; i < n / 2; ++i) std::swap(m_aBranch[i], m_aBranch[n - 1 - i]);
  for (uint32_t i = 0; i < n; ++i) {
    GxTracePnt* p = m_aBranch[i];
    p->m_oTangent = -1.0 * p->m_oTangent;
    p->m_oSecond = -1.0 * p->m_oSecond;
    for (int c = 0; c < 2; ++c) {
      p->m_aUVTangent[c] = -p->m_aUVTangent[c];
      p->m_aUVSecond[c] = -p->m_aUVSecond[c];
    }
    // Keeps the parameters rising from zero in the new order: 0, 2, 5 become 0, 3, 5. This relies
    // on the branch having started at 0.
    p->m_dParam = last - p->m_dParam;
  }
  return kGxSuccess;
}

// A derived tracer has to supply its own corrector. With this one no leaf converges, so
// TraceInteriorLoops finds no seed.
GxStatus GxSurfaceTracer::CorrectPoint(const GxTracePnt&, const double*, GxTracePnt*, uint32_t* converged, double*) {
  *converged = 0;
  return kGxBadArgument;
}

GxStatus GxSurfaceTracer::EvaluateTracePoint(const double*, GxTracePnt*, const GxTracePnt*) { return kGxBadArgument; }

// Trace reaches this for each boundary line that is neither a pole nor wholly on the curve, so a
// tracer that does not override it fails with kGxBadArgument.
GxStatus GxSurfaceTracer::FindPointsOnBoundaryCurve(const GxCurve*, const GxExtent1d&, uint32_t, uint32_t,
                                                    GxSolutionArray&) {
  return kGxBadArgument;
}

// By default no point is on the curve, so IsBoundaryOnCurve answers no at its first sample.
int GxSurfaceTracer::IsCurvePoint(double*, uint32_t) { return 0; }
