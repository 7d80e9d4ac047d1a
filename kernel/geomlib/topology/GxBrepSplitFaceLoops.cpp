// The cut of faces with holes along iso-curves of their surfaces through
// the holes, so that every face ends bounded by one loop. A cut runs across
// the whole face: where it meets a hole it joins the hole to the boundary
// it came from, and where it leaves the hole again it splits the face, so
// that each hole it crosses becomes part of the pieces' outer loops.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepCompoundFlags.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxSurfaceIsoCurve.h"

namespace {

// The face attribute the bridge attaches, handed on to the pieces.
constexpr uint32_t kBridgeFaceAttribute = 106;
// Points taken along each use for the boxes of the loops.
constexpr uint32_t kSamplesPerUse = 16;
// Fractions of the window every hole of a cut shares, tried in turn when
// a cut fails or leaves the face's holes as they were. Not the middle
// first: the boundary of a round hole is often cut into arcs at the
// middle of its range, and a cut through the vertices there is refused
// more often than one across the arcs.
constexpr double kCutFractions[] = {0.381966011250105, 0.618033988749895, 0.5};
// The cut runs this share of the face's width beyond each side of it.
constexpr double kOverrun = 0.05;

// The parameter box of one loop of a face.
struct LoopBox {
  GxLoop* loop = nullptr;
  GxExtent1d u, v;
  double Area() const { return u.Length() * v.Length(); }
};

// The loops of a face that bound an area (vertex loops and loops without
// uses left out), with their boxes from points sampled along their uses in
// the parameter plane; winds is set when one of them winds round a closed
// direction of the surface (the seam split cuts such a face open first).
// A face with fewer than two such loops is counted without looking at its
// geometry.
struct FaceLayout {
  std::vector<LoopBox> loops;
  bool winds = false;
};

GxStatus stLayOut(GxFace& face, double tolerance, FaceLayout& layout) {
  layout = FaceLayout();
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  std::vector<GxLoopuse*> bounding;
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxLoopuse* use = loopuses[l];
    if (use == nullptr || use->IsVertexLoop() || use->GetLoop() == nullptr) continue;
    GxTA<GxEdgeuse*> uses;
    use->GetEdgeuses(uses);
    if (uses.GetCount() != 0) bounding.push_back(use);
  }
  if (bounding.size() < 2) {
    layout.loops.resize(bounding.size());
    return kGxSuccess;
  }
  for (GxLoopuse* use : bounding) {
    GxTA<GxEdgeuse*> uses;
    use->GetEdgeuses(uses);
    LoopBox box;
    box.loop = use->GetLoop();
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      for (uint32_t k = 0; k <= kSamplesPerUse; ++k) {
        GxVector3d point;
        const GxStatus status =
            uses[i]->Evaluate(static_cast<double>(k) / kSamplesPerUse, true, &point, nullptr);
        if (status != kGxSuccess) return status;
        box.u.Add(point.x);
        box.v.Add(point.y);
      }
    }
    uint8_t winding = 0, closedU = 255, closedV = 255;
    if (const GxStatus status = box.loop->ComputePeriodicWinding(&tolerance, &winding, &closedU, &closedV);
        status != kGxSuccess)
      return status;
    if (winding != 0) layout.winds = true;
    layout.loops.push_back(box);
  }
  return kGxSuccess;
}

// The holes a face still has: its loops that bound an area, but one.
uint32_t stHoleCount(const FaceLayout& layout) {
  return layout.loops.empty() ? 0 : static_cast<uint32_t>(layout.loops.size() - 1);
}

// The fixed values of the cuts in the direction (0: u fixed) that cross
// every hole: the holes' ranges in that parameter, sorted, are grouped
// while they share a window, and each group is cut at the fraction of its
// window. Holes of no width in the parameter are left out.
std::vector<double> stCutValues(const std::vector<const LoopBox*>& holes, uint32_t direction, double fraction,
                                double span) {
  std::vector<GxExtent1d> ranges;
  for (const LoopBox* hole : holes) {
    const GxExtent1d& range = direction == 0 ? hole->u : hole->v;
    if (range.Length() > 1e-9 * (span + 1.0)) ranges.push_back(range);
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const GxExtent1d& a, const GxExtent1d& b) { return a.m_dMin < b.m_dMin; });
  std::vector<double> values;
  for (size_t i = 0; i < ranges.size();) {
    double low = ranges[i].m_dMin, high = ranges[i].m_dMax;
    size_t j = i + 1;
    for (; j < ranges.size() && ranges[j].m_dMin < high; ++j) {
      low = std::max(low, ranges[j].m_dMin);
      high = std::min(high, ranges[j].m_dMax);
    }
    values.push_back(low + fraction * (high - low));
    i = j;
  }
  return values;
}

