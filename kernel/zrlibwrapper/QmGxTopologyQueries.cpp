#include "zrlibwrapper/QmGxTopologyQueries.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/topology/GxSolutionOperandPoint.h"
#include "geomlib/topology/GxTopologySolver.h"
#include "qmkgeom/QmKGeomLineRoutines.h"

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
