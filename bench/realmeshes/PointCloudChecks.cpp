// Point clouds on the real meshes: points scattered over each mesh's box
// grown by a tenth, projected onto the mesh by the point-cloud manager;
// every point's distance against the brute-force nearest distance over all
// triangles on the same points (within 1e-9 of the distance plus the
// diagonal).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "../hausdorff/BenchMeshTessellation.h"
#include "RealMeshes.h"
#include "product/QmKernelStart.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"

namespace realmeshes {

namespace {

constexpr uint32_t kPoints = 400;
constexpr double kAgreement = 1e-9;

// The points of a fixed sequence (a linear congruential generator) over
// the box grown by a tenth of its size.
std::vector<QmgVector3d> Scatter(const BenchMesh& mesh) {
  Vec lo, hi;
  BoxOf(mesh, lo, hi);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < kPoints; ++i) {
    double c[3];
    for (int k = 0; k < 3; ++k) {
      const double margin = 0.1 * (hi[k] - lo[k]);
      c[k] = lo[k] - margin + next() * (hi[k] - lo[k] + 2 * margin);
    }
    points.emplace_back(c[0], c[1], c[2]);
  }
  return points;
}

}  // namespace

int CheckPointClouds(const std::vector<RealMesh>& meshes) {
  int mismatches = 0;
  if (StartKernel(0, nullptr) != 0) {
    std::printf("\nPoint clouds: the kernel did not start\n");
    return 1;
  }
  std::printf("\nPoint clouds of %u points over each mesh's box, the manager's distances against brute force\n",
              kPoints);
  for (const RealMesh& m : meshes) {
    QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
    model->SetTessellation(hausdorffbench::ToTessellation(m.mesh).Get());
    std::unique_ptr<QmProjectPointCloudManager> manager;
    const std::vector<QmgVector3d> points = Scatter(m.mesh);
    std::vector<QmProjectPointCloudResult> results;
    const auto start = std::chrono::steady_clock::now();
    const bool done =
        QmProjectPointCloudManager::Create({model.Get()}, {}, false, nullptr, manager) == 0 && manager != nullptr &&
        manager->Project(points.data(), kPoints, nullptr, 1, 0.01 * m.diagonal, 0.0, false, 0.0, true, results) == 0 &&
        results.size() == kPoints;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) {
      ++mismatches;
      std::printf("  %-32s FAILED: the projection failed\n", m.name.c_str());
      continue;
    }
    double worst = 0.0;
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kPoints; ++i) {
      const Vec p = {points[i].m_dX, points[i].m_dY, points[i].m_dZ};
      double best = HUGE_VAL;
      for (size_t t = 0; t < m.mesh.triangles.size(); ++t) {
        const auto c = CornersOf(m.mesh, t);
        best = std::min(best, PointTriangleSquared(p, c[0], c[1], c[2]));
      }
      const double exact = std::sqrt(best), difference = std::fabs(results[i].m_dDistance - exact);
      worst = std::max(worst, difference / m.diagonal);
      if (!(difference <= kAgreement * (exact + m.diagonal))) ++wrong;
    }
    if (wrong != 0) ++mismatches;
    std::printf("  %-32s %8zu triangles  largest difference %.2g of the diagonal  %.4f s%s\n", m.name.c_str(),
                m.mesh.triangles.size(), worst, seconds,
                wrong == 0 ? "" : ("  WRONG: " + std::to_string(wrong) + " distances differ").c_str());
  }
  return mismatches;
}

}  // namespace realmeshes
