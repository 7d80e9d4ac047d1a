/*
 * Rebuilds a body so that its faces no longer run across lines where their surface is only C0. The
 * body is converted to a library B-rep, its faces are cut in two passes, tiny edges are collapsed,
 * and the result is converted back into a new body under a new context. A shared changed flag runs
 * through the cutting and collapsing steps; if it stays false, the input body is copied instead.
 * In both cases the edges are then split at the breaks of their UV curves, and degenerate edges
 * are removed unless the context is compressed.
 */
#include "zrlibwrapper/RebuildBrepDataAtSurfaceBreaks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepCompoundFlags.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxVertex.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmRemoveDegenerateEdges.h"
#include "zrlibwrapper/QmCreateFromGxBrep.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

// The same name in two character types: the kernel's trace takes char16_t, the library's error
// report takes wchar_t.
constexpr const char16_t* kSource = u"zrlibwrapper/RebuildBrepDataAtSurfaceBreaks";
constexpr const wchar_t* kGxSource = L"zrlibwrapper/RebuildBrepDataAtSurfaceBreaks";
constexpr uint32_t kStatusMissing = 200;
constexpr int32_t kStatusInterrupted = 300;
// The tolerance of the clean-up of degenerate edges at the end.
constexpr double kCleanUpTolerance = 5e-9;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// A library failure reported where it is found, as the tool's status.
int32_t LibraryFailure(GxStatus status, int32_t line) {
  GxReportError(status, kGxSource, line, nullptr);
  // An interruption keeps a status of its own, so that a caller can tell a stopped run from a cut
  // that failed.
  return status == kGxInterrupted ? kStatusInterrupted : -1;
}

// The parameters of the lines along which the surface is only C0 inside
// the box: for a B-spline surface its interior knots of multiplicity at
// least the degree lying strictly inside the box, per direction; for a
// kernel extrusion the corners of its profile (u), for a kernel
// revolution those of its generatrix (v).
void CollectSurfaceBreakParameters(const GxSurface* surface, const GxExtent2d& box, std::vector<double>& uList,
                                   std::vector<double>& vList) {
  if (surface->IsKindOf(kGxClassBSplineSurface)) {
    for (uint32_t direction = 0; direction < 2; ++direction) {
      GxTA<double> knots;
      GxTA<unsigned long> multiplicities;
      // A direction whose knots cannot be read contributes no lines; the other direction is still
      // examined.
      if (surface->GetKnots(direction, knots, &multiplicities) != kGxSuccess) continue;
      const int32_t degree = surface->GetDegree(direction);
      const double low = direction == 0 ? box.UMin() : box.VMin();
      const double high = direction == 0 ? box.UMax() : box.VMax();
      std::vector<double>& list = direction == 0 ? uList : vList;
      // The first and last knots are left out, as they bound the surface and are not breaks inside
      // it.
      for (uint32_t k = 1; k + 1 < knots.GetCount() && k < multiplicities.GetCount(); ++k) {
        // A spline of degree d is C(d-m) at a knot of multiplicity m. For degree 3, a knot of
        // multiplicity 3 is only C0 and is taken, while one of multiplicity 2 is still C1 and is
        // not. The strict comparison matters after a cut: a piece whose box now ends at the knot
        // does not report it again.
        if (static_cast<int64_t>(multiplicities[k]) >= degree && low < knots[k] && knots[k] < high)
          list.push_back(knots[k]);
      }
    }
    return;
  }
  if (!surface->IsKindOf(kGxClassQmgSurface)) return;
  const auto* adapter = static_cast<const GxQmgSurface*>(surface);
  const QmgSurface* kernel = adapter->GetKernelSurface();
  // The kernel's parameters are the library's only without a map between.
  if (kernel == nullptr || adapter->NeedsReparametrization()) return;
  std::vector<double> breaks;
  if (kernel->IsKindOf(kQmgTypeExtrusionSurface)) {
    // The corners are parameters of the profile curve, which is the surface's u; for a revolution
    // the generatrix runs along v instead, so its corners go to the other list.
    AppendCurveCorners(static_cast<const QmgSurfOfExtrusion*>(kernel)->GetBaseCurve(), breaks);
    for (const double u : breaks)
      if (box.UMin() < u && u < box.UMax()) uList.push_back(u);
  } else if (kernel->IsKindOf(kQmgTypeRevolutionSurface)) {
    AppendCurveCorners(static_cast<const QmgSurfOfRevolution*>(kernel)->GetGeneratrix(), breaks);
    for (const double v : breaks)
      if (box.VMin() < v && v < box.VMax()) vList.push_back(v);
  }
}

