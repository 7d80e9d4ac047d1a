// The questions of GxSurfaceSolvers_bench.cpp asked of Open CASCADE on the
// same operands in the same run, both sides cold (operands made in every
// call): GeomAPI_IntSS, GeomAPI_IntCS, the nearest points of a face or
// an edge on each operand (BRepExtrema_DistShapeShape asked for the
// minimum only, as ours is asked for the nearest point only) and
// GeomProjLib::Project. Before the run both sides answer once and the
// answers are compared: each side's largest distance of its output points
// from the operands (measured the same way for both; the projected
// curves' by Open CASCADE's projection of their points, independent of
// the solver that made ours), its count of branches or points, and the largest
// distance of either side's output from the other's (a branch or point
// one side misses shows there). A difference beyond its tolerance fails
// the program. After the run, both times per call and the ratio of our
// calls per second to theirs for each pair (above 1: we are faster).
// Built only when Open CASCADE's development packages are installed.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "../../OcctComparison.h"
#include "../SolverData.h"

using namespace solverbench;

int OursIntersectSurfaces(Branches* out);
int OursIntersectCurve(Branches* out);
double OursSurfaceDistance(Branches* out);
double OursCurveDistance(Branches* out);
int OursProjectCurve(Branches* out);
double OursDistanceFromSurface(int k, const Point& p, Point* foot = nullptr);
std::vector<Point> ProjectedCurveSamples();

namespace {

template <typename PoleOf>
Handle(Geom_BSplineSurface) MakeSurface(int n, PoleOf pole) {
  const int degree = 3, spans = n - degree;
  TColgp_Array2OfPnt poles(1, n, 1, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double p[3];
      pole(i, j, p);
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
    }
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger mults(1, spans + 1);
  for (int k = 0; k <= spans; ++k) {
    knots.SetValue(k + 1, k / static_cast<double>(spans));
    mults.SetValue(k + 1, k == 0 || k == spans ? degree + 1 : 1);
  }
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, degree, degree);
}

Handle(Geom_BSplineSurface) Wavy() { return MakeSurface(surfacebench::kPoles, surfacebench::Pole); }
Handle(Geom_BSplineSurface) Saddle(double lift) {
  return MakeSurface(kSaddlePoles, [lift](int i, int j, double p[3]) { SaddlePole(i, j, lift, p); });
}

Handle(Geom_BSplineCurve) MakeCurve(int which) {
  TColgp_Array1OfPnt poles(1, kCurvePoles);
  for (int i = 0; i < kCurvePoles; ++i) {
    double p[3];
    CurvePole(which, i, p);
    poles.SetValue(i + 1, gp_Pnt(p[0], p[1], p[2]));
  }
  TColStd_Array1OfReal knots(1, kCurveSpans + 1);
  TColStd_Array1OfInteger mults(1, kCurveSpans + 1);
  for (int k = 0; k <= kCurveSpans; ++k) {
    knots.SetValue(k + 1, CurveKnot(k));
    mults.SetValue(k + 1, CurveMultiplicity(k));
  }
  return new Geom_BSplineCurve(poles, knots, mults, kCurveDegree);
}

Point Of(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }

std::vector<Point> Sample(const Handle(Geom_Curve)& c) {
  std::vector<Point> out;
  const double a = c->FirstParameter(), b = c->LastParameter();
  for (int k = 0; k <= kSamples; ++k) out.push_back(Of(c->Value(a + (b - a) * k / kSamples)));
  return out;
}

int TheirsIntersectSurfaces(Branches* out) {
  GeomAPI_IntSS intersection(Wavy(), Saddle(0.0), kTolerance);
  if (!intersection.IsDone()) return -1;
  if (out != nullptr)
    for (int i = 1; i <= intersection.NbLines(); ++i) out->push_back(Sample(intersection.Line(i)));
  return intersection.NbLines();
}

int TheirsIntersectCurve(Branches* out) {
  GeomAPI_IntCS intersection(MakeCurve(0), Wavy());
  if (!intersection.IsDone()) return -1;
  if (out != nullptr)
    for (int i = 1; i <= intersection.NbPoints(); ++i) out->push_back({Of(intersection.Point(i))});
  return intersection.NbPoints();
}

// The nearest points of two shapes, the minimum alone asked for: the
// distance, or -1 when the solve fails.
double Nearest(const TopoDS_Shape& a, const TopoDS_Shape& b, Branches* out) {
  BRepExtrema_DistShapeShape extrema(a, b, Extrema_ExtFlag_MIN);
  if (!extrema.IsDone() || extrema.NbSolution() == 0) return -1.0;
  if (out != nullptr) out->push_back({Of(extrema.PointOnShape1(1)), Of(extrema.PointOnShape2(1))});
  return extrema.Value();
}

