#include "tessellation/quadtreetessellation/AdaptiveSurfaceTessellator.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/curve/AdaptiveCurveTessellator.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/adaptive_surface_tessellator";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

void Thin(std::vector<double>& values) {
  if (values.size() <= kMaxIsoParameters) return;
  std::vector<double> kept;
  kept.reserve(kMaxIsoParameters);
  const double step = static_cast<double>(values.size() - 1) / static_cast<double>(kMaxIsoParameters - 1);
  for (size_t k = 0; k + 1 < kMaxIsoParameters; ++k) kept.push_back(values[static_cast<size_t>(k * step)]);
  kept.push_back(values.back());
  values.swap(kept);
}

// Keeps the values of a sorted list at least the spacing apart, its ends
// kept: an interior value too near the last one kept, or the end, goes.
void SpaceOut(std::vector<double>& values, double spacing) {
  if (values.size() <= 2 || !(spacing > 0.0)) return;
  std::vector<double> kept = {values.front()};
  for (size_t k = 1; k + 1 < values.size(); ++k)
    if (values[k] - kept.back() >= spacing && values.back() - values[k] >= spacing) kept.push_back(values[k]);
  kept.push_back(values.back());
  values.swap(kept);
}
// Walks the common interval of the sorted lists, each step the shortest
// step any list takes where the walk stands; a list alone comes out as it
// is. A step that would leave less than a quarter of itself before the end
// goes to the end. Every step is at least the shortest step of a list, so
// the walk is as long as the lists together at most.
void DensestSpacing(const std::vector<std::vector<double>>& lists, std::vector<double>& out) {
  out.clear();
  const std::vector<double>* first = nullptr;
  for (const std::vector<double>& list : lists)
    if (list.size() >= 2 && (first == nullptr || list.size() > first->size())) first = &list;
  if (first == nullptr) return;
  const double t0 = first->front(), t1 = first->back();
  std::vector<size_t> at(lists.size(), 0);
  double t = t0;
  out.push_back(t);
  while (t < t1) {
    double next = t1;
    for (size_t k = 0; k < lists.size(); ++k) {
      const std::vector<double>& list = lists[k];
      if (list.size() < 2 || list.front() != t0 || list.back() != t1) continue;
      size_t& i = at[k];
      while (i + 1 < list.size() && !(list[i + 1] > t)) ++i;
      if (i + 1 >= list.size()) continue;
      const double step = list[i + 1] - list[i];
      next = std::min(next, list[i] == t ? list[i + 1] : t + step);
    }
    if (!(next > t)) break;
    if (t1 - next < 0.25 * (next - t)) next = t1;
    out.push_back(next);
    t = next;
  }
  if (out.back() != t1) out.push_back(t1);
}

// Whether the second B-spline curve is the first moved along one vector:
// same degree, knots, weights, parameter map and frame, every control point
// moved alike (within 1e-12 of the control net's size). The adaptive
// sampling of such a curve finds the same parameters as the first's.
bool IsTranslatedCopy(const QmgCurve& first, const QmgCurve& second) {
  if (first.GetType() != kQmgTypeBSplineCurve || second.GetType() != kQmgTypeBSplineCurve) return false;
  const auto& a = static_cast<const QmgBSplineCurve&>(first);
  const auto& b = static_cast<const QmgBSplineCurve&>(second);
  if (a.GetDegree() != b.GetDegree() || a.IsRational() != b.IsRational() || a.Stride() != b.Stride() ||
      a.HasPlacement() || b.HasPlacement() || a.GetControlPointCount() != b.GetControlPointCount())
    return false;
  const QmgParam1d* ma = a.GetParameterization();
  const QmgParam1d* mb = b.GetParameterization();
  if (ma == nullptr || mb == nullptr || ma->GetType() != mb->GetType() || ma->m_interval.m_dMin != mb->m_interval.m_dMin ||
      ma->m_interval.m_dMax != mb->m_interval.m_dMax || ma->m_dScale != mb->m_dScale || ma->m_dOffset != mb->m_dOffset ||
      ma->GetPeriod() != mb->GetPeriod())
    return false;
  const QmgArray<double>& ka = a.GetFullKnots();
  const QmgArray<double>& kb = b.GetFullKnots();
  if (ka.Count() != kb.Count()) return false;
  for (uint32_t i = 0; i < ka.Count(); ++i)
    if (ka[i] != kb[i]) return false;
  QmgArray<double> wa, wb;
  if (a.IsRational() && (a.GetWeights(&wa) != 0 || b.GetWeights(&wb) != 0 || wa.Count() != wb.Count())) return false;
  for (uint32_t i = 0; i < wa.Count(); ++i)
    if (std::fabs(wa[i] - wb[i]) > 1e-12 * std::fabs(wa[i])) return false;
  QmgArray<QmgVector3d> pa, pb;
  if (a.GetControlPoints(&pa) != 0 || b.GetControlPoints(&pb) != 0 || pa.Count() != pb.Count() || pa.Count() == 0)
    return false;
  double size = 0.0;
  for (uint32_t i = 0; i < pa.Count(); ++i) size = std::max(size, (pa[i] - pa[0]).SquaredLength());
  const double tolerance = 1e-12 * std::max(std::sqrt(size), 1.0);
  const QmgVector3d move = pb[0] - pa[0];
  for (uint32_t i = 1; i < pa.Count(); ++i)
    if ((pb[i] - pa[i] - move).SquaredLength() > tolerance * tolerance) return false;
  return true;
}
}  // namespace

