#include "geomlib/topology/GxTopoLocalSolver.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceDistanceBySamples.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// The geometry one entity of a side stands for.
enum GeometryKind : uint32_t { kPoint = 0, kCurve = 1, kFace = 2 };

struct Operand {
  GeometryKind kind = kPoint;
  GxVector3d point{0, 0, 0};
  const GxCurve* curve = nullptr;
  GxExtent1d interval;
  GxFace* face = nullptr;
  // The entity the records name (null for the caller's point).
  const void* entity = nullptr;
  double tolerance = 0.0;
};

// Parameters each kind of geometry puts in a record.
uint32_t ParamCount(GeometryKind kind) { return kind == kPoint ? 0 : kind == kCurve ? 1 : 2; }

// Room for the solutions of one geometric solve.
constexpr uint32_t kLocalSolutions = 10;

// The hits along a ray (8) or a line (9) from the caller's point.
bool IsLineType(uint32_t type) { return type == 8 || type == 9; }

// How far behind the start of a ray a hit may lie and still count: a
// rounding error at the scale of the start's coordinates.
double BehindRayStart(const GxVector3d& start) {
  return -1e-12 * std::max({std::fabs(start.x), std::fabs(start.y), std::fabs(start.z)});
}

GxVector3d DirectionOf(const double* auxiliary) { return {auxiliary[0], auxiliary[1], auxiliary[2]}; }

GxStatus Expand(GxTopoSide side, void* payload, const GxVector3d& point, const GxCurve* curve,
                const GxExtent1d& interval, GxTA<Operand>& out) {
  Operand o;
  switch (side) {
    case kGxTopoPoint:
      o.point = point;
      out.Add(o);
      return kGxSuccess;
    case kGxTopoVertex: {
      const GxVertex* vertex = static_cast<const GxVertex*>(payload);
      if (vertex == nullptr) return kGxOutOfMemory;
      o.point = vertex->GetPoint();
      o.entity = vertex;
      o.tolerance = vertex->GetTolerance();
      out.Add(o);
      return kGxSuccess;
    }
    case kGxTopoCurve:
      o.kind = kCurve;
      o.curve = curve;
      o.interval = interval;
      o.entity = curve;
      out.Add(o);
      return kGxSuccess;
    case kGxTopoEdge: {
      GxTA<GxEdge*> edges;
      GxBrep::GetEdgesOfCurve(static_cast<const GxCurve*>(payload), edges);
      for (uint32_t i = 0; i < edges.GetCount(); ++i) {
        const GxEdge* edge = edges[i];
        if (edge == nullptr || edge->GetCurve() == nullptr) continue;
        o.kind = kCurve;
        o.curve = edge->GetCurve();
        o.interval = edge->GetInterval();
        o.entity = edge;
        o.tolerance = edge->GetTolerance();
        out.Add(o);
      }
      return kGxSuccess;
    }
    case kGxTopoFace: {
      GxTA<GxFace*> faces;
      GxBrep::GetFacesOfSurface(static_cast<const GxSurface*>(payload), faces);
      for (uint32_t i = 0; i < faces.GetCount(); ++i) {
        GxFace* face = faces[i];
        if (face == nullptr || face->GetSurface() == nullptr) continue;
        const GxBrep* brep = face->GetBrep();
        if (brep != nullptr && brep->GetDropSingleCEntity() != 0) return kGxBadArgument;
        o.kind = kFace;
        o.face = face;
        o.entity = face;
        o.tolerance = face->GetTolerance();
        out.Add(o);
      }
      return kGxSuccess;
    }
  }
  return kGxBadArgument;
}

// Drops the records farther than the bound (when there is one) by more
// than the tolerance.
void DropBeyondBound(GxSolutionArray& found, const double* bound, double tolerance) {
  if (bound == nullptr) return;
  for (uint32_t i = found.GetCount(); i-- > 0;)
    if (found[i].a.value > *bound + tolerance) found.RemoveAt(i, 1);
}

