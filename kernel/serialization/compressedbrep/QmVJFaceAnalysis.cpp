#include "serialization/compressedbrep/QmVJFaceAnalysis.h"

#include <cmath>
#include <vector>
#include <new>

#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJBSplineRecognition.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJFaceDomainSnap.h"
#include "serialization/compressedbrep/QmVJFaceUVDomain.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJBlendFaceInterval.h"
#include "serialization/compressedbrep/QmVJSurfaceApproximation.h"
#include "serialization/compressedbrep/QmVJSurfacePreparation.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

// A point of the face's surface and its normal there (the middle of the
// face's domain, else of the surface's).
bool SamplePoint(const QmFace& face, QmgVector3d* point, QmgVector3d* normal) {
  const QmgSurface* surface = face.GetSurface();
  QmgDomain domain;
  face.GetUVDomain(domain);
  if (domain.IsEmpty()) domain = surface->GetDomain();
  auto clamp = [](double a, double b) {
    const double lo = std::fmax(a, -1e4);
    const double hi = std::fmin(b, 1e4);
    return (lo + hi) / 2.0;
  };
  const QmgVector2d uv(clamp(domain.m_min.m_dX, domain.m_max.m_dX), clamp(domain.m_min.m_dY, domain.m_max.m_dY));
  const double tolerance = 1e-9;
  return surface->Evaluate(uv, point) == 0 && surface->EvaluateNormal(uv, &tolerance, normal) == 0;
}

// The factor of a placement whose three scales are equal (0 otherwise).
double UniformScale(const QmgVector3d& scale) {
  const double s = scale.m_dX;
  const double slack = (std::fabs(s) + 1.0) * 1e-12;
  if (!(s > 0.0) || std::fabs(scale.m_dY - s) > slack || std::fabs(scale.m_dZ - s) > slack) return 0.0;
  return s;
}

// The factor of a placement that scales its x and y alike (0 otherwise):
// a cylinder or cone stays one, of that factor times its radius, whatever
// the scale along its axis.
double RadialScale(const QmgVector3d& scale) {
  const double s = scale.m_dX;
  if (!(s > 0.0) || !(scale.m_dZ > 0.0) || std::fabs(scale.m_dY - s) > (std::fabs(s) + 1.0) * 1e-12) return 0.0;
  return s;
}

// The plane an offset of a plane is: the basis moved by the offset.
bool OffsetPlane(const QmgOffsetSurface& offset, QmgCountedPtr<QmgSurface>* plane) {
  const QmgSurface* basis = offset.GetBasisSurface();
  if (basis == nullptr || basis->GetType() != kQmgTypePlane) return false;
  QmgVector3d moved, base;
  const QmgVector2d origin(0.0, 0.0);
  if (offset.Evaluate(origin, &moved) != 0 || basis->Evaluate(origin, &base) != 0) return false;
  QmgCountedPtr<QmgSurface> copy;
  if (basis->Clone(&copy) != 0 || !copy) return false;
  QmgAxis2Placement placement = basis->GetPlacement();
  placement.m_origin = placement.m_origin + (moved - base);
  if (copy->SetPlacement(placement) != 0) return false;
  *plane = copy;
  return true;
}

bool Radial(const QmgVector3d& p, const QmgVector3d& origin, const QmgVector3d& axis, QmgVector3d* out) {
  *out = (p - origin) - axis * (p - origin).Dot(axis);
  return out->Normalize();
}

// A face bounded by the rectangle of four iso-parameter lines of its
// surface: one loop of four co-edges on straight edges, whose UV curves
// are straight lines of constant u and constant v in turn.
bool IsIsoFace(const QmFace& face, bool circles = false) {
  if (face.GetNumberOfLoops() != 1) return false;
  const QmLoop* loop = face.GetLoop(0);
  if (loop->GetCoEdgeCount() != 4) return false;
  int previous = -1;
  for (uint32_t k = 0; k < 4; ++k) {
    const QmCoEdge* coEdge = loop->GetCoEdge(k);
    const QmEdge* edge = coEdge->GetEdge();
    if (edge == nullptr || edge->GetCurve() == nullptr) return false;
    const uint32_t kind = edge->GetCurve()->GetType();
    if (kind != kQmgTypeLine && !(circles && kind == kQmgTypeCircle)) return false;
    if (edge->GetStartVertex() == edge->GetEndVertex() && kind == kQmgTypeLine) return false;
    // The UV curve stays on one line of constant v (along u) or u.
    const QmgCurve* uv = coEdge->GetUVCurve();
    if (uv == nullptr) return false;
    const QmgInterval range = uv->GetInterval();
    if (range.IsEmpty()) return false;
    QmgVector3d samples[5];
    for (int i = 0; i < 5; ++i)
      if (uv->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 4.0, &samples[i]) != 0) return false;
    const double du = std::fabs(samples[4].m_dX - samples[0].m_dX);
    const double dv = std::fabs(samples[4].m_dY - samples[0].m_dY);
    const double slack = 1e-9 * (std::fmax(du, dv) + 1.0);
    bool constantU = true, constantV = true;
    for (const QmgVector3d& p : samples) {
      constantU = constantU && std::fabs(p.m_dX - samples[0].m_dX) <= slack;
      constantV = constantV && std::fabs(p.m_dY - samples[0].m_dY) <= slack;
    }
    int along = -1;
    if (constantV && !constantU) along = 0;
    if (constantU && !constantV) along = 1;
    if (along < 0 || along == previous) return false;
    previous = along;
  }
  return true;
}

