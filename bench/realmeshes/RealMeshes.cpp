/*
 * Gathers meshes from STL files, B-rep parts and demo files into one list that is built on first
 * use and then shared by every check. Each loaded mesh takes the same path: it is rounded and
 * welded, its edges and volume are measured, and it is turned to face out if closed and inside
 * out. A mesh that fails to load is reported on stderr and skipped, which does not count as a
 * mismatch.
 */
#include "RealMeshes.h"

#include <cstdio>

#include "../DemoMeshes.h"
#include "StlReader.h"

#ifdef QM_BENCH_WITH_OCCT
namespace collisionbench {
// Our mesh of occt-misc's B-rep part of that name (occt/RealPartMeshes.cc
// of the clash benchmark).
bool RealPartMesh(const std::string& name, hausdorffbench::BenchMesh& mesh, std::string& why);
}  // namespace collisionbench
#endif

namespace realmeshes {

namespace {

// occt-misc's B-rep parts meshed by us.
const char* const kPartNames[] = {"bottle", "CrankArm", "Pump_Nut", "Pump_TopCover", "Motor-c", "Ball"};
// CGAL's demo meshes, two of them defective.
const char* const kDemoNames[] = {"bunny00", "fandisk", "elephant", "elephant-with-holes",
                                  "tetra_intersected_by_triangle"};

// The points of a mesh of separate faces welded where they coincide.
BenchMesh Welded(const BenchMesh& mesh) {
  // The welder appends to out through a reference, so out must outlive it. Rounding comes before
  // the lookup because welding needs exactly equal coordinates: 0.1 and 0.1 + 1e-12 merge only
  // once rounded.
  BenchMesh out;
  Welder welder(out);
  std::vector<uint32_t> index(mesh.points.size());
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    auto p = mesh.points[i];
    for (double& c : p) c = QmSinglePrecision(c);
    index[i] = welder.Add(p);
  }
  for (const auto& t : mesh.triangles) {
    const std::array<uint32_t, 3> w = {index[t[0]], index[t[1]], index[t[2]]};
    // Welding can collapse a triangle: corners mapped to 4, 4, 7 span no area and would distort
    // the edge counts, so it is dropped.
    if (w[0] != w[1] && w[1] != w[2] && w[0] != w[2]) out.triangles.push_back(w);
  }
  return out;
}

// Welding has to come first, since the edge counts compare point indices and unwelded faces would
// show free edges all along their borders.
void Add(std::vector<RealMesh>& out, const std::string& name, BenchMesh mesh, bool demo = false) {
  RealMesh m;
  m.name = name;
  m.demo = demo;
  m.mesh = Welded(mesh);
  m.edges = FactsOf(m.mesh);
  m.volume = VolumeOf(m.mesh);
#ifdef QM_BENCH_WITH_CGAL
  m.selfIntersecting = CgalSelfIntersects(m.mesh);
#endif
  // A closed mesh turned inside out faces out for the booleans.
  if (m.edges.Closed() && m.volume < 0.0) {
    // Swapping two corners reverses every triangle, so a volume of -8 becomes 8. Each edge's two
    // uses reverse together, which keeps the edge facts valid.
    for (auto& t : m.mesh.triangles) std::swap(t[1], t[2]);
    m.volume = -m.volume;
  }
  m.diagonal = DiagonalOf(m.mesh);
  out.push_back(std::move(m));
}

}  // namespace

std::string RealMesh::Status() const {
  char text[200];
  std::snprintf(text, sizeof text, "%zu triangles, %zu free, %zu non-manifold, %zu misoriented edges, %s, volume %.12g",
                mesh.triangles.size(), edges.free, edges.nonManifold, edges.misoriented,
                selfIntersecting < 0 ? "crossings not asked" : selfIntersecting ? "crossing triangles" : "no crossing",
                volume);
  return text;
}

const std::vector<RealMesh>& RealMeshes() {
  // A function-local static is initialized once, even with concurrent callers, so the returned
  // reference stays valid until the program exits.
  static const std::vector<RealMesh> meshes = [] {
    std::vector<RealMesh> out;
    for (const char* name : kStlNames) {
      BenchMesh mesh;
      std::string why;
      if (!ReadStl(std::string(kStlFolder) + name + ".stl", mesh, why)) {
        std::fprintf(stderr, "bench_realmeshes: %s.stl left out: %s\n", name, why.c_str());
        continue;
      }
      Add(out, std::string(name) + ".stl", std::move(mesh));
    }
#ifdef QM_BENCH_WITH_OCCT
    for (const char* name : kPartNames) {
      BenchMesh mesh;
      std::string why;
      if (!collisionbench::RealPartMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_realmeshes: %s.brep left out: %s\n", name, why.c_str());
        continue;
      }
      Add(out, std::string(name) + ".brep", std::move(mesh));
    }
#else
    std::fprintf(stderr, "bench_realmeshes: occt-misc's B-rep parts left out: built without Open CASCADE\n");
#endif
    for (const char* name : kDemoNames) {
      BenchMesh mesh;
      std::string why;
      if (!benchdemo::LoadDemoMesh(name, mesh, why)) {
        std::fprintf(stderr, "bench_realmeshes: %s left out: %s\n", name, why.c_str());
        continue;
      }
      Add(out, name, std::move(mesh), true);
    }
    return out;
  }();
  return meshes;
}

}  // namespace realmeshes
