// The clash check on the real meshes: each mesh against itself moved by a
// twentieth of its diagonal (crossing), moved along x past its box by a
// hundredth of its diagonal (near, within the clearance of a tenth of
// it) and by half its diagonal (apart), through the collision
// manager; its state and smallest distance against brute force on the same
// points: every triangle pair whose boxes come within the clearance
// measured exactly. Crossing pairs must meet (a clash or an interference,
// distance 0), near ones be in clearance at the brute-force distance
// (within 1e-6 of the diagonal), apart ones be found in no state.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "../DemoMeshes.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "RealMeshes.h"
#include "product/QmKernelStart.h"
#include "representation/QmPolyBrepModel.h"
#include "tools/collision/Collision.h"
#include "tools/collision/CollisionManager.h"

namespace realmeshes {

namespace {

using namespace QmKernelTools::Collision;

constexpr double kDistanceAgreement = 1e-6;  // of the diagonal

QmCstPtr<QmRepresentationItem> PolyItem(const BenchMesh& mesh) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(mesh).Get());
  return QmCstPtr<QmRepresentationItem>(model.Get());
}

struct Answer {
  bool ok = false;
  int32_t state = kQmCollisionNone;
  double distance = -1.0;
  double seconds = 0.0;
};

Answer OurClash(const BenchMesh& a, const BenchMesh& b, double clearance) {
  Answer answer;
  const auto start = std::chrono::steady_clock::now();
  Manager manager;
  if (manager.SetParameters(clearance, 0.0, 0.1, 0.01) != 0 || manager.AddItem(PolyItem(a), nullptr, true) != 0 ||
      manager.AddItem(PolyItem(b), nullptr, false) != 0 || manager.CreatePairs() != 0 || manager.Compute() != 0 ||
      manager.m_aCollisions.GetCount() != 1)
    return answer;
  answer.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  answer.ok = true;
  answer.state = manager.m_aCollisions.GetAt(0)->m_iState;
  answer.distance = manager.m_aCollisions.GetAt(0)->m_dMinDistance;
  return answer;
}

}  // namespace

int CheckClashes(const std::vector<RealMesh>& meshes) {
  int mismatches = 0;
  if (StartKernel(0, nullptr) != 0) {
    std::printf("\nClash: the kernel did not start\n");
    return 1;
  }
  std::printf("\nClash of each mesh with itself moved (crossing: by a twentieth of the diagonal; near: past its box\n"
              "along x by a hundredth, clearance a tenth; apart: by half the diagonal), state and smallest\n"
              "distance against brute force (distances within %.0e of the diagonal)\n",
              kDistanceAgreement);
  for (const RealMesh& m : meshes) {
    Vec lo, hi;
    BoxOf(m.mesh, lo, hi);
    const double d = m.diagonal, clearance = 0.1 * d;
    struct Case {
      const char* name;
      BenchMesh b;
    } cases[] = {
        {"crossing", Moved(benchdemo::MovedByDiagonal(m.mesh, 0.05), {0, 0, 0})},
        {"near", Moved(m.mesh, {hi[0] - lo[0] + 0.01 * d, 0, 0})},
        {"apart", Moved(m.mesh, {hi[0] - lo[0] + 0.5 * d, 0, 0})},
    };
    for (const Case& c : cases) {
      const Answer ours = OurClash(m.mesh, c.b, clearance);
      const auto start = std::chrono::steady_clock::now();
      const bool crossing = std::string(c.name) == "crossing";
      const double brute = LeastDistance(m.mesh, c.b, clearance, crossing);
      const double bruteSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::string problems;
      if (!ours.ok) {
        problems = " the clash check failed;";
      } else if (brute == 0.0) {
        if (ours.state != kQmCollisionClash && ours.state != kQmCollisionLightInterference)
          problems += " they meet, but the state is not a clash;";
        if (ours.distance != 0.0) problems += " distance not 0;";
      } else if (brute <= clearance) {
        if (ours.state != kQmCollisionClearance) problems += " within the clearance, but the state is not clearance;";
        if (!(std::fabs(ours.distance - brute) <= kDistanceAgreement * d)) problems += " distance differs;";
      } else if (ours.state != kQmCollisionNone) {
        problems += " beyond the clearance, but a state was found;";
      }
      if (!problems.empty()) ++mismatches;
      std::printf("  %-32s %-8s state %2d distance %-12.8g brute force %-12.8g  %.3f s / brute force %.3f s%s%s\n",
                  m.name.c_str(), c.name, ours.state, ours.distance, brute > clearance ? -1.0 : brute, ours.seconds,
                  bruteSeconds, problems.empty() ? "" : "  WRONG:", problems.c_str());
    }
  }
  return mismatches;
}

}  // namespace realmeshes
