#pragma once
// Helpers of the library's tests: bit strings of what a writer produced.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmos/File.h"

namespace qmgtest {

// Runs write on a writer over a plain memory stream; returns the bits as
// a string of '0' and '1' (exactly the bits written, no padding).
inline std::string BitsOf(const std::function<void(QmgSerialization&)>& write) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmgSerialization w(&out);
  write(w);
  uint64_t n = w.CurrentBits().BitCount();
  w.Flush();
  std::string s;
  for (uint64_t i = 0; i < n; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

// Bytes of a string of '0'/'1' (spaces ignored), zero-padded.
inline std::vector<uint8_t> BytesOfBits(const std::string& bits) {
  std::vector<uint8_t> out;
  int n = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

inline std::string Strip(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c == '0' || c == '1') r += c;
  return r;
}

// Writes with a plain memory stream and returns the bytes.
inline std::vector<uint8_t> BytesOf(const std::function<void(QmgSerialization&)>& write) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmgSerialization w(&out);
  write(w);
  w.Flush();
  return bytes;
}

// The corpus of PRC files written by an independent program, kept in the
// repository (tests/data/prc, with the scenes and the manifest).
inline const std::string kCorpusDir = std::string(QM_TEST_DATA_DIR) + "/prc/";
// The second corpus (tessellated meshes), written by another independent
// program (tests/data/prc-nanoprc, with its manifest).
inline const std::string kSecondCorpusDir = std::string(QM_TEST_DATA_DIR) + "/prc-nanoprc/";

// The whole content of a file, empty when it cannot be read.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = qmos::OpenFile(std::string_view(path), "rb");
  if (f == nullptr) return bytes;
  uint8_t buf[65536];
  std::size_t n;
  while ((n = qmos::ReadFile(f, buf, sizeof(buf))) != 0) bytes.insert(bytes.end(), buf, buf + n);
  qmos::CloseFile(f);
  return bytes;
}

}  // namespace qmgtest
