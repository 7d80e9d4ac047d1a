// Entering a trimming edge-use into a face's trimmed cache: the leaves its
// parameter curve crosses are halved in their parameter box until they are
// below the cell size, then marked boundary with the edge-use in their
// edge ring. A straight curve is tested against a leaf by clipping its
// line; any other curve by the leaves of a curve cache of it.
#include <cmath>
#include <limits>
#include <memory>

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxVector2d.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxTrimRecords.h"
#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxClipLineToExtent2d.h"
#include "geomlib/topology/GxEdgeuse.h"

namespace {

// The number the cell size divides the clamped domain diagonal by.
constexpr double kTrimmingCellDivisor = 20.0;

// A leaf's parameter box, the zero box for an inverted one.
GxExtent2d LeafBox(const GxSrfPatch& patch) {
  const double* b = patch.m_aBox;
  if (!(b[0] <= b[2] && b[1] <= b[3])) return GxExtent2d(0.0, 0.0, 0.0, 0.0);
  return GxExtent2d(b[0], b[1], b[2], b[3]);
}

bool Overlap(const GxExtent2d& a, const GxExtent2d& b, double tolerance) {
  return a.UMin() <= b.UMax() + tolerance && a.VMin() <= b.VMax() + tolerance && b.UMin() - tolerance <= a.UMax() &&
         b.VMin() - tolerance <= a.VMax();
}

// A B-spline lies within the hull of its control points: it is straight
// when they all lie within the tolerance of the line from the start along
// the chord. Samples alone can miss a curve that wanders between them.
bool ControlPointsOnLine(const GxBSplineCurve& curve, const GxVector3d& start, const GxVector3d& chord,
                         double tolerance) {
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  if (curve.GetControlPointsAndWeights(points, weights) != kGxSuccess) return false;
  GxVector3d u = chord;
  if (!(u.Length() > 0.0)) return false;
  (void)u.Normalize();
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    const GxVector3d r = points[i] - start;
    if (!((r - Dot(r, u) * u).Length() <= tolerance)) return false;
  }
  return true;
}

}  // namespace

