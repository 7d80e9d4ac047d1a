// point_cloud: projects a cloud of points lying 0.5 off the sample torus
// (major radius 3, minor radius 1) onto it, once onto its mesh and once
// exactly onto its B-rep faces, on four threads; prints the largest error
// of the distances and checks it.
//
//   point_cloud
//
// Exit codes: 0 done, 3 a call failed or a distance is off.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmBrepModel.h"
#include "tools/projectpointcloud/QmProjectPointCloudManager.h"
#include "tools/projectpointcloud/QmProjectPointCloudResult.h"
#include "transformation/QmMatrix.h"

namespace {

// [project]
// The largest difference between the projected distance of each point and
// the expected one. exact: onto the B-rep faces (the surface point inside
// the trimmed face, or the boundary edge), else onto the mesh only.
bool Project(QmBrepModel& model, const std::vector<QmgVector3d>& points, bool exact, double expected,
             double& error) {
  std::unique_ptr<QmProjectPointCloudManager> manager;  // ours alone
  const std::vector<QmRepresentationItem*> items = {&model};
  const std::vector<QmMatrix> placements;  // none: the items as they are
  uint32_t status = QmProjectPointCloudManager::Create(items, placements, exact, nullptr, manager);
  std::vector<QmProjectPointCloudResult> results;  // one record per point
  if (status == 0)
    status = manager->Project(points.data(), static_cast<uint32_t>(points.size()), nullptr, 4, 0.0, 0.0, false,
                              DBL_MAX, false, results);
  if (status != 0 || results.size() != points.size()) {
    std::printf("projection: status %u (%s)\n", status, QmStatusText(static_cast<int32_t>(status)));
    return false;
  }
  error = 0.0;
  for (const QmProjectPointCloudResult& r : results) error = std::fmax(error, std::fabs(r.m_dDistance - expected));
  return true;
}
// [project]

}  // namespace

int main() {
  QmKernelStarter kernel;
  QmCstPtr<QmBrepModel> torus = example::MeshedModelOf(CreateSampleTorus(), 0.01);
  if (torus.Get() == nullptr) return 3;
  std::vector<QmgVector3d> points;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 40; ++j) {
      const double b = 0.0628 * i + 0.01, a = 0.157 * j + 0.02;  // radians
      const double r = 3.0 + 1.5 * std::cos(a);
      points.emplace_back(r * std::cos(b), r * std::sin(b), 1.5 * std::sin(a));
    }
  }
  double meshError = 0.0, exactError = 0.0;
  if (!Project(*torus, points, false, 0.5, meshError) || !Project(*torus, points, true, 0.5, exactError)) return 3;
  std::printf("%zu points: largest error %.3g onto the mesh (chord 0.01), %.3g onto the exact faces\n",
              points.size(), meshError, exactError);
  return meshError <= 0.011 && exactError <= 1e-6 ? 0 : 3;
}
