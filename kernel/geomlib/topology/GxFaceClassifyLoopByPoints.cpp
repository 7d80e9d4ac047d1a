// The sense of travel of a loop from points sampled along it: the second
// loop classifier of the edge insertion, for loops whose parameter curves
// cannot be trusted.
#include <cmath>
#include <vector>

#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// Turns a loop into a chain of parameter points and reads code 1 or 2 off that chain. The
// edge-uses are sampled in 3D and the samples brought back to the surface, the previous foot
// starting the next search. Jumps across a closed direction are then taken out in order, so a loop
// that winds around the surface ends about a period from its start. Such a loop is coded by the
// direction of that shift, another loop by the sign of its area.
constexpr uint32_t kSamplesPerUse = 40;

// Moves x by whole periods towards previous while that brings it strictly
// closer: the whole number of periods at once, then single steps where the
// rounding left one.
double stUnwrap(double x, double previous, double period) {
  if (!(period > 0.0)) return x;
  // With period 10, x = 1 and previous = 9.5, the quotient -0.85 rounds to -1 and x becomes 11. A
  // quotient that is not finite leaves x to the single steps.
  const double periods = std::round((x - previous) / period);
  if (std::isfinite(periods)) x -= periods * period;
  for (int step = 0; step < 2 && std::fabs(x - period - previous) < std::fabs(x - previous); ++step) x -= period;
  for (int step = 0; step < 2 && std::fabs(x + period - previous) < std::fabs(x - previous); ++step) x += period;
  return x;
}

}  // namespace

GxStatus GxFace::ClassifyLoopByPoints(const GxLoop* loop, uint32_t* code) {
  if (loop == nullptr || code == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  const GxLoopuse* own = loop->GetLoopuse();
  const GxLoopuse* mate = own != nullptr ? own->GetMate() : nullptr;
  GxLoopuse* use = nullptr;
  GxTA<GxLoopuse*> loopuses;
  // Only loop-uses under this face's own face-use qualify, be it the loop's use or its mate; a
  // loop of another face ends in kGxBadArgument.
  if (m_pFaceuse != nullptr) m_pFaceuse->GetChildrenAs(loopuses);
  for (uint32_t i = 0; i < loopuses.GetCount() && use == nullptr; ++i)
    if (loopuses[i] == own || (mate != nullptr && loopuses[i] == mate)) use = loopuses[i];
  if (use == nullptr || own == nullptr) return kGxBadArgument;

  const GxSurface& surface = *m_pSurface;
  const GxExtent2d domain = surface.GetNaturalUVDomain();
  std::vector<GxVector3d> uv;
  GxTA<GxEdgeuse*> edgeuses;
  use->GetEdgeuses(edgeuses);
  uv.reserve(static_cast<size_t>(edgeuses.GetCount()) * kSamplesPerUse);
  for (uint32_t e = 0; e < edgeuses.GetCount(); ++e) {
    const GxEdge* edge = edgeuses[e]->GetEdge();
    const double tolerance = edge != nullptr ? edge->GetTolerance() : 0.0;
    for (uint32_t i = 0; i < kSamplesPerUse; ++i) {
      GxVector3d point;
      const double t = static_cast<double>(i) / (kSamplesPerUse - 1);
      if (GxStatus status = edgeuses[e]->Evaluate(t, false, &point, nullptr); status != kGxSuccess) return status;
      bool taken = false;
      if (!uv.empty()) {
        bool found = false;
        GxPointSolveResult local;
        // A failed local search is no error: the sample falls through to the search over the whole
        // domain, which the first sample needs anyway, having no predecessor.
        if (surface.ProjectPointLocally(domain, point, uv.back().x, uv.back().y, &found, &local) == kGxSuccess &&
            found) {
          uv.push_back({local.u, local.v, 0.0});
          taken = true;
        }
      }
      if (taken) continue;
      GxSolutionArray solutions;
      if (GxStatus status = surface.SolvePointDistance(domain, GxFeetProblemType(surface), point, tolerance, nullptr, false, solutions);
          status != kGxSuccess)
        return status;
      if (solutions.GetCount() == 0) return kGxBadArgument;
      uv.push_back({solutions[0].a.t1, solutions[0].a.t2, 0.0});
    }
  }
  if (uv.empty()) return kGxBadArgument;

  const bool closedU = surface.IsClosedInDirection(domain, 0, nullptr) == 1;
  const bool closedV = surface.IsClosedInDirection(domain, 1, nullptr) == 1;
  const double periodU = domain.UMax() - domain.UMin();
  const double periodV = domain.VMax() - domain.VMin();
  // Front to back, as each sample is measured against a neighbour already moved: with period 10,
  // the values 8, 2, 6 become 8, 12, 16.
  for (size_t i = 1; i < uv.size(); ++i) {
    if (closedU) uv[i].x = stUnwrap(uv[i].x, uv[i - 1].x, periodU);
    if (closedV) uv[i].y = stUnwrap(uv[i].y, uv[i - 1].y, periodV);
  }
  const GxVector3d& first = uv.front();
  const GxVector3d& last = uv.back();
  auto turned = [use](uint32_t c) { return use->GetRank() == 2 ? 3 - c : c; };
  // From 8 to 16 the gap exceeds 5, so the loop winds upwards: code 1, or 3 - 1 = 2 for a use of
  // rank 2. A loop winding in both directions is coded by U.
  if (closedU && std::fabs(first.x - last.x) > periodU / 2) {
    *code = turned(last.x <= first.x ? 2 : 1);
    return kGxSuccess;
  }
  if (closedV && std::fabs(first.y - last.y) > periodV / 2) {
    *code = turned(last.y <= first.y ? 2 : 1);
    return kGxSuccess;
  }
  // Twice the signed area, the first sample paired with the last to close the polygon. (0,0),
  // (1,0), (1,1) sum to 1, code 1; the reverse order gives -1, code 2; zero gives 1.
  double area = 0.0;
  for (size_t i = 0; i < uv.size(); ++i) {
    const GxVector3d& previous = uv[i == 0 ? uv.size() - 1 : i - 1];
    area += previous.x * uv[i].y - previous.y * uv[i].x;
  }
  *code = area < 0 ? 2 : 1;
  return kGxSuccess;
}