// The control points of the B-spline UV curve moved into the box; null
// when none had to move (or the curve is of another kind).
GxBSplineCurve* ClampUVCurveToDomain(const GxCurve* curve, const GxExtent2d& box) {
  // Moving control points is enough to hold the curve itself: with positive weights a B-spline
  // lies within the convex hull of its control points, and the box is convex. A null curve is
  // accepted and gives null.
  if (curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) return nullptr;
  const auto* spline = static_cast<const GxBSplineCurve*>(curve);
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  if (spline->GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights) !=
      kGxSuccess)
    return nullptr;
  bool changed = false;
  for (uint32_t i = 0; i < points.GetCount(); ++i) {
    const double u = std::clamp(points[i].x, box.UMin(), box.UMax());
    const double v = std::clamp(points[i].y, box.VMin(), box.VMax());
    // An exact comparison is right here, because clamp returns a value that is already inside
    // unchanged.
    if (u == points[i].x && v == points[i].y) continue;
    points[i].x = u;
    points[i].y = v;
    changed = true;
  }
  if (!changed) return nullptr;
  GxBSplineCurve* made = nullptr;
  // An empty weight array means a non-rational curve, which is passed on as a null pointer.
  if (GxBSplineCurve::CreateWithMultiplicities(spline->GetContext(), dimension, degree, points, form, multiplicities,
                                               knots, knotType, weights.GetCount() != 0 ? &weights : nullptr,
                                               nullptr, made) != kGxSuccess)
    return nullptr;
  return made;
}

// The face's box narrowed to the split lines that lie within a hundredth
// of its size of one of its sides, clipped to the surface's domain; the
// UV curves of its loops are then held inside the new box.
void TightenFaceDomainAfterSplit(GxFace* face, const std::vector<double>& uList, const std::vector<double>& vList) {
  const GxExtent2d box = face->GetParameterBox();
  const double du = 0.01 * (box.UMax() - box.UMin());
  const double dv = 0.01 * (box.VMax() - box.VMin());
  // The margin lets a line be found even when the box of a freshly cut piece stops slightly short
  // of it.
  const GxExtent2d wide(box.UMin() - du, box.VMin() - dv, box.UMax() + du, box.VMax() + dv);
  const double wide4[4] = {wide.UMin(), wide.VMin(), wide.UMax(), wide.VMax()};
  // Laid out as low u, low v, high u, high v, so direction and direction + 2 index the two sides
  // of one direction.
  double bounds[4] = {box.UMin(), box.VMin(), box.UMax(), box.VMax()};
  for (uint32_t direction = 0; direction < 2; ++direction) {
    const double low = wide4[direction];
    const double high = wide4[direction + 2];
    for (const double p : direction == 0 ? uList : vList) {
      if (!(low < p && p < high)) continue;
      // The line replaces whichever side is nearer, and a tie goes to the upper side. For a box
      // from 0 to 4.02 and a line at 4, the widened range is -0.0402 to 4.0602; the distances are
      // 4.0402 below and 0.0602 above, so the upper bound becomes 4.
      if (high - p > p - low)
        bounds[direction] = p;
      else
        bounds[direction + 2] = p;
    }
  }
  const GxExtent2d domain = face->GetSurface()->GetNaturalUVDomain();
  const GxExtent2d tightened(std::max(bounds[0], domain.UMin()), std::max(bounds[1], domain.VMin()),
                             std::min(bounds[2], domain.UMax()), std::min(bounds[3], domain.VMax()));
  // An inverted box comes out all zero.
  face->SetParameterBox(tightened.UMin() <= tightened.UMax() ? tightened : GxExtent2d(0, 0, 0, 0));
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  for (uint32_t l = 0; l < loops.GetCount(); ++l) {
    if (loops[l]->GetLoopuse() == nullptr) continue;
    GxTA<GxEdgeuse*> uses;
    loops[l]->GetLoopuse()->GetEdgeuses(uses);
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxEdgeuse* holder = uses[i];
      // A use without a UV curve of its own falls back on its side record, and the clamped curve
      // is set on that same holder.
      if (holder->GetParameterCurve() == nullptr && holder->GetSideRecord() != nullptr)
        holder = holder->GetSideRecord();
      GxBSplineCurve* clamped = ClampUVCurveToDomain(holder->GetParameterCurve(), face->GetParameterBox());
      if (clamped != nullptr) holder->SetCurveOnSurface(clamped, 0.0);
    }
  }
}

