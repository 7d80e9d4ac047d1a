// The parameter curves of a face's loops: their update against the edges,
// the loop curves handed out in parameter space or 3D, and the sense of
// travel of a loop in the parameter plane.
#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxLoopOrientation.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Both figures start at 0 and take distances, which are never negative. No count is kept here:
// UpdateCurvesOnSurface divides the sums by its own number of visited uses, so a use that adds
// nothing still lowers the mean.
struct Tally {
  double sum = 0.0, max = 0.0;
  void Add(double value) {
    sum += value;
    max = std::max(max, value);
  }
};

// A new parameter curve for the use, stored on it: once with the open
// flag, once more with extension allowed when that fails.
GxStatus stComputeAndStore(GxEdgeuse& use, bool open, bool updateTolerances, Tally& deviation) {
  double fit = 0.0;
  GxCurve* curve = nullptr;
  GxStatus status = use.ComputeCurveOnSurface(&fit, &curve, open ? 1 : 0, 0);
  // An interruption is passed straight up; falling through to the second attempt would start again
  // the work that was just stopped.
  if (status == kGxInterrupted) return status;
  if (status != kGxSuccess) status = use.ComputeCurveOnSurface(&fit, &curve, open ? 1 : 0, 1);
  if (status != kGxSuccess) return status;
  if (curve == nullptr) return kGxOutOfMemory;
  deviation.Add(fit);
  // From here the use holds the curve, and stClearPair is what deletes it again. The fit goes
  // along only when tolerances may change; otherwise 0.0 is passed.
  use.SetCurveOnSurface(curve, updateTolerances ? fit : 0.0);
  return kGxSuccess;
}

// Deletes the parameter curves of the use and of its side record together and nulls both pointers,
// so that neither side keeps a deleted curve. Call it before a replacement is stored, not after,
// or the new curve goes as well.
void stClearPair(GxEdgeuse& use) {
  GxEdgeuse* mate = use.GetSideRecord();
  for (GxEdgeuse* u : {&use, mate}) {
    if (u == nullptr) continue;
    delete u->GetParameterCurve();
    u->SetParameterCurve(nullptr);
  }
}

// A surface counts as open only if neither direction reports closure, so a cylinder closed in u
// alone is already not open. The result steers both the curve computation and the widening of the
// box at the end of UpdateCurvesOnSurface.
bool stIsOpen(const GxSurface& surface) {
  const GxExtent2d domain = surface.GetNaturalUVDomain();
  if (surface.IsClosedInDirection(domain, 0, nullptr) == 1 || surface.IsClosedInDirection(domain, 1, nullptr) == 1)
    return false;
  return true;
}

}  // namespace

