#pragma once
// Helpers of the topology serialization tests: a text that describes a
// body's topology and geometry (counts, orientations, tolerances, sharing
// of edges and vertices, rings of co-edges, and points evaluated on every
// surface and curve), and writing bodies of one context into a geometry
// section's data in memory and reading them back.
#include <cstdint>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"

class QmBrepData;
class QmBody;
class QmSerializationHelper;

namespace topoprc {

std::string Describe(QmBrepData& body);

// The bodies (registered through their pre-pass) written as the data of a
// geometry section.
std::vector<uint8_t> WriteGeometry(const std::vector<QmBody*>& bodies, QmSerializationHelper* data = nullptr);

// The bodies of the first context read back (empty on failure); status
// receives the reader's answer and error its stream error.
struct ReadResult {
  int status = 0;
  uint32_t error = 0;
  std::vector<QmCstPtr<QmBody>> bodies;
};
ReadResult ReadGeometry(const std::vector<uint8_t>& bytes);

}  // namespace topoprc
