#include "zrlibwrapper/QmGxTopologyQueries.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceSampledLoops.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxSolutionOperandPoint.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "zrlibwrapper/QmGxClosedFormNearest.h"

namespace {

constexpr const wchar_t* kGxSource = L"zrlibwrapper/QmGxTopologyQueries";
// The problem types: the smallest distance, the hits along a ray.
constexpr uint32_t kClosestPoints = 3;
constexpr uint32_t kRayHits = 8;
// No bound on the distances.
constexpr double kNoBound = 1e20;

GxVector3d ToGx(const QmgVector3d& v) { return {v.m_dX, v.m_dY, v.m_dZ}; }
QmgVector3d ToKernel(const GxVector3d& v) { return {v.x, v.y, v.z}; }

// The two points of each solution: the records' operand points, the
// caller's point standing for an operand the records do not name. All or
// nothing is appended.
int32_t AppendPointPairs(const GxSolutionArray& solutions, const GxVector3d* callerPoint,
                         QmTArray<QmgVector3d>& points) {
  std::vector<QmgVector3d> pairs;
  pairs.reserve(2 * std::size_t{solutions.GetCount()});
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
    GxVector3d p[2];
    if (callerPoint != nullptr) {
      p[0] = *callerPoint;
      if (GxGetSolutionOperandPoint(solutions[i], 0, &p[1]) != kGxSuccess) return -1;
    } else {
      for (uint32_t k = 0; k < 2; ++k)
        if (GxGetSolutionOperandPoint(solutions[i], k, &p[k]) != kGxSuccess) return -1;
    }
    pairs.push_back(ToKernel(p[0]));
    pairs.push_back(ToKernel(p[1]));
  }
  for (const QmgVector3d& p : pairs) points.Append(p);
  return 0;
}

int32_t CurvePairs(const GxCurve* curve, const GxExtent1d& interval, GxBrep* brep, double tolerance,
                   QmTArray<QmgVector3d>& points) {
  if (curve == nullptr || brep == nullptr) return -1;
  GxSolutionArray solutions;
  if (GxTopologySolver::SolveCurveBrep(brep, curve, interval, kClosestPoints, 0, tolerance, kNoBound, nullptr,
                                       solutions) != kGxSuccess)
    return -1;
  return AppendPointPairs(solutions, nullptr, points);
}

// Up to this many faces a ray walks them all; more, and the B-rep's face
// tree's pruning pays for its passes.
constexpr uint32_t kMostWalkedFaces = 64;

bool AnswersLinesInClosedForm(const GxSurface* surface) {
  if (surface == nullptr) return false;
  if (surface->IsKindOf(kGxClassPlane)) return true;
  return surface->IsKindOf(kGxClassQmgSurface) &&
         static_cast<const GxQmgSurface*>(surface)->AnswersLinesInClosedForm();
}

