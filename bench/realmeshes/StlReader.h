#pragma once
// occt-misc's STL meshes for the real-mesh benchmark: a small reader of
// both STL forms (text "solid ... facet ... vertex", and binary: an
// 80-byte header, a triangle count and 50 bytes a triangle), the corners
// of equal coordinates welded into one point. A file that is missing,
// short, malformed or beyond the sizes a benchmark reads is refused with
// the reason.
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../BenchMesh.h"
#include "base/QmSinglePrecision.h"

namespace realmeshes {

using hausdorffbench::BenchMesh;

// The folder of occt-misc's STL files.
inline constexpr const char* kStlFolder = "/usr/share/opencascade/data/stl/";
// The meshes read (the file names without ".stl").
inline const char* const kStlNames[] = {"bearing", "motor", "propeller", "head", "shape",
                                        "sh1",     "sh2",   "video_part", "TR12J_OCC"};
// No benchmark mesh is larger.
inline constexpr uint64_t kMostTriangles = 1u << 22;

// Adds the corner, welded to an earlier one of the same coordinates.
class Welder {
 public:
  explicit Welder(BenchMesh& mesh) : m_mesh(mesh) {}
  uint32_t Add(const std::array<double, 3>& p) {
    const auto [it, added] = m_index.emplace(p, static_cast<uint32_t>(m_mesh.points.size()));
    if (added) m_mesh.points.push_back(p);
    return it->second;
  }

 private:
  BenchMesh& m_mesh;
  std::map<std::array<double, 3>, uint32_t> m_index;
};

inline bool ReadBinaryStl(const std::string& bytes, BenchMesh& mesh, std::string& why) {
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (count > kMostTriangles || bytes.size() < 84 + 50ull * count) {
    why = "a binary STL file shorter than its triangle count";
    return false;
  }
  Welder welder(mesh);
  for (uint32_t t = 0; t < count; ++t) {
    const char* record = bytes.data() + 84 + 50ull * t;
    std::array<uint32_t, 3> triangle{};
    for (int k = 0; k < 3; ++k) {
      float xyz[3];
      std::memcpy(xyz, record + 12 + 12 * k, 12);
      triangle[k] = welder.Add({xyz[0], xyz[1], xyz[2]});
    }
    mesh.triangles.push_back(triangle);
  }
  return true;
}

inline bool ReadTextStl(const std::string& bytes, BenchMesh& mesh, std::string& why) {
  std::istringstream in(bytes);
  Welder welder(mesh);
  std::string word;
  std::array<uint32_t, 3> triangle{};
  int corner = 0;
  while (in >> word) {
    if (word == "vertex") {
      std::array<double, 3> p{};
      if (!(in >> p[0] >> p[1] >> p[2])) {
        why = "a vertex without three numbers";
        return false;
      }
      if (corner == 3) {
        why = "a facet of more than three vertices";
        return false;
      }
      // Both sides of the benchmarks compute on single-precision points.
      for (double& c : p) c = QmSinglePrecision(c);
      triangle[corner++] = welder.Add(p);
    } else if (word == "endfacet") {
      if (corner != 3) {
        why = "a facet of fewer than three vertices";
        return false;
      }
      if (mesh.triangles.size() >= kMostTriangles) {
        why = "more triangles than a benchmark reads";
        return false;
      }
      mesh.triangles.push_back(triangle);
      corner = 0;
    }
  }
  if (mesh.triangles.empty()) {
    why = "no facet";
    return false;
  }
  return true;
}

// The STL file: text when it starts with "solid" and holds a facet,
// else binary. False with the reason.
inline bool ReadStl(const std::string& path, BenchMesh& mesh, std::string& why) {
  mesh = BenchMesh();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = "cannot open " + path;
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  const std::string bytes = content.str();
  if (bytes.size() < 84 && bytes.rfind("solid", 0) != 0) {
    why = path + " is shorter than an STL header";
    return false;
  }
  const bool text = bytes.rfind("solid", 0) == 0 && bytes.find("facet", 5) != std::string::npos &&
                    bytes.find("vertex") != std::string::npos;
  const bool read = text ? ReadTextStl(bytes, mesh, why) : ReadBinaryStl(bytes, mesh, why);
  if (!read) why = path + ": " + why;
  return read;
}

}  // namespace realmeshes