// Runs in two passes, first the curve of each use, then the corners between neighbouring uses, and
// finally fits the face's box to new curves. Once the two argument checks are passed, the
// candidates are consumed: those still in the list are deleted and both arrays emptied, on failure
// too. The stats are written on success only.
GxStatus GxFace::UpdateCurvesOnSurface(bool updateTolerances, GxTA<GxCurve*>* candidates, GxTA<uint32_t>* senses,
                                       CurveUpdateStats* stats) {
  if (m_pSurface == nullptr) return kGxOutOfMemory;
  if (candidates != nullptr && senses == nullptr) return kGxOutOfMemory;
  const GxExtent2d box = m_oBox;
  GxBrep* brep = GetBrep();
  // With no brep the tolerance is 0. The tests on d below then pass for their tolerance part, so
  // the edge's length alone decides on replacement and the second measurement is always made.
  const double tolerance = brep != nullptr ? brep->GetTolerance() : 0.0;
  GxSurface& surface = *m_pSurface;
  const bool open = stIsOpen(surface);
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  Tally deviation, corner, parameterGap;
  uint32_t visited = 0;
  bool received = false;
  GxStatus status = kGxSuccess;
  {
    // No evaluation meanwhile goes through a cache entry of this face.
    GxGeometryOwnerGuard parked(&surface);
    GxSetGeometryOwner(&surface, nullptr);
    for (uint32_t l = 0; l < loopuses.GetCount() && status == kGxSuccess; ++l) {
      GxTA<GxEdgeuse*> uses;
      loopuses[l]->GetEdgeuses(uses);
      for (uint32_t i = 0; i < uses.GetCount() && status == kGxSuccess; ++i) {
        GxEdgeuse& use = *uses[i];
        GxEdge* edge = use.GetEdge();
        if (edge == nullptr || edge->GetCurve() == nullptr) {
          // Errors inside this block set the status and break rather than return, because the
          // candidates still have to be freed after it. The loop conditions test the status and
          // end the outer loop as well.
          status = kGxOutOfMemory;
          break;
        }
        ++visited;
        GxCurve* curve = use.GetPairCurve();
        if (curve == nullptr) {
          received = true;
          if (candidates != nullptr) {
            GxCurve* chosen = nullptr;
            if ((status = use.SelectCandidateCurve(surface, *candidates, *senses, &chosen)) != kGxSuccess) {
              // A curve handed back along with a failure has not been stored on the use, so it is
              // deleted here.
              delete chosen;
              break;
            }
            if (chosen != nullptr) {
              use.SetCurveOnSurface(chosen, 0.0);
              // A chosen curve is measured only when tolerances may change and the edge's curve is
              // not itself a curve on a surface. Otherwise it is taken as it is and adds nothing
              // to the deviation.
              if (!updateTolerances || edge->GetCurve()->IsKindOf(kGxClassCrvOnSurf)) continue;
              curve = chosen;
            }
          }
          if (curve == nullptr) {
            status = stComputeAndStore(use, open, updateTolerances, deviation);
            // The fit of a computed curve is already in the tally, so it is not measured again.
            continue;
          }
        }
        // How far the curve's image strays from the edge.
        GxExtent1d natural;
        curve->GetNaturalInterval(&natural);
        const GxExtent1d& interval = edge->GetInterval();
        GxCrvOnSurf image(curve, &surface, &box, false);
        double d = 0.0;
        if ((status = edge->GetCurve()->ComputeMaximumDeviation(interval, image, natural.m_dMin, natural.m_dMax, 8,
                                                                nullptr, &d)) != kGxSuccess)
          break;
        const double length = edge->GetCurve()->ApproximateLength(interval, 10);
        // Such a curve is too far off to be worth a wider tolerance and is replaced at once. Both
        // limits must be reached: with a tolerance of 0.001 and an edge of length 5 they are 0.1
        // and 0.5, so a d of 0.3 keeps the curve and 0.5 replaces it.
        if (d >= 100.0 * tolerance && d >= length / 10.0) {
          stClearPair(use);
          status = stComputeAndStore(use, open, updateTolerances, deviation);
          continue;
        }
        // A d under a thousandth of the tolerance stands as first measured; from there up it is
        // measured again, with 0 in place of 8, and the new value is the one used below.
        if (d >= tolerance / 1000.0 &&
            (status = edge->GetCurve()->ComputeMaximumDeviation(interval, image, natural.m_dMin, natural.m_dMax, 0,
                                                                nullptr, &d)) != kGxSuccess)
          break;
        deviation.Add(d);
        // A trial curve decides whether the edge or the curve gives way. With an edge tolerance of
        // 0.005 and d = 0.004, 0.008 exceeds it. If the trial fits to 0.003, d is within 0.006, so
        // the trial is dropped and the tolerance rises to 0.008. If it fits to 0.001, d is more
        // than twice that and the trial replaces the curve.
        if (updateTolerances && 2.0 * d > edge->GetTolerance()) {
          double fresh = 0.0;
          GxCurve* replacement = nullptr;
          if ((status = use.ComputeCurveOnSurface(&fresh, &replacement, 0, 0)) != kGxSuccess) break;
          if (d <= 2.0 * fresh) {
            delete replacement;
            edge->SetTolerance(2.0 * d, true);
          } else {
            stClearPair(use);
            deviation.Add(fresh);
            use.SetCurveOnSurface(replacement, fresh);
          }
        }
      }
    }
    // The corners: parameter-space gaps closed where small, 3D gaps
    // measured against the vertices.
    for (uint32_t l = 0; l < loopuses.GetCount() && status == kGxSuccess; ++l) {
      // This pass must wait until the first has finished with all loops: a corner compares a use
      // with the one before it, and for the first use of a loop that is normally the last one,
      // whose curve may have been set late.
      GxTA<GxEdgeuse*> uses;
      loopuses[l]->GetEdgeuses(uses);
      for (uint32_t i = 0; i < uses.GetCount() && status == kGxSuccess; ++i) {
        GxEdgeuse& use = *uses[i];
        GxEdgeuse* previous = use.GetPreviousInLoop();
        GxVertex* vertex = use.GetStart() != nullptr ? use.GetStart()->GetVertex() : nullptr;
        if (previous == nullptr || vertex == nullptr) {
          status = kGxOutOfMemory;
          break;
        }
        GxVector3d start, end;
        // The positions run from 0 at the start of a use to 1 at its end, so these two points
        // should meet in the parameter plane.
        if ((status = use.Evaluate(0.0, true, &start, nullptr)) != kGxSuccess ||
            (status = previous->Evaluate(1.0, true, &end, nullptr)) != kGxSuccess)
          break;
        const double g = (start - end).Length();
        if (g != 0.0) {
          GxVector3d p, su, sv;
          if ((status = surface.EvaluatePointAndTangents(start.x, start.y, 1, 1, &p, &su, &sv)) != kGxSuccess) break;
          // The tangents differ in length by more than a factor of ten, so equal steps in u and v
          // cover very different distances in space. With su of length 1, sv of 0.05 counts as
          // distorted and 0.2 does not.
          const bool distorted = sv.Length() * 10.0 < su.Length() || su.Length() * 10.0 < sv.Length();
          // A repair that cannot be made leaves the gap as it is.
          (void)use.CloseCornerGap(previous, vertex->GetPoint(), g, box, distorted);
        }
        // The gap is tallied as found, before any repair.
        parameterGap.Add(g);
        GxVector3d at;
        if ((status = use.Evaluate(0.0, false, &at, nullptr)) != kGxSuccess) break;
        const double d3 = (at - vertex->GetPoint()).Length();
        corner.Add(d3);
        // Tolerances are only ever raised here: a gap of 0.002 against a tolerance of 0.005 lifts
        // it to 0.008, while a gap of 0.001 leaves it alone.
        if (updateTolerances && 4.0 * d3 > vertex->GetTolerance()) vertex->SetTolerance(4.0 * d3, true);
      }
    }
  }
  if (candidates != nullptr) {
    for (uint32_t i = 0; i < candidates->GetCount(); ++i) delete (*candidates)[i];
    candidates->SetSize(0);
    senses->SetSize(0);
  }
  if (status != kGxSuccess) return status;

  // New curves that leave an open surface's domain widen the face's box.
  if (open && received) {
    GxExtent2d reach;
    // The bounds start inverted so that the first curve's box replaces them. If nothing has
    // narrowed them, the check after the loops sets them all to 0.
    double u0 = kGxNoBound, v0 = kGxNoBound, u1 = -kGxNoBound, v1 = -kGxNoBound;
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
      GxTA<GxEdgeuse*> uses;
      loopuses[l]->GetEdgeuses(uses);
      for (uint32_t i = 0; i < uses.GetCount(); ++i) {
        const GxCurve* curve = uses[i]->GetPairCurve();
        if (curve == nullptr) return kGxBadArgument;
        GxExtent1d natural;
        curve->GetNaturalInterval(&natural);
        GxExtent3d part;
        if ((status = curve->ComputeBoundingVolume(natural, &part, nullptr)) != kGxSuccess) return status;
        u0 = std::min(u0, part.m_oMin.x), v0 = std::min(v0, part.m_oMin.y);
        u1 = std::max(u1, part.m_oMax.x), v1 = std::max(v1, part.m_oMax.y);
      }
    }
    if (!(u0 <= u1 && v0 <= v1)) u0 = v0 = u1 = v1 = 0.0;
    const GxExtent2d domain = surface.GetNaturalUVDomain();
    // The slack grows with the size of the coordinates, so rounding does not count as leaving the
    // domain: bounds of 0 and 9 give 1e-11.
    const double tu = (std::fabs(u1) + std::fabs(u0) + 1.0) * 1e-12, tv = (std::fabs(v1) + std::fabs(v0) + 1.0) * 1e-12;
    const bool leaves = u0 < domain.UMin() - tu || v0 < domain.VMin() - tv || u1 > domain.UMax() + tu ||
                        v1 > domain.VMax() + tv;
    if (leaves) {
      // A box with no width in u is not widened, as merging with it would bring in bounds that
      // mean nothing.
      if (m_oBox.UMin() < m_oBox.UMax()) {
        m_oBox = GxExtent2d(std::min(m_oBox.UMin(), u0), std::min(m_oBox.VMin(), v0), std::max(m_oBox.UMax(), u1),
                            std::max(m_oBox.VMax(), v1));
      }
      // The surface's domain grows with them where its kind can grow it;
      // otherwise the face keeps to the domain.
      const GxExtent2d grown(std::min(domain.UMin(), u0), std::min(domain.VMin(), v0), std::max(domain.UMax(), u1),
                             std::max(domain.VMax(), v1));
      const GxStatus extended = surface.IsKindOf(kGxClassPlane)
                                    ? static_cast<GxPlane&>(surface).ExtendToUVDomain(grown)
                                    : kGxNotAvailable;
      // This also overrides the box widened just above, so the face never reaches past a surface
      // that did not grow, be it another kind or a plane whose extension failed.
      if (extended != kGxSuccess) m_oBox = domain;
    }
  }
  if (stats != nullptr) {
    // Corner and parameter gaps share this divisor, since both passes walk the same uses. A face
    // without uses divides by 1 and reports zeros.
    const double n = visited > 0 ? static_cast<double>(visited) : 1.0;
    stats->meanDeviation = deviation.sum / n, stats->maxDeviation = deviation.max;
    stats->meanCornerGap = corner.sum / n, stats->maxCornerGap = corner.max;
    stats->meanParameterGap = parameterGap.sum / n, stats->maxParameterGap = parameterGap.max;
  }
  return kGxSuccess;
}

