#pragma once
// Reaching the compressed bodies of the PRC corpus through the file
// layout: the geometry section's bytes, and a walk over its topological
// contexts that reads every type-156 body with the coder.
#include <cstdint>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "topology/QmBrepData.h"


namespace cbreptest {

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The bytes of the geometry section of the first file structure and the
// file's authoring version; empty when the layout does not hold.
std::vector<uint8_t> GeometrySectionBytes(const std::vector<uint8_t>& file, uint32_t* version);

struct ReadBodies {
  std::vector<QmCstPtr<QmBrepData>> bodies;
  std::vector<double> contextTolerances;
  bool ok = false;
  uint32_t error = 0;
};
// Every body of every context; stops at the first body that is not of
// type 156 or does not read.
ReadBodies ReadCompressedBodies(const std::vector<uint8_t>& section, uint32_t version);

}  // namespace cbreptest
