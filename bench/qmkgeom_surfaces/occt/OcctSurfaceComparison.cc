// The same surface evaluations and projections as QmgSurfaces_bench.cpp,
// measured with Open CASCADE on identical geometry in the same run; the
// projections ask both sides the nearest point only, of a projector made
// once on the peer's side. Before the run both sides evaluate the surfaces
// and project the points, and the answers are compared: a difference
// beyond its tolerance fails the program. After it, both times per call
// and the ratio of our calls per second to theirs for each pair (above 1:
// we are faster); with --benchmark_repetitions, of the medians of the
// repetitions. Built only when Open CASCADE's development packages are
// installed.
//
// The cone's second parameter runs along the generator here and along the
// axis in the kernel-side one: the same (u, v) values land on slightly
// different points of equal cost (the agreement check converts ours to
// the peer's).
#include <benchmark/benchmark.h>

#include <Extrema_ExtAlgo.hxx>
#include <Extrema_ExtFlag.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../OcctComparison.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceProjector.h"

QmgCountedPtr<QmgSurface> MakeBenchSurface(int kind);
std::vector<QmgVector2d> BenchParameters(const QmgSurface& s);
std::vector<QmgVector3d> BenchProjectionPoints(const QmgSurface& s);

namespace {

// The bicubic net of the kernel-side benchmark: 8 x 8 points over [0, 1]^2,
// 5 x 5 spans; rational with the same weights.
Handle(Geom_Surface) MakeBicubic(bool rational = false) {
  TColgp_Array2OfPnt poles(1, 8, 1, 8);
  TColStd_Array2OfReal weights(1, 8, 1, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      poles.SetValue(i + 1, j + 1, gp_Pnt(i, j, std::sin(i * 0.9) * std::cos(j * 0.6)));
      weights.SetValue(i + 1, j + 1, 1.0 + 0.5 * std::sin(i + 0.7 * j) * std::sin(i + 0.7 * j));
    }
  TColStd_Array1OfReal knots(1, 6);
  TColStd_Array1OfInteger mults(1, 6);
  for (int k = 0; k <= 5; ++k) {
    knots.SetValue(k + 1, k / 5.0);
    mults.SetValue(k + 1, k == 0 || k == 5 ? 4 : 1);
  }
  if (rational) return new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, 3, 3);
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
}

Handle(Geom_Surface) MakeTorus() { return new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.5); }
Handle(Geom_Surface) MakeSphere() { return new Geom_SphericalSurface(gp_Ax3(), 3.0); }
Handle(Geom_Surface) MakeCylinder() { return new Geom_CylindricalSurface(gp_Ax3(), 2.0); }
Handle(Geom_Surface) MakeCone() { return new Geom_ConicalSurface(gp_Ax3(), M_PI / 6.0, 2.0); }

// The kernel-side parameters: 64 spread over the bounds, an unbounded v
// direction sampled over [-2, 3].
std::vector<gp_Pnt2d> Parameters(const Handle(Geom_Surface)& s) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  if (v1 > 1e100) {
    v0 = -2.0;
    v1 = 3.0;
  }
  std::vector<gp_Pnt2d> uv;
  for (int i = 0; i < 64; ++i)
    uv.emplace_back(u0 + (u1 - u0) * ((i * 37) % 64) / 63.0, v0 + (v1 - v0) * ((i * 11) % 64) / 63.0);
  return uv;
}

void EvaluatePoint(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D0(q.X(), q.Y(), p);
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void Evaluate(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  gp_Vec du, dv;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D1(q.X(), q.Y(), p, du, dv);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(du);
    benchmark::DoNotOptimize(dv);
  }
  state.SetItemsProcessed(state.iterations());
}

void EvaluateSecond(benchmark::State& state, const Handle(Geom_Surface)& s) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
  size_t k = 0;
  for (auto _ : state) {
    const gp_Pnt2d& q = uv[k++ & 63];
    s->D2(q.X(), q.Y(), p, du, dv, duu, dvv, duv);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(duu);
    benchmark::DoNotOptimize(dvv);
    benchmark::DoNotOptimize(duv);
  }
  state.SetItemsProcessed(state.iterations());
}

// A projector over the surface's bounds asked for the nearest point only
// (the default search answers every local minimum): ours answers the
// nearest point too. The plain rows make the projector anew for every
// point on both sides, both cold: the peer's search there is its gradient
// search from the nearest of its samples (its tree search builds a tree
// worth keeping only across many points). The Warm rows keep one projector
// on both sides, the peer's with its tree of samples (ours
// QmgSurfaceProjector, which keeps its samples), as a caller projecting
// many points onto one surface would.
void NearestProjector(GeomAPI_ProjectPointOnSurf& projector, const Handle(Geom_Surface)& s,
                      Extrema_ExtAlgo algo = Extrema_ExtAlgo_Tree) {
  double u0, u1, v0, v1;
  s->Bounds(u0, u1, v0, v1);
  projector.Init(s, u0, u1, v0, v1);
  projector.SetExtremaFlag(Extrema_ExtFlag_MIN);
  projector.SetExtremaAlgo(algo);
}