// Cuts the face along the iso-curves at its surface's C0 lines: the u
// lines first and, when there are v lines too, each piece along the v
// lines afterwards. changed is set when a cut is made.
GxStatus SplitFaceAtSurfaceBreaks(GxBrep& brep, GxFace* face, bool& changed, uint32_t depth = 0) {
  GxSurface* surface = face->GetSurface();
  if (surface == nullptr) return kGxSuccess;
  std::vector<double> uList, vList;
  CollectSurfaceBreakParameters(surface, face->GetParameterBox(), uList, vList);
  if (uList.empty() && vList.empty()) return kGxSuccess;
  // Lines in both directions are handled one direction at a time. With lines at u = 4 and v = 2,
  // this call cuts at u = 4, and the calls at depth 1 then cut each piece at v = 2, giving four
  // pieces. The depth test limits the recursion to that one level.
  const bool secondPass = !uList.empty() && !vList.empty() && depth == 0;
  if (secondPass) vList.clear();
  // Set once lines are found, before the library is asked to cut. If the cut then fails, the whole
  // rebuild ends with that status and the flag is not read.
  changed = true;

  // This list owns the curves and deletes them on every way out, while the array below only lends
  // the pointers to the merge, so both must live until the merge has returned.
  std::vector<std::unique_ptr<GxBSplineCurve>> isoCurves;
  GxTA<GxCurve*> curves;
  for (uint32_t direction = 0; direction < 2; ++direction) {
    for (const double value : direction == 0 ? uList : vList) {
      GxBSplineCurve* made = nullptr;
      const GxStatus status = surface->CreateIsoCurveApproximation(face->GetContext(), direction, value,
                                                                   brep.GetTolerance(), &made, nullptr);
      if (status != kGxSuccess) {
        // The curve has not reached the owning list yet, so it must be freed here.
        delete made;
        return status;
      }
      if (made == nullptr) continue;
      isoCurves.emplace_back(made);
      curves.Add(made);
    }
  }
  GxTA<GxFace*> newFaces;
  GxStatus status = kGxSuccess;
  {
    // The flags cover the merge and the update of the parameter ranges; the block ends them before
    // the pieces' boxes are changed and before any recursion sets flags of its own.
    const GxBrepCompoundFlags flags(brep, true);
    status = brep.MergeCurvesOnSurface(surface, face->GetTolerance(), curves, nullptr, &newFaces, nullptr, 0, nullptr);
    if (status == kGxSuccess) status = brep.UpdateParameterRanges();
  }
  if (status != kGxSuccess) return status;
  // The original face lives on as one of the pieces, so it is tightened, and cut again in the
  // second pass, together with the new faces.
  TightenFaceDomainAfterSplit(face, uList, vList);
  for (uint32_t i = 0; i < newFaces.GetCount(); ++i) TightenFaceDomainAfterSplit(newFaces[i], uList, vList);
  if (secondPass) {
    if ((status = SplitFaceAtSurfaceBreaks(brep, face, changed, depth + 1)) != kGxSuccess) return status;
    for (uint32_t i = 0; i < newFaces.GetCount(); ++i)
      if ((status = SplitFaceAtSurfaceBreaks(brep, newFaces[i], changed, depth + 1)) != kGxSuccess) return status;
  }
  return kGxSuccess;
}