// The largest distance from 11 points of the curve over its interval to
// the other curve.
double CurveDistance(const QmgCurve& curve, const QmgInterval& range, const QmgCurve& other) {
  double largest = 0.0;
  const QmgInterval otherRange = other.GetInterval();
  for (int i = 0; i <= 10; ++i) {
    QmgVector3d p;
    if (curve.EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 10.0, &p) != 0) return 1e300;
    QmgArray<QmgCurvePointResult> results;
    if (other.ProjectPoint(&otherRange, p, true, nullptr, nullptr, 0, &results) != 0 || results.m_uiCount == 0)
      return 1e300;
    largest = std::fmax(largest, results[0].m_dValue);
  }
  return largest;
}

// A B-spline face bounded by the sides of its surface's parameter box: one
// loop of four co-edges whose UV curves run along the sides in turn; each
// side the reader rebuilds as the surface's iso curve (when the edge is
// that curve within T / 4), as a straight segment (a line edge) or not at
// all (the face is then no iso face).
bool PrepareIsoBSplineFace(const QmFace& face, QmVJIsoBSplineSurface& record) {
  if (face.GetNumberOfLoops() != 1) return false;
  const QmLoop* loop = face.GetLoop(0);
  if (loop->GetCoEdgeCount() != 4) return false;
  const QmgSurface* surface = face.GetSurface();
  const QmgDomain domain = surface->GetDomain();
  const double du = domain.m_max.m_dX - domain.m_min.m_dX, dv = domain.m_max.m_dY - domain.m_min.m_dY;
  if (!(du > 0.0) || !(dv > 0.0)) return false;
  const double slack = 1e-9 * (std::fmax(du, dv) + 1.0);
  int sides[4];
  for (uint32_t k = 0; k < 4; ++k) {
    const QmCoEdge* coEdge = loop->GetCoEdge(k);
    const QmgCurve* uv = coEdge->GetUVCurve();
    const QmEdge* edge = coEdge->GetEdge();
    if (uv == nullptr || edge == nullptr || edge->GetCurve() == nullptr) return false;
    const QmgInterval range = uv->GetInterval();
    QmgVector3d a, b;
    if (range.IsEmpty() || uv->EvaluatePoint(range.m_dMin, &a) != 0 || uv->EvaluatePoint(range.m_dMax, &b) != 0)
      return false;
    auto on = [&](double x, double value) { return std::fabs(x - value) <= slack; };
    int side = -1;
    if (on(a.m_dX, domain.m_min.m_dX) && on(b.m_dX, domain.m_min.m_dX)) side = 0;
    else if (on(a.m_dY, domain.m_min.m_dY) && on(b.m_dY, domain.m_min.m_dY)) side = 1;
    else if (on(a.m_dX, domain.m_max.m_dX) && on(b.m_dX, domain.m_max.m_dX)) side = 2;
    else if (on(a.m_dY, domain.m_max.m_dY) && on(b.m_dY, domain.m_max.m_dY)) side = 3;
    if (side < 0) return false;
    // The whole UV curve runs on that side.
    for (int i = 1; i < 4; ++i) {
      QmgVector3d m;
      if (uv->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 4.0, &m) != 0) return false;
      const bool onSide = side == 0   ? on(m.m_dX, domain.m_min.m_dX)
                          : side == 1 ? on(m.m_dY, domain.m_min.m_dY)
                          : side == 2 ? on(m.m_dX, domain.m_max.m_dX)
                                      : on(m.m_dY, domain.m_max.m_dY);
      if (!onSide) return false;
    }
    sides[k] = side;
  }
  const int step = (sides[1] - sides[0] + 4) % 4;
  if (step != 1 && step != 3) return false;
  for (int k = 1; k < 4; ++k)
    if ((sides[k] - sides[k - 1] + 4) % 4 != step) return false;
  record.m_ucSideA = static_cast<uint8_t>(sides[0] & 1);
  record.m_ucSideB = static_cast<uint8_t>((sides[0] >> 1) & 1);
  record.m_ucSideD = step == 1 ? 1 : 0;
  // The surface the reader decodes, whose sides the rebuilt edges follow.
  QmgCountedPtr<QmgBSplineSurface> decoded;
  if (!record.BuildDecodedSurface(&decoded)) return false;
  const QmgDomain decodedDomain = decoded->GetDomain();
  const double tolerance = *GetVJBaseTolerance() / 4.0;
  for (uint32_t k = 0; k < 4; ++k) {
    const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
    const int side = sides[k];
    const bool uFixed = side == 0 || side == 2;
    const double value = side == 0   ? decodedDomain.m_min.m_dX
                         : side == 1 ? decodedDomain.m_min.m_dY
                         : side == 2 ? decodedDomain.m_max.m_dX
                                     : decodedDomain.m_max.m_dY;
    QmgCountedPtr<QmgCurve> iso;
    const QmgInterval range = edge->GetInterval();
    if (range.IsEmpty()) return false;
    if (decoded->CreateIsoCurve(value, tolerance, uFixed, &iso) == 0 && iso &&
        CurveDistance(*edge->GetCurve(), range, *iso) <= tolerance) {
      record.m_usSideKinds[k] = 1;
    } else if (edge->GetCurve()->GetType() == kQmgTypeLine) {
      record.m_usSideKinds[k] = 0;
    } else {
      return false;
    }
  }
  return true;
}

