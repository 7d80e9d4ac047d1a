/*
 * Drops candidate curves that run along curves of a reference list. The end points of both lists
 * and the candidates' middles are evaluated once beforehand, so that the pairwise loop starts with
 * cheap distances and asks for nearest points only after two ends meet. Removed candidates are
 * deleted and their slots set to null, and the array is closed up at the end. The reference curves
 * are only read.
 */
#include "geomlib/section/RemoveSectionCurvesOnCurves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"

namespace {

// Stays invalid for a null curve, an empty interval or a failed evaluation; such a curve neither
// removes anything nor is removed.
struct Ends {
  GxVector3d point[3];  // start, end, middle
  bool valid = false;
};

Ends stEnds(const GxCurve& curve, bool withMiddle) {
  Ends e;
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  if (interval.IsEmpty()) return e;
  const double middle = std::clamp(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * 0.5, interval.m_dMin,
                                   interval.m_dMax);
  e.valid = curve.EvaluatePoint(interval.m_dMin, &e.point[0]) == kGxSuccess &&
            curve.EvaluatePoint(interval.m_dMax, &e.point[1]) == kGxSuccess &&
            (!withMiddle || curve.EvaluatePoint(middle, &e.point[2]) == kGxSuccess);
  return e;
}

// Whether the point lies within the tolerance of the curve.
bool stNear(const GxCurve& curve, const GxVector3d& point, double tolerance) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  GxSolutionArray solutions;
  // A failed search counts as not near, so in doubt the candidate is kept.
  if (curve.SolvePointDistance(interval, kGxProblemNearest, point, tolerance, nullptr, nullptr, 0, solutions) !=
      kGxSuccess)
    return false;
  for (uint32_t k = 0; k < solutions.GetCount(); ++k)
    if (solutions[k].a.value <= tolerance) return true;
  return false;
}

}  // namespace

void RemoveSectionCurvesOnCurves(const GxTA<GxCurve*>& curves, const GxTA<double>& tolerances,
                                 GxTA<GxCurve*>& candidates, double baseTolerance) {
  std::vector<Ends> first(curves.GetCount()), second(candidates.GetCount());
  for (uint32_t i = 0; i < curves.GetCount(); ++i)
    if (curves[i] != nullptr) first[i] = stEnds(*curves[i], false);
  for (uint32_t j = 0; j < candidates.GetCount(); ++j)
    if (candidates[j] != nullptr) second[j] = stEnds(*candidates[j], true);
  bool removed = false;
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    if (!first[i].valid) continue;
    // The larger tolerance wins: base 0.01 and own 0.05 give 0.05. A curve without an entry in the
    // list uses the base alone.
    const double tau = std::max(baseTolerance, i < tolerances.GetCount() ? tolerances[i] : 0.0);
    for (uint32_t j = 0; j < candidates.GetCount(); ++j) {
      if (candidates[j] == nullptr || !second[j].valid) continue;
      bool lies = false;
      // All pairings of ends are tried, so curves running in opposite directions are matched too.
      for (int a = 0; a < 2 && !lies; ++a) {
        for (int e = 0; e < 2 && !lies; ++e) {
          if ((first[i].point[a] - second[j].point[e]).Length() >= tau) continue;
          if (!stNear(*curves[i], second[j].point[2], tau)) continue;
          // The second test catches a candidate covering only part of the curve: along a straight
          // curve from 0 to 10, one from 0 to 4 shares the start, and its middle at 2 and end at 4
          // lie on it.
          lies = (first[i].point[1 - a] - second[j].point[1 - e]).Length() < tau ||
                 stNear(*curves[i], second[j].point[1 - e], tau);
        }
      }
      if (!lies) continue;
      delete candidates[j];
      // The null keeps later reference curves from testing or deleting this candidate again.
      candidates[j] = nullptr;
      removed = true;
    }
  }
  if (!removed) return;
  // Closing up in place is sound because kept never passes j. Slots that were null on entry vanish
  // here too, but stay when nothing was removed.
  uint32_t kept = 0;
  for (uint32_t j = 0; j < candidates.GetCount(); ++j)
    if (candidates[j] != nullptr) candidates[kept++] = candidates[j];
  candidates.SetSize(kept);
}
