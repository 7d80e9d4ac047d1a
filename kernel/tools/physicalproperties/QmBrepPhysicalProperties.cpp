#include "tools/physicalproperties/QmBrepPhysicalProperties.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgMatrix.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmFaceIntegrableAsItStands.h"
#include "tools/physicalproperties/QmFaceIntegration.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmBrepToolsServices.h"
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmCorrectUVCurves.h"
#include "topology/tools/QmCreateFaceFromSurface.h"
#include "topology/tools/QmPlanarUVCurves.h"
#include "topology/tools/QmShrinkGeometry.h"
#include "topology/tools/QmSurfaceOverFaceLoops.h"

namespace QmKernelTools::PhysicalProperties {

namespace {

constexpr const char16_t* kSource = u"tools/physicalproperties/physicalproperties";
constexpr uint32_t kN = kIntegrandCount;
constexpr uint32_t kNoUVCurve = 15;
constexpr uint32_t kFaceFailed = 406;
// A face's quadrature that does not settle within its work bound.
constexpr uint32_t kUnsettled = 0xFFFFFFFFu;
constexpr uint32_t kNotAvailable = 0xFFFFFFFFu;
// A direction of a B-spline surface whose degree is at most this part of
// the other's is the smoother one.
constexpr uint32_t kSmootherDirection = 3;
// A body not larger than this part of its distance from the origin is
// beyond the digits of a double.
constexpr double kLeastRelativeSize = 0x1p-40;

uint32_t stFail(uint32_t status, int line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// The record's twenty fields in their order (area, volume, surface and
// volume centroids, surface and volume products, surface and volume
// moments).
struct Fields {
  double v[kN] = {};
};

Fields stFieldsOf(const QmPhysicalPropertiesRecord& r) {
  Fields f;
  f.v[0] = r.m_dArea;
  f.v[1] = r.m_dVolume;
  for (int k = 0; k < 3; ++k) {
    f.v[2 + k] = r.m_adSurfaceCentre[k];
    f.v[5 + k] = r.m_adVolumeCentre[k];
    f.v[8 + k] = r.m_adSurfaceProducts[k];
    f.v[11 + k] = r.m_adVolumeProducts[k];
    f.v[14 + k] = r.m_adSurfaceDiagonal[k];
    f.v[17 + k] = r.m_adVolumeDiagonal[k];
  }
  return f;
}

void stStore(const Fields& f, QmPhysicalPropertiesRecord& r) {
  r.m_dArea = f.v[0];
  r.m_dVolume = f.v[1];
  for (int k = 0; k < 3; ++k) {
    r.m_adSurfaceCentre[k] = f.v[2 + k];
    r.m_adVolumeCentre[k] = f.v[5 + k];
    r.m_adSurfaceProducts[k] = f.v[8 + k];
    r.m_adVolumeProducts[k] = f.v[11 + k];
    r.m_adSurfaceDiagonal[k] = f.v[14 + k];
    r.m_adVolumeDiagonal[k] = f.v[17 + k];
  }
}

// Where each integrand entry goes in the record's field order.
constexpr uint32_t kFieldOfIntegrand[kN] = {0, 1, 2, 3, 4, 8, 9, 10, 14, 15, 16, 5, 6, 7, 11, 12, 13, 17, 18, 19};

uint32_t stPrepareBrepData(QmBrepData& body) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return stFail(200, __LINE__);
  // Faces whose loops run a little past their B-spline surface are
  // integrated over the surface continued under them.
  if (const uint32_t r = QmBrepDataTools::ExtendSurfacesOverFaceLoops(body); r != 0) return stFail(r, __LINE__);
  if (const uint32_t r = QmTopoContextTools::ShrinkGeometry(*context, &body, false, true); r != 0)
    return stFail(r, __LINE__);
  QmTArray<QmFace*> faces;
  if (const uint32_t r = body.GetFaces(faces, nullptr); r != 0) return stFail(r, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    QmFace* face = faces[i];
    if (face == nullptr || face->GetNumberOfLoops() != 0 || face->GetSurface() == nullptr) continue;
    if (const uint32_t r = QmBrepDataTools::CreateFaceFromSurface(*face->GetSurface(), context->GetTolerance() / 2.0,
                                                                  &face, 1);
        r != 0)
      return stFail(r, __LINE__);
  }
  // Planar faces whose co-edges have no UV curve (the primitive bodies'
  // caps) get the exact images of their lines and circles: the general
  // projection would give approximations within the body's tolerance,
  // whose area error is far above the accuracy asked.
  {
    QmTArray<QmFace*> all;
    if (const uint32_t r = body.GetFaces(all, nullptr); r != 0) return stFail(r, __LINE__);
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all[i] != nullptr)
        if (const uint32_t r = QmKernelTools::MakeExactPlanarUVCurves(*all[i]); r != 0) return stFail(r, __LINE__);
  }
  const auto split = BrepToolsServices().splitFaces;
  if (split == nullptr) return stFail(kNotAvailable, __LINE__);
  // The faces are cut at their seams and along their loops only where some
  // face's loops do not bound it in its parameter plane as they stand: the
  // cut costs more than the integrals, and it would not change what they
  // are on such a body.
  const double tolerance = context->GetTolerance();
  const auto integrableAsItStands = [&]() {
    QmTArray<QmFace*> all;
    if (body.GetFaces(all, nullptr) != 0) return false;
    for (uint32_t i = 0; i < all.GetCount(); ++i)
      if (all[i] == nullptr || !IsFaceIntegrableAsItStands(*all[i], tolerance)) return false;
    return true;
  };
  bool cut = false;
  if (!integrableAsItStands()) {
    if (const uint32_t r = split(body); r != 0) return stFail(r, __LINE__);
    cut = true;
  }
  if (const uint32_t r = QmBrepDataTools::CheckUVCurves(&body); r != 0 && r != 7) {
    QmBrepDataTools::CorrectUVCurves(&body);
    // Corrected parameter curves are looked at again.
    if (!cut && !integrableAsItStands()) {
      if (const uint32_t s = split(body); s != 0) return stFail(s, __LINE__);
      if (const uint32_t s = QmBrepDataTools::CheckUVCurves(&body); s != 0 && s != 7)
        QmBrepDataTools::CorrectUVCurves(&body);
    }
  }
  if (const uint32_t r = QmTopoContextTools::ShrinkGeometry(*context, &body, false, true); r != 0)
    return stFail(r, __LINE__);
  return 0;
}

// The UV box of the face's loops' parameter curves.
uint32_t stComputeLoopsUVBox(const QmFace& face, QmgBox& box) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t k = 0; k < loop->GetCoEdges().GetCount(); ++k) {
      const QmCoEdge* c = loop->GetCoEdge(k);
      if (c == nullptr || c->GetUVCurve() == nullptr) continue;
      QmgBox curveBox;
      const QmgInterval interval = c->GetUVCurve()->GetInterval();
      if (c->GetUVCurve()->ComputeBox(&interval, &curveBox) != 0) continue;
      if (!box.IsValid()) box = QmgBox();
      box.Extend(curveBox);
    }
  }
  return 0;
}

