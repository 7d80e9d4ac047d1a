#pragma once
// The meshes of the real-mesh benchmark: occt-misc's STL files, our meshes
// of its B-rep parts (read by Open CASCADE, built into the kernel's B-rep
// and meshed by us, as the clash benchmark's real parts are), and CGAL's
// demo meshes; each with what the checks need to know of it. A mesh that
// cannot be had is named with the reason and left out.
#include <string>
#include <vector>

#include "MeshFacts.h"

namespace realmeshes {

struct RealMesh {
  std::string name;
  BenchMesh mesh;
  EdgeFacts edges;
  double volume = 0.0;    // enclosed, as the triangles face
  double diagonal = 0.0;  // of its box
  bool demo = false;      // one of CGAL's demo meshes
  // CGAL's answer on its triangles crossing each other (-1: not asked:
  // CGAL not built in, or no surface mesh CGAL takes).
  int selfIntersecting = -1;
  // A closed, consistently oriented mesh whose triangles do not cross,
  // turned to face out: a solid both booleans take.
  bool Solid() const { return edges.Closed() && selfIntersecting == 0 && volume > 0.0; }
  std::string Status() const;
};

// Every mesh the benchmark reads, once; those left out are named on
// stderr.
const std::vector<RealMesh>& RealMeshes();

// The peers' answers (cgal/CgalPeers.cc), where CGAL is built in.
#ifdef QM_BENCH_WITH_CGAL
// Whether two of its triangles cross (CGAL's does_self_intersect): 1 or
// 0; -1 when the triangles make no surface mesh CGAL takes (an edge of
// more than two triangles).
int CgalSelfIntersects(const BenchMesh& mesh);
// The volume of the corefinement (0 unite, 1 subtract, 2 intersect) of
// the two closed meshes; false when CGAL refuses them.
bool CgalBooleanVolume(const BenchMesh& a, const BenchMesh& b, int operation, double& volume);
// CGAL's bounded-error symmetric Hausdorff distance.
double CgalHausdorff(const BenchMesh& a, const BenchMesh& b, double errorBound);
#endif

// The checks, one file a tool: each prints its rows and returns the number
// of mismatches.
int CheckBooleans(const std::vector<RealMesh>& meshes);
int CheckClashes(const std::vector<RealMesh>& meshes);
int CheckHausdorff(const std::vector<RealMesh>& meshes);
int CheckPointClouds(const std::vector<RealMesh>& meshes);

}  // namespace realmeshes
