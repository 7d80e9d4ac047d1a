// The solvers of the NURBS library on the benchmark's surfaces and curves
// (SolverData.h): surface/surface and curve/surface intersection, the
// nearest points of a surface pair and of a curve and a surface, and a
// curve projected onto a surface along its normals (calls per second in
// the items_per_second counter). Every row is cold: the operands (and so
// their evaluation caches) are made from their data in every call, the
// output curves made and freed. With Open CASCADE installed the same
// questions are asked of it on the same operands in the same run
// (occt/OcctSurfaceSolvers.cc), the answers compared first and the ratios
// printed.
#include <benchmark/benchmark.h>

#include "SolverData.h"
#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/nurbs/GwSurfaceBlock.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

using namespace solverbench;

namespace {

GxQmContext& Context() {
  static GxQmContext context;
  return context;
}

// A clamped uniform bicubic record of n x n poles from the pole function.
template <typename PoleOf>
GxBSplineSurface* MakeSurface(int n, PoleOf pole) {
  const int degree = 3, spans = n - degree;
  GwSurface* s = GwAllocSurface(n - 1, n - 1, degree, degree, n + degree, n + degree, nullptr);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double p[3];
      pole(i, j, p);
      s->net->rows[i][j] = GwPoint{p[0], p[1], p[2], kGwNonRationalW};
    }
  int index = 0;
  for (int k = 0; k <= spans; ++k)
    for (int r = 0; r < (k == 0 || k == spans ? degree + 1 : 1); ++r, ++index)
      s->knotsU->knots[index] = s->knotsV->knots[index] = k / static_cast<double>(spans);
  GxBSplineSurface* surface = new (&Context()) GxBSplineSurface(s);
  GxFree(s);
  return surface;
}

GxBSplineSurface* Wavy() { return MakeSurface(surfacebench::kPoles, surfacebench::Pole); }
GxBSplineSurface* Saddle(double lift) {
  return MakeSurface(kSaddlePoles, [lift](int i, int j, double p[3]) { SaddlePole(i, j, lift, p); });
}

GxBSplineCurve* MakeCurve(int which) {
  GxTA<GxVector3d> points;
  for (int i = 0; i < kCurvePoles; ++i) {
    double p[3];
    CurvePole(which, i, p);
    points.Add({p[0], p[1], p[2]});
  }
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= kCurveSpans; ++k) {
    knots.Add(CurveKnot(k));
    multiplicities.Add(CurveMultiplicity(k));
  }
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(&Context(), 3, kCurveDegree, points, kGxCurveFormGeneral, multiplicities,
                                           knots, 1, nullptr, nullptr, curve);
  return curve;
}

Point At(const GxSurface& s, double u, double v) {
  GxVector3d p;
  s.EvaluatePoint(u, v, &p);
  return {p.x, p.y, p.z};
}

// Samples of the curve over its interval, through the surface when the
// curve is a uv curve on it.
std::vector<Point> Sample(const GxCurve& c, const GxSurface* on) {
  GxExtent1d interval;
  c.GetInterval(&interval);
  std::vector<Point> out;
  for (int k = 0; k <= kSamples; ++k) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / kSamples;
    GxVector3d p;
    c.EvaluatePoint(t, &p);
    out.push_back(on != nullptr ? At(*on, p.x, p.y) : Point{p.x, p.y, p.z});
  }
  return out;
}

void Free(GxTA<GxCurve*>& curves) {
  for (uint32_t i = 0; i < curves.GetCount(); ++i) delete curves[i];
}

}  // namespace

// Each call answers its count (branches, points) or distance, -1 when the
// solve fails, and the answer sampled into out when given.
int OursIntersectSurfaces(Branches* out) {
  GxBSplineSurface* a = Wavy();
  GxBSplineSurface* b = Saddle(0.0);
  const uint32_t flags[2] = {1, 1};
  const double tolerance = kTolerance;
  GxTA<GxCurve*> curves;
  const GxStatus status = a->IntersectSurface(&Context(), a->GetUVDomain(), *b, b->GetUVDomain(), flags, &tolerance,
                                              nullptr, &curves, nullptr, nullptr, nullptr, nullptr);
  const int count = status == kGxSuccess ? static_cast<int>(curves.GetCount()) : -1;
  if (out != nullptr)
    for (uint32_t i = 0; i < curves.GetCount(); ++i) out->push_back(Sample(*curves[i], nullptr));
  Free(curves);
  delete a;
  delete b;
  return count;
}

