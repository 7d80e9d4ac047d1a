/*
 * Answers queries about one face of a body, addressed by an owner model and a running face index,
 * and builds new models and curve items from it. The face is looked up again in each query, and
 * the heavier geometry work goes through tables of service functions whose entries may be null.
 * Failures come back as status codes, mostly traced on the way: 200 for missing data, 0xFFFFFFFF
 * for several refusals. The curve arrays run in parallel, with the loop sizes cutting them into
 * loops. Co-edges lacking a 3D curve get one computed from their UV curve and the face's surface,
 * in unscaled body units.
 */
#include "representation/QmNewPureFace.h"

#include <cmath>
#include <string>

#include "base/QmString.h"
#include "core/QmHandOut.h"
#include "core/QmStepOnDisk.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmos/Format.h"
#include "representation/QmCurve.h"
#include "representation/QmPureFaceCurveServices.h"
#include "representation/CurveApproximationAndScaling.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "core/QmGraphics.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {
constexpr const char16_t* kSource = u"brep/qmnewpureface";

void Trace(uint32_t status, int line) { QmKGeomTraceError(status, kSource, line, 0); }

// The flag pointer is optional; the result is passed through so that each kind can answer in one
// expression.
bool Flags(uint8_t* isPlanar, uint8_t planar, bool result) {
  if (isPlanar != nullptr) *isPlanar = planar;
  return result;
}

// Status 0 passes through without a trace, so a call's status can be wrapped directly in a return.
uint32_t Traced(uint32_t status, int line) {
  if (status != 0) Trace(status, line);
  return status;
}

// Scales each curve uniformly; the first failure is traced and returned.
uint32_t ScaleCurves(QmTArray<QmgCurve*>& curves, double scale) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    // Null entries stand for co-edges without a curve and must keep their place in the array.
    if (curves[i] == nullptr) continue;
    // Scaling works in place, so after a failure the curves before the failing one are already
    // scaled.
    if (const uint32_t status = ScaleGeometryUniformly(curves[i], scale); status != 0) return Traced(status, __LINE__);
  }
  return 0;
}

// The face at index over the connexes and shells in order, with its
// orientation in its shell (2 when the shell records none).
QmFace* FaceAt(const QmBrepData& body, int32_t index, uint8_t& orientation) {
  // Set before the first exit, so a caller reads 2 also when no face is found.
  orientation = 2;
  if (index < 0) return nullptr;
  uint32_t remaining = static_cast<uint32_t>(index);
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->m_aShells.m_uiCount; ++s) {
      const QmShell* shell = connex->m_aShells.m_pData[s].Get();
      if (shell == nullptr) continue;
      // The index runs on across shells. With shells of 4 and 3 faces, index 5 passes the first
      // shell, leaving 1, and picks the second face of the second shell. The subtraction below
      // cannot wrap, because it is reached only when remaining is at least the shell's face count.
      if (remaining < shell->m_aFaces.m_uiCount) {
        // The orientation array may be shorter than the face array; a face beyond its end keeps 2.
        if (remaining < shell->m_aFaceOrientations.GetCount()) orientation = shell->m_aFaceOrientations[remaining];
        return shell->m_aFaces.m_pData[remaining].Get();
      }
      remaining -= shell->m_aFaces.m_uiCount;
    }
  }
  return nullptr;
}
// Spreads the curves of a face query over the co-edges, in loop and
// co-edge order, with a null entry for each co-edge whose edge has no 3D
// curve (or that has no UV curve), when the query left those entries out:
// position k of each array is then always co-edge k. Only a query that
// counted the face's co-edges and gave fewer curves than that is spread;
// any other answer is kept as it is.
void Spread(QmTArray<QmgCurve*>& curves, const QmTArray<bool>& present) {
  uint32_t expected = 0;
  for (uint32_t i = 0; i < present.GetCount(); ++i) expected += present[i] ? 1 : 0;
  // Spreading is done only when the number of curves equals the number of co-edges that have one.
  // This also keeps next inside the array in the loop below.
  if (curves.GetCount() >= present.GetCount() || curves.GetCount() != expected) return;
  QmTArray<QmgCurve*> spread;
  spread.SetCapacity(present.GetCount());
  uint32_t next = 0;
  // With present {true, false, true} and curves {A, B}, the result is {A, null, B}.
  for (uint32_t i = 0; i < present.GetCount(); ++i) spread.Append(present[i] ? curves[next++] : nullptr);
  curves = spread;
}