// Integrates the curve over its interval into sum with the sign, the
// interval cut at the curve's breaks (the knots of a B-spline), where its
// derivatives may jump.
uint32_t stAddCurve(QmFaceIntegrationContext& context, const QmgCurve& curve, double sign, double tolerance,
                    double sum[kN]) {
  context.m_pCurve = &curve;
  const QmgInterval interval = curve.GetInterval();
  QmgArray<double> breaks;
  if (curve.GetBreakParameters(0.0, &breaks) != 0) breaks.Clear();
  double values[kN] = {};
  if (const uint32_t r = IntegrateAlongCurve(context, values, tolerance / 5.0, interval.m_dMin, interval.m_dMax,
                                             breaks.Data(), breaks.Count());
      r != 0)
    return r;
  for (uint32_t i = 0; i < kN; ++i) sum[i] += sign * values[i];
  return 0;
}

// The co-edges of a closed boundary chain and the sign of its loop.
struct LoopChain {
  std::vector<const QmCoEdge*> coEdges;
  double sign = 1.0;
};

// The direction (0 u, 1 v) and sense (+1, -1) of the whole period by
// which a loop's end lies before its start, on a surface periodic in that
// direction: a loop that closes only across the period (a circle round a
// cylinder without seam edge); -1 for any other loop.
int stPeriodClosure(const LoopChain& chain, const QmgSurface& surface, int& sense) {
  if (chain.coEdges.empty()) return -1;
  QmgVector2d start(0.0, 0.0), end(0.0, 0.0);
  chain.coEdges.front()->GetUVStartPoint(start);
  chain.coEdges.back()->GetUVEndPoint(end);
  const double d[2] = {start.m_dX - end.m_dX, start.m_dY - end.m_dY};
  for (int k = 0; k < 2; ++k) {
    if (!surface.IsPeriodicInDirection(k == 0)) continue;
    const double period = surface.GetPeriod(k == 0);
    if (!(period > 0.0) || std::fabs(std::fabs(d[k]) - period) > 1e-9 * period ||
        std::fabs(d[1 - k]) > 1e-9 * period)
      continue;
    sense = d[k] > 0.0 ? 1 : -1;
    return k;
  }
  return -1;
}