// The cut at the value across the running range, with its image in the
// parameter plane (a line over the same interval), so that the new edges'
// uses need not project the curve back.
struct Cut {
  std::unique_ptr<GxBSplineCurve> curve;
  std::unique_ptr<GxBSplineCurve> image;
};

GxStatus stMakeCut(GxContext* context, const GxSurface& surface, uint32_t direction, double value,
                   const GxExtent1d& range, double tolerance, Cut& cut) {
  GxBSplineCurve* made = nullptr;
  GxStatus status = GxCreateSurfaceIsoCurve(context, surface, direction, value, tolerance, &range, &made);
  cut.curve.reset(made);
  if (status == kGxSuccess && made == nullptr) status = kGxOutOfMemory;
  if (status != kGxSuccess) return status;
  GxExtent1d natural;
  made->GetNaturalInterval(&natural);
  const GxVector3d from = direction == 0 ? GxVector3d{value, range.m_dMin, 0.0} : GxVector3d{range.m_dMin, value, 0.0};
  const GxVector3d to = direction == 0 ? GxVector3d{value, range.m_dMax, 0.0} : GxVector3d{range.m_dMax, value, 0.0};
  GxBSplineCurve* line = nullptr;
  if ((status = GxBSplineCurve::CreateLine(context, 2, from, to, line)) != kGxSuccess) return status;
  cut.image.reset(line);
  if (line == nullptr) return kGxOutOfMemory;
  return line->Reparametrize(natural);
}

// Whether the surface is closed in the direction (0: u) over its domain.
bool stClosed(const GxSurface& surface, uint32_t direction, double tolerance) {
  return surface.IsClosedInDirection(surface.GetNaturalUVDomain(), direction, &tolerance) == 1;
}

// Cuts the face once through each group of its holes, at the fraction of
// the groups' windows, in the direction (0: u fixed); the faces made are
// appended to made.
GxStatus stCutThroughHoles(GxContext* context, double tolerance, GxFace& face, const FaceLayout& layout,
                           uint32_t direction, double fraction, std::vector<GxFace*>& made) {
  GxSurface* surface = face.GetSurface();
  GxBrep* brep = face.GetBrep();
  if (surface == nullptr || brep == nullptr) return kGxOutOfMemory;
  // The outer loop: the one of the largest box, the first made on a tie.
  size_t outer = 0;
  for (size_t i = 1; i < layout.loops.size(); ++i) {
    const double a = layout.loops[i].Area(), b = layout.loops[outer].Area();
    if (a > b || (a == b && layout.loops[i].loop->IsOuter())) outer = i;
  }
  GxExtent1d u, v;
  std::vector<const LoopBox*> holes;
  for (size_t i = 0; i < layout.loops.size(); ++i) {
    u.Add(layout.loops[i].u.m_dMin);
    u.Add(layout.loops[i].u.m_dMax);
    v.Add(layout.loops[i].v.m_dMin);
    v.Add(layout.loops[i].v.m_dMax);
    if (i != outer) holes.push_back(&layout.loops[i]);
  }
  // The cut runs along the other parameter, across the face and beyond,
  // within the surface's domain.
  GxExtent1d range = direction == 0 ? v : u;
  const double overrun = kOverrun * range.Length() + tolerance;
  range.m_dMin -= overrun;
  range.m_dMax += overrun;
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  const double low = direction == 0 ? domain.VMin() : domain.UMin();
  const double high = direction == 0 ? domain.VMax() : domain.UMax();
  if (low < high) {
    range.m_dMin = std::max(range.m_dMin, low);
    range.m_dMax = std::min(range.m_dMax, high);
  }
  if (!(range.m_dMin < range.m_dMax)) return kGxDegenerate;

  const GxAttribute* bridgeMark = face.FindAttribute(kBridgeFaceAttribute);
  const double span = (direction == 0 ? u : v).Length();
  for (const double value : stCutValues(holes, direction, fraction, span)) {
    Cut cut;
    if (const GxStatus status = stMakeCut(context, *surface, direction, value, range, tolerance, cut);
        status != kGxSuccess)
      return status;
    GxTA<GxCurve*> curves;
    curves.Add(cut.curve.get());
    GxTA<GxBSplineCurve*> images;
    images.Add(cut.image.get());
    GxTA<GxFace*> faces;
    GxStatus status = kGxSuccess;
    {
      const GxBrepCompoundFlags flags(*brep, true);
      status = brep->MergeCurvesOnSurface(surface, tolerance, curves, &images, &faces, nullptr, 0, nullptr);
    }
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) {
      made.push_back(faces[i]);
      if (bridgeMark == nullptr) continue;
      GxAttribute* copy = bridgeMark->Clone(context);
      if (copy == nullptr) return kGxOutOfMemory;
      faces[i]->AddAttribute(copy);
    }
  }
  return kGxSuccess;
}

}  // namespace

