// The Hausdorff distance on the real meshes: each mesh against itself
// moved by a hundredth of its diagonal, ours (exact on the triangles)
// against CGAL's bounded-error symmetric distance asked within a
// millionth of the diagonal: both within twice that bound.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "../DemoMeshes.h"
#include "../hausdorff/BenchMeshTessellation.h"
#include "RealMeshes.h"
#include "tools/boolean/HaussdorfDistance.h"

namespace realmeshes {

// Returns how many meshes failed or disagreed. Without CGAL built in there is no peer answer, so
// only a failed computation counts.
int CheckHausdorff(const std::vector<RealMesh>& meshes) {
  int mismatches = 0;
  std::printf("\nHausdorff distance of each mesh and itself moved by a hundredth of its diagonal, ours (exact)\n"
              "against CGAL's bounded_error_symmetric_Hausdorff_distance (bound a millionth of the diagonal)\n");
  for (const RealMesh& m : meshes) {
    // The zero shift moves nothing: this call only rounds the displaced points to single
    // precision, so both sides measure the same coordinates.
    const BenchMesh b = Moved(benchdemo::MovedByDiagonal(m.mesh, 0.01), {0, 0, 0});
    QmCstPtr<Qm3DTessData> ta = hausdorffbench::ToTessellation(m.mesh), tb = hausdorffbench::ToTessellation(b);
    double ours = -1.0;
    auto start = std::chrono::steady_clock::now();
    QmKernelTools::Boolean::Tessellated::HaussdorfDistance measure;
    // Compute runs only if Initialize returned 0, since && stops at the first failure. The
    // tessellations are built before the clock starts, so this time leaves them out.
    const bool done = measure.Initialize(ta.Get(), tb.Get()) == 0 && measure.Compute(ours, 1e30) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) {
      ++mismatches;
      std::printf("  %-32s FAILED: the distance failed\n", m.name.c_str());
      continue;
    }
#ifdef QM_BENCH_WITH_CGAL
    const double bound = 1e-6 * m.diagonal;
    // The clock restarts for the peer, whose time includes building both CGAL meshes inside
    // CgalHausdorff.
    start = std::chrono::steady_clock::now();
    const double theirs = CgalHausdorff(m.mesh, b, bound);
    const double peerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With a diagonal of 100 the bound is 1e-4, so the answers may differ by 2e-4; the relative
    // term adds room for rounding. A NaN from either side makes the comparison false and so counts
    // as a mismatch.
    const bool agree = std::fabs(ours - theirs) <= 2.0 * bound + 1e-12 * std::fmax(ours, theirs);
    if (!agree) ++mismatches;
    std::printf("  %-32s %8zu triangles  distance %.10g / CGAL %.10g (bound %.2g)  %.3f s / CGAL %.3f s%s\n",
                m.name.c_str(), m.mesh.triangles.size(), ours, theirs, bound, seconds, peerSeconds,
                agree ? "" : "  WRONG: beyond the bound");
#else
    std::printf("  %-32s %8zu triangles  distance %.10g (no peer: CGAL not built in)  %.3f s\n", m.name.c_str(),
                m.mesh.triangles.size(), ours, seconds);
#endif
  }
  return mismatches;
}

}  // namespace realmeshes
