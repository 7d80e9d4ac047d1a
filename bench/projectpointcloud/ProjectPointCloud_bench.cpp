// Point-cloud projection of 10^6 points, one thread: onto meshes (the
// manager over a poly B-rep model, triangles only: the nearest point of
// the mesh) and onto the faces of sample B-rep bodies (exact mode: the
// triangle search, then the surface, face-domain, wire and boundary-edge
// passes), against CGAL's AABB tree (closest_point) on the same mesh, or on
// the manager's mesh of the body, in one run (cgal/CgalClosestPoint.cc).
// Both sides build their trees before the timing; each iteration projects
// every point.
//
// Answers: a sample of every mesh row is checked against brute force over
// all triangles and every point against the peer's, both within 1e-12
// relative (or 1e-12 of the mesh's size, for points nearer the mesh than
// the two ways of rounding a distance can tell apart); every point of a
// B-rep row against the body's closed-form distance within the exact
// passes' tolerances, and the peer's mesh distance within the manager's
// tolerance of it. A wrong answer skips its row and fails the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../hausdorff/BenchMeshTessellation.h"
#include "../DemoMeshes.h"
#include "../RunFigures.h"
#include "PointCloudCases.h"
#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "tools/spacepartitionning/QmTriangleRoutines.h"

namespace pointcloudbench {

#ifdef QM_BENCH_WITH_CGAL
void RegisterCgalRow(const CloudCase& c, int repetitions);
#endif

namespace {

constexpr double kRelative = 1e-12;
// The exact passes' tolerances: the surface projections', and the edge
// projections' (the edge distance / 100).
constexpr double kSurfaceTolerance = 1e-8;
constexpr uint32_t kBruteForceSample = 500;
constexpr double kEdgeDistance = 0.01;
// Each row runs this many times, one iteration each, the two sides of a
// case one after the other; the ratio is that of the median times.
constexpr int kRepetitions = 3;

bool KernelStarted() {
  static const bool started = StartKernel(0, nullptr) == 0;
  return started;
}

// The sample bodies whose faces the B-rep rows project onto, with their
// closed-form distances.
struct BodyCase {
  const char* name;
  QmBrepData* (*make)();
  double (*distance)(const Point&);
};

double SphereDistance(const Point& p) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0); }

double TorusDistance(const Point& p) {
  const double rho = std::hypot(p[0], p[1]) - 3.0;
  return std::fabs(std::hypot(rho, p[2]) - 1.0);
}

// The closed cylinder of radius 1 from z = 0 to z = 2.
double CylinderDistance(const Point& p) {
  const double rho = std::hypot(p[0], p[1]);
  const double dr = rho - 1.0, dz = std::max(-p[2], p[2] - 2.0);
  if (dr <= 0.0 && dz <= 0.0) return std::min(-dr, -dz);
  return std::hypot(std::max(dr, 0.0), std::max(dz, 0.0));
}

const BodyCase kBodies[] = {
    {"brep_sphere", &CreateSampleSphere, &SphereDistance},
    {"brep_torus", &CreateSampleTorus, &TorusDistance},
    {"brep_cylinder", &CreateSampleCylinder, &CylinderDistance},
};

const BodyCase* BodyOf(const CloudCase& c) {
  for (const BodyCase& b : kBodies)
    if (c.name == b.name) return &b;
  return nullptr;
}

// Two sides' distances of one point: equal within 1e-12 relative, or,
// for a point so near the mesh that the two ways of rounding a distance
// differ by more, within 1e-12 of the mesh's size.
bool SameDistance(double a, double b, double scale) {
  return std::fabs(a - b) <= kRelative * (std::max(std::fabs(a), std::fabs(b)) + scale);
}

std::unique_ptr<QmProjectPointCloudManager> MeshManager(const BenchMesh& mesh, QmCstPtr<QmRepresentationItem>& item) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(mesh).Get());
  item = QmCstPtr<QmRepresentationItem>(model.Get());
  std::unique_ptr<QmProjectPointCloudManager> manager;
  if (QmProjectPointCloudManager::Create({item.Get()}, {}, false, nullptr, manager) != 0) return nullptr;
  return manager;
}