// One pass of the face split over a snapshot of the B-rep's faces.
int32_t SplitFacesAtSurfaceBreaks(GxBrep& brep, bool& changed, int32_t line) {
  // Faces created by the cuts are not in this list; they wait for the next pass. The line comes
  // from the caller so that the report tells the two passes apart.
  GxTA<GxFace*> faces;
  if (brep.GetFaceList() != nullptr) brep.GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const GxStatus status = SplitFaceAtSurfaceBreaks(brep, faces[i], changed);
    if (status != kGxSuccess) return LibraryFailure(status, line);
  }
  return 0;
}

// Collapses each edge whose middle and end lie within twice the B-rep's
// tolerance of its start, sampled on a UV curve through its face's
// surface, or else on its 3D curve.
int32_t CollapseTinyEdges(GxBrep& brep, bool& changed) {
  GxTA<GxEdge*> edges;
  if (brep.GetEdgeList() != nullptr) brep.GetEdgeList()->GetChildrenAs(edges);
  const double limit = 2.0 * brep.GetTolerance();
  for (uint32_t e = 0; e < edges.GetCount(); ++e) {
    GxEdge* edge = edges[e];
    GxTA<GxEdgeuse*> uses;
    edge->GetEdgeuses(uses);
    const GxEdgeuse* sampled = nullptr;
    for (uint32_t i = 0; i < uses.GetCount(); ++i) {
      GxCurve* uv = uses[i]->GetParameterCurve();
      // Done for every use, not just the sampled one, so that the UV curves of an edge share its
      // parameter interval. It does not count as a change of the B-rep.
      if (uv != nullptr && !edge->GetInterval().IsEmpty()) uv->Reparametrize(edge->GetInterval());
      if (sampled == nullptr && uv != nullptr && uses[i]->GetFace() != nullptr &&
          uses[i]->GetFace()->GetSurface() != nullptr)
        sampled = uses[i];
    }
    GxVector3d samples[3];
    if (sampled != nullptr) {
      GxExtent1d interval;
      sampled->GetParameterCurve()->GetNaturalInterval(&interval);
      for (uint32_t k = 0; k < 3; ++k) {
        // For k = 0, 1 and 2 this gives the start, middle and end: 2, 4 and 6 on an interval from
        // 2 to 6. The min keeps rounding from carrying the last sample past the end.
        const double t = std::min(interval.m_dMin + 0.5 * k * (interval.m_dMax - interval.m_dMin), interval.m_dMax);
        GxVector3d uv;
        GxStatus status = sampled->GetParameterCurve()->EvaluatePoint(t, &uv);
        if (status == kGxSuccess) status = sampled->GetFace()->GetSurface()->EvaluatePoint(uv.x, uv.y, &samples[k]);
        if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
      }
    } else if (edge->GetCurve() != nullptr) {
      const GxExtent1d& interval = edge->GetInterval();
      for (uint32_t k = 0; k < 3; ++k) {
        const double t = std::min(interval.m_dMin + 0.5 * k * (interval.m_dMax - interval.m_dMin), interval.m_dMax);
        if (const GxStatus status = edge->GetCurve()->EvaluatePoint(t, &samples[k]); status != kGxSuccess)
          return LibraryFailure(status, __LINE__);
      }
    } else {
      continue;
    }
    GxVertex* vertex = edge->GetFirstVertex();
    // The middle is needed because a closed edge starts and ends at the same point: a full circle
    // of radius 1 has its middle 2 away from its start and is kept at any limit up to 2.
    if (vertex == nullptr || (samples[1] - samples[0]).Length() >= limit ||
        (samples[2] - samples[0]).Length() >= limit)
      continue;
    GxStatus status = kGxSuccess;
    {
      const GxBrepCompoundFlags flags(brep, false);
      status = brep.CollapseEdge(edge, vertex);
    }
    if (status != kGxSuccess) return LibraryFailure(status, __LINE__);
    changed = true;
  }
  return 0;
}