void AlignToCoEdges(const QmFace& face, const QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>* curves,
                    QmTArray<QmgCurve*>* uvCurves) {
  QmTArray<bool> has3D, hasUV;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
      // A null co-edge still adds an entry to both arrays, so the positions after it do not shift.
      has3D.Append(edge != nullptr && edge->GetCurve() != nullptr);
      hasUV.Append(coEdge != nullptr && coEdge->GetUVCurve() != nullptr);
    }
  }
  uint32_t counted = 0;
  for (uint32_t i = 0; i < loopSizes.GetCount(); ++i) counted += loopSizes[i];
  // When the sizes reported by the query do not add up to the co-edges walked here, positions
  // cannot be matched and the curves are left as they came.
  if (counted != has3D.GetCount()) return;
  if (curves != nullptr) Spread(*curves, has3D);
  if (uvCurves != nullptr) Spread(*uvCurves, hasUV);
}
}  // namespace

// The destructors only release the counted-object base.
QmNewPureFace::~QmNewPureFace() = default;
QmNewPureVoidFace::~QmNewPureVoidFace() = default;
QmNewPureTrimmedPlanarFace::~QmNewPureTrimmedPlanarFace() = default;
QmNewPureUntrimmedPlanarFace::~QmNewPureUntrimmedPlanarFace() = default;

// Flag and result together tell the four classes apart: the flag is 1 for the two planar kinds,
// and the result is true for the void and the untrimmed kind.
bool QmNewPureFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, false); }
bool QmNewPureVoidFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 0, true); }
bool QmNewPureTrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, false); }
bool QmNewPureUntrimmedPlanarFace::GetKindFlags(uint8_t* isPlanar) const { return Flags(isPlanar, 1, true); }

// Without an owner the scale is neutral, so code that compares it with 1.0 skips scaling.
double QmNewPureFace::GetScale() const { return m_pOwner != nullptr ? m_pOwner->GetScale() : 1.0; }

double QmNewPureFace::GetTolerance() const { return m_pOwner != nullptr ? m_pOwner->GetTolerance() : 1e-05; }

QmBrepData* QmNewPureFace::GetBrepData() const { return m_pOwner != nullptr ? m_pOwner->GetBrepData() : nullptr; }

QmFace* QmNewPureFace::GetFace(uint8_t* orientation) const {
  uint8_t found = 2;
  const QmBrepData* body = GetBrepData();
  QmFace* face = body != nullptr ? FaceAt(*body, m_iFaceIndex, found) : nullptr;
  if (orientation != nullptr) *orientation = found;
  return face;
}

// A missing owner is traced here, but a missing face or service gives a plain null; callers in
// need of the surface trace that themselves.
QmgSurface* QmNewPureFace::GetFaceSurface() const {
  if (m_pOwner == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  const QmFace* face = GetFace(nullptr);
  auto* surface = BrepDataServices().faceSurface;
  return face != nullptr && surface != nullptr ? surface(*face) : nullptr;
}

QmGraphics* QmNewPureFace::GetFaceGraphics() const {
  const QmFace* face = m_pOwner != nullptr ? GetFace(nullptr) : nullptr;
  if (face == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  return face->GetGraphics();
}

QmGraphics* QmNewPureFace::GetFaceGraphicsByHandle() const {
  // The owner's body field directly (no read-back of a swapped context).
  const QmBrepData* body = m_pOwner != nullptr ? m_pOwner->m_pBrepData.Get() : nullptr;
  uint8_t orientation = 2;
  const QmFace* face = body != nullptr ? FaceAt(*body, m_iFaceIndex, orientation) : nullptr;
  if (face == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  return face->GetGraphics();
}

// The outputs are reset before the checks, so an early failure leaves no curves of a former call
// in them. A missing owner or face gives a traced 200, a missing body an untraced 0xFFFFFFFF.
uint32_t QmNewPureFace::GetEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                      QmTArray<uint8_t>& sameSense, bool scaled) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  sameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceEdgeCurves;
  // An unset service is turned into a status, so it takes the same traced exit as a failing query.
  if (const uint32_t status = query != nullptr ? query(*face, loopSizes, curves, sameSense) : kQmBrepStatusNotAvailable;
      status != 0)
    return Traced(status, __LINE__);
  // Must follow the query at once: afterwards position k is co-edge k where the counts allow it,
  // and the scaling below passes over the nulls put in.
  AlignToCoEdges(*face, loopSizes, &curves, nullptr);
  const double scale = GetScale();
  return scaled && scale != 1.0 ? ScaleCurves(curves, scale) : 0;
}

// These curves lie in the parameter space of the surface, so the model scale has no bearing on
// them and there is no scaled argument.
uint32_t QmNewPureFace::GetUVCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                    QmTArray<uint8_t>& sameSense) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  sameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceUVCurves;
  if (const uint32_t status = query != nullptr ? query(*face, loopSizes, curves, sameSense) : kQmBrepStatusNotAvailable;
      status != 0)
    return Traced(status, __LINE__);
  AlignToCoEdges(*face, loopSizes, nullptr, &curves);
  return 0;
}