namespace {

// A copy of the use's curve turned along the use: its pair curve, or its
// edge's curve over the edge's interval.
GxStatus stCopyAlong(GxEdgeuse& use, GxContext* context, bool inParameterSpace, GxCurve** copy) {
  *copy = nullptr;
  // Where trimming or reversing fails, the copy stays in the output, and the caller has to delete
  // it along with reporting the status.
  GxStatus status = kGxSuccess;
  if (inParameterSpace) {
    if (use.GetPairCurve() == nullptr) {
      double fit = 0.0;
      GxCurve* computed = nullptr;
      if ((status = use.ComputeCurveOnSurface(&fit, &computed, 0, 0)) != kGxSuccess) return status;
      if (computed == nullptr) return kGxOutOfMemory;
      // Asking for a copy can thus change the use: the computed curve stays on it, and only the
      // copy goes to the caller.
      use.SetCurveOnSurface(computed, fit);
    }
    if ((status = use.GetPairCurve()->Copy(context, copy)) != kGxSuccess) return status;
  } else {
    GxEdge* edge = use.GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr || !edge->GetCurve()->IsKindOf(kGxClassBSplineCurve))
      return kGxOutOfMemory;
    if ((status = edge->GetCurve()->Copy(context, copy)) != kGxSuccess) return status;
    // The edge's curve may run past the edge, so the copy is cut to the edge's interval before it
    // is turned.
    if (*copy != nullptr && (status = (*copy)->Trim(edge->GetInterval())) != kGxSuccess) return status;
  }
  if (*copy == nullptr) return kGxOutOfMemory;
  // A use of sense 2 runs against its curve. Reversing the copy makes its start the start of the
  // use, which the chaining in GetLoopCurves relies on.
  if (use.GetSense() == 2) {
    GxExtent1d natural, reversed;
    (*copy)->GetNaturalInterval(&natural);
    if ((status = (*copy)->Reverse(natural, &reversed)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

}  // namespace

// Puts the curves of all loops into one flat list, with one count per loop to cut it up again. The
// counts are appended without being cleared, so pass that array in empty. The caller owns the
// curves, including those already added when a failure is returned.
GxStatus GxFace::GetLoopCurves(GxContext* context, bool inParameterSpace, GxTA<int>& counts,
                               GxTA<GxBSplineCurve*>& curves) {
  GxStatus status = UpdateCurvesOnSurface();
  if (status != kGxSuccess) return status;
  curves.SetSize(0);
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    // Vertex loops and loops without uses get no count at all, not a 0. GetLoopOrientation skips
    // the same loops when it looks up its run, so the two must change together.
    if (loopuses[l]->IsVertexLoop()) continue;
    GxTA<GxEdgeuse*> uses;
    loopuses[l]->GetEdgeuses(uses);
    if (uses.GetCount() == 0) continue;
    int n = 0;
    GxVector3d q;
    // Starting from the end of the last use lets the first curve be bridged too, which closes the
    // chain. If that end cannot be evaluated, only the bridge before the first curve is lost.
    bool haveQ = inParameterSpace && uses[uses.GetCount() - 1]->Evaluate(1.0, true, &q, nullptr) == kGxSuccess;
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxCurve* copy = nullptr;
      if ((status = stCopyAlong(*uses[i], context, inParameterSpace, &copy)) != kGxSuccess) {
        delete copy;
        return status;
      }
      GxExtent1d natural;
      copy->GetNaturalInterval(&natural);
      GxVector3d a, b;
      if ((status = copy->EvaluatePoint(natural.m_dMin, &a)) != kGxSuccess ||
          (status = copy->EvaluatePoint(natural.m_dMax, &b)) != kGxSuccess) {
        delete copy;
        return status;
      }
      if (inParameterSpace && haveQ) {
        const double m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
        // The limit is on the squared distance: with a largest coordinate of 3 it is 4e-12, so
        // gaps longer than 2e-6 get a bridge. Each bridge counts as a curve of its loop.
        if ((a - q).SquaredLength() > (m + 1.0) * 1e-12) {
          GxLine* bridge = nullptr;
          if ((status = GxLine::CreateFromPoints(context, 2, q, a, bridge)) != kGxSuccess) {
            delete copy;
            return status;
          }
          curves.Add(bridge);
          ++n;
        }
      }
      q = b;
      haveQ = true;
      if (copy->IsKindOf(kGxClassBSplineCurve)) {
        curves.Add(static_cast<GxBSplineCurve*>(copy));
      } else {
        delete copy;
        // The null entry keeps the list in step with the count. Its end point is already in q, so
        // the gap to the next curve is still tested.
        curves.Add(nullptr);
      }
      ++n;
    }
    counts.Add(n);
  }
  return kGxSuccess;
}

GxStatus GxFace::GetLoopOrientation(const GxLoop* loop, int32_t* orientation, GxExtent2d* box) {
  // The early answers below leave the box in this default state.
  if (box != nullptr) *box = GxExtent2d();
  if (loop == nullptr || orientation == nullptr) return kGxOutOfMemory;
  GxTA<GxLoopuse*> loopuses;
  GetLoopuses(loopuses);
  const GxLoopuse* own = nullptr;
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l)
    if (loopuses[l]->GetLoop() == loop) own = loopuses[l];
  if (own == nullptr) return kGxBadArgument;
  if (own->IsVertexLoop()) {
    *orientation = kGxLoopClockwise;
    return kGxSuccess;
  }
  // A loop whose every edge the face uses on both sides, none a seam,
  // encloses nothing of its own.
  GxTA<GxEdge*> edges;
  own->GetEdges(edges);
  // A loop without edges must not pass as inner, since the checks below would find nothing to
  // refuse.
  bool inner = edges.GetCount() > 0;
  for (uint32_t i = 0; i < edges.GetCount() && inner; ++i) {
    if (edges[i]->CountUsesInFace(this) != 2) inner = false;
    else if (edges[i]->IsSeamOnSurface(m_pSurface) != 0) inner = false;
  }
  if (inner) {
    *orientation = kGxLoopClockwise;
    return kGxSuccess;
  }
  GxTA<int> counts;
  GxTA<GxBSplineCurve*> curves;
  GxStatus status = GetLoopCurves(GetContext(), true, counts, curves);
  if (status == kGxSuccess) {
    // The run of curves of this loop: loops in order, vertex loops left out.
    uint32_t first = 0, count = 0, k = 0;
    // Adds up the counts of the loops before this one. With counts 4, 3 and 5 and the third loop
    // asked for, first is 7 and count 5, so the run is curves 7 to 11.
    for (uint32_t l = 0; l < loopuses.GetCount() && k < counts.GetCount(); ++l) {
      if (loopuses[l]->IsVertexLoop()) continue;
      GxTA<GxEdgeuse*> uses;
      loopuses[l]->GetEdgeuses(uses);
      if (uses.GetCount() == 0) continue;
      if (loopuses[l] == own) {
        count = static_cast<uint32_t>(counts[k]);
        break;
      }
      first += static_cast<uint32_t>(counts[k++]);
    }
    if (count == 0) {
      status = kGxBadArgument;
    } else {
      GxTA<GxCurve*> chain;
      GxTA<int32_t> chainSenses;
      for (uint32_t i = first; i < first + count && i < curves.GetCount(); ++i) {
        if (curves[i] == nullptr) continue;
        chain.Add(curves[i]);
        // The copies were already turned along their uses, so each one enters the chain forwards.
        chainSenses.Add(1);
      }
      status = GxComputeLoopOrientation(chain, chainSenses, GxVector3d{0, 0, 1}, orientation, box, nullptr);
    }
  }
  // The chain only borrowed the pointers. The whole list is freed here, for the other loops as
  // well and also after a failure part of the way through.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
  return status;
}
