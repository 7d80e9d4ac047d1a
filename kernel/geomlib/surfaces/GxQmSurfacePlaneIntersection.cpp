// The intersection of an adapter surface with a plane: the plane is taken
// into kernel space, the kernel side meets it box by box of the extent and
// answers curves, or seed points from which the library's intersector
// traces on the kernel-space view of the surface; the curves come back
// placed in library space. Any other partner goes the library's way.
#include <cmath>
#include <numbers>

#include "geomlib/adapters/GxQmAnalyticSurface.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxAdvSurfaceIntersector.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxQmSurface.h"

namespace {

constexpr double kUnbounded = 12345.0;

// The library's intersector, tracing a given start one way or both ways.
class SeedTracer : public GxAdvSurfaceIntersector {
 public:
  using GxAdvSurfaceIntersector::GxAdvSurfaceIntersector;
  // Both-way tracing is left to TraceBothWays. For one way the base's branch state is set up here:
  // branch emptied, start recorded, sign set to +1. Branch and start pointer are cleared after a
  // failure too, so that the next start does not begin with leftovers of this one.
  GxStatus Trace(GxTsectPnt* record, bool oneWay, GxIntersectionCurves& out) {
    if (!oneWay) return TraceBothWays(record, out);
    m_oBranch.Reset();
    m_pStartPoint = record;
    m_dDirectionSign = 1.0;
    GxStatus status = TraceBranch(record, out.curves);
    if (status == kGxSuccess) status = AddBranchCurves(out);
    m_oBranch.Reset();
    m_pStartPoint = nullptr;
    return status;
  }
};

struct Start {
  GxTsectPnt* record;
  bool oneWay;
};

// The distances are absolute, in parameter units. Feet are clamped to the domain first, so one
// found just past an edge lands exactly on it: with UMax 2, a foot at u = 2.0000001 becomes 2,
// counts as near and makes its start one-way.
bool stNearBound(const GxExtent2d& d, const double uv[2]) {
  return std::fabs(uv[0] - d.UMin()) < 1e-12 || std::fabs(uv[0] - d.UMax()) < 1e-12 ||
         std::fabs(uv[1] - d.VMin()) < 1e-12 || std::fabs(uv[1] - d.VMax()) < 1e-12;
}

// Closed within the tolerance: the ends meet while the middle is away.
bool stIsClosed(const GxCurve& curve, double tolerance) {
  GxVector3d a, b, m;
  double t0 = 0.0, t1 = 0.0;
  curve.GetEndPoints(&a, &b, &t0, &t1);
  if (curve.EvaluatePoint(0.5 * (t0 + t1), &m) != kGxSuccess) return false;
  return (a - b).Length() < tolerance && (m - a).Length() >= tolerance;
}

// Joins the last two curves when both are open B-spline curves whose
// facing ends meet: the second is folded into the first.
void stJoinLastTwo(GxIntersectionCurves& out, double tolerance) {
  const uint32_t n = out.GetCount();
  if (n < 2) return;
  GxCurve* a = out.curves[n - 2];
  GxCurve* b = out.curves[n - 1];
  if (a == nullptr || b == nullptr || !a->IsKindOf(kGxClassBSplineCurve) || !b->IsKindOf(kGxClassBSplineCurve))
    return;
  // With a tolerance of 0.01 the ends must lie closer than 0.001: a gap of 0.0005 can be joined,
  // one of 0.002 leaves two curves.
  const double near = tolerance / 10;
  if (stIsClosed(*a, near) || stIsClosed(*b, near)) return;
  GxVector3d ends[2][2];
  double t0 = 0.0, t1 = 0.0;
  a->GetEndPoints(&ends[0][0], &ends[0][1], &t0, &t1);
  b->GetEndPoints(&ends[1][0], &ends[1][1], &t0, &t1);
  // Both ends of each curve are tried, since either trace may run towards or away from the shared
  // point. A refused join moves on to the next pair, and when none joins both entries stay in the
  // list.
  for (uint32_t endA = 0; endA < 2; ++endA)
    for (uint32_t endB = 0; endB < 2; ++endB) {
      if ((ends[0][endA] - ends[1][endB]).Length() >= near) continue;
      if (static_cast<GxBSplineCurve*>(a)->JoinWith(endA, *static_cast<GxBSplineCurve*>(b), endB) != kGxSuccess)
        continue;
      // After the join the first entry's curves on the surfaces describe just its old part, so
      // they are deleted, and nulled to leave no freed pointers in the entry. CutTo then drops the
      // second entry.
      delete out.uv1[n - 2];
      delete out.uv2[n - 2];
      out.uv1[n - 2] = nullptr;
      out.uv2[n - 2] = nullptr;
      out.CutTo(n - 1);
      return;
    }
}

}  // namespace