uint32_t QmNewPureFace::GetCoEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                        QmTArray<QmgCurve*>& uvCurves, QmTArray<uint8_t>& sameSense,
                                        QmTArray<uint8_t>& uvSameSense, bool scaled) const {
  loopSizes.SetCapacity(0);
  curves.SetCapacity(0);
  uvCurves.SetCapacity(0);
  sameSense.SetCapacity(0);
  uvSameSense.SetCapacity(0);
  if (m_pOwner == nullptr) return Traced(200, __LINE__);
  if (GetBrepData() == nullptr) return 0xFFFFFFFFu;
  const QmFace* face = GetFace(nullptr);
  if (face == nullptr) return Traced(200, __LINE__);
  auto* query = BrepDataServices().faceCoEdgeCurves;
  if (const uint32_t status = query != nullptr ? query(*face, loopSizes, curves, uvCurves, sameSense, uvSameSense)
                                               : kQmBrepStatusNotAvailable;
      status != 0)
    return Traced(status, __LINE__);
  // The two arrays are aligned separately, since a co-edge may have a UV curve and no 3D curve, or
  // the reverse.
  AlignToCoEdges(*face, loopSizes, &curves, &uvCurves);
  const double scale = GetScale();
  return scaled && scale != 1.0 ? ScaleCurves(curves, scale) : 0;
}

QmgSurface* QmNewPureFace::CopyFaceSurface(bool scaled) const {
  // The guard comes before the first read of the owner's data and lasts until the return, covering
  // the surface while it is cloned.
  const QmStepProtectedInMemory guard(m_pOwner);
  const QmgSurface* surface = GetFaceSurface();
  if (surface == nullptr) {
    Trace(200, __LINE__);
    return nullptr;
  }
  QmgSurface* copy = surface->Clone();
  if (copy == nullptr) return nullptr;
  const double scale = GetScale();
  if (scaled && scale != 1.0 && ScaleGeometryUniformly(copy, scale) != 0) {
    // Nobody holds the clone yet; wrapping it in a counted pointer releases it on this path
    // instead of leaking it.
    const QmgCountedPtr<QmgSurface> drop(copy);
    return nullptr;
  }
  return copy;
}

