// The booleans on the real meshes: each solid mesh with itself moved by a
// twentieth of its diagonal, the three operations through the boolean
// driver (its operand check included), each result checked: closed and
// consistently oriented, facing out, no two triangles crossing (CGAL's
// test), and its volume within 1e-6 relative of CGAL's corefinement of
// the same operands. A mesh that is open, crossing itself or otherwise no
// solid must be refused by the driver with a status, printed.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../DemoMeshes.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "RealMeshes.h"
#include "StlReader.h"
#include "core/QmCstPtr.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/BooleanOperation.h"

namespace realmeshes {

namespace {

namespace Tess = QmKernelTools::Boolean::Tessellated;

constexpr const char* kNames[3] = {"unite", "subtract", "intersect"};
// Our driver's operations in the order of the peer's (unite, subtract,
// intersect).
constexpr uint32_t kOperations[3] = {Tess::eUnite, Tess::eSubstract, Tess::eIntersect};
// The driver's tolerance: a ten-millionth of the mesh's diagonal, below
// every side of the meshes' triangles; CGAL's demo meshes also at the
// boolean benchmark's 1e-5.
constexpr double kRelativeTolerance = 1e-7;
constexpr double kDemoTolerance = 1e-5;

// Rows known to differ, with the fault behind them: printed and not
// counted; such a row that agrees fails the program until its entry goes.
struct KnownDifference {
  const char* mesh;
  double tolerance;  // 0: at the relative tolerance
  int operation;     // -1: every operation
  const char* fault;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"bunny00", kDemoTolerance, -1,
     "points merged within a tolerance of 7e-5 of the mesh's size, above the sides of some of its triangles, "
     "leave the result open: the driver answers its result status"},
};

const KnownDifference* KnownOf(const std::string& mesh, double tolerance, int operation) {
  for (const KnownDifference& k : kKnownDifferences)
    if (mesh == k.mesh && tolerance == k.tolerance && (k.operation < 0 || k.operation == operation)) return &k;
  return nullptr;
}
constexpr double kVolumeAgreement = 1e-6;

QmCstPtr<QmPolyBrepModel> PolyModel(const BenchMesh& mesh) {
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->SetTessellation(hausdorffbench::ToTessellation(mesh).Get());
  return model;
}

// The result's triangles over its points welded where they coincide.
BenchMesh MeshOf(Qm3DTessData& tess) {
  BenchMesh out;
  Welder welder(out);
  const QmTArray<float>& xyz = tess.GetCoordinatesForWrite();
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    tess.CollectFaceTriangles(f, points, normals, nullptr);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
      std::array<uint32_t, 3> triangle{};
      for (int k = 0; k < 3; ++k) {
        const float* p = &xyz[points[t + k]];
        triangle[k] = welder.Add({p[0], p[1], p[2]});
      }
      out.triangles.push_back(triangle);
    }
  }
  return out;
}

// Our driver's operation: its status and the result's mesh.
int32_t OurOperation(const BenchMesh& a, const BenchMesh& b, int operation, double tolerance, BenchMesh& result,
                     double& seconds) {
  const QmCstPtr<QmPolyBrepModel> ma = PolyModel(a), mb = PolyModel(b);
  const auto start = std::chrono::steady_clock::now();
  Tess::Operation driver;
  QmCstPtr<Qm3DTessData> tess;
  int32_t status = driver.SetBaseItem(ma.Get(), nullptr);
  if (status == 0) status = driver.AddItem(mb.Get(), nullptr, kOperations[operation]);
  if (status == 0) status = driver.Compute(tolerance, 1, false, tess);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status == 0 && tess.Get() != nullptr) result = MeshOf(*tess);
  return status;
}

}  // namespace