AdaptiveSurfaceTessellator::AdaptiveSurfaceTessellator(const QmgSurface& surface, const QmgDomain& box,
                                                       double tolerance)
    : m_pSurface(&surface), m_box(box), m_dTolerance(tolerance) {}

int32_t AdaptiveSurfaceTessellator::BuildQuadTree(const QuadTreeTessellationParameters& parameters,
                                                  PoolOfEvaluatedSurfacePoint& pool,
                                                  std::unique_ptr<QuadTree>& owner,
                                                  const CellDiscardTest& discarded,
                                                  const CellSplitTest& forced) const {
  SurfaceGrid grid;
  // Parameters the pool would take for one point (where the iso line's
  // sampling crowds towards a side on which the parametrisation stalls)
  // would make cells without extent, and so would their splits down to
  // the deepest level: the initial ones are kept that far apart.
  const double spacing = 2.0 * static_cast<double>(1u << kMaxQuadTreeLevel) * pool.GetTolerance();
  if (const int32_t s = SampleGrid(parameters, grid, spacing); s != 0) return Traced(s, __LINE__);
  auto tree = std::make_unique<QuadTree>(pool, *m_pSurface);
  // A grid evaluated as the tree evaluates its corners gives them as they
  // are.
  if (const int32_t s = tree->BuildInitialCells(grid, m_dTolerance == kInitialCornerNormalTolerance); s != 0)
    return Traced(s, __LINE__);
  if (const int32_t s = tree->Refine(parameters, 1e-6, discarded, forced); s != 0) return Traced(s, __LINE__);
  owner = std::move(tree);
  return 0;
}

int32_t AdaptiveSurfaceTessellator::SampleGrid(const QuadTreeTessellationParameters& parameters, SurfaceGrid& grid,
                                               double spacing) const {
  std::vector<double> u, v;
  if (const int32_t s = InitialParameters(parameters, u, v); s != 0) return Traced(s, __LINE__);
  SpaceOut(u, spacing);
  SpaceOut(v, spacing);
  grid.assign(v.size(), std::vector<EvaluatedSurfacePoint>(u.size()));
  // The surface's partials over the whole grid at once (a B-spline surface
  // finds each line's spans and basis once), each point then made from
  // them as its own evaluation makes it; where the grid fails, point by
  // point, so that the first failing point (row by row) gives the status.
  const auto nu = static_cast<uint32_t>(u.size()), nv = static_cast<uint32_t>(v.size());
  std::vector<QmgVector3d> table(u.size() * v.size() * 4);
  if (!table.empty() && m_pSurface->EvaluateGridFirstOrder(u.data(), nu, v.data(), nv, table.data()) == 0) {
    for (size_t j = 0; j < v.size(); ++j)
      for (size_t i = 0; i < u.size(); ++i)
        if (const int32_t s = SurfacePointFromPartials(*m_pSurface, QmgVector2d(u[i], v[j]), m_dTolerance,
                                                       &table[(i * v.size() + j) * 4], grid[j][i]);
            s != 0)
          return Traced(s, __LINE__);
    return 0;
  }
  for (size_t j = 0; j < v.size(); ++j) {
    for (size_t i = 0; i < u.size(); ++i) {
      if (const int32_t s = EvaluateSurfacePoint(*m_pSurface, QmgVector2d(u[i], v[j]), m_dTolerance, grid[j][i]);
          s != 0)
        return Traced(s, __LINE__);
    }
  }
  return 0;
}