// Steps 1 to 6: the body through the library into out, or a copy of it
// when nothing changed.
int32_t RebuildThroughLibrary(QmBrepData* body, QmCstPtr<QmBrepData>& out) {
  GxBrep* made = nullptr;
  if (CreateGxBrepFromBrepData(body, 0, &made) != 0 || made == nullptr) return -1;
  const std::unique_ptr<GxBrep> brep(made);
  bool changed = false;
  if (const int32_t status = SplitFacesAtSurfaceBreaks(*brep, changed, __LINE__); status != 0) return status;
  // Works on a fresh face list, which includes the pieces made by the first pass.
  if (const int32_t status = SplitFacesAtSurfaceBreaks(*brep, changed, __LINE__); status != 0) return status;
  if (const int32_t status = CollapseTinyEdges(*brep, changed); status != 0) return status;
  if (!changed) {
    QmCstPtr<QmBrepData> copy;
    // The result must be a body of its own even when nothing was cut, because the caller goes on
    // to split and remove edges in it.
    if (const uint32_t status = CopyBrepData(*body, copy); status != 0)
      return static_cast<int32_t>(Traced(status, __LINE__));
    out = copy;
    return 0;
  }
  uint32_t gap = 0;
  double edgeDeviation = 0.0, vertexGap = 0.0;
  brep->CheckTolerances(0, 1, &gap, &edgeDeviation, &vertexGap);
  QmCstPtr<QmTopoContext> context;
  // Creation that reports success but yields no context is answered with 200, so that the failure
  // is not returned as 0.
  if (const uint32_t status = QmTopoContext::CreateFrom(body->GetTopoContext(), context); status != 0 || !context)
    return static_cast<int32_t>(Traced(status != 0 ? status : kStatusMissing, __LINE__));
  context->SetOuterLoopFirst(true);
  QmBrepData* created = nullptr;
  if (const uint32_t status = QmBrepData::Create(context.Get(), context->GetBehaviour(), created); status != 0)
    return static_cast<int32_t>(Traced(status, __LINE__));
  const QmCstPtr<QmBrepData> rebuilt(created);
  if (const uint32_t status = FillBrepDataFromGxBrep(rebuilt.Get(), brep.get(), 1); status != 0)
    return static_cast<int32_t>(status);
  out = rebuilt;
  return 0;
}

}  // namespace

int32_t RebuildBrepDataAtSurfaceBreaks(QmBrepData* body, QmCstPtr<QmBrepData>& out) {
  // Cleared first and assigned only after the last step, so a failing call leaves the caller with
  // null and not with a half-finished body.
  out = nullptr;
  if (body == nullptr || body->GetTopoContext() == nullptr)
    return static_cast<int32_t>(Traced(kStatusMissing, __LINE__));
  try {
    QmCstPtr<QmBrepData> result;
    if (const int32_t status = RebuildThroughLibrary(body, result); status != 0) return status;
    QmTopoContext* context = result->GetTopoContext();
    if (context != nullptr) {
      // The edges are gathered before any is split, so the loop runs over a fixed list and does
      // not visit edges that the splits create.
      QmCountedPtrArray<QmEdge> edges;
      context->CollectEdges(edges, result.Get(), nullptr);
      for (uint32_t i = 0; i < edges.m_uiCount; ++i) {
        QmCstPtr<QmEdge> edge(edges.m_pData[i]);
        SplitEdgeAtUVCurveBreaks(*context, edge);
      }
      // Comes after the splits, so that edges they produced are in the body when it is cleaned.
      if (!context->IsCompressed()) QmKernelTools::RemoveDegenerateEdges(*result, kCleanUpTolerance);
    }
    out = result;
    return 0;
  } catch (...) {
    out = nullptr;
    // Converted to the signed return type, the value becomes -1, the same answer as for a general
    // library failure.
    return static_cast<int32_t>(Traced(0xFFFFFFFFu, __LINE__));
  }
}