// The normal of an iso plane on the grid, its z recomputed as the reader
// does.
QmgVector3d IsoPlaneNormal(QmgVector3d n, double grid) {
  if (!n.Normalize()) n = QmgVector3d();
  n = SnapVJVectorToGrid(n, grid);
  const double zz = 1.0 - n.m_dX * n.m_dX - n.m_dY * n.m_dY;
  const double z = zz > 0.0 ? std::sqrt(zz) : 0.0;
  return QmgVector3d(n.m_dX, n.m_dY, n.m_dZ > 0.0 ? z : -z);
}

// The surface in the stream's own form can be written.
bool CanWrite(const QmgSurface& surface) {
  QmgMemoryOutputStream memory;
  QmgSerialization trial(&memory);
  return surface.SerializePRC(trial);
}

// A B-spline face that is in fact planar: the surface's iso curves at
// eleven values of each parameter are straight within T and every one of
// them lies within 1 degree of the plane of the two families' mean
// directions. The normal is that plane's, pointing the way of the
// surface's normal at the middle of the domain.
bool RecognisePlane(const QmgSurface& surface, const QmgDomain& box, QmgVector3d* normal) {
  const double tolerance = *GetVJBaseTolerance();
  constexpr int kSteps = 10;
  std::vector<QmgVector3d> directions[2];
  QmgVector3d sums[2];
  for (int family = 0; family < 2; ++family) {
    for (int i = 0; i <= kSteps; ++i) {
      QmgVector3d points[kSteps + 1];
      for (int j = 0; j <= kSteps; ++j) {
        const double a = static_cast<double>(i) / kSteps;
        const double b = static_cast<double>(j) / kSteps;
        const double u = box.m_min.m_dX + (box.m_max.m_dX - box.m_min.m_dX) * (family == 0 ? a : b);
        const double v = box.m_min.m_dY + (box.m_max.m_dY - box.m_min.m_dY) * (family == 0 ? b : a);
        if (surface.Evaluate(QmgVector2d(u, v), &points[j]) != 0) return false;
      }
      QmgVector3d direction = points[kSteps] - points[0];
      if (!direction.Normalize()) return false;
      for (const QmgVector3d& p : points) {
        const QmgVector3d d = p - points[0];
        if ((d - direction * d.Dot(direction)).SquaredLength() > tolerance * tolerance) return false;
      }
      directions[family].push_back(direction);
      // Directions of one family point the same way along the parameter.
      sums[family] = sums[family] + direction;
    }
  }
  QmgVector3d n = sums[0].Cross(sums[1]);
  if (!n.Normalize()) return false;
  const double limit = std::sin(1.0 * 3.14159265358979323846 / 180.0);
  for (const auto& family : directions)
    for (const QmgVector3d& d : family)
      if (std::fabs(d.Dot(n)) >= limit) return false;
  QmgVector3d surfaceNormal;
  const double evaluation = 5e-9;
  const QmgVector2d middle((box.m_min.m_dX + box.m_max.m_dX) / 2.0, (box.m_min.m_dY + box.m_max.m_dY) / 2.0);
  if (surface.EvaluateNormal(middle, &evaluation, &surfaceNormal) != 0) return false;
  *normal = n.Dot(surfaceNormal) < 0.0 ? n * -1.0 : n;
  return true;
}


