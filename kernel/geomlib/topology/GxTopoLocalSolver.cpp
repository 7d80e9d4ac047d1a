#include "geomlib/topology/GxTopoLocalSolver.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/cache/GxFaceSolveScope.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceDistanceBySamples.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceSampledLoops.h"
#include "geomlib/topology/GxFaceTouchAlongLine.h"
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
  // A silhouette curve standing for its face: the curve in the face's
  // parameters, which turns the curve's parameter into the face's (u, v).
  const GxCurve* uvCurve = nullptr;
};

// Parameters a solve writes for each kind of geometry.
uint32_t ParamCount(GeometryKind kind) { return kind == kPoint ? 0 : kind == kCurve ? 1 : 2; }
// Parameters the records carry for an operand.
uint32_t RecordCount(const Operand& o) { return o.uvCurve != nullptr ? 2 : ParamCount(o.kind); }

// Types measured across an axis.
bool IsAxisType(uint32_t type) { return type >= 10 && type <= 14; }

// A face seen along a direction, as its silhouettes: each a curve
// operand standing for the face. The curves are deleted with the set.
struct Silhouettes {
  GxTA<GxCurve*> curves3d, uvCurves;
  GxTA<Operand> operands;
  ~Silhouettes() {
    for (uint32_t i = 0; i < curves3d.GetCount(); ++i) delete curves3d[i];
    for (uint32_t i = 0; i < uvCurves.GetCount(); ++i) delete uvCurves[i];
  }
  GxStatus Get(const Operand& face, const GxVector3d& axis, double tolerance) {
    const GxStatus status = GxTopologySolver::GetFaceSilhouettes(face.face, axis, tolerance, curves3d, uvCurves);
    if (status != kGxSuccess) return status;
    for (uint32_t i = 0; i < curves3d.GetCount() && i < uvCurves.GetCount(); ++i) {
      Operand o = face;
      o.kind = kCurve;
      o.curve = curves3d[i];
      o.curve->GetNaturalInterval(&o.interval);
      o.uvCurve = uvCurves[i];
      operands.Add(o);
    }
    return kGxSuccess;
  }
};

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
  // A silhouette operand's curve parameter becomes its face's (u, v).
  GxStatus RecordAll(const GxSolutionArray& found, const Operand& lead) const {
    const bool swapped = &lead != &a;
    const Operand& other = swapped ? a : b;
    const uint32_t first = ParamCount(lead.kind), second = ParamCount(other.kind);
    const double contact = solver->GetTolerance() + a.tolerance + b.tolerance;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      // Contacts: pairs within the tolerances of the solver and both entities.
      if (solver->GetProblemType() == 0 && s.a.value > contact) continue;
      for (GxSolutionEnd* end : {&s.a, &s.b}) {
        if (end == &s.b && s.kind != kGxSolutionRange) break;
        const GxStatus status = ExpandBlocks(*end, lead, first, other, second);
        if (status != kGxSuccess) return status;
        if (swapped) SwapBlocks(*end, RecordCount(lead), RecordCount(other));
      }
      s.paramCount = RecordCount(a) + RecordCount(b);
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
    return kGxSuccess;
  }

  // Puts the (u, v) of each silhouette operand in place of its curve
  // parameter in an end's blocks (the lead's block first).
  static GxStatus ExpandBlocks(GxSolutionEnd& end, const Operand& lead, uint32_t first, const Operand& other,
                               uint32_t second) {
    if (lead.uvCurve == nullptr && other.uvCurve == nullptr) return kGxSuccess;
    double p[kGxSolutionMaxParams];
    uint32_t n = 0;
    for (const Operand* o : {&lead, &other}) {
      const uint32_t at = o == &lead ? 0 : first;
      const uint32_t count = o == &lead ? first : second;
      if (o->uvCurve != nullptr) {
        GxVector3d uv;
        const GxStatus status = o->uvCurve->EvaluatePoint(GxSolutionParam(end, at), &uv);
        if (status != kGxSuccess) return status;
        p[n++] = uv.x;
        p[n++] = uv.y;
      } else {
        for (uint32_t c = 0; c < count; ++c) p[n++] = GxSolutionParam(end, at + c);
      }
    }
    for (uint32_t c = 0; c < n; ++c) GxSolutionParam(end, c) = p[c];
    return kGxSuccess;
  }

  // The caller's directions as a solve measures them. A solve reads the
  // line of type 9 from its first operand, so where that is B's the line
  // runs the other way to give B's parameter from A's; type 10's sign
  // follows w from A's point to B's, which a solve measuring the other way
  // gets with the reference reversed.
  const double* Directions(bool reverseLine, bool reverseReference, double* out) const {
    const double* data = solver->GetTypeData();
    const uint32_t type = solver->GetProblemType();
    if (data == nullptr || !((reverseLine && type == 9) || (reverseReference && type == 10))) return data;
    for (int k = 0; k < (type == 9 ? 3 : 6); ++k) out[k] = data[k];
    for (int k = type == 9 ? 0 : 3; k < (type == 9 ? 3 : 6); ++k) out[k] = -out[k];
    return out;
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
      if ((foot - b.point).Length() > solver->GetTolerance() + a.tolerance + b.tolerance) return kGxSuccess;
      s.a.value = t;
    } else if (IsAxisType(type) && !AcrossAxis(b.point - a.point, &s.a.value)) {
      return kGxSuccess;
    }
    found.Add(s);
    return RecordAll(found, a);
  }

  // The measure of an offset d (from A's point to B's) across the axis:
  // its part w across the axis, whose length is the value (for 10 to 12
  // only where w runs within 2 degrees of the reference direction, signed
  // by it for 10). False when the offset does not count.
  bool AcrossAxis(const GxVector3d& d, double* value) const {
    const double* data = solver->GetTypeData();
    const GxVector3d axis = DirectionOf(data);
    const GxVector3d w = Cross(Cross(axis, d), axis);
    const uint32_t type = solver->GetProblemType();
    *value = w.Length();
    if (type >= 13) return true;
    const GxVector3d r = DirectionOf(data + 3);
    const double ww = w.SquaredLength(), rr = r.SquaredLength();
    if (ww <= 1e-24 || rr <= 1e-24) return false;
    const double c = Dot(w, r) / std::sqrt(ww * rr);
    double angle = c > 0.999999999999 ? 0.0 : c < -0.999999999999 ? std::acos(-1.0) : std::acos(c);
    if (angle > 0.5 * std::acos(-1.0)) angle = std::acos(-1.0) - angle;
    if (!(angle < 0.03490658503988659)) return false;
    if (type == 10 && Dot(w, r) < 0.0) *value = -*value;
    return true;
  }

  GxStatus PointCurve(const Operand& point, const Operand& curve) const {
    GxSolutionArray found;
    double boundValue = 0.0;
    const double* bound = solver->GetBound(&boundValue);
    double data[6];
    const double* directions = Directions(&point == &b, &point == &a, data);
    const GxStatus status = curve.curve->SolvePointDistance(curve.interval, solver->GetProblemType(), point.point,
                                                            solver->GetTolerance(), bound, directions,
                                                            kLocalSolutions, found);
    if (status != kGxSuccess) return status;
    return RecordAll(found, point);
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
      // The curve solve measures from the first curve (A's) to the second.
      status = a.curve->SolveCurveCurve(a.interval, *b.curve, b.interval, solver->GetProblemType(), tolerance, bound,
                                        solver->GetTypeData(), kLocalSolutions, found);
    }
    if (status != kGxSuccess) return status;
    return RecordAll(found, a);
  }

  // The hits of the line through the point with the face: the surface's
  // line intersection over the face's box, the value the line parameter,
  // each kept only when it lies inside the face (on its boundary too with
  // inFaceOnly; the edge passes find the rest). The value is the
  // line parameter, or 0 with zeroValue (the point seen along the line lies
  // on the face).
  GxStatus LineFace(const Operand& point, const Operand& face, const GxVector3d& direction, bool ray,
                    bool inFaceOnly, bool zeroValue) const {
    GxSolutionArray found;
    // The ray: the line's default reach, from the point on.
    GxExtent1d reach;
    reach.m_dMin = 0.0;
    reach.m_dMax = 12345.0;
    const double tolerance = solver->GetTolerance();
    GxStatus status = face.face->GetSurface()->IntersectLine(point.point, direction, ray ? &reach : nullptr, false,
                                                             face.face->GetParameterBox(),
                                                             tolerance + face.tolerance, found);
    if (status != kGxSuccess) return status;
    GxTA<GxFace*> sharing;
    GxBrep::GetFacesOfSurface(face.face->GetSurface(), sharing);
    const bool shared = sharing.GetCount() > 1;
    GxSolutionArray kept;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      const double t = s.a.t1;
      if (ray && t < BehindRayStart(point.point)) continue;
      // A point hit of a face alone on its surface may still fall outside
      // the face (a disk in its square): the sampled loops tell where they
      // can, the face's classification where they cannot.
      bool classify = s.kind == kGxSolutionRange || shared || inFaceOnly;
      if (!classify) {
        const GxSampledSide quick = GxClassifyBySampledLoops(*face.face, s.a.t2, s.a.extra[0]);
        if (quick == GxSampledSide::kOutside) continue;
        classify = quick == GxSampledSide::kUndecided;
      }
      if (classify) {
        GxClassRecord record;
        const GxVector3d hit = point.point + t * direction;
        status = face.face->ClassifyPoint(hit, tolerance, 1, &record);
        if (status != kGxSuccess) {
          record = GxClassRecord{};
          status = face.face->ClassifyPoint(hit, 100.0 * tolerance, 1, &record);
        }
        if (status != kGxSuccess || record.m_uiKind == kGxClassUnclassified) continue;
        // A face alone on its surface keeps a hit on its boundary too.
        const bool alone = !shared && s.kind != kGxSolutionRange;
        if (!inFaceOnly && !alone && record.m_uiKind != kGxClassInside) continue;
      }
      // The record: the value t, the parameters the face's (u, v).
      s.kind = kGxSolutionPoint;
      s.a.value = zeroValue ? 0.0 : t;
      s.a.t1 = s.a.t2;
      s.a.t2 = s.a.extra[0];
      kept.Add(s);
    }
    return RecordAll(kept, point);
  }

  // The silhouettes of the face along the axis, each solved as a curve
  // standing for the face against the other operand.
  GxStatus AgainstSilhouettes(const Operand& face, const Operand& other) const {
    Silhouettes set;
    GxStatus status = set.Get(face, DirectionOf(solver->GetTypeData()), solver->GetTolerance());
    for (uint32_t i = 0; status == kGxSuccess && i < set.operands.GetCount(); ++i) {
      const Operand& curve = set.operands[i];
      const bool faceIsA = &face == &a;
      const PairSolve pair{solver, faceIsA ? curve : other, faceIsA ? other : curve, pointOperand};
      if (other.kind == kPoint) status = pair.PointCurve(other, curve);
      else if (other.kind == kCurve) status = pair.CurveCurve();
      else status = pair.CurveFace(curve, other);
    }
    return status;
  }

  GxStatus PointFace(const Operand& point, const Operand& face) const {
    const uint32_t type = solver->GetProblemType();
    if (IsLineType(type)) {
      // The line from a point of B runs the other way to give B's parameter
      // from A's.
      GxVector3d direction = DirectionOf(solver->GetTypeData());
      if (&point == &b) direction = -1.0 * direction;
      return LineFace(point, face, direction, type == 8, false, false);
    }
    if (IsAxisType(type)) {
      GxStatus status = AgainstSilhouettes(face, point);
      // Where the axis through the point meets the face, the point seen
      // along the axis lies on the face: nothing comes nearer.
      if (status == kGxSuccess && type == 13)
        status = LineFace(point, face, DirectionOf(solver->GetTypeData()), false, true, true);
      return status;
    }
    GxSolutionArray found;
    double boundValue = solver->GetTolerance() + a.tolerance + b.tolerance;
    const double* bound = type == 0 ? &boundValue : solver->GetBound(&boundValue);
    // A contact (type 0) is a foot within the bound.
    const uint32_t surfaceType = type == 0 ? GxFeetProblemType(*face.face->GetSurface()) : type;
    const GxStatus status =
        face.face->GetSurface()->SolvePointDistance(face.face->GetParameterBox(), surfaceType, point.point,
                                                    solver->GetTolerance() + face.tolerance, bound, true, found);
    if (status != kGxSuccess) return status;
    return RecordAll(found, point);
  }

  // Along a line the gap from the curve to the face is smallest at the
  // curve's ends or where the curve crosses over the face's edges, which
  // the vertex and edge passes find, where the line grazes a curved face
  // (the curve against the face's silhouettes along the line), or where
  // the curve moved along the line touches the face inside; a straight
  // curve touches a flat face nowhere but at those.
  GxStatus CurveFaceAlongLine(const Operand& curve, const Operand& face) const {
    GxVector3d start, chord;
    const bool straight =
        curve.curve->IsKindOf(kGxClassLine) ||
        curve.curve->IsStraight(33, std::max(solver->GetTolerance(), 1e-12), &start, &chord) == 1;
    const bool flat = face.face->GetSurface()->IsKindOf(kGxClassPlane);
    if (straight && flat) return kGxSuccess;
    GxStatus status = flat ? kGxSuccess : AgainstSilhouettes(face, curve);
    if (status != kGxSuccess) return status;
    // From B's curve the line runs the other way, so that the gap is the
    // parameter of B's point from A's.
    GxVector3d direction = DirectionOf(solver->GetTypeData());
    if (&curve == &b) direction = -1.0 * direction;
    GxSolutionArray found;
    status = GxCurveFaceTouchesAlongLine(*face.face, *curve.curve, curve.interval, direction,
                                         solver->GetTolerance() + face.tolerance + curve.tolerance, found);
    if (status != kGxSuccess) return status;
    return RecordAll(found, curve);
  }

  // Along a line two faces: both faces' silhouettes against the other
  // face, and where A's face moved along the line touches B's inside; two
  // flat faces meet first at their vertices or edges.
  GxStatus FaceFaceAlongLine() const {
    const bool flatA = a.face->GetSurface()->IsKindOf(kGxClassPlane);
    const bool flatB = b.face->GetSurface()->IsKindOf(kGxClassPlane);
    if (flatA && flatB) return kGxSuccess;
    GxStatus status = flatA ? kGxSuccess : AgainstSilhouettes(a, b);
    if (status == kGxSuccess && !flatB) status = AgainstSilhouettes(b, a);
    if (status != kGxSuccess) return status;
    GxSolutionArray found;
    status = GxFaceFaceTouchesAlongLine(*a.face, *b.face, DirectionOf(solver->GetTypeData()),
                                        solver->GetTolerance() + a.tolerance + b.tolerance, found);
    if (status != kGxSuccess) return status;
    return RecordAll(found, a);
  }

  // Where the curve seen along the axis crosses the face, the smallest
  // distance across the axis is 0: the surface's solve finds such a point
  // over the face's box, kept when it lies in the face.
  GxStatus CurveOverFace(const Operand& curve, const Operand& face) const {
    GxSolutionArray found;
    const double tolerance = solver->GetTolerance() + face.tolerance;
    GxStatus status = face.face->GetSurface()->SolveCurveDistance(face.face->GetParameterBox(), *curve.curve,
                                                                  curve.interval, 13, tolerance, nullptr, false,
                                                                  found, solver->GetTypeData());
    if (status == kGxOutOfMemory) return kGxSuccess;  // no cache to solve on: the silhouettes stand
    if (status != kGxSuccess) return status;
    GxSolutionArray kept;
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      GxSolution s = found[i];
      if (!(s.a.value <= tolerance)) continue;
      GxClassRecord record;
      const double classTolerance = solver->GetTolerance();
      status = face.face->ClassifyParameterPoint(s.a.t2, s.a.extra[0], 1, 1, &record, &classTolerance, nullptr);
      if (status != kGxSuccess) return status;
      if (record.m_uiKind == kGxClassUnclassified) continue;
      s.a.value = 0.0;
      kept.Add(s);
    }
    return RecordAll(kept, curve);
  }

  GxStatus CurveFace(const Operand& curve, const Operand& face) const {
    const uint32_t type = solver->GetProblemType();
    if (type == 9) return CurveFaceAlongLine(curve, face);
    if (IsAxisType(type)) {
      GxStatus status = AgainstSilhouettes(face, curve);
      if (status == kGxSuccess && type == 13) status = CurveOverFace(curve, face);
      return status;
    }
    GxSolutionArray found;
    const GxSurface* surface = face.face->GetSurface();
    const GxExtent2d& box = face.face->GetParameterBox();
    const double tolerance = solver->GetTolerance() + face.tolerance;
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
      return RecordAll(kept, curve);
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
    return RecordAll(found, curve);
  }

  GxStatus FaceFace() const {
    const uint32_t type = solver->GetProblemType();
    if (type == 9) return FaceFaceAlongLine();
    // Across an axis: A's silhouettes against B (B's silhouettes, and for
    // 13 where they pass over B); where B's face lies over A's, one of B's
    // edges passes over A's face, which the edge passes find.
    if (IsAxisType(type)) return AgainstSilhouettes(a, b);
    GxSolutionArray found;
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
    return RecordAll(found, a);
  }

  GxStatus Run() const {
    // A face's solves keep to the face, not to the whole of its surface.
    const GxFaceSolveScope onA(a.kind == kFace && a.face != nullptr ? a.face->GetSurface() : nullptr);
    const GxFaceSolveScope onB(b.kind == kFace && b.face != nullptr ? b.face->GetSurface() : nullptr);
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