// The face's boundary chains: one per loop but point loops. Two loops that
// each close only across the period of one direction, in opposite senses
// (the two circles bounding a band round a cylinder without seam edge),
// are one chain: the first, the second, each joined to the other along
// the seam. Closed on their own, each would bound nothing.
uint32_t stLoopChains(const QmFace& face, const QmgSurface& surface, std::vector<LoopChain>& chains) {
  chains.clear();
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr || loop->IsVertexLoop()) continue;
    LoopChain chain;
    chain.sign = loop->GetOrientation() == 0 ? -1.0 : 1.0;
    for (uint32_t i = 0; i < loop->GetCoEdges().GetCount(); ++i) {
      const QmCoEdge* coEdge = loop->GetCoEdge(i);
      if (coEdge == nullptr) return 200;
      chain.coEdges.push_back(coEdge);
    }
    if (!chain.coEdges.empty()) chains.push_back(std::move(chain));
  }
  int first = -1, second = -1, direction = -1, firstSense = 0;
  for (int i = 0; i < static_cast<int>(chains.size()); ++i) {
    int sense = 0;
    const int k = stPeriodClosure(chains[i], surface, sense);
    if (k < 0) continue;
    if (first < 0) {
      first = i, direction = k, firstSense = sense;
    } else if (second < 0 && k == direction && sense == -firstSense && chains[i].sign == chains[first].sign) {
      second = i;
    } else {
      return 0;  // more loops across the period: left as they are
    }
  }
  if (second < 0) return 0;
  chains[first].coEdges.insert(chains[first].coEdges.end(), chains[second].coEdges.begin(),
                               chains[second].coEdges.end());
  chains.erase(chains.begin() + second);
  return 0;
}

