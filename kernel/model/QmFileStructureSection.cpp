/*
 * Forwards the PRC reading and writing of the five sections to functions registered in one
 * process-wide table. Each method picks its own entry and passes it, with itself and the stream,
 * to CallSectionService, which calls the entry or answers 0 when it is null. The sections
 * therefore carry no format code of their own.
 */
#include "model/QmFileStructureSection.h"

#include "model/QmFileStructureSectionServices.h"

QM_CHECK_IDENTITY(QmFileStructureSection, QmPRCBase);
QM_CHECK_IDENTITY(QmFileStructureGlobals, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureTree, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureTessellation, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureGeometry, QmFileStructureSection);
QM_CHECK_IDENTITY(QmFileStructureExtraGeometry, QmFileStructureSection);

// A section holds its owner as a plain pointer, so destroying it does not touch the file structure
// around it.
QmFileStructureSection::~QmFileStructureSection() = default;
QmFileStructureGlobals::~QmFileStructureGlobals() = default;
QmFileStructureTree::~QmFileStructureTree() = default;
QmFileStructureTessellation::~QmFileStructureTessellation() = default;
QmFileStructureGeometry::~QmFileStructureGeometry() = default;
QmFileStructureExtraGeometry::~QmFileStructureExtraGeometry() = default;

// The table is built on the first call, so code that registers while the library loads finds it
// constructed whatever the order of initialization. It is returned by reference so that entries
// can be filled in place.
QmFileStructureSectionServices& FileStructureSectionServices() {
  static QmFileStructureSectionServices services;
  return services;
}

namespace {
// Section and stream types are deduced from the entry as well as from the arguments, so an entry
// of another section, or a reader used as a writer, does not compile.
template <class Section, class Stream>
uint32_t CallSectionService(uint32_t (*fn)(Section&, Stream&), Section& section, Stream& stream) {
  return fn ? fn(section, stream) : 0u;
}
}  // namespace

uint32_t QmFileStructureGlobals::SerializePRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().globalsSerializePRC, *this, writer);
}
// Only the globals override the prepare step; the other four sections keep what their base class
// does.
uint32_t QmFileStructureGlobals::PrepareSerializationPRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().globalsPrepareSerializationPRC, *this, writer);
}
uint32_t QmFileStructureGlobals::DeserializePRC(QmDeserialization& reader) {
  return CallSectionService(FileStructureSectionServices().globalsDeserializePRC, *this, reader);
}
uint32_t QmFileStructureTree::SerializePRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().treeSerializePRC, *this, writer);
}
uint32_t QmFileStructureTree::DeserializePRC(QmDeserialization& reader) {
  return CallSectionService(FileStructureSectionServices().treeDeserializePRC, *this, reader);
}
uint32_t QmFileStructureTessellation::SerializePRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().tessellationSerializePRC, *this, writer);
}
uint32_t QmFileStructureTessellation::DeserializePRC(QmDeserialization& reader) {
  return CallSectionService(FileStructureSectionServices().tessellationDeserializePRC, *this, reader);
}
uint32_t QmFileStructureGeometry::SerializePRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().geometrySerializePRC, *this, writer);
}
uint32_t QmFileStructureGeometry::DeserializePRC(QmDeserialization& reader) {
  return CallSectionService(FileStructureSectionServices().geometryDeserializePRC, *this, reader);
}
uint32_t QmFileStructureExtraGeometry::SerializePRC(QmSerialization& writer) {
  return CallSectionService(FileStructureSectionServices().extraGeometrySerializePRC, *this, writer);
}
uint32_t QmFileStructureExtraGeometry::DeserializePRC(QmDeserialization& reader) {
  return CallSectionService(FileStructureSectionServices().extraGeometryDeserializePRC, *this, reader);
}
