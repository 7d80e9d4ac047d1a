/*
 * Gives the tests two ways into the tessellation section of a PRC file. The low-level way cuts out
 * the section's bytes, opens a reader on them and decodes a plain mesh field by field, and it
 * needs those calls in that order. The other reads the file headers, seeks to the section and lets
 * the tessellation table build the meshes. Failures show as a null reader, false or an empty
 * vector, so callers check the result before using it.
 */
#include "CompressedTessTestFiles.h"

#include "support/PrcTestSections.h"

#include <cstdio>
#include <cstdlib>

#include "base/QmString.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgInputStream.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmFaceTessData.h"

namespace vjtesstest {

std::vector<uint8_t> ReadFileBytes(const std::string& path) { return prctestsections::ReadFileBytes(path); }

std::vector<uint8_t> TessellationSectionBytes(const std::vector<uint8_t>& file, uint32_t* version) {
  // Offset 3 (tessellation) up to offset 4; the file needs the five first.
  return prctestsections::FirstStructureSection(file, 3, version);
}

// Any field that fails to read or has an unexpected value gives nullptr. The entity count is read
// last, which leaves the reader at the first entity's type code.
std::unique_ptr<QmDeserialization> OpenFirstTessellation(const std::vector<uint8_t>& section, uint32_t version,
                                                         uint32_t* entityCount) {
  auto reader = std::make_unique<QmDeserialization>(section.data(), section.size(), false);
  reader->SetVersion(version);
  uint32_t type = 0, attributes = 0;
  bool sameName = false;
  if (!reader->ReadUnsignedInteger(&type) || type != 305) return nullptr;
  if (!reader->ReadUnsignedInteger(&attributes) || attributes != 0) return nullptr;
  if (!reader->ReadBit(&sameName)) return nullptr;
  // A name string follows only when the bit is 0. It is read just to step past it, and the buffer
  // ReadString hands out is released here.
  if (!sameName) {
    char* name = nullptr;
    if (!reader->ReadString(&name)) return nullptr;
    QmKGeomFree(name);
  }
  if (!reader->ReadUnsignedInteger(entityCount)) return nullptr;
  return reader;
}

// The fields have no markers between them, so each must be read in stream order even when its
// value is dropped. On false the output vectors may be partly filled.
bool ReadPlainMesh(QmDeserialization& reader, std::vector<double>& coordinates, std::vector<uint32_t>& triangulated) {
  bool bit = false;
  uint32_t n = 0;
  if (!reader.ReadBit(&bit) || !reader.ReadUnsignedInteger(&n)) return false;
  coordinates.resize(n);
  for (uint32_t i = 0; i < n; ++i)
    if (!reader.ReadDouble(&coordinates[i])) return false;
  bool hasFaces = false, hasLoops = false, recalculate = false;
  if (!reader.ReadBit(&hasFaces) || !reader.ReadBit(&hasLoops) || !reader.ReadBit(&recalculate)) return false;
  // These two values are in the stream only when the bit is set; reading them otherwise would
  // shift all that follows.
  if (recalculate) {
    char flags = 0;
    double crease = 0;
    if (!reader.ReadCharacter(&flags) || !reader.ReadDouble(&crease)) return false;
  }
  double d = 0;
  // This array and the next are read only to reach the triangulated indexes.
  if (!reader.ReadUnsignedInteger(&n)) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (!reader.ReadDouble(&d)) return false;
  uint32_t u = 0;
  if (!reader.ReadUnsignedInteger(&n)) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (!reader.ReadUnsignedInteger(&u)) return false;
  if (!reader.ReadUnsignedInteger(&n)) return false;
  triangulated.resize(n);
  for (uint32_t i = 0; i < n; ++i)
    if (!reader.ReadUnsignedInteger(&triangulated[i])) return false;
  return true;
}

std::vector<QmCstPtr<Qm3DTessData>> ReadSectionMeshes(const std::string& path) {
  std::vector<QmCstPtr<Qm3DTessData>> out;
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  QmDeserializationHelper data;
  data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  // The empty check stands first so that no header read is tried without bytes.
  if (bytes.empty() || reader.ReadHeader(&data, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return out;
  QmDeserializationHelper* structure = data.GetFileStructureReadData(0);
  if (structure == nullptr) return out;
  const QmFileStructureInfo& info = structure->GetFileStructureInfo();
  uint32_t code = 0, attributes = 0;
  QmString name;
  // The chain stops at the first failure, so the offset is used only after the size check, and the
  // fields are read only after a successful seek.
  if (info.m_aSectionOffsets.size() < 5 || !reader.GetStream()->Seek(info.m_aSectionOffsets[3]) ||
      !reader.ReadUnsignedInteger(&code) || code != 305 || !reader.ReadUnsignedInteger(&attributes) ||
      attributes != 0 || !reader.ReadRepeatableString(name))
    return out;
  // From here the reader works with the data of the structure, not of the whole file, and the
  // table filled below belongs to that structure.
  reader.SetFileReadData(structure);
  QmTessellationSerializationHelper& table = structure->GetTessellationTable();
  if (table.ReadPRCSection(reader, true) == 0) return out;
  // The table is walked until it returns null; entries that are not 3D tessellations are skipped.
  for (uint32_t i = 0;; ++i) {
    QmMemoryManageableObject* t = table.GetTessellation(i);
    if (t == nullptr) break;
    if (t->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DTessData>())) out.emplace_back(static_cast<Qm3DTessData*>(t));
  }
  return out;
}

std::vector<std::array<uint32_t, 3>> Triangles(const Qm3DTessData& tess) {
  std::vector<std::array<uint32_t, 3>> out;
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    const QmFaceTessData& face = *tess.GetFaceTessData(f);
    if (face.m_aSizesTriangulated.GetCount() == 0) continue;
    // Indexes per corner: three for textured triangles, otherwise two, with the point index last
    // in both.
    const uint32_t stride = face.m_usUsedEntitiesFlag == kQmTessTriangleTextured ? 3 : 2;
    for (uint32_t t = 0; t < face.m_aSizesTriangulated[0]; ++t) {
      std::array<uint32_t, 3> tri{};
      // The stored index counts coordinates, so dividing by 3 gives the point. With stride 2 and
      // start 0, corner 2 of triangle 1 is at (3 + 2) * 2 + 1 = 11; a value of 21 there means
      // point 7.
      for (uint32_t k = 0; k < 3; ++k)
        tri[k] = tess.m_aTriangulatedIndexes[face.m_uiStartTriangulated + (3 * t + k) * stride + stride - 1] / 3;
      out.push_back(tri);
    }
  }
  return out;
}

}  // namespace vjtesstest