// direction: the inner integrals' direction as the face's shape chooses
// it (-1), or along v (0) or u (1); alongU answers the one taken.
uint32_t stIntegrateFace(const QmFace& face, Fields& record, const double c[3], double tolerance, bool& retry,
                         int direction, bool& alongU) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return stFail(200, __LINE__);
  const QmgDomain surfaceDomain = surface->GetDomain();
  QmgBox box;
  // A surface unbounded along a direction (a cylinder the preparation
  // left as it was) has no box over its own domain: the box over the
  // loops' parameters stands for it, or the error scales would ask the
  // face's integrals for an accuracy below their rounding.
  if (surface->ComputeBox(&surfaceDomain, &box) != 0 || !box.IsValid()) {
    QmgBox uvBox;
    box = QmgBox();
    if (stComputeLoopsUVBox(face, uvBox) == 0 && uvBox.IsValid()) {
      const QmgDomain loops(uvBox.m_min.m_dX, uvBox.m_min.m_dY, uvBox.m_max.m_dX, uvBox.m_max.m_dY);
      if (surface->ComputeBox(&loops, &box) != 0) box = QmgBox();
    }
  }
  QmFaceIntegrationContext context(face, *surface, tolerance / 5.0, c, box);

  QmgDomain domain;
  face.GetUVDomain(domain);
  const double du = std::max(0.0, domain.m_max.m_dX - domain.m_min.m_dX);
  const double dv = std::max(0.0, domain.m_max.m_dY - domain.m_min.m_dY);
  QmgVector3d d[4];  // the point, S_v, S_u, S_uv
  const double precision = tolerance / 2.0;
  const QmgVector2d centre(0.5 * (domain.m_min.m_dX + domain.m_max.m_dX), 0.5 * (domain.m_min.m_dY + domain.m_max.m_dY));
  if (surface->EvaluateDerivatives(centre, 1, &precision, d) == 0 && du > 1e-12 && dv > 1e-12)
    context.m_bAlongU = std::sqrt(d[2].SquaredLength()) / dv > 20.0 * std::sqrt(d[1].SquaredLength()) / du;
  // A B-spline surface of a far lower degree along one direction (a ruled
  // surface of a high degree, as lofting makes it) runs its inner
  // integrals along that direction, where a few points serve each: along
  // the other, every point of the outer integral would cost the high
  // degree's rules across all its knot spans.
  if (surface->GetType() == kQmgTypeBSplineSurface) {
    const auto& bspline = static_cast<const QmgBSplineSurface&>(*surface);
    const uint32_t uDegree = bspline.GetDegree(!surface->IsUVSwapped());
    const uint32_t vDegree = bspline.GetDegree(surface->IsUVSwapped());
    if (kSmootherDirection * vDegree <= uDegree)
      context.m_bAlongU = false;
    else if (kSmootherDirection * uDegree <= vDegree)
      context.m_bAlongU = true;
  }
  if (direction >= 0) context.m_bAlongU = direction == 1;
  alongU = context.m_bAlongU;

  if (!retry) {
    context.m_dUBase = domain.m_min.m_dX;
    context.m_dVBase = domain.m_min.m_dY;
  } else {
    QmgBox uvBox;
    if (const uint32_t r = stComputeLoopsUVBox(face, uvBox); r != 0) return stFail(r, __LINE__);
    context.m_dUBase = uvBox.m_min.m_dX;
    context.m_dVBase = uvBox.m_min.m_dY;
  }
  const double uGap = (surfaceDomain.m_max.m_dX - surfaceDomain.m_min.m_dX) / 1e9;
  const double vGap = (surfaceDomain.m_max.m_dY - surfaceDomain.m_min.m_dY) / 1e9;

  // Each loop is one closed chain of co-edges, closed through gap
  // segments where consecutive co-edges do not join in the parameter plane.
  // A point loop (a pole, an apex) bounds no area: the loops around it
  // close through the gap segments.
  std::vector<LoopChain> chains;
  if (const uint32_t r = stLoopChains(face, *surface, chains); r != 0) return stFail(r, __LINE__);
  for (const LoopChain& chain : chains) {
    double sum[kN] = {};
    const size_t n = chain.coEdges.size();
    for (size_t i = 0; i < n; ++i) {
      const QmCoEdge* coEdge = chain.coEdges[i];
      const QmCoEdge* previous = chain.coEdges[(i + n - 1) % n];
      QmgVector2d end(0.0, 0.0), start(0.0, 0.0);
      previous->GetUVEndPoint(end);
      coEdge->GetUVStartPoint(start);
      if (std::fabs(start.m_dX - end.m_dX) > uGap || std::fabs(start.m_dY - end.m_dY) > vGap) {
        QmgCountedPtr<QmgCurve> segment;
        if (const uint32_t r = QmKGeomCreateSegmentCurve(QmgVector3d(end.m_dX, end.m_dY, 0.0),
                                                         QmgVector3d(start.m_dX, start.m_dY, 0.0), 3, &segment);
            r != 0 || !segment)
          return stFail(r != 0 ? r : kFaceFailed, __LINE__);
        if (const uint32_t r = stAddCurve(context, *segment, 1.0, tolerance, sum); r != 0) {
          retry = context.m_bNegativeStep;
          return stFail(r, __LINE__);
        }
      }
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr) return stFail(kNoUVCurve, __LINE__);
      if (const uint32_t r = stAddCurve(context, *uv, coEdge->GetUVOrientation() != 0 ? 1.0 : -1.0, tolerance, sum);
          r != 0) {
        retry = context.m_bNegativeStep;
        return stFail(r, __LINE__);
      }
    }
    for (uint32_t i = 0; i < kN; ++i) record.v[kFieldOfIntegrand[i]] += chain.sign * sum[i];
  }
  return 0;
}