void Project(benchmark::State& state, const Handle(Geom_Surface)& s, bool warm = false) {
  std::vector<gp_Pnt2d> uv = Parameters(s);
  std::vector<gp_Pnt> points;
  for (const gp_Pnt2d& q : uv) {
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(q.X(), q.Y(), p, du, dv);
    gp_Vec n = du.Crossed(dv);
    if (n.Magnitude() > 1e-12) n.Normalize();
    points.push_back(p.Translated(n * 0.05));
  }
  size_t k = 0;
  GeomAPI_ProjectPointOnSurf kept;
  NearestProjector(kept, s);
  for (auto _ : state) {
    if (warm) {
      kept.Perform(points[k++ & 63]);
      benchmark::DoNotOptimize(kept.NbPoints());
      continue;
    }
    GeomAPI_ProjectPointOnSurf projector;
    NearestProjector(projector, s, Extrema_ExtAlgo_Grad);
    projector.Perform(points[k++ & 63]);
    benchmark::DoNotOptimize(projector.NbPoints());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Occt_BSplineEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeBicubic()); }
void BM_Occt_BSplineEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeBicubic()); }
void BM_Occt_BSplineEvaluateSecondDerivatives(benchmark::State& state) { EvaluateSecond(state, MakeBicubic()); }
void BM_Occt_RationalBSplineEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeBicubic(true)); }
void BM_Occt_RationalBSplineEvaluateFirstDerivatives(benchmark::State& state) {
  Evaluate(state, MakeBicubic(true));
}
void BM_Occt_RationalBSplineEvaluateSecondDerivatives(benchmark::State& state) {
  EvaluateSecond(state, MakeBicubic(true));
}
void BM_Occt_TorusEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeTorus()); }
void BM_Occt_TorusEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeTorus()); }
void BM_Occt_SphereEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeSphere()); }
void BM_Occt_SphereEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeSphere()); }
void BM_Occt_CylinderEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeCylinder()); }
void BM_Occt_CylinderEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeCylinder()); }
void BM_Occt_ConeEvaluatePoint(benchmark::State& state) { EvaluatePoint(state, MakeCone()); }
void BM_Occt_ConeEvaluateFirstDerivatives(benchmark::State& state) { Evaluate(state, MakeCone()); }
void BM_Occt_BSplineProjectPoint(benchmark::State& state) { Project(state, MakeBicubic()); }
void BM_Occt_TorusProjectPoint(benchmark::State& state) { Project(state, MakeTorus()); }
void BM_Occt_Warm_BSplineProjectPoint(benchmark::State& state) { Project(state, MakeBicubic(), true); }
void BM_Occt_Warm_TorusProjectPoint(benchmark::State& state) { Project(state, MakeTorus(), true); }

// The kinds of MakeBenchSurface, the same order.
Handle(Geom_Surface) PeerSurface(int kind) {
  if (kind <= 1) return MakeBicubic(kind == 1);
  const Handle(Geom_Surface) analytic[] = {MakeTorus(), MakeSphere(), MakeCylinder(), MakeCone()};
  return analytic[std::min(kind, 5) - 2];
}

constexpr const char* kKinds[] = {"bicubic", "rational bicubic", "torus", "sphere", "cylinder", "cone"};

double Gap(const QmgVector3d& a, const gp_XYZ& b) {
  return std::max({std::fabs(a.m_dX - b.X()), std::fabs(a.m_dY - b.Y()), std::fabs(a.m_dZ - b.Z())});
}

