// Fills, when the library loads, the entries that the PRC serialization of
// topology provides: the PRC write, pre-pass and read and the native write
// and read of the topology classes (the topology item table) and the geometry and extra-geometry
// sections of a file structure.
//
// A section writes its code, its base content, its data and an empty
// user-data block; the reader receives the section after its code.
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/topology/QmTopologyNative.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmTopologyItemServices.h"

namespace {

// Names this code in the error trace that ReadSectionEnd emits.
constexpr const char16_t* kSource = u"serialization/qmcontextserializationhelper";
constexpr uint32_t kCodeGeometry = 306;
constexpr uint32_t kCodeExtraGeometry = 307;

// The code goes out ahead of the base content, and ReadSectionStart has no matching read for it:
// by then the code must have been consumed, or the base content would be read from the wrong
// position.
void WriteSectionStart(QmPRCBase& section, uint32_t code, QmSerialization& writer) {
  writer.WriteUnsignedInteger(code);
  QmPRCBaseContent::WriteBase(section, writer);
}

int ReadSectionStart(QmPRCBase& section, QmDeserialization& reader) {
  return QmPRCBaseContent::ReadBase(section, reader);
}

// Closes a section in the order the stream requires: the user-data block first, then whatever
// SkipSchemaContent passes over for this section code. The result of that last skip becomes the
// result of the whole section read.
int ReadSectionEnd(QmDeserialization& reader, uint32_t code) {
  if (!reader.SkipUserData()) {
    QmKGeomTraceError(0xFFFFFFFFu, kSource, __LINE__, 0);
    // Status 1 marks corrupt data, and an error set earlier in the read is kept.
    reader.SetErrorOnce(1);
    return 0;
  }
  return reader.SkipSchemaContent(code);
}

// Without a context helper a single 0 stands where the helper's data would be, so the section
// still has its code, base content and user-data block. The result is 1 in both cases.
uint32_t GeometrySerializePRC(QmFileStructureGeometry& section, QmSerialization& writer) {
  WriteSectionStart(section, kCodeGeometry, writer);
  if (QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer); helper != nullptr)
    helper->SerializeGeometry(writer);
  else
    writer.WriteUnsignedInteger(0);
  writer.WriteUnsignedInteger(0, "user_data");
  return 1;
}

uint32_t GeometryDeserializePRC(QmFileStructureGeometry& section, QmDeserialization& reader) {
  // The helper is looked up before anything is read, so a missing one fails without consuming any
  // of the section. The write side tolerates a missing helper, but the read side needs one to hold
  // the result.
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  if (helper == nullptr) {
    reader.SetErrorOnce(1);
    return 0;
  }
  // The short circuit keeps stream order: the helper starts only once the base content has been
  // read, and a failure in either leaves the section end unread.
  if (!ReadSectionStart(section, reader) || !helper->DeserializeGeometry(reader)) return 0;
  return ReadSectionEnd(reader, kCodeGeometry);
}

// Mirrors GeometrySerializePRC under its own section code. Both draw on the same helper, obtained
// from the writer's current write data.
uint32_t ExtraGeometrySerializePRC(QmFileStructureExtraGeometry& section, QmSerialization& writer) {
  WriteSectionStart(section, kCodeExtraGeometry, writer);
  if (QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer); helper != nullptr)
    helper->SerializeExtraGeometry(writer);
  else
    writer.WriteUnsignedInteger(0);
  writer.WriteUnsignedInteger(0, "user_data");
  return 1;
}

uint32_t ExtraGeometryDeserializePRC(QmFileStructureExtraGeometry& section, QmDeserialization& reader) {
  QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
  if (helper == nullptr) {
    reader.SetErrorOnce(1);
    return 0;
  }
  if (!ReadSectionStart(section, reader) || !helper->DeserializeExtraGeometry(reader)) return 0;
  return ReadSectionEnd(reader, kCodeExtraGeometry);
}

void RegisterTopologySerializationServices() {
  QmTopologyItemServices& t = TopologyItemServices();
  t.serializePRC = &QmTopologyPRC::Write;
  t.prepareSerializationPRC = &QmTopologyPRC::Prepare;
  // The wrapper turns the reader's int result into exactly 0 or 1 in the unsigned type this entry
  // returns.
  t.deserializePRC = [](QmPRCAllBase& entity, QmDeserialization& reader) -> uint32_t {
    return QmTopologyPRC::Read(entity, reader) != 0 ? 1u : 0u;
  };
  t.serialize = &QmTopologyNative::Write;
  t.deserialize = [](QmPRCAllBase& entity, QmDeserialization& reader) -> uint32_t {
    return QmTopologyNative::Read(entity, reader) != 0 ? 1u : 0u;
  };
  QmFileStructureSectionServices& s = FileStructureSectionServices();
  s.geometrySerializePRC = &GeometrySerializePRC;
  s.geometryDeserializePRC = &GeometryDeserializePRC;
  s.extraGeometrySerializePRC = &ExtraGeometrySerializePRC;
  s.extraGeometryDeserializePRC = &ExtraGeometryDeserializePRC;
}

// The comma expression runs the registration while this translation unit's globals are
// initialised. C++ leaves the order between translation units open, so another global's
// initialiser must not count on these entries being filled.
const bool g_bTopologySerializationServicesRegistered = (RegisterTopologySerializationServices(), true);

}  // namespace