// The face analysed on another surface that stands for its own: the
// face's surface is replaced for the time of the nested analysis and put
// back afterwards.
int32_t AnalyseOnSurface(QmFace& face, QmgSurface& replacement, QmCstPtr<QmVJFace>& out, QmTopoContext* context) {
  const QmCstPtr<QmgSurface> own(face.GetSurface());
  face.SetSurface(&replacement);
  const int32_t status = AnalyseVJFace(face, out, context);
  face.SetSurface(own.Get());
  return status;
}

// A rolling-ball blend: its approximation over the interval the face
// covers (over the whole blend when its spine is a line, circle or
// ellipse). The parameter-space curves the interval needed are dropped
// again. true when the blend built an approximation and the nested
// analysis ran (its status in *status).
bool AnalyseBlendFace(QmFace& face, QmCstPtr<QmVJFace>& out, QmTopoContext* context, int32_t* status) {
  const auto* blend = static_cast<const QmgBlendXt*>(face.GetSurface());
  const double tolerance = *GetVJBaseTolerance();
  const QmgCurve* spine = blend->GetSpineCurve();
  const uint32_t spineType = spine != nullptr ? spine->GetType() : 0;
  QmgDomain domain = blend->GetDomain();
  bool bounded = false;
  if (spineType != kQmgTypeEllipse && spineType != kQmgTypeCircle && spineType != kQmgTypeLine) {
    std::vector<QmCoEdge*> bare;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
      for (uint32_t c = 0; c < face.GetLoop(l)->GetCoEdgeCount(); ++c)
        if (face.GetLoop(l)->GetCoEdge(c)->GetUVCurve() == nullptr) bare.push_back(face.GetLoop(l)->GetCoEdge(c));
    bool closed = false;
    QmgInterval interval;
    if (ComputeBlendFaceInterval(tolerance, face, &closed, &interval) == 0) {
      domain.m_min.m_dX = interval.m_dMin;
      domain.m_max.m_dX = interval.m_dMax;
      bounded = true;
    }
    for (QmCoEdge* coEdge : bare) coEdge->SetUVCurve(nullptr);
  }
  QmgApproximation settings;
  settings.m_dTolerance = tolerance;
  QmgCountedPtr<QmgSurface> approximation;
  if (blend->BuildApproximation(bounded ? &domain : nullptr, &settings, &approximation, nullptr) != 0 ||
      !approximation)
    return false;
  *status = AnalyseOnSurface(face, *approximation, out, context);
  return true;
}

// The two fillet kinds that are only written through their B-spline
// approximation (tolerance T divided by |scale| / sqrt(3)). true when the
// nested analysis ran (its status in *status); false when the surface
// gives no approximation.
bool AnalyseFilletFace(QmFace& face, QmCstPtr<QmVJFace>& out, QmTopoContext* context, int32_t* status) {
  const QmgSurface* fillet = face.GetSurface();
  const QmgVector3d& scale = fillet->GetPlacement().m_scale;
  const double size = std::sqrt(scale.SquaredLength()) / std::sqrt(3.0);
  QmgApproximation settings;
  settings.m_dTolerance = size > 0.0 ? *GetVJBaseTolerance() / size : *GetVJBaseTolerance();
  QmgCountedPtr<QmgSurface> approximation;
  if (fillet->Approximate(nullptr, &settings, &approximation, nullptr) != 0 || !approximation) return false;
  *status = AnalyseOnSurface(face, *approximation, out, context);
  return true;
}

// The union of the boxes of the face's parameter-space curves, when every
// co-edge has one and the union lies in the surface's domain.
bool CurveParameterBox(const QmFace& face, QmgDomain* out) {
  return face.GetNumberOfLoops() > 0 && face.HasAllUVCurves(true) &&
         ComputeVJFaceUVDomain(face, out, nullptr, face.GetSurface()) == 0;
}