uint32_t QmNewPureFace::CreateFaceModel(QmBrepModel*& out) const {
  out = nullptr;
  uint8_t orientation = 2;
  const QmFace* face = m_pOwner != nullptr ? GetFace(&orientation) : nullptr;
  if (face == nullptr) return Traced(200, __LINE__);
  QmTopoContext* context = GetBrepData()->GetTopoContext();
  if (context == nullptr) return Traced(200, __LINE__);
  QmBrepDataServices& services = BrepDataServices();
  QmBrepData* body = nullptr;
  // A face with loops is rebuilt with its boundaries. A face without loops, or an unset loop
  // counter, leads to a body made from the surface alone with the context's tolerance.
  const bool hasLoops = services.countLoops != nullptr && services.countLoops(*face) != 0;
  if (hasLoops) {
    const uint32_t status = services.createFromFace != nullptr
                                ? services.createFromFace(*face, orientation, *context, context->m_ucBehaviour, body)
                                : kQmBrepStatusNotAvailable;
    if (status != 0) {
      // A failing service may still have set the body, so it is taken over here to be released.
      const QmCstPtr<QmBrepData> drop(body);
      return Traced(status, __LINE__);
    }
  } else {
    QmgSurface* surface = services.faceSurface != nullptr ? services.faceSurface(*face) : nullptr;
    if (surface == nullptr) return Traced(200, __LINE__);
    const uint32_t status = services.createFromSurfaceWithTolerance != nullptr
                                ? services.createFromSurfaceWithTolerance(*surface, context->m_dTolerance, body)
                                : kQmBrepStatusNotAvailable;
    if (status != 0) {
      const QmCstPtr<QmBrepData> drop(body);
      return Traced(status, __LINE__);
    }
  }
  if (body == nullptr) return Traced(200, __LINE__);
  // Keeps the body alive through the checks and the context update below, and lets each of the
  // exits release this hold.
  const QmCstPtr<QmBrepData> hold(body);
  if (!hasLoops) {
    // The new body must be one connex, one shell, one face.
    const QmConnex* connex = body->m_aConnexes.m_uiCount != 0 ? body->m_aConnexes.m_pData[0].Get() : nullptr;
    if (connex == nullptr) return Traced(200, __LINE__);
    const QmShell* shell = connex->m_aShells.m_uiCount != 0 ? connex->m_aShells.m_pData[0].Get() : nullptr;
    if (shell == nullptr) return Traced(200, __LINE__);
    if (shell->m_aFaces.m_uiCount != 1) {
      Trace(200, __LINE__);
      return 0xFFFFFFFFu;
    }
    orientation = shell->m_aFaceOrientations.GetCount() != 0 ? shell->m_aFaceOrientations[0] : 2;
  }
  QmBrepModel* model = nullptr;
  if (const uint32_t status = QmBrepModel::Create(body, 1000058, model); status != 0) return Traced(status, __LINE__);
  // A body that shares the source context needs no copy. One with its own context takes over the
  // granularity, tolerance, thickness and scale, so the new model is measured like the source.
  if (QmTopoContext* target = body->GetTopoContext(); target != nullptr && target != context) {
    target->m_dGranularity = context->m_dGranularity;
    target->m_dTolerance = context->m_dTolerance;
    target->m_dSmallestFaceThickness = context->m_dSmallestFaceThickness;
    target->m_dScale = context->m_dScale;
  }
  // The model gets its own copy of the graphics, so later changes to it do not reach the source
  // face.
  if (const QmGraphics* graphics = face->GetGraphics(); graphics != nullptr) model->SetGraphics(new QmGraphics(*graphics));
  // Set last, so that the failures above leave out null.
  out = model;
  return 0;
}

// ---- writing and co-edge curves ---------------------------------------------------

int32_t QmNewPureFace::WriteByPlugin(QmModelFileWriterData* writerData) {
  auto* write = PureFaceCurveServices().writeByPlugin;
  // Without a registered writer the answer is -1.
  return write != nullptr ? write(*this, writerData) : -1;
}

