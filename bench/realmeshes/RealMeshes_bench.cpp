// The tools on real meshes: occt-misc's STL meshes, our meshes of its B-rep
// parts and CGAL's demo meshes through the booleans, the clash check, the
// Hausdorff distance and the point-cloud projection, every answer checked
// against CGAL or brute force on the same points (BooleanChecks.cpp,
// ClashChecks.cpp, HausdorffChecks.cpp, PointCloudChecks.cpp); each side's
// time is printed beside its answer. A mismatch fails the program. With
// arguments, only the tools named run (booleans, clash, hausdorff,
// pointclouds).
#include <cstdio>
#include <cstring>
#include <string>

#include "RealMeshes.h"

int main(int argc, char** argv) {
  using namespace realmeshes;
  auto asked = [&](const char* tool) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], tool) == 0) return true;
    return false;
  };
  const std::vector<RealMesh>& meshes = RealMeshes();
  std::printf("Real meshes (welded where corners coincide; a closed mesh turned inside out is turned to face out):\n");
  for (const RealMesh& m : meshes)
    std::printf("  %-32s %s%s\n", m.name.c_str(), m.Status().c_str(), m.Solid() ? ", a solid" : "");
#ifndef QM_BENCH_WITH_CGAL
  std::printf("(CGAL is not built in: crossings, boolean volumes and Hausdorff distances have no peer; "
              "scripts/install-deps.sh --bench installs libcgal-dev)\n");
#endif
  int mismatches = 0;
  if (asked("booleans")) mismatches += CheckBooleans(meshes);
  if (asked("clash")) mismatches += CheckClashes(meshes);
  if (asked("hausdorff")) mismatches += CheckHausdorff(meshes);
  if (asked("pointclouds")) mismatches += CheckPointClouds(meshes);
  if (mismatches != 0) {
    std::fprintf(stderr, "bench_realmeshes: %d answer(s) wrong on real meshes\n", mismatches);
    return 1;
  }
  std::printf("\nEvery answer agrees.\n");
  return 0;
}