// The parameter box the face keeps of its surface: from the face's
// parameter-space curves (projecting the missing ones), else the face's
// domain.
QmgDomain FaceParameterBox(const QmFace& face) {
  QmgDomain box;
  QmVJUVCurveTable table;
  if (face.GetNumberOfLoops() > 0 && ComputeVJFaceUVDomain(face, &box, &table, face.GetSurface()) == 0) return box;
  face.GetUVDomain(box);
  return box;
}

// The face's B-spline surface cut to the box of its co-edges' parameter
// curves, its sides moved onto knots where that changes nothing; null
// when not every co-edge has a curve, or when nothing would be cut away.
QmgCountedPtr<QmgBSplineSurface> FaceSurfaceCut(const QmFace& face, const QmgBSplineSurface& surface) {
  QmgDomain box;
  if (!CurveParameterBox(face, &box) || SnapVJFaceDomainToKnots(surface, true, &box) != 0) return {};
  const QmgDomain natural = surface.GetNaturalDomain();
  const double su = 1e-9 * (natural.m_max.m_dX - natural.m_min.m_dX + 1.0);
  const double sv = 1e-9 * (natural.m_max.m_dY - natural.m_min.m_dY + 1.0);
  if (box.m_min.m_dX <= natural.m_min.m_dX + su && box.m_max.m_dX >= natural.m_max.m_dX - su &&
      box.m_min.m_dY <= natural.m_min.m_dY + sv && box.m_max.m_dY >= natural.m_max.m_dY - sv)
    return {};
  QmgCountedPtr<QmgSurface> copy;
  if (surface.Clone(&copy) != 0 || !copy || copy->SetDomain(box) != 0) return {};
  QmgCountedPtr<QmgBSplineSurface> cut;
  if (static_cast<QmgBSplineSurface*>(copy.Get())->MakeCanonical(&cut) != 0 || !cut) return {};
  return cut;
}

// The general path: the surface restricted to the face's parameter box and
// replaced by the B-spline surface that stands for it. true when one was
// produced and the nested analysis ran (its status in *status).
bool AnalyseApproximatedFace(QmFace& face, QmCstPtr<QmVJFace>& out, QmTopoContext* context, int32_t* status) {
  QmgCountedPtr<QmgSurface> restricted;
  if (face.GetSurface()->Clone(&restricted) != 0 || !restricted) return false;
  const QmgDomain box = FaceParameterBox(face);
  if (box.IsEmpty() || restricted->SetDomain(box) != 0) return false;
  bool produced = false;
  QmgCountedPtr<QmgBSplineSurface> approximation;
  uint32_t approximated = 0;
  if (context != nullptr) {
    approximated = ApproximateFaceSurface(*context, nullptr, *restricted, &produced, &approximation);
  } else {
    QmTopoContext defaults;
    approximated = ApproximateFaceSurface(defaults, nullptr, *restricted, &produced, &approximation);
  }
  if (approximated != 0 || !produced || !approximation || approximation->Validate() != 0) return false;
  *status = AnalyseOnSurface(face, *approximation, out, context);
  return true;
}

}  // namespace

bool IsBSplineOrPlaneSurface(const QmgSurface& surface) {
  return surface.GetType() == kQmgTypeBSplineSurface || surface.GetType() == kQmgTypePlane;
}

