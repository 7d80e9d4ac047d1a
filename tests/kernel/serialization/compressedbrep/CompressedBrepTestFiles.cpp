/*
 * Collects the B-rep bodies, compressed and plain, from the geometry section of a PRC file. The
 * section's bytes go into a deserializer, and each topological context is then read strictly in
 * stream order: type code, base data, tolerances, body count, bodies. Nothing can be skipped
 * without being read, so the first field that fails or type code that does not match ends the
 * walk, with ok still false and the bodies read so far kept in the result.
 */
#include "CompressedBrepTestFiles.h"

#include "support/PrcTestSections.h"

#include <cstdio>

#include "qmkgeom/QmKGeomMemory.h"
#include "serialization/topology/QmContextSerialData.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "topology/QmBrepData.h"

namespace cbreptest {

std::vector<uint8_t> ReadFileBytes(const std::string& path) { return prctestsections::ReadFileBytes(path); }

namespace {
// Steps over the base data in front of an entity. A name string follows only when the same-name
// bit is false; a nonzero attribute count is refused, since nothing here reads attributes.
bool SkipBase(QmDeserialization& reader) {
  uint32_t attributes = 0;
  bool sameName = false;
  if (!reader.ReadUnsignedInteger(&attributes) || attributes != 0) return false;
  if (!reader.ReadBit(&sameName)) return false;
  if (!sameName) {
    char* name = nullptr;
    if (!reader.ReadString(&name)) return false;
    QmKGeomFree(name);
  }
  return true;
}
}  // namespace

std::vector<uint8_t> GeometrySectionBytes(const std::vector<uint8_t>& file, uint32_t* version) {
  return prctestsections::FirstStructureSection(file, 4, version);
}

ReadBodies ReadCompressedBodies(const std::vector<uint8_t>& section, uint32_t version) {
  QmDeserialization reader(section.data(), section.size(), false);
  return ReadSectionBodies(reader, version);
}

ReadBodies ReadSectionBodies(QmDeserialization& reader, uint32_t version, bool sectionHeader) {
  ReadBodies out;
  QmDeserializationHelper readData;
  reader.SetVersion(version);
  // The read data is the reader's only for the walk.
  struct Detach {
    QmDeserialization& reader;
    // Declared after readData and so destroyed before it: on every return path the reader drops
    // the pointer while its target still exists.
    ~Detach() { reader.SetFileReadData(nullptr); }
  } detach{reader};
  reader.SetFileReadData(&readData);
  uint32_t type = 0, contexts = 0;
  if (sectionHeader && (!reader.ReadUnsignedInteger(&type) || type != 306 || !SkipBase(reader))) return out;
  if (!reader.ReadUnsignedInteger(&contexts)) return out;
  for (uint32_t c = 0; c < contexts; ++c) {
    char behaviour = 0;
    double granularity = 0, tolerance = 0, value = 0;
    bool has = false;
    uint32_t bodies = 0;
    if (!reader.ReadUnsignedInteger(&type) || type != 141 || !SkipBase(reader)) return out;
    if (!reader.ReadCharacter(&behaviour) || !reader.ReadDouble(&granularity) || !reader.ReadDouble(&tolerance))
      return out;
    // Two optional doubles, each behind a presence bit; they are read only to move the stream on.
    for (int k = 0; k < 2; ++k) {
      if (!reader.ReadBit(&has)) return out;
      if (has && !reader.ReadDouble(&value)) return out;
    }
    if (!reader.ReadUnsignedInteger(&bodies)) return out;
    for (uint32_t b = 0; b < bodies; ++b) {
      if (!reader.ReadUnsignedInteger(&type)) return out;
      if (type == 156) {
        QmBrepData* body = nullptr;
        if (QmBrepData::Create(nullptr, 0, body) != 0) return out;
        QmCstPtr<QmBrepData> held(body);
        const int32_t r = ReadCompressedBrepDataFromStream(reader, version, version, *body);
        // Taken before the result is tested, so that a failed body still reports its error.
        out.error = reader.GetError();
        if (r != 1) return out;
        out.bodies.push_back(held);
        // Runs parallel to bodies; plain bodies add no entry here.
        out.contextTolerances.push_back(tolerance);
        continue;
      }
      // A plain body, through the topology's own reader.
      QmCstPtr<QmBody> plain(CreateBodyByPRCCode(type));
      if (!plain || !QmTopologyPRC::Read(*plain, reader)) {
        out.error = reader.GetError();
        return out;
      }
      // Bodies of other kinds had to be read to reach the next one, but are not kept.
      if (plain->IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepData>()))
        out.plainBodies.push_back(QmCstPtr<QmBrepData>(static_cast<QmBrepData*>(plain.Get())));
    }
  }
  out.ok = true;
  return out;
}

}  // namespace cbreptest