// Both sides evaluate each surface at the 64 parameters: the points and
// the first partials, ours converted to the peer's parameters (ours runs
// in degrees where the peer's runs in radians, and the cone's second
// parameter runs along the axis where the peer's runs along the
// generator).
void CheckEvaluation(occtbench::Agreement& agreement) {
  for (int kind = 0; kind < 6; ++kind) {
    QmgCountedPtr<QmgSurface> ours = MakeBenchSurface(kind);
    Handle(Geom_Surface) theirs = PeerSurface(kind);
    const std::vector<QmgVector2d> uv = BenchParameters(*ours);
    const std::vector<gp_Pnt2d> peerUV = Parameters(theirs);
    const QmgDomain d = ours->GetDomain();
    double u0, u1, v0, v1;
    theirs->Bounds(u0, u1, v0, v1);
    // d(peer parameter) / d(our parameter).
    const double fu = (u1 - u0) / (d.m_max.m_dX - d.m_min.m_dX);
    const double fv = kind == 5   ? 1.0 / std::cos(M_PI / 6.0)
                      : v1 > 1e100 ? 1.0
                                   : (v1 - v0) / (d.m_max.m_dY - d.m_min.m_dY);
    double worst = 0.0;
    long failed = 0;
    for (size_t k = 0; k < uv.size(); ++k) {
      QmgVector3d e[4];
      if (ours->EvaluateDerivativesAt(uv[k], 1, nullptr, 0, e) != 0) {
        ++failed;
        continue;
      }
      const double v = kind == 5 ? uv[k].m_dY * fv : peerUV[k].Y();
      gp_Pnt p;
      gp_Vec du, dv;
      theirs->D1(peerUV[k].X(), v, p, du, dv);
      worst = std::max({worst, Gap(e[0], p.XYZ()), Gap(e[2], du.XYZ() * fu) / (1.0 + du.Magnitude() * fu),
                        Gap(e[1], dv.XYZ() * fv) / (1.0 + dv.Magnitude() * fv)});
    }
    std::string what = std::string(kKinds[kind]) + ": our failed evaluations";
    agreement.CheckNone(what.c_str(), failed);
    what = std::string(kKinds[kind]) + ": points and first partials";
    agreement.Check(what.c_str(), worst, 1e-9);
  }
}

// The nearest distances of the points the projection rows cycle through,
// against both of the peer's searches the rows time.
void CheckProjection(occtbench::Agreement& agreement) {
  for (int kind : {0, 2})
    for (Extrema_ExtAlgo algo : {Extrema_ExtAlgo_Tree, Extrema_ExtAlgo_Grad}) {
      QmgCountedPtr<QmgSurface> ours = MakeBenchSurface(kind);
      Handle(Geom_Surface) theirs = PeerSurface(kind);
      GeomAPI_ProjectPointOnSurf projector;
      NearestProjector(projector, theirs, algo);
      double worst = 0.0;
      long failed = 0;
      QmgArray<QmgSurfacePointResult> results, kept;
      // The projector the warm rows keep answers as the cold call does.
      QmgSurfaceProjector ourKept(ours.Get());
      long keptApart = 0;
      for (const QmgVector3d& q : BenchProjectionPoints(*ours)) {
        projector.Perform(gp_Pnt(q.m_dX, q.m_dY, q.m_dZ));
        if (ours->ProjectPoint(q, true, nullptr, nullptr, 0, &results) != 0 || results.Count() == 0 ||
            projector.NbPoints() == 0) {
          ++failed;
          continue;
        }
        worst = std::max(worst, std::fabs(results[0].m_dDistance - projector.LowerDistance()));
        if (ourKept.ProjectPoint(q, true, nullptr, nullptr, 0, &kept) != 0 || kept.Count() != results.Count() ||
            kept[0].m_dDistance != results[0].m_dDistance)
          ++keptApart;
      }
      const std::string search = algo == Extrema_ExtAlgo_Tree ? " (peer's tree search)" : " (peer's gradient search)";
      std::string what = std::string(kKinds[kind]) + ": points without a nearest point on either side" + search;
      agreement.CheckNone(what.c_str(), failed);
      what = std::string(kKinds[kind]) + ": nearest distances" + search;
      agreement.Check(what.c_str(), worst, 1e-9);
      what = std::string(kKinds[kind]) + ": points our kept projector answers apart from our cold call";
      if (algo == Extrema_ExtAlgo_Tree) agreement.CheckNone(what.c_str(), keptApart);
    }
}

void CheckAgreement(occtbench::Agreement& agreement) {
  CheckEvaluation(agreement);
  CheckProjection(agreement);
}

}  // namespace

BENCHMARK(BM_Occt_BSplineEvaluatePoint);
BENCHMARK(BM_Occt_BSplineEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_BSplineEvaluateSecondDerivatives);
BENCHMARK(BM_Occt_RationalBSplineEvaluatePoint);
BENCHMARK(BM_Occt_RationalBSplineEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_RationalBSplineEvaluateSecondDerivatives);
BENCHMARK(BM_Occt_TorusEvaluatePoint);
BENCHMARK(BM_Occt_TorusEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_SphereEvaluatePoint);
BENCHMARK(BM_Occt_SphereEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_CylinderEvaluatePoint);
BENCHMARK(BM_Occt_CylinderEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_ConeEvaluatePoint);
BENCHMARK(BM_Occt_ConeEvaluateFirstDerivatives);
BENCHMARK(BM_Occt_BSplineProjectPoint);
BENCHMARK(BM_Occt_TorusProjectPoint);
BENCHMARK(BM_Occt_Warm_BSplineProjectPoint);
BENCHMARK(BM_Occt_Warm_TorusProjectPoint);

int main(int argc, char** argv) { return occtbench::RunCompared(argc, argv, CheckAgreement); }