// Puts the second operand's parameter block of an end ahead of the first's.
void SwapBlocks(GxSolutionEnd& end, uint32_t first, uint32_t second) {
  double p[kGxSolutionMaxParams];
  const uint32_t n = first + second;
  for (uint32_t c = 0; c < n; ++c) p[c] = GxSolutionParam(end, c);
  for (uint32_t c = 0; c < second; ++c) GxSolutionParam(end, c) = p[first + c];
  for (uint32_t c = 0; c < first; ++c) GxSolutionParam(end, second + c) = p[c];
}

// One pair of geometries with the solve's natural order of operands:
// "lead" the geometry whose parameters a solve writes first.
struct PairSolve {
  GxTopologySolver* solver;
  const Operand& a;
  const Operand& b;
  bool pointOperand;  // side A is the caller's point

  // Records every solution; lead is a or b, the solve's first operand.
  void RecordAll(const GxSolutionArray& found, const Operand& lead) const {
    const bool swapped = &lead != &a;
    const Operand& other = swapped ? a : b;
    const uint32_t first = ParamCount(lead.kind), second = ParamCount(other.kind);
    const double contact = solver->GetTolerance() + a.tolerance + b.tolerance;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      // Contacts: pairs within the tolerances of the solver and both entities.
      if (solver->GetProblemType() == 0 && s.a.value > contact) continue;
      if (swapped) {
        SwapBlocks(s.a, first, second);
        if (s.kind == kGxSolutionRange) SwapBlocks(s.b, first, second);
      }
      s.paramCount = first + second;
      s.nodes[0] = s.nodes[1] = s.nodes[2] = nullptr;
      if (pointOperand) {
        s.curveCount = 1;
        s.curve1 = b.entity;
        s.curve2 = nullptr;
      } else {
        s.curveCount = 2;
        s.curve1 = a.entity;
        s.curve2 = b.entity;
      }
      solver->Record(s);
    }
  }

  GxStatus PointPoint() const {
    GxSolutionArray found;
    GxSolution s{};
    s.kind = kGxSolutionPoint;
    s.a.value = (a.point - b.point).Length();
    const uint32_t type = solver->GetProblemType();
    if (IsLineType(type)) {
      // The vertex counts where the line passes within the tolerances of
      // it; the value is its parameter along the line.
      const GxVector3d direction = DirectionOf(solver->GetTypeData());
      double t = 0.0;
      const GxStatus status = GxProjectPointOnLine(a.point, direction, b.point, &t);
      if (status != kGxSuccess) return status;
      if (type == 8 && t < BehindRayStart(a.point)) return kGxSuccess;
      const GxVector3d foot = a.point + (type == 8 ? std::max(t, 0.0) : t) * direction;
      if ((foot - b.point).Length() > solver->GetTolerance() + b.tolerance) return kGxSuccess;
      s.a.value = t;
    }
    found.Add(s);
    RecordAll(found, a);
    return kGxSuccess;
  }

  GxStatus PointCurve(const Operand& point, const Operand& curve) const {
    GxSolutionArray found;
    double boundValue = 0.0;
    const double* bound = solver->GetBound(&boundValue);
    const GxStatus status = curve.curve->SolvePointDistance(curve.interval, solver->GetProblemType(), point.point,
                                                            solver->GetTolerance(), bound, solver->GetTypeData(),
                                                            kLocalSolutions, found);
    if (status != kGxSuccess) return status;
    RecordAll(found, point);
    return kGxSuccess;
  }

  GxStatus CurveCurve() const {
    GxSolutionArray found;
    const double tolerance = solver->GetTolerance();
    GxStatus status;
    if (solver->GetProblemType() == 0) {
      status = a.curve->IntersectCurve(a.interval, *b.curve, b.interval, tolerance + a.tolerance + b.tolerance,
                                       found);
    } else {
      double boundValue = 0.0;
      const double* bound = solver->GetBound(&boundValue);
      status = a.curve->SolveCurveCurve(a.interval, *b.curve, b.interval, solver->GetProblemType(), tolerance, bound,
                                        nullptr, kLocalSolutions, found);
    }
    if (status != kGxSuccess) return status;
    RecordAll(found, a);
    return kGxSuccess;
  }

  // The hits of the line through the point with the face: the surface's
  // line intersection over the face's box, the value the line parameter.
  // Where the line runs on the surface, or the surface is shared by other
  // faces (its box then reaches past this face), the hit is kept only when
  // it lies inside the face.
  GxStatus LineFace(const Operand& point, const Operand& face) const {
    GxSolutionArray found;
    const uint32_t type = solver->GetProblemType();
    const GxVector3d direction = DirectionOf(solver->GetTypeData());
    // The ray: the line's default reach, from the point on.
    GxExtent1d ray;
    ray.m_dMin = 0.0;
    ray.m_dMax = 12345.0;
    const double tolerance = solver->GetTolerance();
    GxStatus status = face.face->GetSurface()->IntersectLine(point.point, direction, type == 8 ? &ray : nullptr,
                                                             false, face.face->GetParameterBox(),
                                                             tolerance + face.tolerance, found);
    if (status != kGxSuccess) return status;
    GxTA<GxFace*> sharing;
    GxBrep::GetFacesOfSurface(face.face->GetSurface(), sharing);
    const bool shared = sharing.GetCount() > 1;
    GxSolutionArray kept;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      const double t = s.a.t1;
      if (type == 8 && t < BehindRayStart(point.point)) continue;
      if (s.kind == kGxSolutionRange || shared) {
        GxClassRecord record;
        const GxVector3d hit = point.point + t * direction;
        status = face.face->ClassifyPoint(hit, tolerance, 1, &record);
        if (status != kGxSuccess) {
          record = GxClassRecord{};
          status = face.face->ClassifyPoint(hit, 100.0 * tolerance, 1, &record);
        }
        if (status != kGxSuccess || record.m_uiKind != kGxClassInside) continue;
      }
      // The record: the value t, the parameters the face's (u, v).
      s.kind = kGxSolutionPoint;
      s.a.value = t;
      s.a.t1 = s.a.t2;
      s.a.t2 = s.a.extra[0];
      kept.Add(s);
    }
    RecordAll(kept, point);
    return kGxSuccess;
  }

  GxStatus PointFace(const Operand& point, const Operand& face) const {
    if (IsLineType(solver->GetProblemType())) return LineFace(point, face);
    GxSolutionArray found;
    double boundValue = solver->GetTolerance() + a.tolerance + b.tolerance;
    const uint32_t type = solver->GetProblemType();
    const double* bound = type == 0 ? &boundValue : solver->GetBound(&boundValue);
    const GxStatus status =
        face.face->GetSurface()->SolvePointDistance(face.face->GetParameterBox(), type, point.point,
                                                    solver->GetTolerance() + face.tolerance, bound, true, found);
    if (status != kGxSuccess) return status;
    RecordAll(found, point);
    return kGxSuccess;
  }

  GxStatus CurveFace(const Operand& curve, const Operand& face) const {
    GxSolutionArray found;
    const GxSurface* surface = face.face->GetSurface();
    const GxExtent2d& box = face.face->GetParameterBox();
    const double tolerance = solver->GetTolerance() + face.tolerance;
    const uint32_t type = solver->GetProblemType();
    GxStatus status;
    if (type == 0) {
      status = surface->IntersectCurve(box, *curve.curve, curve.interval, tolerance + curve.tolerance, found);
      if (status != kGxSuccess) return status;
      // Only the meetings inside the face or on its boundary are contacts.
      GxSolutionArray kept;
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        const GxSolution& s = found[i];
        bool inFace = true;
        for (const GxSolutionEnd* end : {&s.a, &s.b}) {
          if (end == &s.b && s.kind != kGxSolutionRange) break;
          GxClassRecord record;
          const double classTolerance = solver->GetTolerance();
          status = face.face->ClassifyParameterPoint(end->t2, end->extra[0], 1, 1, &record, &classTolerance, nullptr);
          if (status != kGxSuccess) return status;
          if (record.m_uiKind == kGxClassUnclassified) inFace = false;
        }
        if (inFace) kept.Add(s);
      }
      RecordAll(kept, curve);
      return kGxSuccess;
    }
    double boundValue = 0.0;
    const double* bound = solver->GetBound(&boundValue);
    status = surface->SolveCurveDistance(box, *curve.curve, curve.interval, type, tolerance, bound, true, found);
    // A surface without evaluation cache to solve on (an adapter over a
    // kernel surface): the nearest points from samples.
    if (status == kGxOutOfMemory && type == 3) {
      status = GxNearestCurveSurfaceBySamples(*surface, box, *curve.curve, curve.interval, tolerance, found);
      if (status == kGxSuccess) DropBeyondBound(found, bound, tolerance);
    }
    if (status != kGxSuccess) return status;
    RecordAll(found, curve);
    return kGxSuccess;
  }

  GxStatus FaceFace() const {
    GxSolutionArray found;
    const uint32_t type = solver->GetProblemType();
    // Contacts of two faces: their nearest pairs within the tolerances.
    double boundValue = solver->GetTolerance() + a.tolerance + b.tolerance;
    const double* bound = type == 0 ? &boundValue : solver->GetBound(&boundValue);
    GxStatus status = a.face->GetSurface()->SolveSurfaceDistance(
        a.face->GetParameterBox(), *b.face->GetSurface(), b.face->GetParameterBox(), type == 0 ? 3 : type,
        solver->GetTolerance(), bound, true, found);
    // Either surface without evaluation cache: the nearest points from
    // samples.
    if (status == kGxOutOfMemory && (type == 0 || type == 3)) {
      status = GxNearestSurfaceSurfaceBySamples(*a.face->GetSurface(), a.face->GetParameterBox(),
                                                *b.face->GetSurface(), b.face->GetParameterBox(),
                                                solver->GetTolerance(), found);
      if (status == kGxSuccess) DropBeyondBound(found, bound, solver->GetTolerance());
    }
    if (status != kGxSuccess) return status;
    RecordAll(found, a);
    return kGxSuccess;
  }

  GxStatus Run() const {
    const uint32_t ka = a.kind, kb = b.kind;
    if (ka == kPoint && kb == kPoint) return PointPoint();
    if (ka == kPoint && kb == kCurve) return PointCurve(a, b);
    if (ka == kCurve && kb == kPoint) return PointCurve(b, a);
    if (ka == kCurve && kb == kCurve) return CurveCurve();
    if (ka == kPoint && kb == kFace) return PointFace(a, b);
    if (ka == kFace && kb == kPoint) return PointFace(b, a);
    if (ka == kCurve && kb == kFace) return CurveFace(a, b);
    if (ka == kFace && kb == kCurve) return CurveFace(b, a);
    return FaceFace();
  }
};

}  // namespace

GxStatus GxTopoLocalSolver::Solve(void* payloadA, void* payloadB) {
  GxTA<Operand> sideA, sideB;
  GxStatus status = Expand(m_eSideA, payloadA, m_oPoint, m_pCurve, m_oInterval, sideA);
  if (status == kGxSuccess) status = Expand(m_eSideB, payloadB, m_oPoint, m_pCurve, m_oInterval, sideB);
  if (status != kGxSuccess) return status;
  for (uint32_t i = 0; i < sideA.GetCount(); ++i) {
    for (uint32_t j = 0; j < sideB.GetCount(); ++j) {
      const PairSolve pair{m_pSolver, sideA[i], sideB[j], m_eSideA == kGxTopoPoint};
      status = pair.Run();
      if (status != kGxSuccess) return status;
    }
  }
  return kGxSuccess;
}