int CheckBooleans(const std::vector<RealMesh>& meshes) {
  int mismatches = 0;
  std::printf("\nBooleans of each mesh with itself moved by a twentieth of its diagonal (the boolean driver),\n"
              "results checked (closed, oriented, facing out, no crossing triangles; volume against CGAL's\n"
              "corefinement within %.0e relative); a mesh that is no solid must be refused with a status\n",
              kVolumeAgreement);
  for (const RealMesh& m : meshes) {
    const BenchMesh moved = benchdemo::MovedByDiagonal(m.mesh, 0.05);
    BenchMesh b = Moved(moved, {0, 0, 0});
    if (!m.Solid()) {
      if (m.edges.Closed() && m.selfIntersecting < 0) {
        std::printf("  %-32s not compared: closed, but CGAL takes no surface mesh of it\n", m.name.c_str());
        continue;
      }
      BenchMesh result;
      double seconds = 0;
      const int32_t status = OurOperation(m.mesh, b, 0, kRelativeTolerance * m.diagonal, result, seconds);
      const bool refused = status != 0;
      if (!refused) ++mismatches;
      std::printf("  %-32s no solid (%s): the driver answers status %d%s\n", m.name.c_str(), m.Status().c_str(),
                  status, refused ? "" : "  WRONG: success on a defective operand");
      continue;
    }
    std::vector<double> tolerances = {kRelativeTolerance * m.diagonal};
    if (m.demo) tolerances.push_back(kDemoTolerance);
    for (const double tolerance : tolerances) {
      char label[16];
      std::snprintf(label, sizeof label, "%s", tolerance == kDemoTolerance ? "at 1e-5" : "");
      for (int operation = 0; operation < 3; ++operation) {
        BenchMesh result;
        double ours = 0;
        const int32_t status = OurOperation(m.mesh, b, operation, tolerance, result, ours);
        const KnownDifference* known = KnownOf(m.name, tolerance == kDemoTolerance ? kDemoTolerance : 0.0, operation);
        if (status != 0) {
          if (known == nullptr) ++mismatches;
          std::printf("  %-32s %-9s %-7s %s: status %d on a sound solid%s%s%s\n", m.name.c_str(), kNames[operation],
                      label, known != nullptr ? "KNOWN" : "FAILED", status, known != nullptr ? " (" : "",
                      known != nullptr ? known->fault : "", known != nullptr ? ")" : "");
          continue;
        }
        const EdgeFacts facts = FactsOf(result);
        const double volume = VolumeOf(result);
        std::string problems;
        if (!result.triangles.empty()) {
          if (!facts.Closed())
            problems += " not closed (" + std::to_string(facts.free) + " free, " + std::to_string(facts.nonManifold) +
                        " non-manifold, " + std::to_string(facts.misoriented) + " misoriented edges);";
          if (!(volume > 0.0)) problems += " not facing out;";
        }
#ifdef QM_BENCH_WITH_CGAL
        if (!result.triangles.empty()) {
          const int crossing = CgalSelfIntersects(result);
          if (crossing != 0) problems += crossing > 0 ? " crossing triangles;" : " no surface mesh CGAL takes;";
        }
        double theirs = 0.0;
        const auto start = std::chrono::steady_clock::now();
        const bool peer = CgalBooleanVolume(m.mesh, b, operation, theirs);
        const double peerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double difference = std::fabs(volume - theirs) / std::fmax(std::fabs(theirs), 1e-300);
        if (!peer) problems += " CGAL refused the operands;";
        else if (difference > kVolumeAgreement) problems += " volume differs;";
        std::printf("  %-32s %-9s %-7s %8zu triangles  volume %.10g / CGAL %.10g (%.1e)  %.3f s / CGAL %.3f s",
                    m.name.c_str(), kNames[operation], label, result.triangles.size(), volume, theirs, difference, ours,
                    peerSeconds);
#else
        std::printf("  %-32s %-9s %-7s %8zu triangles  volume %.10g (no peer: CGAL not built in)  %.3f s",
                    m.name.c_str(), kNames[operation], label, result.triangles.size(), volume, ours);
#endif
        if (known != nullptr && !problems.empty()) {
          std::printf("  KNOWN:%s (%s)\n", problems.c_str(), known->fault);
        } else if (known != nullptr) {
          ++mismatches;
          std::printf("  AGREES, though listed as a known difference: remove its entry\n");
        } else {
          if (!problems.empty()) ++mismatches;
          std::printf("%s%s\n", problems.empty() ? "" : "  WRONG:", problems.c_str());
        }
      }
    }
  }
  return mismatches;
}

}  // namespace realmeshes
