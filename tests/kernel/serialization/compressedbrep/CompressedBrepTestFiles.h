#pragma once
// Reaching the compressed bodies of the PRC corpus through the file
// layout: the geometry section's bytes, and a walk over its topological
// contexts that reads every type-156 body with the coder.
#include <cstdint>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "topology/QmBrepData.h"


class QmDeserialization;

namespace cbreptest {

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The bytes of the geometry section of the first file structure and the
// file's authoring version; empty when the layout does not hold.
std::vector<uint8_t> GeometrySectionBytes(const std::vector<uint8_t>& file, uint32_t* version);

struct ReadBodies {
  std::vector<QmCstPtr<QmBrepData>> bodies;
  std::vector<double> contextTolerances;
  // The plain B-rep bodies met on the way (read by the topology's reader).
  std::vector<QmCstPtr<QmBrepData>> plainBodies;
  bool ok = false;
  uint32_t error = 0;
};
// Every body of every context: compressed ones with the coder, plain ones
// with the topology's reader; stops at the first body that does not read.
ReadBodies ReadCompressedBodies(const std::vector<uint8_t>& section, uint32_t version);
// The same over a reader of uncompressed geometry data (its read data is
// set for the walk and taken away again); without the section header the
// data starts at the context count.
ReadBodies ReadSectionBodies(QmDeserialization& reader, uint32_t version, bool sectionHeader = true);

}  // namespace cbreptest
