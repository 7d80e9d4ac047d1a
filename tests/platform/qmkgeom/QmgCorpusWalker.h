#pragma once
// A small walker of PRC files for the corpus tests of this library: the
// file header, the inflated geometry section of the first file structure,
// and the common pieces of the records in it (attributes, names, base
// topology, the topological context's header). Written from the fact sheet
// with this library's primitives, so that the geometry records can be
// reached before the kernel's PRC reader exists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInflater.h"

namespace qmgcorpus {

inline uint32_t U32(const std::vector<uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The inflated geometry section of the first file structure.
inline std::vector<uint8_t> GeometrySection(const std::vector<uint8_t>& file) {
  // Header: 3 + 8 + 32, then N, then per structure UUID (16), reserved,
  // K, K offsets.
  std::size_t at = 43;
  uint32_t structures = U32(file, at);
  EXPECT_GE(structures, 1u);
  at += 4 + 16 + 4;
  uint32_t k = U32(file, at);
  EXPECT_EQ(k, 6u);
  at += 4;
  uint32_t geometry = U32(file, at + 4 * 4);
  uint32_t extra = U32(file, at + 5 * 4);
  uint8_t* inflated = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(QmgInflater::Inflate(&file[geometry], extra - geometry, &inflated, &count), 0u);
  std::vector<uint8_t> out(inflated, inflated + count);
  QmKGeomFree(inflated);
  return out;
}

inline bool SkipString(QmgDeserialization& r) {
  char* s = nullptr;
  if (!r.ReadString(&s)) return false;
  QmKGeomFree(s);
  return true;
}

inline bool SkipEntry(QmgDeserialization& r) {
  bool isInteger;
  uint32_t v;
  if (!r.ReadBit(&isInteger)) return false;
  return isInteger ? r.ReadUnsignedInteger(&v) : SkipString(r);
}

// ContentPRCBase: attributes, then the name with its reuse flag.
inline bool SkipContentBase(QmgDeserialization& r) {
  uint32_t n;
  if (!r.ReadUnsignedInteger(&n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t type, keys, valueType;
    if (!r.ReadUnsignedInteger(&type) || !SkipEntry(r) || !r.ReadUnsignedInteger(&keys)) return false;
    for (uint32_t k = 0; k < keys; ++k) {
      int32_t iv;
      uint32_t uv;
      double dv;
      if (!SkipEntry(r) || !r.ReadUnsignedInteger(&valueType)) return false;
      bool ok = valueType == 1 ? r.ReadInteger(&iv)
                : valueType == 2 ? r.ReadDouble(&dv)
                : valueType == 3 ? r.ReadUnsignedInteger(&uv)
                : valueType == 4 ? SkipString(r)
                                 : false;
      if (!ok) return false;
    }
  }
  bool same;
  if (!r.ReadBit(&same)) return false;
  return same || SkipString(r);
}

inline bool SkipBaseTopology(QmgDeserialization& r) {
  bool has = false;
  if (!r.ReadBit(&has)) return false;
  uint32_t id;
  return !has || (SkipContentBase(r) && r.ReadUnsignedInteger(&id));
}

inline std::string BitsBetween(const std::vector<uint8_t>& bytes, uint64_t from, uint64_t to) {
  std::string s;
  for (uint64_t i = from; i < to; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
  return s;
}

// The geometry section's record (306) up to its context count.
inline bool ReadGeometrySectionHeader(QmgDeserialization& r, uint32_t* contexts) {
  uint32_t type = 0;
  return r.ReadUnsignedInteger(&type) && type == 306u && SkipContentBase(r) && r.ReadUnsignedInteger(contexts);
}

// The topological context (141) up to its body count.
inline bool ReadContextHeader(QmgDeserialization& r, uint32_t* bodies) {
  uint32_t type = 0;
  char behaviour;
  double granularity, tolerance, value;
  bool has = false;
  if (!r.ReadUnsignedInteger(&type) || type != 141u || !SkipContentBase(r)) return false;
  if (!r.ReadCharacter(&behaviour) || !r.ReadDouble(&granularity) || !r.ReadDouble(&tolerance)) return false;
  if (!r.ReadBit(&has) || (has && !r.ReadDouble(&value))) return false;
  if (!r.ReadBit(&has) || (has && !r.ReadDouble(&value))) return false;
  return r.ReadUnsignedInteger(bodies);
}

}  // namespace qmgcorpus