// Each seed is projected on both surfaces, the pairs of feet become start records, and the starts
// are traced one after another. The results are appended, so curves already in the list stay in
// front, and since the hand-over is the last loop, a failing step adds nothing.
GxStatus GxQmSurface::TraceIntersectionFromSeeds(GxContext* context, const GxSurface& first,
                                                 const GxSurface& second, const GxTA<GxVector3d>& seeds,
                                                 const GxTA<uint8_t>& seedFlags, const double* tolerance,
                                                 GxTA<GxCurve*>& curves, GxTA<GxTsectCurveType>* kinds,
                                                 GxTA<double>* tolerances) {
  const double tol = tolerance != nullptr ? *tolerance : 1e-12;
  const GxExtent2d d1 = first.GetNaturalUVDomain(), d2 = second.GetNaturalUVDomain();
  SeedTracer tracer(&first, d1, &second, d2);
  GxStatus status = tracer.SetTolerances(context, tolerance, nullptr);
  if (status != kGxSuccess) return status;
  // One-way starts first, the latest found first among them.
  GxTA<Start> starts;
  for (uint32_t i = 0; i < seeds.GetCount(); ++i) {
    GxSolutionArray feet1, feet2;
    if ((status = first.SolvePointDistance(d1, 3, seeds[i], tol, nullptr, false, feet1)) != kGxSuccess ||
        (status = second.SolvePointDistance(d2, 3, seeds[i], tol, nullptr, false, feet2)) != kGxSuccess)
      return status;
    if (feet1.GetCount() == 0 || feet2.GetCount() == 0) return kGxBadArgument;
    for (uint32_t a = 0; a < feet1.GetCount(); ++a)
      for (uint32_t b = 0; b < feet2.GetCount(); ++b) {
        if (feet1[a].a.value > tol || feet2[b].a.value > tol) continue;
        double uv1[2] = {feet1[a].a.t1, feet1[a].a.t2}, uv2[2] = {feet2[b].a.t1, feet2[b].a.t2};
        GxClampToExtent2d(d1, uv1);
        GxClampToExtent2d(d2, uv2);
        GxTsectPnt* record = tracer.NewPoint();
        if (record == nullptr) return kGxOutOfMemory;
        const double at[4] = {uv1[0], uv1[1], uv2[0], uv2[1]};
        if ((status = tracer.ComputeMarchingDirection(at, record, nullptr, nullptr)) != kGxSuccess) return status;
        const bool oneWay = (i < seedFlags.GetCount() && seedFlags[i] != 0) || stNearBound(d1, uv1) ||
                            stNearBound(d2, uv2);
        // Inserting at the front reverses the one-way starts: seeds A one-way, B both ways and C
        // one-way are traced as C, A, B. Both-way starts thus come last and can be checked against
        // the curves already traced.
        if (oneWay) {
          starts.InsertAt(0, Start{record, true});
        } else {
          starts.Add(Start{record, false});
        }
      }
  }
  GxIntersectionCurves out;
  bool previousOneWay = false;
  for (uint32_t i = 0; i < starts.GetCount(); ++i) {
    const Start& start = starts[i];
    // A both-way start that lies on a traced curve would trace that curve a second time. One-way
    // starts skip this check, because two of them may share a point and cover the two sides of it.
    if (!start.oneWay && tracer.IsPointOnCurves(start.record->point, out.curves) != 0) {
      previousOneWay = false;
      continue;
    }
    const uint32_t before = out.GetCount();
    if ((status = tracer.Trace(start.record, start.oneWay, out)) != kGxSuccess) return status;
    // Joining needs two one-way traces in a row and a curve added by the second; without the count
    // test, a trace that added nothing would lead to joining two older curves.
    if (start.oneWay && previousOneWay && out.GetCount() > before) stJoinLastTwo(out, tol);
    previousOneWay = start.oneWay;
  }
  // The caller takes the 3D curves; the curves on the surfaces go.
  for (uint32_t i = 0; i < out.GetCount(); ++i) {
    curves.Add(out.curves[i]);
    out.curves[i] = nullptr;
    if (kinds != nullptr) kinds->Add(out.kinds[i]);
    if (tolerances != nullptr) tolerances->Add(out.tolerances[i]);
  }
  return kGxSuccess;
}