namespace {

// Releases the curves of a hand-out array (each count 0 or counted) when
// the operation no longer needs them.
struct CurveArrayDrop {
  // Holds a reference, so it has to be declared after the array it empties: it is then destroyed
  // first, on early returns as well.
  QmTArray<QmgCurve*>& curves;
  ~CurveArrayDrop() {
    for (uint32_t i = 0; i < curves.GetCount(); ++i) QmgCountedObject::Release(curves[i]);
    // Leaves the array empty, so no released pointer can be read from it.
    curves.m_uiCount = 0;
  }
};

// Hands the held curve out as a plain pointer with count 0 (the caller's
// first counted reference owns it).
QmgCurve* HandOut(QmgCountedPtr<QmgCurve>& held) {
  return QmHandOut(held);
}

// The model tolerance in body units: the owner's tolerance divided by its
// scale (the tolerance itself for a zero scale).
double ModelTolerance(const QmBrepModel& owner) {
  const double scale = owner.GetScale();
  // A tolerance of 0.01 with scale 10 gives 0.001 in body units.
  return scale != 0.0 ? owner.GetTolerance() / scale : owner.GetTolerance();
}

// out := a new curve item (count 0) on the curve in a new context copied
// from the given one. 200 (traced) when it cannot be made.
uint32_t NewCurveItem(QmgCurve* curve, const QmTopoContext* source, QmCurve*& out) {
  out = nullptr;
  QmCstPtr<QmTopoContext> context;
  if (const uint32_t status = QmTopoContext::CreateFrom(source, context); status != 0) return Traced(status, __LINE__);
  if (const uint32_t status = QmCurve::Create(curve, nullptr, context.Get(), out); status != 0)
    return Traced(status, __LINE__);
  return out != nullptr ? 0 : Traced(200, __LINE__);
}

// The side of a B-spline surface's parameter domain, counter-clockwise
// from v = vmin.
uint32_t DomainSideCurve(const QmgSurface& surface, int32_t side, double tolerance, double modelTolerance,
                         QmgCountedPtr<QmgCurve>& out) {
  if (!surface.IsKindOf(kQmgTypeBSplineSurface)) return 0xFFFFFFFFu;
  const QmgDomain domain = surface.GetDomain();
  double value = 0.0;
  bool firstFixed = false;
  // For a domain with u from 0 to 2 and v from 0 to 1, sides 0 to 3 fix v = 0, u = 2, v = 1 and u
  // = 0. firstFixed tells that the value is a u value; other side numbers are refused.
  switch (side) {
    case 0: value = domain.m_min.m_dY; break;
    case 1: value = domain.m_max.m_dX; firstFixed = true; break;
    case 2: value = domain.m_max.m_dY; break;
    case 3: value = domain.m_min.m_dX; firstFixed = true; break;
    default: return 0xFFFFFFFFu;
  }
  // The side is extracted at a tenth of the requested tolerance, for instance 0.001 for 0.01; the
  // approximation below works with the model tolerance instead.
  if (const uint32_t status = surface.GetIsoCurve(value, tolerance / 10.0, firstFixed, &out); status != 0)
    return Traced(status, __LINE__);
  if (!out) return Traced(200, __LINE__);
  // The B-spline approximation of the side, when it gives another curve;
  // a side that cannot be approximated is kept as it is.
  const QmgInterval range = out->GetInterval();
  QmgCountedPtr<QmgCurve> approximated;
  if (ApproximateCurve(out.Get(), modelTolerance, &range, &approximated) == 0 && approximated &&
      approximated.Get() != out.Get())
    out = approximated;
  return 0;
}

}  // namespace

// Takes the 3D curves the face has and fills each gap with the image of the co-edge's UV curve on
// the surface. One gap that cannot be filled fails the whole call.
uint32_t QmNewPureFace::GetCoEdge3DCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                                          QmTArray<uint8_t>& sameSense, bool scaled) const {
  curves.SetCapacity(0);
  sameSense.SetCapacity(0);
  const QmStepProtectedInMemory guard(m_pOwner);
  QmgSurface* surface = GetFaceSurface();
  if (surface == nullptr) return Traced(200, __LINE__);
  QmTArray<QmgCurve*> uvCurves;
  // The UV curves serve as input and are released on return, whereas the 3D curves go to the
  // caller.
  const CurveArrayDrop dropUV{uvCurves};
  QmTArray<uint8_t> flags, uvFlags;
  // Asked for unscaled, because the images computed below are in body units too; the whole array
  // is then scaled once at the end.
  if (const uint32_t status = GetCoEdgeCurves(loopSizes, curves, uvCurves, flags, uvFlags, false); status != 0)
    return Traced(status, __LINE__);
  const double tolerance = ModelTolerance(*m_pOwner);
  bool uPeriodic = false, vPeriodic = false;
  // Periodicity is looked up unless the context is marked as no-clamp; a missing context counts as
  // not marked.
  if (const QmTopoContext* context = GetBrepData()->GetTopoContext(); context == nullptr || !context->IsNoClamp()) {
    uPeriodic = surface->IsPeriodic(true);
    vPeriodic = surface->IsPeriodic(false);
  }
  const QmgDomain domain = surface->GetDomain();
  const QmgInterval uRange(domain.m_min.m_dX, domain.m_max.m_dX), vRange(domain.m_min.m_dY, domain.m_max.m_dY);
  const auto inside = [](const QmgInterval& range, double a, double b) {
    // The slack grows with the size of the bounds, and the 1.0 keeps it above zero: a range from 0
    // to 1 gets 2e-12.
    const double slack = (std::fabs(range.m_dMin) + std::fabs(range.m_dMax) + 1.0) * 1e-12;
    return range.IsValueInside(a, false, slack) && range.IsValueInside(b, false, slack);
  };
  const uint32_t count = curves.GetCount();
  sameSense.SetCapacity(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (curves[i] != nullptr) {
      sameSense.Append(i < flags.GetCount() ? flags[i] : 0);
      continue;
    }
    // A curve computed from the UV curve runs in its direction, so the UV flag applies here
    // instead of the edge's flag.
    sameSense.Append(i < uvFlags.GetCount() ? uvFlags[i] : 0);
    const QmgCurve* uv = i < uvCurves.GetCount() ? uvCurves[i] : nullptr;
    if (uv == nullptr || !uv->IsKindOf(kQmgTypeBSplineCurve)) return 0xFFFFFFFFu;
    const QmgInterval uvRange = uv->GetInterval();
    QmgBox box;
    if (uv->ComputeBox(&uvRange, &box) != 0) return 0xFFFFFFFFu;
    QmgCountedPtr<QmgCurve> image;
    // Starts afresh for each curve, as the surface call below gets its address and may change it.
    double used = tolerance;
    // A UV curve whose box leaves the surface's domain goes to the periodic service first. If that
    // is unset or succeeds without an image, the ordinary computation below is still tried.
    if (!(inside(uRange, box.m_min.m_dX, box.m_max.m_dX) && inside(vRange, box.m_min.m_dY, box.m_max.m_dY))) {
      auto* periodic = PureFaceCurveServices().computeCurveOnPeriodicSurface;
      if (periodic != nullptr && periodic(*surface, uPeriodic, vPeriodic, *uv, tolerance, &image) != 0)
        return 0xFFFFFFFFu;
    }
    if (!image && surface->ComputeCurveOnSurface(uv, &uvRange, &used, &image) != 0) return 0xFFFFFFFFu;
    if (!image) return 0xFFFFFFFFu;
    curves[i] = HandOut(image);
  }
  return scaled ? ScaleCurves(curves, GetScale()) : 0;
}