int32_t AnalyseVJFace(QmFace& face, QmCstPtr<QmVJFace>& out, QmTopoContext* context) {
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return -1;
  // An offset of a cone or of a plane is analysed as the cone or plane it is.
  QmgCountedPtr<QmgSurface> converted;
  if (surface->GetType() == kQmgTypeOffsetSurface) {
    bool produced = false;
    ConvertOffsetCone(*static_cast<QmgOffsetSurface*>(surface), &produced, &converted);
    if (!produced) produced = OffsetPlane(*static_cast<QmgOffsetSurface*>(surface), &converted);
    if (produced) surface = converted.Get();
  }
  switch (surface->GetType()) {
    case kQmgTypeBlendXt: {
      int32_t status = 0;
      if (AnalyseBlendFace(face, out, context, &status)) return status;
      if (AnalyseApproximatedFace(face, out, context, &status)) return status;
      break;
    }
    case kQmgTypeBlendProeNeu:
    case kQmgTypeGenericFilletCatia: {
      int32_t status = 0;
      if (AnalyseFilletFace(face, out, context, &status)) return status;
      break;
    }
    case kQmgTypePlane:
    case kQmgTypeCylinder:
    case kQmgTypeSphere:
    case kQmgTypeTorus:
    case kQmgTypeCone:
    case kQmgTypeBSplineSurface:
      break;
    default: {
      int32_t status = 0;
      if (AnalyseApproximatedFace(face, out, context, &status)) return status;
      break;
    }
  }
  const double grid = GetVJSharedHundredthTolerance();
  QmgVector3d point, normal;
  const bool sampled = SamplePoint(face, &point, &normal);
  QmVJFace* record = nullptr;
  bool reversed = false;
  // The plane, cylinder, cone, sphere and torus records keep the surface's
  // axis only and rebuild the rest from the face's vertices: a face without
  // loops has none, so it travels as a generic face.
  const uint32_t kind = surface->GetType();
  const bool elementary = kind == kQmgTypePlane || kind == kQmgTypeCylinder || kind == kQmgTypeCone ||
                          kind == kQmgTypeSphere || kind == kQmgTypeTorus;
  constexpr uint32_t kGenericRecord = 0xFFFFFFFFu;  // no surface type: the default branch
  switch (elementary && face.GetNumberOfLoops() == 0 ? kGenericRecord : kind) {
    case kQmgTypePlane: {
      QmgVector3d origin, n;
      if (static_cast<QmgPlane*>(surface)->GetDefinition(&origin, &n) != 0 || !sampled) break;
      if (IsIsoFace(face)) {
        auto* iso = new QmVJIsoPlane();
        if (iso == nullptr) return -1;
        iso->m_normal = IsoPlaneNormal(normal, grid);
        record = iso;
        break;
      }
      auto* plane = new QmVJAnaPlane();
      if (plane == nullptr) return -1;
      // The normal of the face's surface, as the reader takes it.
      plane->m_normal = normal;
      record = plane;
      break;
    }
    case kQmgTypeCylinder: {
      QmgAxis2Placement placement;
      double radius = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgCylinder*>(surface)->GetDefinition(&placement, &radius, &scale) != 0 || !sampled) break;
      if (RadialScale(scale) == 0.0) break;
      if (IsIsoFace(face, true)) {
        auto* iso = new QmVJIsoCylinder();
        if (iso == nullptr) return -1;
        QmgVector3d radial;
        reversed = Radial(point, placement.m_origin, placement.m_zAxis, &radial) && radial.Dot(normal) < 0.0;
        record = iso;
        break;
      }
      auto* cylinder = new QmVJAnaCylinder();
      if (cylinder == nullptr) return -1;
      cylinder->m_axisPoint = SnapVJVectorToGrid(placement.m_origin, grid);
      cylinder->m_axisDirection = SnapVJVectorToGrid(placement.m_zAxis, grid);
      QmgVector3d radial;
      QmgVector3d axis = cylinder->m_axisDirection;
      axis.Normalize();
      reversed = Radial(point, cylinder->m_axisPoint, axis, &radial) && radial.Dot(normal) < 0.0;
      record = cylinder;
      break;
    }
    case kQmgTypeSphere: {
      QmgAxis2Placement placement;
      double radius = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgSphere*>(surface)->GetDefinition(&placement, &radius, &scale) != 0 || !sampled) break;
      if (UniformScale(scale) == 0.0) break;
      if (IsIsoFace(face, true)) {
        // Two meridians and two parallels: the reader rebuilds the sphere
        // (facing outwards) from the first two.
        auto* iso = new QmVJIsoSphere();
        if (iso == nullptr) return -1;
        reversed = (point - placement.m_origin).Dot(normal) < 0.0;
        record = iso;
        break;
      }
      auto* sphere = new QmVJAnaSphere();
      if (sphere == nullptr) return -1;
      sphere->SetCenter(SnapVJVectorToGrid(placement.m_origin, grid));
      reversed = (point - sphere->m_center).Dot(normal) < 0.0;
      record = sphere;
      break;
    }
    case kQmgTypeTorus: {
      QmgAxis2Placement placement;
      double major = 0.0, minor = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgTorus*>(surface)->GetDefinition(&placement, &major, &minor, &scale) != 0 || !sampled) break;
      const double factor = UniformScale(scale);
      if (factor == 0.0) break;
      major *= factor;
      minor *= factor;
      if (IsIsoFace(face, true)) {
        // Two parallels and two meridians; the flag tells the reader
        // which of the first two sides is the parallel.
        const QmgCurve* first = face.GetLoop(0)->GetCoEdge(0)->GetEdge()->GetCurve();
        if (first->GetType() != kQmgTypeCircle) break;
        auto* iso = new QmVJIsoTorus();
        if (iso == nullptr) return -1;
        QmgVector3d axis = first->GetPlacement().m_zAxis, torusAxis = placement.m_zAxis;
        iso->m_ucTorusFlag = axis.Normalize() && torusAxis.Normalize() && std::fabs(axis.Dot(torusAxis)) > 0.707;
        QmgVector3d radial;
        if (Radial(point, placement.m_origin, placement.m_zAxis, &radial))
          reversed = (point - (placement.m_origin + radial * major)).Dot(normal) < 0.0;
        record = iso;
        break;
      }
      auto* torus = new QmVJAnaTorus();
      if (torus == nullptr) return -1;
      torus->m_center = SnapVJVectorToGrid(placement.m_origin, grid);
      torus->m_majorVector = SnapVJVectorToGrid(placement.m_xAxis * major, grid);
      torus->m_minorVector = placement.m_yAxis * minor;
      QmgVector3d radial;
      if (Radial(point, placement.m_origin, placement.m_zAxis, &radial)) {
        const QmgVector3d tubeCentre = placement.m_origin + radial * major;
        reversed = (point - tubeCentre).Dot(normal) < 0.0;
      }
      record = torus;
      break;
    }
    case kQmgTypeCone: {
      QmgAxis2Placement placement;
      double radius = 0.0, halfAngle = 0.0;
      QmgVector3d scale;
      if (static_cast<QmgCone*>(surface)->GetDefinition(&placement, &radius, &halfAngle, &scale) != 0 || !sampled)
        break;
      const double factor = RadialScale(scale);
      if (factor == 0.0) break;
      // Scaled along its axis by z, the cone opens by factor / z.
      const double tangent = std::tan(halfAngle * 3.14159265358979323846 / 180.0) * factor / scale.m_dZ;
      if (std::fabs(tangent) < 1e-12) break;
      radius *= factor;
      if (IsIsoFace(face, true)) {
        // Two parallels and two rulings: the reader rebuilds the cone
        // (facing away from its axis) from a circle and a ruling.
        auto* iso = new QmVJIsoCone();
        if (iso == nullptr) return -1;
        QmgVector3d radial;
        reversed = Radial(point, placement.m_origin, placement.m_zAxis, &radial) && radial.Dot(normal) < 0.0;
        record = iso;
        break;
      }
      auto* cone = new QmVJAnaCone();
      if (cone == nullptr) return -1;
      cone->m_axisPointA = SnapVJVectorToGrid(placement.m_origin, grid);
      cone->m_axisPointB = SnapVJVectorToGrid(placement.m_origin - placement.m_zAxis * (radius / tangent), grid);
      QmgVector3d radial;
      reversed = Radial(point, placement.m_origin, placement.m_zAxis, &radial) && radial.Dot(normal) < 0.0;
      record = cone;
      break;
    }
    case kQmgTypeBSplineSurface: {
      QmgDomain box;
      face.GetUVDomain(box);
      if (box.IsEmpty()) box = surface->GetDomain();
      // A B-spline face that is in fact a plane, cylinder, cone, sphere or
      // torus takes the record of that surface; bounded by four iso lines
      // on straight and circular edges, its iso form.
      QmgVector3d n;
      if (face.GetNumberOfLoops() > 0 && RecognisePlane(*surface, box, &n)) {
        if (sampled && IsIsoFace(face)) {
          auto* iso = new QmVJIsoPlane();
          if (iso == nullptr) return -1;
          iso->m_normal = IsoPlaneNormal(n, grid);
          record = iso;
          // The normal already points the way of the face's surface.
          reversed = false;
          break;
        }
        auto* plane = new QmVJAnaPlane();
        if (plane == nullptr) return -1;
        plane->m_normal = n;
        record = plane;
        break;
      }
      QmVJRecognisedSurface quadric;
      if (face.GetNumberOfLoops() > 0 && sampled &&
          RecogniseVJBSplineQuadric(*surface, box, *GetVJBaseTolerance(), &quadric)) {
        const bool iso = IsIsoFace(face, true);
        if (quadric.kind == 2) {
          QmgVector3d axis = SnapVJVectorToGrid(quadric.axis, grid);
          const QmgVector3d axisPoint = SnapVJVectorToGrid(quadric.center, grid);
          if (iso) {
            auto* isoCylinder = new QmVJIsoCylinder();
            if (isoCylinder == nullptr) return -1;
            record = isoCylinder;
          } else {
            auto* cylinder = new QmVJAnaCylinder();
            if (cylinder == nullptr) return -1;
            cylinder->m_axisPoint = axisPoint;
            cylinder->m_axisDirection = axis;
            record = cylinder;
          }
          QmgVector3d radial;
          axis.Normalize();
          reversed = Radial(point, axisPoint, axis, &radial) && radial.Dot(normal) < 0.0;
          break;
        }
        if (quadric.kind == 5) {
          if (iso) {
            auto* isoCone = new QmVJIsoCone();
            if (isoCone == nullptr) return -1;
            record = isoCone;
          } else {
            auto* cone = new QmVJAnaCone();
            if (cone == nullptr) return -1;
            cone->m_axisPointA = SnapVJVectorToGrid(quadric.center, grid);
            cone->m_axisPointB = SnapVJVectorToGrid(quadric.apex, grid);
            record = cone;
          }
          QmgVector3d radial;
          reversed = Radial(point, quadric.center, quadric.axis, &radial) && radial.Dot(normal) < 0.0;
          break;
        }
        if (quadric.kind == 4) {
          QmgVector3d radial;
          const bool radialFound = Radial(point, quadric.center, quadric.axis, &radial);
          // The first side of an iso torus must be a circle: the flag tells
          // the reader whether it is a parallel or a meridian.
          // (An iso face has one loop of four co-edges on edges with curves.)
          const QmgCurve* first = iso ? face.GetLoop(0)->GetCoEdge(0)->GetEdge()->GetCurve() : nullptr;
          if (iso && first != nullptr && first->GetType() == kQmgTypeCircle) {
            auto* isoTorus = new QmVJIsoTorus();
            if (isoTorus == nullptr) return -1;
            QmgVector3d circleAxis = first->GetPlacement().m_zAxis;
            isoTorus->m_ucTorusFlag = circleAxis.Normalize() && std::fabs(circleAxis.Dot(quadric.axis)) > 0.707;
            record = isoTorus;
          } else {
            auto* torus = new QmVJAnaTorus();
            if (torus == nullptr) return -1;
            QmgVector3d x = std::fabs(quadric.axis.m_dX) < 0.9 ? QmgVector3d(1, 0, 0) : QmgVector3d(0, 1, 0);
            x = x - quadric.axis * x.Dot(quadric.axis);
            if (!x.Normalize()) {
              delete torus;
              break;
            }
            torus->m_center = SnapVJVectorToGrid(quadric.center, grid);
            torus->m_majorVector = SnapVJVectorToGrid(x * quadric.radius, grid);
            torus->m_minorVector = quadric.axis.Cross(x) * quadric.minorRadius;
            record = torus;
          }
          if (radialFound) reversed = (point - (quadric.center + radial * quadric.radius)).Dot(normal) < 0.0;
          break;
        }
        if (iso) {
          auto* isoSphere = new QmVJIsoSphere();
          if (isoSphere == nullptr) return -1;
          record = isoSphere;
          reversed = (point - quadric.center).Dot(normal) < 0.0;
          break;
        }
        auto* sphere = new QmVJAnaSphere();
        if (sphere == nullptr) return -1;
        sphere->SetCenter(SnapVJVectorToGrid(quadric.center, grid));
        reversed = (point - sphere->m_center).Dot(normal) < 0.0;
        record = sphere;
        break;
      }
      // The record keeps only the part of the surface the face lies on.
      const QmgBSplineSurface& own = *static_cast<QmgBSplineSurface*>(surface);
      const QmgCountedPtr<QmgBSplineSurface> cut = FaceSurfaceCut(face, own);
      const QmgBSplineSurface& kept = cut ? *cut : own;
      if (face.GetNumberOfLoops() == 1) {
        auto* iso = new QmVJIsoBSplineSurface();
        if (iso == nullptr) return -1;
        QmCstPtr<QmVJIsoBSplineSurface> held(iso);
        if (face.GetSurfaceSense() != 0 && iso->PrepareFromSurface(kept) && PrepareIsoBSplineFace(face, *iso)) {
          // Written without the reversed flag: the decoded surface is the
          // face's own.
          out = QmCstPtr<QmVJFace>(iso);
          return 0;
        }
      }
      auto* bspline = new QmVJAnaBSplineSurface();
      if (bspline == nullptr) return -1;
      if (bspline->PrepareFromSurface(kept) || (cut && bspline->PrepareFromSurface(own))) {
        record = bspline;
      } else {
        delete bspline;
      }
      break;
    }
    default:
      break;
  }
  if (record == nullptr) {
    // Any other surface, or one the records above cannot describe: the
    // surface in the stream's own form.
    if (!CanWrite(*face.GetSurface())) return -1;
    auto* generic = new QmVJAnaGenericFace();
    if (generic == nullptr) return -1;
    generic->m_pSurface = face.GetSurface();
    record = generic;
    reversed = false;
  }
  record->m_bReversed = reversed != (face.GetSurfaceSense() == 0);
  out = record;
  return 0;
}