// Centroid and inertia about it of one block (surface: first 0, volume:
// first 1) from its raw integrals about c; the block keeps its raw sums
// when its measure is 0.
void stFinishBlock(Fields& f, uint32_t measure, uint32_t centroid, uint32_t products, uint32_t moments,
                   const double c[3]) {
  const double m = f.v[measure];
  if (m == 0.0) return;
  double d[3];
  for (int k = 0; k < 3; ++k) {
    const double g = f.v[centroid + k] / m + c[k];
    f.v[centroid + k] = g;
    d[k] = c[k] - g;
  }
  f.v[moments + 0] = m * (d[1] * d[1] + d[2] * d[2]) - f.v[moments + 0];
  f.v[moments + 1] = m * (d[0] * d[0] + d[2] * d[2]) - f.v[moments + 1];
  f.v[moments + 2] = m * (d[0] * d[0] + d[1] * d[1]) - f.v[moments + 2];
  f.v[products + 0] -= m * d[0] * d[1];
  f.v[products + 1] -= m * d[0] * d[2];
  f.v[products + 2] -= m * d[1] * d[2];
  // I - m d^2 for the moments and -(P - m d d) for the products: a measure
  // of either sign (the raw integrals of a reversed body carry its sign).
  if (m > 0.0)
    for (uint32_t k = 0; k < 3; ++k) f.v[moments + k] = -f.v[moments + k], f.v[products + k] = -f.v[products + k];
}

uint32_t stCompute(QmBrepModel& model, QmPhysicalPropertiesRecord& result, double tolerance) {
  const QmBrepData* source = model.GetBrepData();
  if (source == nullptr) return 0;
  {
    QmTArray<QmFace*> faces;
    if (const_cast<QmBrepData*>(source)->GetFaces(faces, nullptr) != 0 || faces.GetCount() == 0) return 0;
  }
  // The query leaves the caller's body as it is: the preparation cuts
  // faces, moves parameter curves and trims surfaces, so it works on a
  // copy whose boundaries are the source's curve for curve.
  QmCstPtr<QmBrepData> copy;
  if (const uint32_t r = DuplicateBrepData(*source, copy); r != 0 || !copy) return stFail(r != 0 ? r : 305, __LINE__);
  QmBrepData* body = copy.Get();
  // A body whose shells close encloses a volume whatever kind the model
  // names (a lone closed face, a shell model without the solid mark).
  bool closed = model.IsSolid();
  if (!closed) {
    QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexes();
    for (uint32_t x = 0; x < connexes.m_uiCount; ++x)
      if (QmConnex* connex = connexes.m_pData[x].Get(); connex != nullptr)
        for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
          if (QmShell* shell = connex->GetShell(s); shell != nullptr) shell->UpdateClosedFlag();
    closed = body->IsClosed();
  }

  double c[3] = {0.0, 0.0, 0.0};
  double box[6];
  if (body->ComputeBoundingBox(box, false, nullptr) == 0 && box[0] <= box[3]) {
    // Coordinates so large against the body's size that a double no
    // longer tells its points apart (a unit cube moved by 1e300) leave no
    // integral to compute.
    double size = 0.0, reach = 0.0;
    for (int k = 0; k < 3; ++k) {
      c[k] = 0.5 * (box[k] + box[k + 3]);
      size = std::max(size, box[k + 3] - box[k]);
      reach = std::max({reach, std::fabs(box[k]), std::fabs(box[k + 3])});
    }
    if (!std::isfinite(size) || !std::isfinite(reach) || size <= reach * kLeastRelativeSize)
      return stFail(kFaceFailed, __LINE__);
  }
  if (const uint32_t r = stPrepareBrepData(*body); r != 0) return stFail(r, __LINE__);

  Fields total = stFieldsOf(result);
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexes();
  for (uint32_t x = 0; x < connexes.m_uiCount; ++x) {
    const QmConnex* connex = connexes.m_pData[x].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      for (uint32_t j = 0; j < shell->GetNumberOfFaces(); ++j) {
        const QmFace* face = shell->GetFace(j);
        if (face == nullptr) continue;
        Fields f;
        bool retry = false, alongU = false;
        uint32_t status = stIntegrateFace(*face, f, c, tolerance, retry, -1, alongU);
        if (status != 0 && status != kNoUVCurve && retry) {
          f = Fields();
          status = stIntegrateFace(*face, f, c, tolerance, retry, -1, alongU);
        }
        // Integrals that do not settle along one direction may along the
        // other: on a face whose range in the other parameter is far
        // narrower than the face (a cone nearly flat, parametrised by its
        // height: 3.6e-8 across a face 5 wide), the parameter curves
        // along the first wobble across that range, and the outer
        // integrals take the wobbles times inner integrals of the face's
        // whole width.
        if (status == kUnsettled) {
          f = Fields();
          retry = false;
          status = stIntegrateFace(*face, f, c, tolerance, retry, alongU ? 0 : 1, alongU);
        }
        if (status != 0) {
          stStore(total, result);
          return stFail(status == kNoUVCurve ? kNoUVCurve : kFaceFailed, __LINE__);
        }
        const double sign = shell->GetFaceOrientation(j) != 0 ? 1.0 : -1.0;
        total.v[0] += std::fabs(f.v[0]);
        total.v[1] += sign * f.v[1];
        for (uint32_t k = 0; k < 3; ++k) {
          total.v[2 + k] += f.v[2 + k];
          total.v[5 + k] += sign * f.v[5 + k];
          total.v[8 + k] += f.v[8 + k];
          total.v[11 + k] += sign * f.v[11 + k];
          total.v[14 + k] += f.v[14 + k];
          total.v[17 + k] += sign * f.v[17 + k];
        }
      }
    }
  }
  stFinishBlock(total, 0, 2, 8, 14, c);
  stFinishBlock(total, 1, 5, 11, 17, c);

  const double s = body->GetTopoContext() != nullptr ? body->GetTopoContext()->GetScale() : 1.0;
  if (s != 1.0) {
    const double s2 = s * s, s4 = s2 * s2;
    total.v[0] *= s2;
    total.v[1] *= s2 * s;
    for (uint32_t k = 0; k < 3; ++k) {
      total.v[2 + k] *= s;
      total.v[5 + k] *= s;
      total.v[8 + k] *= s4;
      total.v[14 + k] *= s4;
      total.v[11 + k] *= s4 * s;
      total.v[17 + k] *= s4 * s;
    }
  }
  if (closed) {
    total.v[1] = std::fabs(total.v[1]);
  } else {
    total.v[1] = 0.0;
    for (uint32_t k = 0; k < 3; ++k) total.v[5 + k] = total.v[11 + k] = total.v[17 + k] = 0.0;
  }
  stStore(total, result);
  return 0;
}

}  // namespace