// The caller owns the returned plane. Success with a null plane means that the moved copy is not a
// plane, so callers must test the pointer as well as the status.
GxStatus GxQmSurface::PlaneToKernelSpace(const GxSurface& other, GxPlane** plane) const {
  if (plane == nullptr) return kGxBadArgument;
  *plane = nullptr;
  GxSurface* copy = nullptr;
  GxStatus status = other.Copy(other.GetContext(), &copy);
  if (status != kGxSuccess) return status;
  if (copy == nullptr) return kGxOutOfMemory;
  if (m_pTransformation != nullptr) {
    const double* s = m_pTransformation->m_adScales;
    if (std::fabs(s[0]) < 1e-12 || std::fabs(s[1]) < 1e-12 || std::fabs(s[2]) < 1e-12) {
      delete copy;
      return kGxDegenerate;
    }
    // Placing scales first and then applies the frame, so the way back undoes the frame first.
    // With scales of 2 and an identity frame, a plane at z = 10 comes to z = 5.
    GxAxis2Placement inverse;
    const double unscale[3] = {1.0 / s[0], 1.0 / s[1], 1.0 / s[2]};
    if ((status = m_pTransformation->m_oFrame.Inverse(&inverse)) != kGxSuccess ||
        (status = copy->Transform(inverse, nullptr)) != kGxSuccess ||
        (status = copy->Transform(GxAxis2Placement{}, unscale)) != kGxSuccess) {
      delete copy;
      return status;
    }
  }
  if (!copy->IsKindOf(kGxClassPlane)) {
    delete copy;
    return kGxSuccess;
  }
  *plane = static_cast<GxPlane*>(copy);
  return kGxSuccess;
}

