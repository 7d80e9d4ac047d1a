#include "PrcTestSections.h"

#include <cstdio>

namespace prctestsections {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

namespace {
uint32_t Word(const std::vector<uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
}  // namespace

std::vector<uint8_t> FirstStructureSection(const std::vector<uint8_t>& file, uint32_t section, uint32_t* version) {
  if (file.size() < 51 || file[0] != 'P' || file[1] != 'R' || file[2] != 'C') return {};
  *version = Word(file, 7);
  // 43 header bytes, the file-structure count, then per file structure its
  // identifier (16 bytes), a reserved word, the offset count and the offsets
  // (header, globals, tree, tessellation, geometry, extra geometry).
  if (Word(file, 43) == 0) return {};
  if (Word(file, 43 + 4 + 16 + 4) < section + 2) return {};
  const uint32_t begin = Word(file, 43 + 4 + 16 + 8 + 4 * section);
  const uint32_t end = Word(file, 43 + 4 + 16 + 8 + 4 * (section + 1));
  if (begin >= end || end > file.size()) return {};
  return std::vector<uint8_t>(file.begin() + begin, file.begin() + end);
}

}  // namespace prctestsections