GxStatus GxTrimSrfCache::InsertEdgeuse(GxEdgeuse* edgeuse, bool refine, GxExtent2d& trimmedBox) {
  if (edgeuse == nullptr) return kGxOutOfMemory;
  GxCurve* curve = edgeuse->GetParameterCurve();
  if (curve == nullptr && edgeuse->GetSideRecord() != nullptr) curve = edgeuse->GetSideRecord()->GetParameterCurve();
  if (curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) return kGxOutOfMemory;

  GxExtent1d interval;
  curve->GetNaturalInterval(&interval);
  GxExtent3d volume;
  GxStatus status = curve->ComputeBoundingVolume(interval, &volume, nullptr);
  if (status != kGxSuccess) return status;
  double bu0 = volume.m_oMin.x, bv0 = volume.m_oMin.y, bu1 = volume.m_oMax.x, bv1 = volume.m_oMax.y;
  if (!(bu0 <= bu1 && bv0 <= bv1)) bu0 = bv0 = bu1 = bv1 = 0.0;
  if (!std::isfinite(bu0) || !std::isfinite(bv0) || !std::isfinite(bu1) || !std::isfinite(bv1)) return kGxBadArgument;

  GxVector3d lineStart, lineDirection;
  const int32_t straightness = curve->IsStraight(4, 1e-6, &lineStart, &lineDirection);
  if (straightness != 0 && straightness != 1) return static_cast<GxStatus>(straightness);
  const bool straight = straightness == 1 && ControlPointsOnLine(*static_cast<GxBSplineCurve*>(curve), lineStart,
                                                                  lineDirection, 1e-6);

  const double diagonal = std::hypot(bu1 - bu0, bv1 - bv0);
  const double grow = 1e-6 * diagonal;
  const GxExtent2d B(bu0 - grow, bv0 - grow, bu1 + grow, bv1 + grow);

  // The cell size, from the domain clamped to 100 to 1; an elongated
  // domain (beyond 20 to 1) also bounds the leaf extents per direction.
  const GxExtent2d& domain = GetDomain();
  const double du = domain.UMax() - domain.UMin();
  const double dv = domain.VMax() - domain.VMin();
  if (!(du >= 0.0 && dv >= 0.0) || !std::isfinite(du) || !std::isfinite(dv)) return kGxBadArgument;
  const bool elongated = du > 20.0 * dv || dv > 20.0 * du;
  const double q = elongated ? du / dv : 1.0;
  const double a = du <= 100.0 * dv ? std::min(du, 10.0 * dv) : du / 100.0;
  const double b = dv <= 100.0 * a ? std::min(dv, 10.0 * a) : dv / 100.0;
  const double cell = std::sqrt(a * a + b * b) / kTrimmingCellDivisor;
  double smallest2 = cell * cell;
  GxContext* context = GetContext();
  if (straight && context != nullptr && context->GetDeferTrimmedBuilds() != 0)
    smallest2 = std::max(smallest2, (diagonal / 10.0) * (diagonal / 10.0));
  const double smallestU = elongated ? du / 20.0 : 0.0;
  const double smallestV = elongated ? dv / 20.0 : 0.0;

  GxTA<GxTreeNode*> nodes;
  if ((status = FindNodesInBox(B, nodes)) != kGxSuccess) return status;
  if (nodes.GetCount() == 0) return kGxSuccess;

  std::unique_ptr<GxCurveCache> pieces;
  if (!straight) {
    pieces.reset(new (context) GxCurveCache(curve, interval, 1, 0.0, 20.0, cell, 0, 1, 0.0, 0.0001));
    if (pieces == nullptr) return kGxOutOfMemory;
    if ((status = pieces->Build()) != kGxSuccess) return status;
    if (pieces->GetTree() == nullptr) return kGxOutOfMemory;
  }
  constexpr double kFar = std::numeric_limits<double>::max();
  const GxVector2d origin{lineStart.x, lineStart.y};
  const GxVector2d direction{lineDirection.x, lineDirection.y};

  GxTA<GxTreeNode*> stack;
  for (uint32_t i = 0; i < nodes.GetCount(); ++i) {
    stack.SetSize(0);
    stack.Add(nodes[i]);
    while (stack.GetCount() > 0) {
      GxTreeNode* node = stack[stack.GetCount() - 1];
      stack.SetSize(stack.GetCount() - 1);
      if (node->HasChildren()) continue;
      GxSrfPatch* patch = GetPatch(node);
      const GxExtent2d L = LeafBox(*patch);
      bool crossed = false;
      if (straight) {
        if (Overlap(L, B, 1e-12)) {
          uint32_t inside = 0;
          double range[2] = {0.0, 0.0};
          if ((status = GxClipLineToExtent2d(L, origin, direction, &inside, range)) != kGxSuccess) return status;
          crossed = inside != 0;
        }
      } else {
        GxExtent3d box;
        box.m_oMin = GxVector3d{L.UMin(), L.VMin(), -kFar};
        box.m_oMax = GxVector3d{L.UMax(), L.VMax(), kFar};
        crossed = pieces->GetTree()->HasLeafOverlapping(box);
      }
      if (!crossed) continue;
      const double lu = L.UMax() - L.UMin();
      const double lv = L.VMax() - L.VMin();
      const uint32_t split = lu <= lv / q ? 1 : 0;
      // A leaf that halving would no longer shrink (its middle rounds to
      // an end) is small enough too.
      const double low = split == 0 ? L.UMin() : L.VMin();
      const double high = split == 0 ? L.UMax() : L.VMax();
      const double middle = 0.5 * (low + high);
      const bool shrinks = low < middle && middle < high;
      if (!refine || lu * lu + lv * lv < smallest2 || lu < smallestU || lv < smallestV || !shrinks) {
        GxTrimEdgeRecord* record = NewTrimEdgeRecord();
        if (record == nullptr) return kGxOutOfMemory;
        patch->m_uiRegion = kGxRegionBoundary;
        record->m_pEdgeuse = edgeuse;
        GxPushRingFront(patch->m_pEdgeRing, record);
        continue;
      }
      if ((status = SplitNode(node, split, true)) != kGxSuccess) return status;
      stack.Add(node->m_pLeft);
      stack.Add(node->m_pRight);
    }
  }
  trimmedBox = Unite(trimmedBox, B);
  return kGxSuccess;
}