uint32_t QmNewPureFace::BuildCoEdgeCurve(double tolerance, int32_t loop, int32_t coEdge, bool onSurface,
                                         QmCurve*& out) const {
  out = nullptr;
  if (loop < 0 || coEdge < 0) return 0xFFFFFFFFu;
  const QmStepProtectedInMemory guard(m_pOwner);
  QmgSurface* surface = GetFaceSurface();
  if (surface == nullptr) return Traced(200, __LINE__);
  QmTArray<uint32_t> loopSizes;
  QmTArray<QmgCurve*> curves, uvCurves;
  const CurveArrayDrop dropCurves{curves}, dropUV{uvCurves};
  QmTArray<uint8_t> flags, uvFlags;
  if (const uint32_t status = GetCoEdgeCurves(loopSizes, curves, uvCurves, flags, uvFlags, false); status != 0)
    return Traced(status, __LINE__);
  const double modelTolerance = ModelTolerance(*m_pOwner);
  const QmTopoContext* context = GetBrepData()->GetTopoContext();
  const uint32_t l = static_cast<uint32_t>(loop), c = static_cast<uint32_t>(coEdge);
  // A loop index past the last loop asks for a side of the surface's domain, and coEdge is then
  // the side number 0 to 3. For a face without loops this holds for loop 0 already.
  if (l >= loopSizes.GetCount()) {
    // A side of the parameter domain of the face's surface.
    QmgCountedPtr<QmgCurve> side;
    if (const uint32_t status = DomainSideCurve(*surface, coEdge, tolerance, modelTolerance, side); status != 0)
      return status;
    return NewCurveItem(side.Get(), context, out);
  }
  if (c >= loopSizes[l]) return 0xFFFFFFFFu;
  // The arrays run over all loops in order: with loop sizes {4, 3}, co-edge 2 of loop 1 is at 4 +
  // 2 = 6.
  uint32_t k = c;
  for (uint32_t i = 0; i < l; ++i) k += loopSizes[i];
  // Still needed after the size check, because a query answer that could not be aligned may hold
  // fewer curves than co-edges.
  if (k >= curves.GetCount()) return 0xFFFFFFFFu;
  if (curves[k] == nullptr) {
    const QmgCurve* uv = k < uvCurves.GetCount() ? uvCurves[k] : nullptr;
    if (uv == nullptr || !uv->IsKindOf(kQmgTypeBSplineCurve)) return 0xFFFFFFFFu;
    QmgCountedPtr<QmgCurve> image;
    // Either the surface and the UV curve are combined into one geometry, or the service computes
    // a curve from them within the model tolerance.
    if (onSurface) {
      if (const uint32_t status = QmKGeomCombineCountedGeometries(surface, uv, &image); status != 0)
        return Traced(status, __LINE__);
    } else {
      auto* compute = PureFaceCurveServices().computeCurveFromUVCurve;
      double value = 0.0;
      const uint32_t status = compute != nullptr
                                  ? compute(*surface, *uv, uv->GetInterval(), &modelTolerance, &value, &image)
                                  : kQmBrepStatusNotAvailable;
      if (status != 0) return Traced(status, __LINE__);
    }
    if (!image) return Traced(200, __LINE__);
    // Stored in the array so that dropCurves releases it along with the others.
    curves[k] = HandOut(image);
  }
  // The new item is built on a clone, so it does not share its curve with the face.
  QmgCurve* copy = curves[k]->Clone();
  if (copy == nullptr) return 0;
  const QmgCountedPtr<QmgCurve> hold(copy);
  return NewCurveItem(copy, context, out);
}

