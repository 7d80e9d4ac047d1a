#pragma once
// The meshes the section benchmark cuts: the tessellations of the sample
// bodies and the mesh of a file of the PRC corpus, each with its plane
// (chosen through no vertex), and the same mesh as a soup of merged points
// and triangles for the peer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"

namespace sectionbench {

struct SectionMesh {
  std::string name;
  QmCstPtr<Qm3DTessData> tessellation;
  // The triangles once more: points with equal coordinates merged.
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<uint32_t, 3>> triangles;
  std::array<double, 3> origin;
  std::array<double, 3> normal;
  // Distances below this are the mesh's own precision (its coordinates
  // are single precision).
  double precision = 0.0;
};

// Loaded on first use; the failures go to stderr.
const std::vector<SectionMesh>& SectionMeshes();

// The figures each row leaves for the comparison.
struct SectionAnswer {
  uint32_t loops = 0;
  uint32_t closedLoops = 0;
  double length = 0.0;
};

}  // namespace sectionbench