std::unique_ptr<QmProjectPointCloudManager> BodyManager(const BodyCase& body, QmCstPtr<QmRepresentationItem>& item) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body.make());
  item = QmCstPtr<QmRepresentationItem>(model.Get());
  std::unique_ptr<QmProjectPointCloudManager> manager;
  if (QmProjectPointCloudManager::Create({item.Get()}, {}, true, nullptr, manager) != 0) return nullptr;
  return manager;
}

// The manager's merged mesh (world-space floats) as a benchmark mesh.
BenchMesh MeshOf(const QmProjectPointCloudManager& manager) {
  BenchMesh mesh;
  const QmTArray<float>& xyz = manager.GetCoordinates();
  for (uint32_t i = 0; i + 2 < xyz.GetCount(); i += 3) mesh.points.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
  const QmTArray<unsigned int>& t = manager.GetTriangles();
  for (uint32_t i = 0; i + 2 < t.GetCount(); i += 3) mesh.triangles.push_back({t[i] / 3, t[i + 1] / 3, t[i + 2] / 3});
  return mesh;
}

double BruteForceDistance(const BenchMesh& mesh, const Point& p) {
  double best = HUGE_VAL;
  for (const auto& t : mesh.triangles) {
    Point v[3];
    for (int k = 0; k < 3; ++k) v[k] = SinglePrecision(mesh.points[t[k]]);
    double e0[3], e1[3], s = 0, u = 0;
    for (int i = 0; i < 3; ++i) e0[i] = v[1][i] - v[0][i], e1[i] = v[2][i] - v[0][i];
    best = std::min(best, QmKernelTools::SpacePartition::ComputePointTriangleSquaredDistance(
                              p.data(), v[0].data(), v[1].data(), v[2].data(), e0, e1, s, u));
  }
  return std::sqrt(best);
}

}  // namespace

const std::vector<CloudCase>& CloudCases() {
  static const std::vector<CloudCase> cases = [] {
    std::vector<CloudCase> out;
    auto add = [&](std::string name, BenchMesh mesh, uint32_t seed) {
      CloudCase c;
      c.name = std::move(name);
      c.points = CloudAround(mesh, kCloudSize, seed);
      Point lo, hi;
      c.scale = Diagonal(mesh, lo, hi);
      c.mesh = std::move(mesh);
      out.push_back(std::move(c));
    };
    // 4 x 158 x 157 = 99,224 and 2 x 250 x 200 = 100,000 triangles.
    add("sphere_99k", hausdorffbench::SphereMesh(158, 316), 1);
    add("torus_100k", TorusMesh(250, 200, 3.0, 1.0), 2);
    {
      BenchMesh mesh;
      std::string why;
      if (benchdemo::LoadDemoMesh("refined_elephant", mesh, why)) {
        add("elephant_89k", std::move(mesh), 3);
      } else {
        CloudCase c;
        c.name = "elephant_89k";
        c.missing = why;
        out.push_back(std::move(c));
      }
    }
    for (const BodyCase& body : kBodies) {
      CloudCase c;
      c.name = body.name;
      c.brep = true;
      QmCstPtr<QmRepresentationItem> item;
      std::unique_ptr<QmProjectPointCloudManager> manager;
      if (KernelStarted()) manager = BodyManager(body, item);
      if (manager == nullptr) {
        c.missing = "the body's manager could not be created";
      } else {
        c.mesh = MeshOf(*manager);
        c.tolerance = manager->GetTolerance();
        Point lo, hi;
        c.scale = Diagonal(c.mesh, lo, hi);
        c.points = CloudAround(c.mesh, kCloudSize, 10 + static_cast<uint32_t>(out.size()));
      }
      out.push_back(std::move(c));
    }
    return out;
  }();
  return cases;
}

std::vector<double>& RowDistances(const std::string& row) {
  static std::map<std::string, std::vector<double>> rows;
  return rows[row];
}

