#pragma once
// Reading PRC files at the byte level in tests: a whole file, and the bytes
// of one section of its first file structure (header 0, globals 1, tree 2,
// tessellation 3, geometry 4, extra geometry 5) found through the file
// header's offsets, for tests that reach a section without the whole read.
#include <cstdint>
#include <string>
#include <vector>

namespace prctestsections {

// The file's bytes (empty when it cannot be read).
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// The section's bytes, and the file's version into version; empty when the
// header does not hold the section.
std::vector<uint8_t> FirstStructureSection(const std::vector<uint8_t>& file, uint32_t section, uint32_t* version);

}  // namespace prctestsections