uint32_t ComputeBrepModelProperties(QmBrepModel& model, QmPhysicalPropertiesRecord& record, double tolerance) {
  try {
    return stCompute(model, record, tolerance);
  } catch (const std::bad_alloc&) {
    return stFail(305, __LINE__);
  } catch (...) {
    return stFail(301, __LINE__);
  }
}

void ShiftSecondMoments(const double* mass, const double a[3], const double b[3], QmgMatrix& c) {
  const double m = mass != nullptr ? *mass : 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c.m_ad[i][j] += m * (a[i] * b[j] + b[i] * a[j] + a[i] * a[j]);
}

void ComputeTriangleSecondMoments(const double p0[3], const double p1[3], const double p2[3], const double* area,
                                  const double* /*reference*/, bool surface, QmgMatrix& out) {
  double e[3][3] = {};
  double c0[3][3] = {};
  double scale = 0.0;
  double a[3] = {0.0, 0.0, 0.0};
  double b[3] = {0.0, 0.0, 0.0};
  double mass = 0.0;
  if (surface) {
    for (int i = 0; i < 3; ++i) {
      e[i][0] = p1[i] - p0[i];
      e[i][1] = p2[i] - p0[i];
      a[i] = p0[i];
      b[i] = (p1[i] + p2[i] - 2.0 * p0[i]) / 3.0;
    }
    c0[0][0] = c0[1][1] = 1.0 / 12.0;
    c0[0][1] = c0[1][0] = 1.0 / 24.0;
    mass = area != nullptr ? *area : 0.0;
    scale = 2.0 * mass;
  } else {
    for (int i = 0; i < 3; ++i) {
      e[i][0] = p0[i];
      e[i][1] = p1[i];
      e[i][2] = p2[i];
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) c0[i][j] = i == j ? 1.0 / 60.0 : 1.0 / 120.0;
    scale = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
            e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    mass = scale / 6.0;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) sum += e[i][k] * c0[k][l] * e[j][l];
      out.m_ad[i][j] = scale * sum;
    }
  ShiftSecondMoments(&mass, a, b, out);
}

}  // namespace QmKernelTools::PhysicalProperties