GxStatus GxQmSurface::IntersectWithPlane(GxContext*, const GxExtent2d& extent, const GxSurface& plane,
                                         const GxExtent2d& planeExtent, const double* tolerance, uint32_t option,
                                         uint32_t* notHandled, GxTA<GxCurve*>& curves, GxTA<GxCurve*>* uvCurves,
                                         GxTA<GxCurve*>* planeUVCurves, GxTA<GxTsectCurveType>* kinds,
                                         GxTA<double>* tolerances) const {
  if (notHandled == nullptr) return kGxBadArgument;
  *notHandled = 0;
  curves.SetSize(0);
  if (uvCurves != nullptr) uvCurves->SetSize(0);
  if (planeUVCurves != nullptr) planeUVCurves->SetSize(0);
  if (kinds != nullptr) kinds->SetSize(0);
  if (tolerances != nullptr) tolerances->SetSize(0);
  if (!m_oMap.HasMaps()) return kGxOutOfMemory;
  GxExtent3d box, planeBox;
  GxStatus status = ComputeBoundingVolume(extent, &box, nullptr);
  if (status != kGxSuccess) return status;
  if ((status = plane.ComputeBoundingVolume(planeExtent, &planeBox, nullptr)) != kGxSuccess) return status;
  // The tolerance keeps near misses in play: with 0.001, a plane at z = 1.0005 above a surface
  // whose top is at z = 1 is still examined, since the grown box starts at 0.9995. Boxes that stay
  // apart mean success with empty lists.
  const double tol = tolerance != nullptr ? *tolerance : 1e-24;
  planeBox.m_oMin = planeBox.m_oMin - GxVector3d{tol, tol, tol};
  planeBox.m_oMax = planeBox.m_oMax + GxVector3d{tol, tol, tol};
  if (planeBox.m_oMin.x > box.m_oMax.x || planeBox.m_oMin.y > box.m_oMax.y || planeBox.m_oMin.z > box.m_oMax.z ||
      box.m_oMin.x > planeBox.m_oMax.x || box.m_oMin.y > planeBox.m_oMax.y || box.m_oMin.z > planeBox.m_oMax.z)
    return kGxSuccess;
  const double factor = ModelToKernelFactor();
  // With a factor of 0.5 a tolerance of 0.01 becomes 0.005 in kernel space, and a curve tolerance
  // of 0.004 found there is divided back to 0.008 at the end. When the caller gives no tolerance,
  // the kernel calls receive null and not the 1e-24 of the box test.
  const double kernelTolerance = tol * factor;
  const double* kernelTol = tolerance != nullptr ? &kernelTolerance : nullptr;
  GxPlane* kernelPlane = nullptr;
  if ((status = PlaneToKernelSpace(plane, &kernelPlane)) != kGxSuccess) return status;
  if (kernelPlane == nullptr) return kGxBadArgument;
  // The plane is widened so that its own parameter range does not cut the curves short.
  // planeExtent serves the box test alone; the curves are not trimmed to it here.
  kernelPlane->ExtendToUVDomain(GxExtent2d(-kUnbounded, -kUnbounded, kUnbounded, kUnbounded));
  GxTA<GxQmKernelBox> boxes;
  if ((status = m_oMap.DomainToKernel(extent, boxes, true, nullptr)) != kGxSuccess) {
    delete kernelPlane;
    return status;
  }
  GxIntersectionCurves found;
  const auto fail = [&](GxStatus failure) {
    delete kernelPlane;
    return failure;
  };
  for (uint32_t i = 0; i < boxes.GetCount(); ++i) {
    GxTA<GxCurve*> boxCurves;
    GxTA<GxVector3d> seeds;
    GxTA<uint8_t> seedFlags;
    GxTA<GxTsectCurveType> boxKinds;
    GxTA<double> boxTolerances;
    uint32_t kernelNotHandled = 0;
    status = IntersectKernelWithPlane(boxes[i], *kernelPlane, kernelTol, option, &kernelNotHandled, boxCurves, seeds,
                                      seedFlags, kinds != nullptr ? &boxKinds : nullptr,
                                      tolerances != nullptr ? &boxTolerances : nullptr);
    const auto dropBox = [&] {
      for (uint32_t k = 0; k < boxCurves.GetCount(); ++k) delete boxCurves[k];
    };
    // One box without a kernel answer hands the whole request back. The status may be kGxSuccess
    // at this point, so callers must look at notHandled first. Curves of earlier boxes are still
    // in found, which leaves the output lists empty for the library's run.
    if (kernelNotHandled != 0 || status == kGxNotAvailable) {
      dropBox();
      *notHandled = 1;
      return fail(status);
    }
    if (status != kGxSuccess) {
      dropBox();
      continue;
    }
    if (seeds.GetCount() > 0) {
      GxQmAnalyticSurface* view = nullptr;
      // The seeds are in kernel space, so the tracer needs a view of the surface in that space,
      // trimmed to the current box. It is deleted before the status is examined, so a failed trace
      // releases it too.
      status = GxQmAnalyticSurface::Create(GetContext(), this, 0, &view);
      if (status == kGxSuccess)
        status = view->TrimToUVDomain(GxExtent2d(boxes[i].first.m_dMin, boxes[i].second.m_dMin,
                                                 boxes[i].first.m_dMax, boxes[i].second.m_dMax));
      if (status == kGxSuccess)
        status = TraceIntersectionFromSeeds(GetContext(), *view, *kernelPlane, seeds, seedFlags, kernelTol, boxCurves,
                                            kinds != nullptr ? &boxKinds : nullptr,
                                            tolerances != nullptr ? &boxTolerances : nullptr);
      delete view;
      if (status != kGxSuccess) {
        dropBox();
        return fail(status);
      }
    }
    // One kind and one tolerance per curve.
    for (uint32_t k = 0; k < boxCurves.GetCount(); ++k) {
      // The box lists stay empty when the caller did not ask for kinds or tolerances, so defaults
      // fill the gap and found keeps one entry of each per curve.
      const GxTsectCurveType kind = k < boxKinds.GetCount() ? boxKinds[k] : kGxTsectCurveTransversal;
      const double curveTolerance = k < boxTolerances.GetCount() ? boxTolerances[k] : 0.0;
      if ((status = found.Add(boxCurves[k], nullptr, nullptr, kind, curveTolerance)) != kGxSuccess) {
        for (uint32_t j = k + 1; j < boxCurves.GetCount(); ++j) delete boxCurves[j];
        return fail(status);
      }
    }
  }
  if (status != kGxSuccess) return fail(status);
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxCurve* curve = found.curves[i];
    if (curve == nullptr) continue;
    if (m_pTransformation != nullptr &&
        (status = curve->Transform(m_pTransformation->m_oFrame, m_pTransformation->m_adScales)) != kGxSuccess) {
      for (uint32_t k = 0; k < curves.GetCount(); ++k) delete curves[k];
      curves.SetSize(0);
      if (kinds != nullptr) kinds->SetSize(0);
      if (tolerances != nullptr) tolerances->SetSize(0);
      return fail(status);
    }
    curves.Add(curve);
    found.curves[i] = nullptr;
    if (kinds != nullptr) kinds->Add(found.kinds[i]);
    if (tolerances != nullptr) tolerances->Add(found.tolerances[i] / factor);
  }
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    // No parameter curves are computed on this path; a null per curve keeps these lists as long as
    // curves, so that one index serves them all.
    if (uvCurves != nullptr) uvCurves->Add(nullptr);
    if (planeUVCurves != nullptr) planeUVCurves->Add(nullptr);
  }
  delete kernelPlane;
  return kGxSuccess;
}

GxStatus GxQmSurface::IntersectSurface(GxContext* context, const GxExtent2d& extent, const GxSurface& other,
                                       const GxExtent2d& otherExtent, const uint32_t flags[2], const double* tolerance,
                                       const double* angleTolerance, GxTA<GxCurve*>* curves, GxTA<GxCurve*>* uvCurves,
                                       GxTA<GxCurve*>* otherUVCurves, GxTA<GxTsectCurveType>* kinds,
                                       GxTA<double>* tolerances) const {
  // The exact type id is compared, so a class derived from the plane goes the library's way, as
  // does a call without a curve list. flags and angleTolerance matter on the library's path alone.
  if (curves != nullptr && other.GetTypeId() == kGxClassPlane) {
    uint32_t notHandled = 1;
    const GxStatus status = IntersectWithPlane(context, extent, other, otherExtent, tolerance, 0, &notHandled, *curves,
                                               uvCurves, otherUVCurves, kinds, tolerances);
    if (notHandled == 0) return status;
  }
  return GxSurface::IntersectSurface(context, extent, other, otherExtent, flags, tolerance, angleTolerance, curves,
                                     uvCurves, otherUVCurves, kinds, tolerances);
}
