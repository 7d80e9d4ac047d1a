/*
 * Cuts one face of a kernel model along the silhouettes of its surface and returns the result as a
 * new model. Split drives the work: it builds a one-face B-rep, traces the curves over a grid of
 * smooth cells, imprints them into that B-rep and converts it back. The 3D curves and their
 * parameter-plane curves travel in two arrays matched by index, and Split owns both until it
 * deletes them after the imprint. The outer functions turn exceptions into status codes.
 */
#include "zrlibwrapper/SplitFaceByTracedCurves.h"

#include <memory>
#include <vector>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepCompoundFlags.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmBuildFaceGxBrep.h"
#include "zrlibwrapper/QmCreateFromGxBrep.h"

namespace {

constexpr const char16_t* kSource = u"zrlibwrapper/SplitFaceByTracedCurves";
// The silhouette tracer's chord and angle tolerances.
constexpr double kTraceTolerance = 0.01;
constexpr double kTraceAngle = 0.017;
// The most cells of smooth surface the walk traces.
constexpr std::size_t kMaxCells = 65536;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

template <typename T>
void DeleteAll(GxTA<T*>& objects) {
  for (uint32_t i = 0; i < objects.GetCount(); ++i) delete objects[i];
  objects.SetSize(0);
}

// The bounds of the cells along one direction: the domain's lower bound,
// then each upper bound of the smooth span the walk moves into, up to the
// domain's upper bound. False when the walk stalls or finds too many.
bool CollectCellBounds(const GxSurface& surface, uint32_t direction, std::vector<double>& bounds) {
  const GxExtent2d domain = surface.GetNaturalUVDomain();
  const double lo = direction == 0 ? domain.UMin() : domain.VMin();
  const double hi = direction == 0 ? domain.UMax() : domain.VMax();
  const double across = direction == 0 ? domain.VMin() : domain.UMin();
  // For a domain from 0 to 10 with a tangent break at 4 the bounds become 0, 4, 10, which makes
  // two cells. An empty domain keeps its single bound and so gives no cell.
  bounds.assign(1, lo);
  double at = lo;
  while (at < hi) {
    if (bounds.size() > kMaxCells) return false;
    const GxExtent2d span = direction == 0 ? surface.GetSmoothSubdomainAt(kGxContinuityG1, at, across, 1.0, 0.0)
                                           : surface.GetSmoothSubdomainAt(kGxContinuityG1, across, at, 0.0, 1.0);
    const double next = direction == 0 ? span.UMax() : span.VMax();
    // Written as a negation so that a NaN bound ends the walk just like one that does not advance;
    // otherwise the loop might not end.
    if (!(next > at)) return false;
    at = next < hi ? next : hi;
    bounds.push_back(at);
  }
  return true;
}

// Moves the traced curves into the outputs; false (the rest deleted)
// when an output cannot grow or a parameter-plane curve is no B-spline.
bool MoveTraced(GxTA<GxCurve*>& traced, GxTA<GxCurve*>& tracedUV, GxTA<GxCurve*>& curves,
                GxTA<GxBSplineCurve*>& uvCurves) {
  // With unequal counts the pairing by index means nothing, so ok starts false and the loop
  // deletes the curves instead of moving them.
  bool ok = traced.GetCount() == tracedUV.GetCount();
  for (uint32_t i = 0; i < traced.GetCount(); ++i) {
    GxCurve* uv = i < tracedUV.GetCount() ? tracedUV[i] : nullptr;
    if (ok && uv != nullptr && uv->IsKindOf(kGxClassBSplineCurve)) {
      const uint32_t n = curves.GetCount(), m = uvCurves.GetCount();
      curves.Add(traced[i]);
      uvCurves.Add(static_cast<GxBSplineCurve*>(uv));
      // Growth is judged by the counts. If just one array grew, its new entry is taken out again
      // before the pair is deleted, so the outputs stay matched and keep no dangling pointer.
      if (curves.GetCount() == n + 1 && uvCurves.GetCount() == m + 1) continue;
      if (curves.GetCount() > n) curves.RemoveAt(n, 1);
      if (uvCurves.GetCount() > m) uvCurves.RemoveAt(m, 1);
    }
    // From here on ok stays false: later pairs are deleted, while those moved earlier remain in
    // the outputs.
    ok = false;
    delete traced[i];
    delete uv;
  }
  for (uint32_t i = traced.GetCount(); i < tracedUV.GetCount(); ++i) delete tracedUV[i];
  // Each pointer has been moved or deleted by now, so the arrays are emptied to keep the caller
  // from using them again.
  traced.SetSize(0);
  tracedUV.SetSize(0);
  return ok;
}

int32_t Split(QmBrepModel* model, const QmgVector3d& direction, int32_t index, QmCstPtr<QmBrepModel>& out) {
  if (model == nullptr) return -1;
  const QmCopyAndConvertOptions options;
  GxBrep* built = nullptr;
  if (BuildFaceGxBrep(*model, index, true, options, built) != 0 || built == nullptr) return -1;
  const std::unique_ptr<GxBrep> brep(built);
  GxTA<GxSurface*> surfaces;
  brep->GetSurfaces(surfaces);
  if (surfaces.GetCount() != 1 || surfaces[0] == nullptr) return -1;
  // The surface belongs to the B-rep: it is not deleted here, and the B-rep must stay alive while
  // it is used.
  GxSurface* surface = surfaces[0];

  GxTA<GxCurve*> curves;
  GxTA<GxBSplineCurve*> uvCurves;
  GxTA<GxFace*> newFaces;
  GxStatus status = TraceSurfaceCurvesAlongDirection(
      *surface, GxVector3d{direction.m_dX, direction.m_dY, direction.m_dZ}, curves, uvCurves);
  if (status == kGxSuccess) status = ImprintCurvesOnGxBrep(surface, curves, uvCurves, *brep, newFaces);
  // The curves are deleted on success and failure alike, since the imprint does not take them
  // over. Both helpers catch their own exceptions, so a failure inside them still reaches these
  // lines.
  DeleteAll(curves);
  DeleteAll(uvCurves);
  if (status != kGxSuccess) return static_cast<int32_t>(status);
  // An uncut face ends here only when it is the model's sole face. In a larger model the work goes
  // on, and the face comes out as a model of its own.
  if (newFaces.GetCount() == 0 && model->GetNumberOfFaces() < 2) return 0;

  const QmBrepData* body = model->GetBrepData();
  QmCstPtr<QmTopoContext> context;
  if (QmTopoContext::CreateFrom(body != nullptr ? body->GetTopoContext() : nullptr, context) != 0 || !context)
    return -1;
  context->SetOuterLoopFirst(true);
  QmCstPtr<QmBrepData> made;
  // A conversion that reports 0 but yields no body is given the code 0xFFFFFFFF, which is -1 as an
  // int32_t, so it cannot pass for success.
  if (const uint32_t code = CreateBrepDataFromGxBrep(brep.get(), context.Get(), made); code != 0 || !made)
    return static_cast<int32_t>(Traced(code != 0 ? code : 0xFFFFFFFFu, __LINE__));
  QmBrepModel* created = nullptr;
  if (const uint32_t code = QmBrepModel::Create(made.Get(), kQmLegacyTrimmedSurface, created);
      code != 0 || created == nullptr)
    return static_cast<int32_t>(Traced(code != 0 ? code : 0xFFFFFFFFu, __LINE__));
  out = created;
  return 0;
}

}  // namespace