GxStatus GxBrep::SplitFaceLoops(GxContext* context, double tolerance, GxTA<GxFace*>* faces) {
  if (faces != nullptr) faces->SetSize(0);
  GxTA<GxFace*> list;
  if (m_pFaces != nullptr)
    if (const GxStatus status = m_pFaces->GetChildrenAs(list); status != kGxSuccess) return status;
  std::vector<GxFace*> pending(list.GetData(), list.GetData() + list.GetCount());
  // Each face is cut until it has no hole left; a cut the merge refuses, or
  // one that leaves the holes of the face and of its pieces as many as
  // before, is tried again at another place, then across the other
  // direction, and then the face cannot be cut. The pieces a cut made stay
  // and are cut in their turn. Every cut that counts takes one hole away
  // at least, so the work is bounded by the holes the B-rep holds.
  for (size_t next = 0; next < pending.size(); ++next) {
    GxFace* face = pending[next];
    if (face->GetSurface() == nullptr) return kGxOutOfMemory;
    const GxSurface& surface = *face->GetSurface();
    // Across the direction the surface is not closed in, where the cut's
    // ends lie beyond the face rather than on its seam.
    const uint32_t preferred = stClosed(surface, 1, tolerance) && !stClosed(surface, 0, tolerance) ? 1 : 0;
    size_t tries = 0;
    // The failure of the last cut, answered when no cut succeeds.
    GxStatus failure = kGxSuccess;
    const size_t kTries = std::size(kCutFractions) + 1;
    for (;;) {
      FaceLayout layout;
      if (const GxStatus status = stLayOut(*face, tolerance, layout); status != kGxSuccess) return status;
      const uint32_t before = stHoleCount(layout);
      if (before == 0 || layout.winds) break;
      if (GxIsInterruptRequested()) return kGxInterrupted;
      if (tries == kTries) return failure != kGxSuccess ? failure : kGxDegenerate;
      const bool across = tries == kTries - 1;
      const uint32_t direction = across ? 1 - preferred : preferred;
      const double fraction = kCutFractions[across ? 0 : tries];
      ++tries;
      std::vector<GxFace*> made;
      const GxStatus cut = stCutThroughHoles(context, tolerance, *face, layout, direction, fraction, made);
      uint32_t after = 0;
      for (GxFace* piece : made) {
        FaceLayout pieceLayout;
        if (const GxStatus status = stLayOut(*piece, tolerance, pieceLayout); status != kGxSuccess) return status;
        after += stHoleCount(pieceLayout);
      }
      FaceLayout now;
      if (const GxStatus status = stLayOut(*face, tolerance, now); status != kGxSuccess) return status;
      after += stHoleCount(now);
      for (GxFace* piece : made) {
        pending.push_back(piece);
        if (faces != nullptr) faces->Add(piece);
      }
      if (cut != kGxSuccess) {
        failure = cut;
        continue;
      }
      if (after < before) {
        tries = 0;
        failure = kGxSuccess;
      }
    }
  }
  return kGxSuccess;
}
