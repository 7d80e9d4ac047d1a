#pragma once
// The PRC content of the five sections of a file structure. The section
// classes live with the model file; their content is written and read by
// the PRC serialization above them, which registers the functions here when
// the library loads. The section's code is written by the writer function
// and read by the caller before the reader function runs. Writers return 1;
// readers non-zero on success. An entry that is not registered answers 0 and
// nothing is written or read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmFileStructureGlobals;
class QmFileStructureTree;
class QmFileStructureTessellation;
class QmFileStructureGeometry;
class QmFileStructureExtraGeometry;
class QmSerialization;
class QmDeserialization;

struct QmFileStructureSectionServices {
  // Globals (303): the file structure's tables.
  uint32_t (*globalsSerializePRC)(QmFileStructureGlobals& section, QmSerialization& writer) = nullptr;
  uint32_t (*globalsPrepareSerializationPRC)(QmFileStructureGlobals& section, QmSerialization& writer) = nullptr;
  uint32_t (*globalsDeserializePRC)(QmFileStructureGlobals& section, QmDeserialization& reader) = nullptr;
  // Tree (304): part definitions and product occurrences.
  uint32_t (*treeSerializePRC)(QmFileStructureTree& section, QmSerialization& writer) = nullptr;
  uint32_t (*treeDeserializePRC)(QmFileStructureTree& section, QmDeserialization& reader) = nullptr;
  // Tessellation (305): the file structure's tessellation table.
  uint32_t (*tessellationSerializePRC)(QmFileStructureTessellation& section, QmSerialization& writer) = nullptr;
  uint32_t (*tessellationDeserializePRC)(QmFileStructureTessellation& section, QmDeserialization& reader) = nullptr;
  // Geometry (306): the topology contexts and their bodies.
  uint32_t (*geometrySerializePRC)(QmFileStructureGeometry& section, QmSerialization& writer) = nullptr;
  uint32_t (*geometryDeserializePRC)(QmFileStructureGeometry& section, QmDeserialization& reader) = nullptr;
  // Extra geometry (307): the contexts' extra data.
  uint32_t (*extraGeometrySerializePRC)(QmFileStructureExtraGeometry& section, QmSerialization& writer) = nullptr;
  uint32_t (*extraGeometryDeserializePRC)(QmFileStructureExtraGeometry& section,
                                          QmDeserialization& reader) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmFileStructureSectionServices& FileStructureSectionServices();
