// Registers the PRC content of the tessellation section of a file
// structure (type 305) in the file structure's section table when the
// library loads: its code, the base content, the tessellation table of the
// current write data, and the user data (stored user data, or a nested
// block holding the sub-context's table); the reader the twin, with the
// read data's table, and foreign user data kept raw.
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/QmBaseTessData.h"

namespace {

constexpr uint32_t kSectionType = 305;
constexpr uint32_t kDataStreamVersion = 6300;

uint32_t Trace(int line) {
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/tessellationserializationhelper", line, 0);
  return 0;
}

int ReadTable(QmTessellationSerializationHelper& table, QmDeserialization& reader, bool keepPRCForm) {
  return reader.GetVersion() >= kDataStreamVersion ? table.ReadPRCSection(reader, keepPRCForm)
                                                    : table.ReadNativeSection(reader, keepPRCForm);
}

uint32_t SerializeTessellationSection(QmFileStructureTessellation& section, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return Trace(__LINE__);
  writer.WriteUnsignedInteger(kSectionType);
  QmPRCBaseContent::WriteBase(section, writer);
  data->GetTessellationTable().WriteSection(writer);
  if (!writer.WriteUserData(kQmPRCUserDataKind, &section)) {
    QmSerializationNestedBlock block(writer);
    QmSerializationHelper* nested = writer.GetFileWriteData();
    if (nested != nullptr && nested != data) {
      nested->GetTessellationTable().WriteSection(writer);
    } else {
      QmTessellationSerializationHelper empty(QmTessellationSerializationHelper::kModeWriting);
      empty.WriteSection(writer);
    }
    block.End();
  }
  return 1;
}

uint32_t DeserializeTessellationSection(QmFileStructureTessellation& section, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return Trace(__LINE__);
  if (!QmPRCBaseContent::ReadBase(section, reader)) return Trace(__LINE__);
  const bool keep = data->m_bKeepPRCTessellationForm;
  // The items read in the tree wait for their tessellations.
  QmTessellationSerializationHelper& table = data->GetTessellationTable();
  for (QmDeserializationHelper::TessellationLink& link : data->GetTessellationLinks())
    if (link.m_pItem) table.AddPendingLink(link.m_uiIndex, link.m_pItem.Get());
  data->GetTessellationLinks().clear();
  if (!ReadTable(table, reader, keep)) return Trace(__LINE__);
  if (!reader.SkipSchemaContent(kSectionType)) return Trace(__LINE__);
  bool kernelFields = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(section, reader, true, kernelFields, bits)) return Trace(__LINE__);
  if (!kernelFields || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  QmDeserializationHelper* sub = reader.GetFileReadData();
  if (sub != nullptr && sub != data) return ReadTable(sub->GetTessellationTable(), reader, keep) ? 1 : Trace(__LINE__);
  QmTessellationSerializationHelper scratch(QmTessellationSerializationHelper::kModeReading);
  return ReadTable(scratch, reader, keep) ? 1 : Trace(__LINE__);
}

void RegisterTessellationSectionServices() {
  QmFileStructureSectionServices& s = FileStructureSectionServices();
  s.tessellationSerializePRC = SerializeTessellationSection;
  s.tessellationDeserializePRC = DeserializeTessellationSection;
}

const bool g_bTessellationSectionServicesRegistered = (RegisterTessellationSectionServices(), true);

}  // namespace