int32_t AdaptiveSurfaceTessellator::InitialParameters(const QuadTreeTessellationParameters& parameters,
                                                      std::vector<double>& u, std::vector<double>& v) const {
  if (const int32_t s = IsoParameters(0, parameters, u); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = IsoParameters(1, parameters, v); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t AdaptiveSurfaceTessellator::IsoParameters(int direction, const QuadTreeTessellationParameters& parameters,
                                                  std::vector<double>& out) const {
  out.clear();
  // A surface may bend along a direction away from the box's middle only
  // (a patch whose middle line is straight): the iso lines across the
  // middle of each third are sampled, and the grid takes the densest
  // spacing any of them has at each place. A B-spline iso line that is the
  // middle one moved along a vector (the converted cylinder's circles) has
  // its samples and is not sampled again; lines of other kinds are sampled.
  std::vector<std::vector<double>> lines;
  QmgCountedPtr<QmgCurve> middle;
  for (const double at : {0.5, 1.0 / 6.0, 5.0 / 6.0}) {
    QmgCountedPtr<QmgCurve> iso;
    QmgInterval range;
    if (const int32_t s = IsoLine(direction, at, iso, range); s != 0) return Traced(s, __LINE__);
    if (middle.Get() != nullptr && IsTranslatedCopy(*middle, *iso)) continue;
    std::vector<double> line;
    if (const int32_t s = SampleIsoLine(*iso, range, parameters, line); s != 0) return Traced(s, __LINE__);
    if (middle.Get() == nullptr) middle = iso;
    lines.push_back(std::move(line));
  }
  DensestSpacing(lines, out);
  Thin(out);
  return 0;
}

int32_t AdaptiveSurfaceTessellator::IsoLineParameters(int direction, double at,
                                                      const QuadTreeTessellationParameters& parameters,
                                                      std::vector<double>& out) const {
  out.clear();
  QmgCountedPtr<QmgCurve> iso;
  QmgInterval range;
  if (const int32_t s = IsoLine(direction, at, iso, range); s != 0) return Traced(s, __LINE__);
  if (const int32_t s = SampleIsoLine(*iso, range, parameters, out); s != 0) return Traced(s, __LINE__);
  return 0;
}

int32_t AdaptiveSurfaceTessellator::IsoLine(int direction, double at, QmgCountedPtr<QmgCurve>& iso,
                                            QmgInterval& range) const {
  const double uc = m_box.m_min.m_dX + at * (m_box.m_max.m_dX - m_box.m_min.m_dX);
  const double vc = m_box.m_min.m_dY + at * (m_box.m_max.m_dY - m_box.m_min.m_dY);
  const bool alongU = direction == 0;
  const QmgVector3d origin = alongU ? QmgVector3d(0.0, vc, 0.0) : QmgVector3d(uc, 0.0, 0.0);
  const QmgVector3d axis = alongU ? QmgVector3d(1.0, 0.0, 0.0) : QmgVector3d(0.0, 1.0, 0.0);
  const QmgInterval interval = alongU ? QmgInterval(m_box.m_min.m_dX, m_box.m_max.m_dX)
                                      : QmgInterval(m_box.m_min.m_dY, m_box.m_max.m_dY);
  // A B-spline surface's iso line is a B-spline curve of its own, on the
  // surface's parameter (far cheaper to evaluate with its derivatives than
  // the surface along a line of its parameters); any other surface's is
  // the line on the surface.
  iso = QmgCountedPtr<QmgCurve>();
  range = interval;
  if (m_pSurface->GetType() == kQmgTypeBSplineSurface &&
      m_pSurface->GetIsoCurve(alongU ? vc : uc, 0.0, !alongU, &iso) == 0 && iso.Get() != nullptr) {
    const QmgInterval whole = iso->GetInterval();
    if (!(whole.m_dMin <= interval.m_dMin && interval.m_dMax <= whole.m_dMax)) iso = QmgCountedPtr<QmgCurve>();
  } else {
    iso = QmgCountedPtr<QmgCurve>();
  }
  if (iso.Get() == nullptr) {
    QmgCountedPtr<QmgCurve> line;
    if (const uint32_t s = QmKGeomCreateParametricLine(origin, axis, interval, 2, &line);
        s != 0 || line.Get() == nullptr)
      return Traced(s != 0 ? static_cast<int32_t>(s) : 200, __LINE__);
    if (const uint32_t s = QmKGeomCombineCountedGeometries(const_cast<QmgSurface*>(m_pSurface), line.Get(), &iso);
        s != 0 || iso.Get() == nullptr)
      return Traced(s != 0 ? static_cast<int32_t>(s) : 200, __LINE__);
    range = iso->GetInterval();
  }
  return 0;
}

int32_t AdaptiveSurfaceTessellator::SampleIsoLine(const QmgCurve& iso, const QmgInterval& range,
                                                  const QuadTreeTessellationParameters& parameters,
                                                  std::vector<double>& out) const {
  out.clear();
  std::vector<curve::CurvePoint> points;
  if (const int32_t s = curve::TessellateCurveAdaptively({range.m_dMin, range.m_dMax, &iso},
                                                         parameters.CurveParameters(), points);
      s != 0)
    return Traced(s, __LINE__);
  out.reserve(points.size());
  for (const curve::CurvePoint& p : points) out.push_back(p.t);
  return 0;
}

}  // namespace kernel::tessellation::quadtreetessellation