// The ray's first hit from the faces alone, where every face's surface
// meets a line in closed form: each hit of a face's surface within the
// face's box, classified against the face (inside or on its boundary
// kept): by the face's sampled loops where they tell, else by the face's
// own classification; the nearest along the ray taken. A hit on an edge or a vertex is
// a hit on the faces around it. decided false (the general solve answers)
// for a B-rep with other surfaces or too many faces, one being edited, a
// tolerance the general solve refuses, a line lying in a surface, or a
// hit the classification cannot place.
GxStatus FirstHitOnFaces(GxBrep* brep, const GxVector3d& origin, const GxVector3d& unit, double tolerance,
                         bool* decided, bool* found, GxVector3d* hit) {
  *decided = *found = false;
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance) || brep->GetDropSingleCEntity() != 0) return kGxSuccess;
  GxOwningTopology* list = brep->GetFaceList();
  if (list == nullptr || list->GetChildCount() == 0 || list->GetChildCount() > kMostWalkedFaces) return kGxSuccess;
  GxTA<GxFace*> faces;
  if (list->GetChildrenAs(faces) != kGxSuccess) return kGxSuccess;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] == nullptr || !AnswersLinesInClosedForm(faces[i]->GetSurface())) return kGxSuccess;
  // The ray's reach and its start's slack, as the general solve has them.
  GxExtent1d reach;
  reach.m_dMin = 0.0;
  reach.m_dMax = kGxUnboundedLineEnd;
  const double behind = -1e-12 * std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(origin.z)});
  double best = 0.0;
  const GxFace* bestFace = nullptr;
  double bestU = 0.0, bestV = 0.0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    GxFace* face = faces[i];
    // Whether the hit lies in the face (inside or on its boundary): the
    // sampled loops where they tell, else the face's classification;
    // settled false when that fails.
    bool settled = true;
    const auto inFace = [&](double u, double v) {
      const GxSampledSide quick = GxClassifyBySampledLoops(*face, u, v);
      if (quick != GxSampledSide::kUndecided) return quick == GxSampledSide::kInside;
      GxClassRecord record;
      double within = tolerance;
      GxStatus classified = face->ClassifyParameterPoint(u, v, 1, 0, &record, &within, nullptr);
      if (classified != kGxSuccess) {
        record = GxClassRecord{};
        within = 100.0 * tolerance;
        classified = face->ClassifyParameterPoint(u, v, 1, 0, &record, &within, nullptr);
      }
      settled = classified == kGxSuccess;
      return settled && record.m_uiKind != kGxClassUnclassified;
    };
    // Even a face alone on its surface may leave out hits of its box (a
    // disk in its square): every hit is classified. The first hit in the
    // box is asked for first, the others only when it falls outside.
    double after = -HUGE_VAL;
    for (const bool first : {true, false}) {
      GxSolutionArray met;
      const GxStatus status = face->GetSurface()->IntersectLine(origin, unit, &reach, first, face->GetParameterBox(),
                                                                tolerance + face->GetTolerance(), met);
      if (status != kGxSuccess) return status;
      bool kept = false;
      for (uint32_t k = 0; k < met.GetCount() && !kept; ++k) {
        const GxSolution& s = met[k];
        if (s.kind != kGxSolutionPoint) return kGxSuccess;
        const double t = s.a.t1;
        if (t <= after) continue;
        after = t;
        if (t < behind || (bestFace != nullptr && t >= best)) continue;
        kept = inFace(s.a.t2, s.a.extra[0]);
        if (!settled) return kGxSuccess;
        if (!kept) continue;
        best = t;
        bestFace = face;
        bestU = s.a.t2;
        bestV = s.a.extra[0];
      }
      if (kept || (first && met.GetCount() == 0)) break;
    }
  }
  if (bestFace != nullptr) {
    const GxStatus status = bestFace->GetSurface()->EvaluatePoint(bestU, bestV, hit);
    if (status != kGxSuccess) return status;
    *found = true;
  }
  *decided = true;
  return kGxSuccess;
}

// Runs the query, turning any exception into a failure.
template <typename Query>
int32_t Guarded(Query query) {
  try {
    return query();
  } catch (...) {
    return -1;
  }
}

}  // namespace

int32_t GetClosestPointsOfTopologies(GxBrep* a, GxBrep* b, double tolerance, QmTArray<QmgVector3d>& points) {
  return Guarded([&] {
    if (a == nullptr || b == nullptr) return -1;
    bool decided = false;
    if (GetClosestPointsInClosedForm(a, b, tolerance, &decided, points) != 0) return -1;
    if (decided) return 0;
    GxSolutionArray solutions;
    if (GxTopologySolver::SolveBreps(a, b, kClosestPoints, 0, tolerance, kNoBound, nullptr, solutions) !=
        kGxSuccess)
      return -1;
    return AppendPointPairs(solutions, nullptr, points);
  });
}

int32_t GetClosestPointsOfCurveAndTopology(const GxCurve* curve, const QmgInterval& interval, GxBrep* brep,
                                           double tolerance, QmTArray<QmgVector3d>& points) {
  return Guarded([&] { return CurvePairs(curve, ConvertKernelInterval(interval), brep, tolerance, points); });
}

