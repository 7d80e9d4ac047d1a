#pragma once
// With QM_MARKUP_FUZZ_SEEDS naming a folder, the records the markup tests
// write become seeds of the markup fuzz target there: the picking byte
// (reader and version index), then the bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../GraphicsStreamSupport.h"

namespace markuptest {

inline void KeepAsSeed(const gfxtest::Written& w, uint8_t pick, const std::string& name) {
  const char* folder = std::getenv("QM_MARKUP_FUZZ_SEEDS");
  if (folder == nullptr || *folder == 0) return;
  std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
  out.put(static_cast<char>(pick));
  out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
}

}  // namespace markuptest