int OursIntersectCurve(Branches* out) {
  GxBSplineSurface* a = Wavy();
  GxBSplineCurve* c = MakeCurve(0);
  GxExtent1d interval;
  c->GetInterval(&interval);
  GxSolutionArray solutions;
  const GxStatus status = a->IntersectCurve(a->GetUVDomain(), *c, interval, kTolerance, solutions);
  const int count = status == kGxSuccess ? static_cast<int>(solutions.GetCount()) : -1;
  if (out != nullptr)
    for (uint32_t i = 0; i < solutions.GetCount(); ++i)
      out->push_back({At(*a, solutions[i].a.t2, solutions[i].a.extra[0])});
  delete c;
  delete a;
  return count;
}

double OursSurfaceDistance(Branches* out) {
  GxBSplineSurface* a = Wavy();
  GxBSplineSurface* b = Saddle(kSurfaceLift);
  GxSolutionArray solutions;
  const GxStatus status =
      a->SolveSurfaceDistance(a->GetUVDomain(), *b, b->GetUVDomain(), 3, kTolerance, nullptr, false, solutions);
  double distance = -1.0;
  if (status == kGxSuccess && solutions.GetCount() > 0) {
    const GxSolutionEnd& e = solutions[0].a;
    distance = e.value;
    if (out != nullptr) out->push_back({At(*a, e.t1, e.t2), At(*b, e.extra[0], e.extra[1])});
  }
  delete a;
  delete b;
  return distance;
}

double OursCurveDistance(Branches* out) {
  GxBSplineSurface* a = Wavy();
  GxBSplineCurve* c = MakeCurve(1);
  GxExtent1d interval;
  c->GetInterval(&interval);
  GxSolutionArray solutions;
  const GxStatus status =
      a->SolveCurveDistance(a->GetUVDomain(), *c, interval, 3, kTolerance, nullptr, false, solutions);
  double distance = -1.0;
  if (status == kGxSuccess && solutions.GetCount() > 0) {
    const GxSolutionEnd& e = solutions[0].a;
    distance = e.value;
    GxVector3d p;
    c->EvaluatePoint(e.t1, &p);
    if (out != nullptr) out->push_back({{p.x, p.y, p.z}, At(*a, e.t2, e.extra[0])});
  }
  delete c;
  delete a;
  return distance;
}

// Points along the projected curve (its samples at kSamples / 20 steps).
std::vector<Point> ProjectedCurveSamples() {
  GxBSplineCurve* c = MakeCurve(2);
  std::vector<Point> out = Sample(*c, nullptr);
  delete c;
  return out;
}

int OursProjectCurve(Branches* out) {
  GxBSplineSurface* a = Wavy();
  GxBSplineCurve* c = MakeCurve(2);
  GxExtent1d interval;
  c->GetInterval(&interval);
  double deviation = 0.0, distance = 0.0;
  GxTA<GxCurve*> uv;
  const GxStatus status =
      a->DropCurve(&Context(), a->GetUVDomain(), *c, interval, kTolerance, &deviation, &distance, uv);
  const int count = status == kGxSuccess ? static_cast<int>(uv.GetCount()) : -1;
  if (out != nullptr)
    for (uint32_t i = 0; i < uv.GetCount(); ++i) out->push_back(Sample(*uv[i], a));
  Free(uv);
  delete c;
  delete a;
  return count;
}

// The distance of the point from operand k (0: surface A, 1: surface B,
// 2: B lifted), its nearest point over the whole domain (also on the
// border): the judge of both sides' outputs; that point in foot when given.
double OursDistanceFromSurface(int k, const Point& p, Point* foot) {
  GxBSplineSurface* s = k == 0 ? Wavy() : Saddle(k == 2 ? kSurfaceLift : 0.0);
  GxSolutionArray solutions;
  double d = -1.0;
  if (s->SolvePointDistance(s->GetUVDomain(), 3, GxVector3d{p.x, p.y, p.z}, 1e-12, nullptr, false, solutions) ==
          kGxSuccess &&
      solutions.GetCount() > 0)
    d = solutions[0].a.value;
  if (foot != nullptr && d >= 0.0) *foot = At(*s, solutions[0].a.t1, solutions[0].a.t2);
  delete s;
  return d;
}

namespace {

void BM_IntersectSurfaces(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OursIntersectSurfaces(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_IntersectCurveSurface(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OursIntersectCurve(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_SurfaceSurfaceNearest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OursSurfaceDistance(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_CurveSurfaceNearest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OursCurveDistance(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_ProjectCurveOnSurface(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OursProjectCurve(nullptr));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_IntersectSurfaces);
BENCHMARK(BM_IntersectCurveSurface);
BENCHMARK(BM_SurfaceSurfaceNearest);
BENCHMARK(BM_CurveSurfaceNearest);
BENCHMARK(BM_ProjectCurveOnSurface);