int32_t GetClosestPointsOfPointAndTopology(const QmgVector3d& point, GxBrep* brep, double tolerance,
                                           QmTArray<QmgVector3d>& points) {
  return Guarded([&] {
    if (brep == nullptr) return -1;
    const GxVector3d at = ToGx(point);
    GxSolutionArray solutions;
    if (GxTopologySolver::SolvePointBrep(brep, at, kClosestPoints, 0, tolerance, kNoBound, nullptr, solutions) !=
        kGxSuccess)
      return -1;
    return AppendPointPairs(solutions, &at, points);
  });
}

int32_t CastRayOnTopology(const QmgVector3d& origin, const QmgVector3d& direction, GxBrep* brep, double tolerance,
                          QmgVector3d& hit) {
  return Guarded([&] {
    GxVector3d unit = ToGx(direction);
    if (const GxStatus status = unit.Normalize(); status != kGxSuccess) {
      GxReportError(status, kGxSource, __LINE__, nullptr);
      return status == kGxInterrupted ? 300 : -1;
    }
    if (brep == nullptr) return -1;
    if (!(std::isfinite(origin.m_dX) && std::isfinite(origin.m_dY) && std::isfinite(origin.m_dZ))) return -1;
    bool decided = false, found = false;
    GxVector3d onFaces;
    if (FirstHitOnFaces(brep, ToGx(origin), unit, tolerance, &decided, &found, &onFaces) != kGxSuccess) return -1;
    if (decided) {
      if (found) hit = ToKernel(onFaces);
      return 0;
    }
    const double along[3] = {unit.x, unit.y, unit.z};
    GxSolutionArray solutions;
    if (GxTopologySolver::SolvePointBrep(brep, ToGx(origin), kRayHits, 0, tolerance, kNoBound, along, solutions) !=
        kGxSuccess)
      return -1;
    // The hits come ordered along the ray.
    if (solutions.GetCount() == 0) return 0;
    GxVector3d first;
    if (GxGetSolutionOperandPoint(solutions[0], 0, &first) != kGxSuccess) return -1;
    hit = ToKernel(first);
    return 0;
  });
}

int32_t IntersectLineWithTopology(const QmgVector3d& origin, const QmgVector3d& direction, GxBrep* brep,
                                  const QmgBox& box, double tolerance, QmTArray<QmgVector3d>& points) {
  return Guarded([&] {
    points.m_uiCount = 0;
    if (brep == nullptr) return -1;
    double t1 = 0.0, t2 = 0.0;
    if (QmKGeomIntersectLine(box, origin, direction, &t1, &t2) != 0) return -1;
    const GxVector3d o = ToGx(origin), d = ToGx(direction);
    GxLine* made = nullptr;
    if (GxLine::CreateFromPoints(GxBridgeContext(), 3, o + t1 * d, o + t2 * d, made) != kGxSuccess ||
        made == nullptr)
      return -1;
    const std::unique_ptr<GxLine> line(made);
    QmTArray<QmgVector3d> pairs;
    if (CurvePairs(line.get(), GxExtent1d{0.0, 1.0}, brep, tolerance, pairs) != 0 || pairs.GetCount() < 2)
      return -1;
    // The points of the line that touch the B-rep, in order along it.
    struct Hit {
      double t;
      QmgVector3d point;
    };
    std::vector<Hit> hits;
    for (uint32_t i = 0; i + 1 < pairs.GetCount(); i += 2) {
      const QmgVector3d& p = pairs[i];
      if ((p - pairs[i + 1]).SquaredLength() >= tolerance * tolerance) continue;
      hits.push_back({Dot(ToGx(p) - o, d), p});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    points.SetCapacity(std::max<uint32_t>(points.GetCapacity(), static_cast<uint32_t>(hits.size())));
    for (const Hit& h : hits) {
      if (points.GetCount() != 0 &&
          (h.point - points[points.GetCount() - 1]).SquaredLength() < tolerance * tolerance)
        continue;
      points.Append(h.point);
    }
    return 0;
  });
}