GxStatus TraceSurfaceCurvesAlongDirection(const GxSurface& surface, const GxVector3d& direction,
                                          GxTA<GxCurve*>& curves, GxTA<GxBSplineCurve*>& uvCurves) {
  try {
    std::vector<double> us, vs;
    if (!CollectCellBounds(surface, 0, us) || !CollectCellBounds(surface, 1, vs) ||
        (us.size() - 1) * (vs.size() - 1) > kMaxCells)
      return kGxBadArgument;
    const double tolerance = kTraceTolerance, angle = kTraceAngle;
    for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
      for (std::size_t i = 0; i + 1 < us.size(); ++i) {
        GxTA<GxCurve*> traced, tracedUV;
        const GxExtent2d cell(us[i], vs[j], us[i + 1], vs[j + 1]);
        const GxStatus status = surface.CreateSilhouetteCurves(GxBridgeContext(), cell, direction, 0, &tolerance,
                                                               &angle, &traced, &tracedUV);
        // A failed trace may have left curves behind, and they are still owned by the local
        // arrays, so they are deleted before returning.
        if (status != kGxSuccess) {
          DeleteAll(traced);
          DeleteAll(tracedUV);
          return status;
        }
        if (!MoveTraced(traced, tracedUV, curves, uvCurves)) return kGxOutOfMemory;
      }
    }
    return kGxSuccess;
  } catch (...) {
    return kGxOutOfMemory;
  }
}

GxStatus ImprintCurvesOnGxBrep(GxSurface* surface, const GxTA<GxCurve*>& curves,
                               const GxTA<GxBSplineCurve*>& uvCurves, GxBrep& brep, GxTA<GxFace*>& newFaces) {
  try {
    const GxBrepCompoundFlags flags(brep, true);
    // The parameter-plane curves are passed only when there is one for each 3D curve; otherwise
    // the merge gets null and works from the 3D curves.
    const bool parallel = uvCurves.GetCount() == curves.GetCount();
    return brep.MergeCurvesOnSurface(surface, 10.0 * brep.GetTolerance(), curves, parallel ? &uvCurves : nullptr,
                                     &newFaces, nullptr, 0, nullptr);
  } catch (...) {
    return kGxOutOfMemory;
  }
}

int32_t SplitFaceByTracedCurves(QmBrepModel* model, const QmgVector3d& direction, int32_t index,
                                QmCstPtr<QmBrepModel>& out) {
  // Cleared before anything can fail. Split assigns it as its last step, so a failure leaves it
  // null.
  out = nullptr;
  try {
    return Split(model, direction, index, out);
  } catch (...) {
    return -1;
  }
}