namespace {

void OurRow(benchmark::State& state, const CloudCase& c) {
  if (!c.missing.empty()) {
    state.SkipWithError(c.missing.c_str());
    return;
  }
  if (!KernelStarted()) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  QmCstPtr<QmRepresentationItem> item;
  const BodyCase* body = BodyOf(c);
  std::unique_ptr<QmProjectPointCloudManager> manager =
      c.brep ? BodyManager(*body, item) : MeshManager(c.mesh, item);
  if (manager == nullptr) {
    state.SkipWithError("the manager could not be created");
    return;
  }
  std::vector<QmgVector3d> points;
  points.reserve(c.points.size());
  for (const Point& p : c.points) points.emplace_back(p[0], p[1], p[2]);
  std::vector<QmProjectPointCloudResult> results;
  for (auto _ : state) {
    if (manager->Project(points.data(), static_cast<uint32_t>(points.size()), nullptr, 1, kEdgeDistance, 0.0, false,
                         0.0, !c.brep, results) != 0) {
      state.SkipWithError("the projection failed");
      return;
    }
    benchmark::DoNotOptimize(results.data());
  }
  std::vector<double>& distances = RowDistances("Cloud/" + c.name + "/ours");
  distances.resize(results.size());
  for (size_t i = 0; i < results.size(); ++i) distances[i] = results[i].m_dDistance;
  // Our answers checked: a mesh row's sample against brute force, a B-rep
  // row's every point against the closed form.
  double worst = 0.0;
  bool wrong = false;
  if (c.brep) {
    // A surface point is as near as the surface projection's tolerance
    // makes it (1e-8; a face's bounds hold the projection near its
    // boundary), a boundary edge's point (outside its face) as near as
    // the edge projection's, the edge distance / 100.
    double worstEdge = 0.0;
    for (size_t i = 0; i < distances.size(); ++i) {
      const double exact = body->distance(c.points[i]);
      const QmProjectPointCloudResult& r = results[i];
      if (r.m_bOnEdge != 0 && r.m_bInsideFace == 0) {
        worstEdge = std::max(worstEdge, std::fabs(distances[i] - exact));
        wrong = wrong || std::fabs(distances[i] - exact) > kEdgeDistance / 100;
        continue;
      }
      worst = std::max(worst, std::fabs(distances[i] - exact));
      wrong = wrong || std::fabs(distances[i] - exact) > kSurfaceTolerance;
    }
    state.counters["worst_edge"] = worstEdge;
  } else {
    for (size_t i = 0; i < distances.size(); i += distances.size() / kBruteForceSample) {
      const double brute = BruteForceDistance(c.mesh, c.points[i]);
      worst = std::max(worst, std::fabs(distances[i] - brute) / std::max(brute, 1e-300));
      wrong = wrong || !SameDistance(distances[i], brute, c.scale);
    }
  }
  state.counters[c.brep ? "worst_surface" : "worst_relative"] = worst;
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["triangles"] = static_cast<double>(manager->GetTriangles().GetCount() / 3);
  if (wrong) state.SkipWithError("wrong answer");
}

// The figures of a row's repetitions, by the row's own name.
struct RowFigures {
  std::vector<double> seconds;
  double triangles = 0.0;
  bool skipped = false;
  std::string message;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Only the aggregates reported: the median stands for the repetitions.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      RowFigures& f = m_rows[run.run_name.function_name];
      if (median) f.seconds.clear();
      if (run.error_occurred) {
        f.skipped = true;
        f.message = run.error_message;
        continue;
      }
      if (run.iterations > 0) f.seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      const auto t = run.counters.find("triangles");
      if (t != run.counters.end()) f.triangles = t->second.value;
    }
  }
  // The median time of the row's repetitions, 0 when none ran.
  static double Median(const RowFigures& f) {
    if (f.seconds.empty()) return 0.0;
    std::vector<double> t = f.seconds;
    std::sort(t.begin(), t.end());
    const size_t n = t.size();
    return n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2.0;
  }
  // Prints the ratios and compares both sides' distances; false when they
  // disagree on a case both measured.
  bool PrintRatios() const {
    std::printf("\nPoint-cloud projection of %u points, one thread, ours against CGAL's AABB tree closest_point\n"
                "(median times of %d runs, ours then theirs; speed: their time / ours, on the mesh rows only; trees built before the\n"
                "timing on both sides; mesh rows: the nearest point of the mesh, every point's distance equal to\n"
                "CGAL's within 1e-12 relative; brep rows: ours projects onto the exact faces, CGAL onto the\n"
                "body's mesh, each checked against the closed form)\n",
                kCloudSize, kRepetitions);
    bool agree = true, any = false;
    for (const CloudCase& c : CloudCases()) {
      const std::string base = "Cloud/" + c.name;
      const auto ours = m_rows.find(base + "/ours");
      const auto theirs = m_rows.find(base + "/cgal");
      if (!c.missing.empty()) {
        std::printf("  %-14s skipped: %s\n", c.name.c_str(), c.missing.c_str());
        continue;
      }
      if (ours == m_rows.end() || theirs == m_rows.end() || ours->second.skipped || theirs->second.skipped) continue;
      const double oursTime = Median(ours->second), theirTime = Median(theirs->second);
      any = true;
      const std::vector<double>& a = RowDistances(base + "/ours");
      const std::vector<double>& b = RowDistances(base + "/cgal");
      size_t mismatches = 0;
      double worst = 0.0;
      const BodyCase* body = BodyOf(c);
      for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (c.brep) {
          // The peer's mesh lies within the tolerance of the faces.
          const double off = std::fabs(b[i] - body->distance(c.points[i]));
          worst = std::max(worst, off);
          if (off > c.tolerance) ++mismatches;
        } else {
          worst = std::max(worst, std::fabs(a[i] - b[i]) / std::max(std::max(a[i], b[i]), 1e-300));
          if (!SameDistance(a[i], b[i], c.scale)) ++mismatches;
        }
      }
      if (a.size() != b.size()) mismatches = std::max(a.size(), b.size());
      agree = agree && mismatches == 0;
      // The B-rep rows do not ask the same question of both sides (ours
      // the exact faces, the peer a mesh of them): their times stand side
      // by side without a ratio.
      char speed[32];
      if (c.brep)
        std::snprintf(speed, sizeof speed, "%s", "(other work)");
      else
        std::snprintf(speed, sizeof speed, "speed %5.2f", oursTime > 0 ? theirTime / oursTime : 0.0);
      std::printf("  %-14s %7.0f triangles  %7.0f ms  %7.0f ms  %-12s  %s %.3g  %s\n", c.name.c_str(),
                  ours->second.triangles, 1e3 * oursTime, 1e3 * theirTime, speed,
                  c.brep ? "peer off the faces by at most" : "worst relative difference", worst,
                  mismatches == 0 ? "agree" : (std::to_string(mismatches) + " points disagree").c_str());
    }
    if (!any) std::printf("  not measured in this run (CGAL not built in, or its rows not selected)\n");
    return agree;
  }
  bool AnyWrongAnswer() const {
    for (const auto& [name, row] : m_rows)
      if (row.skipped && row.message == "wrong answer") return true;
    return false;
  }

 private:
  std::map<std::string, RowFigures> m_rows;
};

}  // namespace
}  // namespace pointcloudbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace pointcloudbench;
  for (const CloudCase& c : CloudCases()) {
    benchmark::RegisterBenchmark(("Cloud/" + c.name + "/ours").c_str(), [&c](benchmark::State& s) { OurRow(s, c); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRepetitions);
#ifdef QM_BENCH_WITH_CGAL
    RegisterCgalRow(c, kRepetitions);
#endif
  }
#ifndef QM_BENCH_WITH_CGAL
  SayWithoutCgal("bench_projectpointcloud");
#endif
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool agree = reporter.PrintRatios();
  benchmark::Shutdown();
  if (reporter.AnyWrongAnswer() || !agree) {
    std::fprintf(stderr, "bench_projectpointcloud: an answer differs from brute force, the closed form or the "
                         "peer's\n");
    return 1;
  }
  return 0;
}
