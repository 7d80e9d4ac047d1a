#pragma once
// Test helpers for the compressed tessellation coder: the tessellation
// section of a PRC file reached through its header's section offsets, and
// the first tessellation entity of it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/QmCstPtr.h"
#include "serialization/stream/QmDeserialization.h"
#include "tessellation/Qm3DTessData.h"

namespace vjtesstest {

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The bytes of the tessellation section (offsets 3 to 4 of the first file
// structure); empty when the header does not give them.
std::vector<uint8_t> TessellationSectionBytes(const std::vector<uint8_t>& file, uint32_t* version);
// A reader over the section, moved past its header, its base content and
// the entity count, at the type code of the first entity.
std::unique_ptr<QmDeserialization> OpenFirstTessellation(const std::vector<uint8_t>& section, uint32_t version,
                                                         uint32_t* entityCount);
// The point coordinates and triangulated index array of a plain 3D
// tessellation (172, version 7047 or later) whose type code was read.
bool ReadPlainMesh(QmDeserialization& reader, std::vector<double>& coordinates, std::vector<uint32_t>& triangulated);

// The 3D tessellations of a file's tessellation section, read through the
// file layout and the tessellation table (empty when the read fails).
std::vector<QmCstPtr<Qm3DTessData>> ReadSectionMeshes(const std::string& path);

// Every triangle's point indexes (from the triangulated index array of
// plain triangle faces, normals first, the point index last), face record
// by face record.
std::vector<std::array<uint32_t, 3>> Triangles(const Qm3DTessData& tess);

}  // namespace vjtesstest