uint32_t QmNewPureFace::CreateCoEdgeCurve(double tolerance, int32_t loop, int32_t coEdge, QmCurve*& out) const {
  out = nullptr;
  QmCurve* built = nullptr;
  if (const uint32_t status = BuildCoEdgeCurve(tolerance, loop, coEdge, true, built); status != 0)
    return Traced(status, __LINE__);
  // Status 0 can come without an item, namely when the clone gave nothing.
  if (built == nullptr) return Traced(200, __LINE__);
  QmCstPtr<QmCurve> item(built);
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(*item);
  if (record.m_pCurve == nullptr || record.m_pContext == nullptr) return Traced(200, __LINE__);
  QmgCurve* curve = record.m_pCurve;
  // Analytic curves are kept exact; the rest are replaced by an approximation where one can be
  // made.
  if (!curve->IsAnalytic()) {
    const QmgInterval range(record.m_dStart, record.m_dEnd);
    // An empty interval is passed as null instead of as a range.
    const QmgInterval* interval = range.IsEmpty() ? nullptr : &range;
    const double contextScale = GetCurveRecordContextScale(record);
    const double limit = std::fmin(10.0 * tolerance, 0.01);
    QmgCountedPtr<QmgCurve> replacement;
    // With tolerance 0.0001 the limit is 0.001, so 0.0001 and then 0.001 are tried. With 0.02 the
    // limit is 0.01 and a single try is made. Dividing by the context scale brings the tolerance
    // into the curve's units.
    for (double d = tolerance;; d *= 10.0) {
      if (const uint32_t status = ApproximateCurve(curve, d / contextScale, interval, &replacement); status != 0)
        return Traced(status, __LINE__);
      if (replacement) break;
      // Two tolerances at most (also for a tolerance that is no number),
      // then the parameter-space curves' own approximation.
      if (!(d < limit)) {
        // This last attempt goes back to the tolerance first asked for. Curves of other types
        // leave the loop without a replacement and stay as they are.
        if (curve->GetType() == kQmgTypeParameterCurve) {
          QmgApproximation settings;
          settings.m_dTolerance = tolerance / contextScale;
          if (const uint32_t status = curve->Approximate(interval, &settings, settings.m_dTolerance, &replacement,
                                                         nullptr);
              status != 0)
            return Traced(status, __LINE__);
        }
        break;
      }
    }
    if (replacement && replacement.Get() != curve) {
      QmCurve* swapped = nullptr;
      if (const uint32_t status = NewCurveItem(replacement.Get(), record.m_pContext, swapped); status != 0)
        return status;
      // The record was taken from the item replaced here, so it must not be read after this line.
      item = swapped;
    }
  }
  // The indexes are written as passed in, counted from zero: co-edge 2 of loop 1 becomes "Edges 3d
  // 2 Loop 1".
  const std::u16string name = qmos::FormatU16String(u"Edges 3d %i Loop %i", coEdge, loop);
  item->SetName(QmString(name.c_str()));
  out = QmHandOut(item);
  return 0;
}