double TheirsSurfaceDistance(Branches* out) {
  return Nearest(BRepBuilderAPI_MakeFace(Wavy(), kTolerance).Face(),
                 BRepBuilderAPI_MakeFace(Saddle(kSurfaceLift), kTolerance).Face(), out);
}

double TheirsCurveDistance(Branches* out) {
  return Nearest(BRepBuilderAPI_MakeEdge(MakeCurve(1)).Edge(), BRepBuilderAPI_MakeFace(Wavy(), kTolerance).Face(), out);
}

// The distance of p from the wavy surface by Open CASCADE's projection, or
// -1 when it finds no foot.
double TheirsDistanceFromWavy(const Point& p) {
  GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), Wavy());
  return projection.NbPoints() > 0 ? projection.LowerDistance() : -1.0;
}

int TheirsProjectCurve(Branches* out) {
  Handle(Geom_Curve) projected = GeomProjLib::Project(MakeCurve(2), Wavy());
  if (projected.IsNull()) return -1;
  if (out != nullptr) out->push_back(Sample(projected));
  return 1;
}

void BM_Occt_IntersectSurfaces(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TheirsIntersectSurfaces(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_Occt_IntersectCurveSurface(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TheirsIntersectCurve(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_Occt_SurfaceSurfaceNearest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TheirsSurfaceDistance(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_Occt_CurveSurfaceNearest(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TheirsCurveDistance(nullptr));
  state.SetItemsProcessed(state.iterations());
}
void BM_Occt_ProjectCurveOnSurface(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TheirsProjectCurve(nullptr));
  state.SetItemsProcessed(state.iterations());
}

double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The distance of p from the polyline through the samples (a lone point
// when there is one).
double DistanceFromPolyline(const Point& p, const std::vector<Point>& line) {
  double best = line.empty() ? std::numeric_limits<double>::infinity() : Distance(p, line[0]);
  for (size_t i = 1; i < line.size(); ++i) {
    const Point& a = line[i - 1];
    const Point& b = line[i];
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double ll = dx * dx + dy * dy + dz * dz;
    double s = ll > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / ll : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    best = std::min(best, Distance(p, {a.x + s * dx, a.y + s * dy, a.z + s * dz}));
  }
  return best;
}

// The largest distance of a point of one side's output from the other
// side's output (both ways): a branch or a point one side lacks makes it
// large.
double Apart(const Branches& ours, const Branches& theirs) {
  auto oneWay = [](const Branches& from, const Branches& to) {
    double worst = 0.0;
    for (const auto& branch : from)
      for (const Point& p : branch) {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& other : to) best = std::min(best, DistanceFromPolyline(p, other));
        worst = std::max(worst, best);
      }
    return worst;
  };
  return std::max(oneWay(ours, theirs), oneWay(theirs, ours));
}

// The largest distance of the output points of one branch from the wavy
// surface by Open CASCADE's projection.
double FromWavyByTheirs(const Branches& out) {
  double worst = 0.0;
  for (const auto& branch : out)
    for (const Point& p : branch) {
      const double d = TheirsDistanceFromWavy(p);
      worst = std::max(worst, d < 0 ? std::numeric_limits<double>::infinity() : d);
    }
  return worst;
}

// The largest distance of the output points (every point of every branch,
// or point index `only` of each) from the operand surfaces.
double FromSurfaces(const Branches& out, std::initializer_list<int> surfaces, int only = -1) {
  double worst = 0.0;
  for (const auto& branch : out)
    for (size_t i = 0; i < branch.size(); ++i) {
      if (only >= 0 && static_cast<int>(i) != only) continue;
      for (int k : surfaces) {
        const double d = OursDistanceFromSurface(k, branch[i]);
        worst = std::max(worst, d < 0 ? std::numeric_limits<double>::infinity() : d);
      }
    }
  return worst;
}

void Report(const char* row, long ours, long theirs, double oursOff, double theirsOff) {
  std::printf("  %-40s branches/points ours %ld, Open CASCADE %ld; largest distance from the operands ours %.3g, "
              "Open CASCADE %.3g\n",
              row, ours, theirs, oursOff, theirsOff);
}

void CheckAgreement(occtbench::Agreement& agreement) {
  {
    Branches ours, theirs;
    const int n = OursIntersectSurfaces(&ours), m = TheirsIntersectSurfaces(&theirs);
    const double a = FromSurfaces(ours, {0, 1}), b = FromSurfaces(theirs, {0, 1});
    Report("surface/surface intersection", n, m, a, b);
    agreement.CheckNone("surface/surface: failed solves", (n < 0) + (m < 0));
    agreement.Check("surface/surface: our curves from both surfaces", a, 1e-5);
    agreement.Check("surface/surface: the two sides' curves apart", Apart(ours, theirs), 1e-4);
  }
  {
    Branches ours, theirs;
    const int n = OursIntersectCurve(&ours), m = TheirsIntersectCurve(&theirs);
    Report("curve/surface intersection", n, m, FromSurfaces(ours, {0}), FromSurfaces(theirs, {0}));
    agreement.CheckCount("curve/surface: intersection points", n, m);
    agreement.Check("curve/surface: our points from the surface", FromSurfaces(ours, {0}), 1e-6);
    agreement.Check("curve/surface: the two sides' points apart", Apart(ours, theirs), 1e-6);
  }
  {
    Branches ours, theirs;
    const double n = OursSurfaceDistance(&ours), m = TheirsSurfaceDistance(&theirs);
    Report("surface/surface nearest points", !ours.empty(), !theirs.empty(), FromSurfaces(ours, {0}, 0),
           FromSurfaces(theirs, {0}, 0));
    std::printf("  %-40s ours %.12g, Open CASCADE %.12g\n", "surface/surface nearest distance", n, m);
    agreement.CheckNone("surface/surface nearest: failed solves", (n < 0) + (m < 0));
    agreement.Check("surface/surface nearest: distances", std::fabs(n - m), 1e-7);
    agreement.Check("surface/surface nearest: our points off their surfaces",
                    std::max(FromSurfaces(ours, {0}, 0), FromSurfaces(ours, {2}, 1)), 1e-9);
  }
  {
    Branches ours, theirs;
    const double n = OursCurveDistance(&ours), m = TheirsCurveDistance(&theirs);
    Report("curve/surface nearest points", !ours.empty(), !theirs.empty(), FromSurfaces(ours, {0}, 1),
           FromSurfaces(theirs, {0}, 1));
    std::printf("  %-40s ours %.12g, Open CASCADE %.12g\n", "curve/surface nearest distance", n, m);
    agreement.CheckNone("curve/surface nearest: failed solves", (n < 0) + (m < 0));
    agreement.Check("curve/surface nearest: distances", std::fabs(n - m), 1e-7);
  }
  {
    Branches ours, theirs;
    const int n = OursProjectCurve(&ours), m = TheirsProjectCurve(&theirs);
    // Our curve's points are our solver's feet: measured by theirs.
    const double a = FromWavyByTheirs(ours), b = FromWavyByTheirs(theirs);
    Report("curve projected onto the surface", n, m, a, b);
    agreement.CheckNone("projection: failed solves", (n < 0) + (m < 0));
    agreement.Check("projection: our curve from the surface", a, 1e-6);
    agreement.Check("projection: the two sides' curves apart", Apart(ours, theirs), 1e-4);
    // The judge: the nearest points of the surface to samples of the curve
    // lie on the projected curve.
    Branches feet(1);
    const std::vector<Point> along = ProjectedCurveSamples();
    for (size_t i = 0; i < along.size(); i += 20) {
      Point foot{};
      if (OursDistanceFromSurface(0, along[i], &foot) >= 0.0) feet[0].push_back(foot);
    }
    auto fromFeet = [&feet](const Branches& curve) {
      if (curve.empty()) return std::numeric_limits<double>::infinity();
      double worst = 0.0;
      for (const Point& p : feet[0]) worst = std::max(worst, DistanceFromPolyline(p, curve[0]));
      return worst;
    };
    std::printf("  %-40s ours %.3g, Open CASCADE %.3g\n", "projection: curves from the nearest points", fromFeet(ours),
                fromFeet(theirs));
    agreement.Check("projection: our curve from the nearest points", fromFeet(ours), 1e-5);
  }
}

}  // namespace

BENCHMARK(BM_Occt_IntersectSurfaces);
BENCHMARK(BM_Occt_IntersectCurveSurface);
BENCHMARK(BM_Occt_SurfaceSurfaceNearest);
BENCHMARK(BM_Occt_CurveSurfaceNearest);
BENCHMARK(BM_Occt_ProjectCurveOnSurface);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
