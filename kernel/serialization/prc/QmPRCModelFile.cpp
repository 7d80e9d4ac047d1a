#include "serialization/prc/QmPRCModelFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

#include "core/QmModellerAttribute.h"
#include "model/QmFileStructure.h"
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileStreamServices.h"
#include "model/QmModellerInformation.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationAttributes.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmInfoLoadFile.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgFileOutputStream.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmkgeom/QmgOutputStream.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/prc/QmDeferredGeometry.h"
#include "serialization/tessellation/QmReadPartTessellations.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileDataScope.h"
#include "serialization/stream/QmDeserializationNestedRead.h"
#include "serialization/stream/QmFileStructurePlan.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeModellerInformation.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/prc/QmPRCBaseContent.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/prc/QmPRCGlobalTables.h"
#include "serialization/prc/QmPRCKernelBlockFields.h"
#include "serialization/prc/QmPRCProductTree.h"
#include "serialization/prc/QmPRCReferencesAndFilters.h"
#include "serialization/schema/QmSchemaDescriptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"
#include "serialization/markup/QmSharedMarkupData.h"

namespace {

constexpr uint32_t kNotSupported = 22;
constexpr uint32_t kModelFileCode = 301;
constexpr uint32_t kFileStructureCode = 302;
constexpr uint32_t kGlobalsCode = 303;
constexpr uint32_t kTreeCode = 304;
constexpr uint32_t kTessellationCode = 305;
constexpr uint32_t kGeometryCode = 306;
constexpr uint32_t kExtraGeometryCode = 307;
constexpr uint32_t kTreeFamily = 300;
// From this version a file structure has an extra-geometry section.
constexpr uint32_t kExtraGeometryVersion = 7045;
constexpr uint32_t kUnitKey = 4;
// More file structures than this in a model file are corrupt data.
constexpr uint32_t kLargestRecordCount = 1u << 24;

int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

// The version record that rides on a section or the model file as a
// reserved attribute; taken out when read.
void TakeInternalVersion(QmPRCBase& entity, QmDeserializationHelper* data) {
  QmPRCVersionRecord record;
  TakePRCInternalVersionAttribute(&entity, record);
  if (data == nullptr || record.m_iInternalVersion <= 0) return;
  // The user-data sub-context shares the version.
  data->GetOptions().m_uiKernelVersion = static_cast<uint32_t>(record.m_iInternalVersion);
  if (QmDeserializationHelper* nested = data->GetNestedReadData())
    nested->GetOptions().m_uiKernelVersion = static_cast<uint32_t>(record.m_iInternalVersion);
  if (static_cast<uint32_t>(record.m_iInternalVersion) > QmKGeomGetCurrentAuthoringVersion())
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
}

// ---- section bodies: globals -------------------------------------------------------------------

uint32_t GlobalsWrite(QmFileStructureGlobals& section, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  writer.WriteUnsignedInteger(kGlobalsCode);
  QmPRCBaseContent::WriteBase(section, writer);
  // The file structures that this one refers to.
  std::vector<QmPRCIdentifier> referenced;
  if (data != nullptr) {
    for (uint32_t index : data->GetReferencedFileStructures())
      if (QmSerializationHelper* other = data->GetFileStructureWriteData(index))
        referenced.push_back(other->GetFileStructureInfo().GetIdentifier());
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(referenced.size()));
  for (const QmPRCIdentifier& id : referenced) WriteIdentifier(id, writer);
  if (!QmWriteGlobalTables(writer, false)) return 0;
  if (writer.WriteUserData(kQmPRCUserDataKind, &section)) return 1;
  // The block holds the tables of the user-data sub-context, and the
  // kernel's own tables after them.
  // The markups' shared parts follow: the markups after the globals name
  // them by index.
  const bool nested = data != nullptr && data->GetNestedWriteData() != nullptr;
  QmSerializationNestedBlock block(writer);
  const uint32_t written = nested ? QmWriteGlobalTables(writer, false) && QmSharedMarkupData::Write(writer) : 1;
  block.End();
  return written;
}

constexpr uint32_t kGlobalsMaterialsVersion = 15083;

uint32_t GlobalsPrepare(QmFileStructureGlobals& section, QmSerialization& writer) {
  QmPRCBaseContent::PrepareBase(section, writer);
  // The material-properties table of the globals grew after the first
  // readers: its description tells them what to pass over.
  if (QmSerializationHelper* data = writer.GetFileWriteData())
    QmSchemaDescriptions::DescribeGlobals(
        &data->GetSchema(), static_cast<uint32_t>(data->GetGraphicsTables().m_apMaterialProperties.size()));
  return 0;
}

uint32_t GlobalsRead(QmFileStructureGlobals& section, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!QmPRCBaseContent::ReadBase(section, reader)) return 0;
  TakeInternalVersion(section, data);
  uint32_t referenced = 0;
  if (!reader.ReadUnsignedInteger(&referenced) || referenced > kLargestRecordCount)
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  for (uint32_t i = 0; i < referenced; ++i) {
    QmPRCIdentifier id;
    if (!ReadIdentifier(id, reader)) return 0;
    if (data->FindFileStructureIndex(id) < 0) return static_cast<uint32_t>(Fail(reader, __LINE__));
  }
  if (!QmReadGlobalTables(reader, false)) return 0;
  // The tables read their material properties (15083) themselves.
  if (!reader.SkipSchemaContentNewerThan(kGlobalsCode, kGlobalsMaterialsVersion))
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(section, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  return QmReadGlobalTables(reader, false) && QmSharedMarkupData::Read(reader) ? 1 : 0;
}

// ---- section bodies: tree ------------------------------------------------------------------------

// The file structure's own record (302) inside its tree section.
void WriteInternalData(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kFileStructureCode, "PRC_TYPE_ASM_FileStructure");
  QmPRCBaseContent::WriteBase(fs, writer);
  writer.WriteUnsignedInteger(fs.m_uiValue);
  const auto& roots = data.GetFileStructureInfo().m_aRootPositions;
  writer.WriteUnsignedInteger(roots.empty() ? 0 : roots[0] + 1);
  writer.WriteStoredUserDataOrEmptyBlock(&fs);
}

int ReadInternalData(QmFileStructure& fs, QmDeserializationHelper& data, QmDeserialization& reader) {
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != kFileStructureCode) return reader.SkipUnknownEntity(code);
  if (!QmPRCBaseContent::ReadBase(fs, reader)) return 0;
  uint32_t next = 0;
  uint32_t root = 0;
  if (!reader.ReadUnsignedInteger(&next) || !reader.ReadUnsignedInteger(&root)) return Fail(reader, __LINE__);
  if (data.GetFileStructureInfo().GetFileStructure() != &fs) return Fail(reader, __LINE__);
  fs.m_uiValue = next;
  auto& roots = data.GetFileStructureInfo().m_aRootPositions;
  roots.clear();
  if (root != 0) roots.push_back(root - 1);
  if (!reader.SkipSchemaContent(kFileStructureCode)) return Fail(reader, __LINE__);
  return reader.ReadUserData(kQmPRCUserDataKind, &fs) != 0 ? 1 : Fail(reader, __LINE__);
}

// The context serial data of streams below the extra-geometry section:
// the context count and each context's graphics.
void WriteOlderContextData(QmSerialization& writer) {
  if (QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(writer); helper != nullptr)
    helper->SerializeExtraGeometry(writer);
  else
    writer.WriteUnsignedInteger(0);
}

uint32_t TreeWrite(QmFileStructureTree& section, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  QmFileStructure* fs = section.GetOwner();
  if (data == nullptr || fs == nullptr) return 0;
  QmPRCTreeRecords& tree = data->GetTreeRecords();
  writer.WriteUnsignedInteger(kTreeCode);
  QmPRCBaseContent::WriteBase(section, writer);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aParts.size()));
  for (const auto& part : tree.m_aParts) {
    const QmPartCompressionScope compression(data, tree.FindPartCompression(part.Get()));
    QmPRCEntityFactory::Write(part.Get(), writer);
    if (writer.IsCancelledOrFailed()) return 0;
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aOccurrences.size()));
  for (const auto& occurrence : tree.m_aOccurrences) {
    tree.m_uiCurrent = 1;
    QmPRCEntityFactory::Write(occurrence.Get(), writer);
    tree.m_uiCurrent = 0;
    if (writer.IsCancelledOrFailed()) return 0;
  }
  WriteInternalData(*fs, *data, writer);
  // Older streams carry the context serial data here, in place of the
  // extra-geometry section.
  if (writer.GetVersion() < kExtraGeometryVersion) WriteOlderContextData(writer);
  writer.WriteStoredUserDataOrEmptyBlock(&section);
  return 1;
}

uint32_t TreeRead(QmFileStructureTree& section, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmFileStructure* fs = data != nullptr ? data->GetFileStructureInfo().GetFileStructure() : nullptr;
  if (fs == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!QmPRCBaseContent::ReadBase(section, reader)) return 0;
  QmPRCTreeRecords& tree = data->GetTreeRecords();
  for (int list = 0; list < 2; ++list) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    const uint32_t expected = list == 0 ? 311u : 310u;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
      QmCstPtr<QmPRCAllBase> entity;
      if (code != expected) {
        if (!reader.SkipUnknownEntity(code)) return 0;
        continue;
      }
      if (!QmPRCEntityFactory::Read(reader, code, kTreeFamily, entity)) return 0;
      if (reader.IsCancelled()) return 0;
    }
  }
  if (!ReadInternalData(*fs, *data, reader)) return 0;
  const auto& occurrences = tree.m_aOccurrences;
  for (uint32_t position : data->GetFileStructureInfo().m_aRootPositions) {
    if (position >= occurrences.size()) return static_cast<uint32_t>(Fail(reader, __LINE__));
    fs->m_aRootOccurrences.Append(occurrences[position].Get());
  }
  if (occurrences.empty()) {
    auto* root = new QmProductOccurrence;
    fs->m_aRootOccurrences.Append(root);
  }
  if (reader.GetVersion() < kExtraGeometryVersion) {
    // The context serial data of older streams.
    QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
    if (helper == nullptr || !helper->DeserializeExtraGeometry(reader)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  }
  if (!reader.SkipSchemaContent(kTreeCode)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  return reader.ReadUserData(kQmPRCUserDataKind, &section) != 0 ? 1u : static_cast<uint32_t>(Fail(reader, __LINE__));
}

const bool g_bSectionsRegistered = [] {
  QmFileStructureSectionServices& s = FileStructureSectionServices();
  s.globalsSerializePRC = &GlobalsWrite;
  s.globalsPrepareSerializationPRC = &GlobalsPrepare;
  s.globalsDeserializePRC = &GlobalsRead;
  s.treeSerializePRC = &TreeWrite;
  s.treeDeserializePRC = &TreeRead;
  QmModelFileStreamServices& m = ModelFileStreamServices();
  m.serialize = &QmPRCModelFile::Write;
  m.deserialize = &QmPRCModelFile::Read;
  return true;
}();

// ---- reading a file -------------------------------------------------------------------------------

// Positions the reader at a section of the file.
bool SeekSection(QmDeserialization& reader, uint32_t offset) {
  reader.Flush();
  return reader.GetStream() != nullptr && reader.GetStream()->Seek(offset);
}

// Reads the code at a section's start and, when it is the expected one
// and its reader is registered, the section. A section of size 0, one
// without reader and one of another code are passed over (the first two
// listed as unread).
template <class Section>
int ReadSectionAt(QmDeserialization& reader, QmDeserializationHelper& data, uint32_t index, uint32_t expected,
                  Section& section, uint32_t (*body)(Section&, QmDeserialization&)) {
  const QmFileStructureInfo& info = data.GetFileStructureInfo();
  if (index >= info.m_aSectionOffsets.size() || index >= info.m_aSectionSizes.size()) return Fail(reader, __LINE__);
  if (info.m_aSectionSizes[index] <= 0 || body == nullptr) {
    data.GetUnreadSections().push_back(expected);
    return 1;
  }
  if (!SeekSection(reader, info.m_aSectionOffsets[index])) return Fail(reader, __LINE__);
  // The section's compressed bytes end with it: they may be inflated whole.
  reader.GetStream()->SetCompressedPartEnd(uint64_t{info.m_aSectionOffsets[index]} +
                                           static_cast<uint64_t>(info.m_aSectionSizes[index]));
  if (index == 1 && !reader.ReadSchemaSection()) return 0;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != expected) return reader.SkipUnknownEntity(code);
  return body(section, reader) != 0 ? 1 : (reader.SetErrorOnce(kQmgStreamCorrupt), 0);
}

int ReadUncompressedFiles(QmDeserialization& reader, QmDeserializationHelper& data, uint32_t count) {
  auto& files = data.GetUncompressedFiles();
  files.clear();
  const int32_t room = data.GetFileStructureInfo().m_aSectionSizes.empty()
                           ? 0
                           : data.GetFileStructureInfo().m_aSectionSizes[0];
  uint64_t left = room > static_cast<int32_t>(kQmPRCFileStructureHeaderBytes)
                      ? static_cast<uint64_t>(room) - kQmPRCFileStructureHeaderBytes
                      : 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (left < 4 || !reader.ReadUnsigned32(&size)) return Fail(reader, __LINE__);
    left -= 4;
    if (size > left) return Fail(reader, __LINE__);
    left -= size;
    QmDeserializationHelper::UncompressedFile file;
    file.m_aBytes.resize(size);
    if (size != 0 && !reader.ReadBytes(size, file.m_aBytes.data())) return Fail(reader, __LINE__);
    files.push_back(std::move(file));
  }
  return 1;
}


int ReadFileStructure(QmDeserialization& reader, QmDeserializationHelper& data) {
  QmReadDataScope scope(reader, &data);
  QmFileStructure* fs = data.GetFileStructureInfo().GetFileStructure();
  if (fs == nullptr) return Fail(reader, __LINE__);
  QmFileStructureInfo& info = data.GetFileStructureInfo();
  QmPRCIdentifier id;
  QmPRCIdentifier application;
  uint32_t files = 0;
  reader.Flush();
  if (!ReadFileStructureHeader(reader, info.m_aSectionOffsets[0], id, application, files)) return 0;
  if (!ReadUncompressedFiles(reader, data, files)) return 0;
  fs->SetApplicationIdentifier(application.m_auiWords);
  // The user data of another application's file structure stays raw.
  if (!IsKernelApplicationId(application)) data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
  // The user-data sub-context exists whether or not the user data is
  // parsed: the repeat of graphics records follows it, as the writer's does.
  data.MakeNestedReadData();
  const QmFileStructureSectionServices& s = FileStructureSectionServices();
  if (!ReadSectionAt(reader, data, 1, kGlobalsCode, *fs->GetGlobals(), s.globalsDeserializePRC)) return 0;
  if (!ReadSectionAt(reader, data, 2, kTreeCode, *fs->GetTree(), s.treeDeserializePRC)) return 0;
  if (!ReadSectionAt(reader, data, 3, kTessellationCode, *fs->GetTessellation(), s.tessellationDeserializePRC))
    return 0;
  // From loading level 2 on, geometry that no item needs to be shown is
  // passed over and kept for a later load; its items receive empty bodies
  // from the extra-geometry section.
  if (QmDeferredGeometry::CanDefer(reader, data)) {
    if (QmDeferredGeometry::Keep(data, info.m_aSectionOffsets[4], info.m_aSectionSizes[4]) != 0)
      return Fail(reader, __LINE__);
  } else if (!ReadSectionAt(reader, data, 4, kGeometryCode, *fs->GetGeometry(), s.geometryDeserializePRC)) {
    return 0;
  }
  if (reader.GetVersion() >= kExtraGeometryVersion &&
      !ReadSectionAt(reader, data, 5, kExtraGeometryCode, *fs->GetExtraGeometry(), s.extraGeometryDeserializePRC))
    return 0;
  reader.Flush();
  if (!data.GetTreeRecords().Resolve()) return Fail(reader, __LINE__);
  // Targets in a structure read later wait for the pass after the last one.
  QmPRCReferencesAndFilters::ResolvePendingTargets(data, false);
  // Parts get their product tessellations once the structure's geometry is read.
  TessellateReadParts(data.GetTreeRecords().m_aParts, reader);
  return 1;
}

// A structure that the file only describes or holds as a stub.
bool IsElsewhere(const QmFileStructureInfo& info) {
  return !info.IsInFile() || info.m_uiState == QmFileStructureInfo::kStateReservedRead;
}

// Whether the prototype (else external-data) chain from the occurrence
// meets target or runs in a circle: a link to the occurrence would close
// a circle that every walk of the chain would follow for ever.
bool ChainMeets(const QmProductOccurrence* from, const QmProductOccurrence* target) {
  std::unordered_set<const QmProductOccurrence*> seen;
  for (const QmProductOccurrence* p = from; p != nullptr;
       p = p->GetPrototype() != nullptr ? p->GetPrototype() : p->GetExternalData()) {
    if (p == target || !seen.insert(p).second) return true;
  }
  return false;
}

// The prototypes and external data that the occurrences of one structure
// find in another structure of the file. A link into a structure that
// lies in another file stays open.
void ResolveLinksBetweenStructures(QmDeserializationHelper& data) {
  for (uint32_t i = 0; i < data.GetFileStructureCount(); ++i) {
    for (QmPRCOccurrenceRecord& record : data.GetFileStructureReadData(i)->GetTreeRecords().m_aRecords) {
      QmProductOccurrence* o = record.m_pOccurrence.Get();
      if (o == nullptr) continue;
      auto find = [&data](const QmPRCIdentifier& file, uint32_t position) -> QmProductOccurrence* {
        const int32_t index = data.FindFileStructureIndex(file);
        if (index < 0 || position == 0) return nullptr;
        const auto& occurrences = data.GetFileStructureReadData(static_cast<uint32_t>(index))->GetTreeRecords().m_aOccurrences;
        return position <= occurrences.size() ? occurrences[position - 1].Get() : nullptr;
      };
      if (record.m_uiPrototype != 0 && !record.m_bPrototypeSameFile) {
        QmProductOccurrence* prototype = find(record.m_oPrototypeFile, record.m_uiPrototype);
        if (prototype != nullptr && !ChainMeets(prototype, o)) o->SetPrototype(prototype);
      }
      if (record.m_uiExternalData != 0 && !record.m_bExternalDataSameFile) {
        QmProductOccurrence* external = find(record.m_oExternalDataFile, record.m_uiExternalData);
        if (external != nullptr && !ChainMeets(external, o)) o->SetExternalData(external);
      }
    }
  }
}

// The reserved attributes of product information that the occurrences of
// the structures carry go back into their product information, structure
// by structure, in one batch: a prototype chain through many occurrences
// is walked once, not once per occurrence.
void ReadOccurrenceProductInformation(const std::vector<QmDeserializationHelper*>& structures) {
  std::vector<QmProductOccurrence*> occurrences;
  for (QmDeserializationHelper* data : structures)
    if (data != nullptr)
      for (const auto& occurrence : data->GetTreeRecords().m_aOccurrences) occurrences.push_back(occurrence.Get());
  ReadProductInformationAttributes(occurrences);
}

struct ExternalRecord {
  QmPRCIdentifier m_oFile;
  uint32_t m_uiPosition = 0;
  bool m_bFlag = false;
};

// The part definitions and occurrences of the single-structure form, into
// the read data's tree, linked once read.
int ReadTreeLists(QmDeserialization& reader, QmDeserializationHelper& data) {
  for (int list = 0; list < 2; ++list) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
    const uint32_t expected = list == 0 ? 311u : 310u;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
      if (code != expected) {
        if (!reader.SkipUnknownEntity(code)) return 0;
        continue;
      }
      QmCstPtr<QmPRCAllBase> entity;
      if (!QmPRCEntityFactory::Read(reader, code, kTreeFamily, entity)) return 0;
      if (reader.IsCancelled()) return 0;
    }
  }
  return data.GetTreeRecords().Resolve() ? 1 : Fail(reader, __LINE__);
}

int ReadModelFileData(QmModelFile& model, QmDeserialization& reader, QmDeserializationHelper& data,
                      bool withTreeLists = false) {
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != kModelFileCode) return reader.SkipUnknownEntity(code);
  model.SetNameW(nullptr);
  if (!QmPRCBaseContent::ReadBase(model, reader)) return 0;
  TakeInternalVersion(model, &data);
  bool fromCad = false;
  double unit = 1.0;
  if (!QmPRCProductTree::ReadUnit(reader, fromCad, unit)) return 0;
  model.m_oProductInformation.SetUnit(unit);
  model.m_oProductInformation.SetDefined(kUnitKey, fromCad);
  if (withTreeLists && !ReadTreeLists(reader, data)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count) || count > kLargestRecordCount) return Fail(reader, __LINE__);
  std::vector<ExternalRecord> records;
  for (uint32_t i = 0; i < count; ++i) {
    ExternalRecord record;
    if (!ReadIdentifier(record.m_oFile, reader) || !reader.ReadUnsignedInteger(&record.m_uiPosition) ||
        !reader.ReadBit(&record.m_bFlag))
      return Fail(reader, __LINE__);
    records.push_back(record);
  }
  // The model's own file structure and its list of file structures.
  const uint32_t structures = data.GetFileStructureCount();
  if (model.GetMainFileStructure() == nullptr) model.SetMainFileStructure(new QmFileStructure);
  std::vector<uint32_t> indexes(structures, 0);
  bool inRange = true;
  for (uint32_t i = 0; i < structures; ++i) {
    if (!reader.ReadUnsignedInteger(&indexes[i])) return Fail(reader, __LINE__);
    inRange = inRange && indexes[i] < structures;
  }
  std::vector<QmFileStructure*> placed(structures, nullptr);
  for (uint32_t i = 0; i < structures; ++i) {
    const uint32_t at = inRange ? indexes[i] : i;
    if (placed[at] != nullptr) inRange = false;
    placed[at] = data.GetFileStructureReadData(i)->GetFileStructureInfo().GetFileStructure();
  }
  if (!inRange) {
    for (uint32_t i = 0; i < structures; ++i)
      placed[i] = data.GetFileStructureReadData(i)->GetFileStructureInfo().GetFileStructure();
  }
  model.GetFileStructures().Clear();
  for (QmFileStructure* fs : placed) model.GetFileStructures().Append(fs);
  for (const ExternalRecord& record : records) {
    if (withTreeLists) {
      // The single-structure form: the roots are in the file's own tree.
      const auto& occurrences = data.GetTreeRecords().m_aOccurrences;
      if (record.m_uiPosition == 0 || record.m_uiPosition > occurrences.size()) return Fail(reader, __LINE__);
      QmProductOccurrence* root = occurrences[record.m_uiPosition - 1].Get();
      model.AddRootOccurrence(root, record.m_bFlag);
      if (QmFileStructure* own = data.GetFileStructureInfo().GetFileStructure()) own->m_aRootOccurrences.Append(root);
      continue;
    }
    const int32_t index = data.FindFileStructureIndex(record.m_oFile);
    QmDeserializationHelper* owner = index >= 0 ? data.GetFileStructureReadData(static_cast<uint32_t>(index)) : nullptr;
    // A root in a structure whose content lies in another file is not
    // in this one.
    if (owner != nullptr && IsElsewhere(owner->GetFileStructureInfo()) &&
        record.m_uiPosition > owner->GetTreeRecords().m_aOccurrences.size())
      continue;
    if (owner == nullptr || record.m_uiPosition == 0 ||
        record.m_uiPosition > owner->GetTreeRecords().m_aOccurrences.size())
      return Fail(reader, __LINE__);
    model.AddRootOccurrence(owner->GetTreeRecords().m_aOccurrences[record.m_uiPosition - 1].Get(), record.m_bFlag);
  }
  if (!reader.SkipSchemaContent(kModelFileCode)) return Fail(reader, __LINE__);
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(model, reader, true, parse, bits)) return 0;
  if (!parse || bits == 0) return 1;
  QmDeserializationNestedRead nested(reader);
  // The product and modeller information in their native records, then the
  // model's name.
  QmProductLoadState state;
  QmProductInformation* information = nullptr;
  if (!QmNativeProductInformation::Read(reader, information, state)) return Fail(reader, __LINE__);
  const std::unique_ptr<QmProductInformation> held(information);
  if (!information->IsGeneric()) return Fail(reader, __LINE__);
  model.m_oProductInformation.AssignFrom(*information);
  QmModellerInformation modeller;
  if (!QmNativeModellerInformation::Read(modeller, reader)) return Fail(reader, __LINE__);
  if (QmModellerInformation* own = model.GetModellerInformation()) {
    own->m_aModellerTypes.SetCapacity(0);
    for (uint32_t i = 0; i < modeller.m_aModellerTypes.GetCount(); ++i) own->m_aModellerTypes.Append(modeller.m_aModellerTypes[i]);
    own->SetName(modeller.GetName());
  }
  QmString name;
  if (!reader.ReadWideString(name)) return Fail(reader, __LINE__);
  model.SetNameOrDefault(name);
  return 1;
}

// ---- writing a file -------------------------------------------------------------------------------

uint32_t Position(QmSerialization& writer, uint64_t start) {
  return writer.GetStream() != nullptr ? static_cast<uint32_t>(writer.GetStream()->Tell() - start) : 0;
}

// Once a file structure is written: back at its start, the indexes again,
// now with the structure's size, then on to its end.
void RewriteIndexes(QmSerialization& writer, uint64_t start) {
  const uint32_t end = Position(writer, start);
  QmgOutputStream* stream = writer.GetStream();
  if (stream->Seek(start)) {
    writer.SerializeFileStructureIndexes(end);
    writer.Flush();
    stream->Seek(start + end);
  }
}

// One external-data record of a model file: the file structure that holds
// a root occurrence and its position + 1 there.
struct RootRecord {
  QmPRCIdentifier file;
  uint32_t position;
};

void WriteRootRecords(const std::vector<RootRecord>& records, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(records.size()));
  for (const RootRecord& record : records) {
    WriteIdentifier(record.file, writer);
    writer.WriteUnsignedInteger(record.position, "External Data position");
    writer.WriteBit(true);
  }
}

// The structure of the top write data's list whose tree holds the
// occurrence, and its position there; -1 when none.
int32_t FindHolder(QmSerializationHelper& top, const QmProductOccurrence* occurrence, int32_t& position) {
  for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
    position = top.GetFileStructureWriteData(i)->GetTreeRecords().FindOccurrence(occurrence);
    if (position >= 0) return static_cast<int32_t>(i);
  }
  position = -1;
  return -1;
}

// The part definitions and occurrences of a tree (the single-structure
// form, where the model file data replaces the tree section). False when
// the write was cancelled or failed.
bool WriteTreeLists(QmPRCTreeRecords& tree, QmSerialization& writer) {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aParts.size()));
  for (const auto& part : tree.m_aParts) {
    const QmPartCompressionScope compression(writer.GetFileWriteData(), tree.FindPartCompression(part.Get()));
    QmPRCEntityFactory::Write(part.Get(), writer);
    if (writer.IsCancelledOrFailed()) return false;
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aOccurrences.size()));
  for (const auto& occurrence : tree.m_aOccurrences) {
    tree.m_uiCurrent = 1;
    QmPRCEntityFactory::Write(occurrence.Get(), writer);
    tree.m_uiCurrent = 0;
    if (writer.IsCancelledOrFailed()) return false;
  }
  return true;
}

void WriteModelFileData(QmModelFile& model, QmSerializationHelper& top, QmSerialization& writer,
                        bool withTreeLists = false) {
  writer.WriteUnsignedInteger(kModelFileCode, "PRC_TYPE_ASM_ModelFile");
  // The kernel version rides on the model file as it does on the globals:
  // the reader takes it for the model file's content (its user data holds
  // native records). It is taken off again once written.
  QmPRCVersionRecord held;
  TakePRCInternalVersionAttribute(&model, held);
  QmPRCVersionRecord version;
  version.m_iInternalVersion = static_cast<int32_t>(writer.GetKernelVersion());
  SetPRCInternalVersionAttribute(version, &model);
  QmPRCBaseContent::WriteBase(model, writer);
  TakePRCInternalVersionAttribute(&model, version);
  if (held.m_iInternalVersion > 0) SetPRCInternalVersionAttribute(held, &model);
  QmPRCProductTree::WriteUnit(&model.m_oProductInformation, writer);
  if (withTreeLists && !WriteTreeLists(top.GetTreeRecords(), writer)) return;
  // One record per root occurrence of the model: the file structure that
  // holds it (the file itself in the single-structure form), its position
  // + 1 there, and whether it is listed with its index.
  std::vector<RootRecord> records;
  const auto& roots = model.GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    int32_t at = -1;
    if (withTreeLists) {
      at = top.GetTreeRecords().FindOccurrence(roots.GetAt(r));
      if (at >= 0) records.push_back({top.GetFileStructureInfo().GetIdentifier(), static_cast<uint32_t>(at + 1)});
      continue;
    }
    const int32_t holder = FindHolder(top, roots.GetAt(r), at);
    if (holder >= 0)
      records.push_back({top.GetFileStructureWriteData(static_cast<uint32_t>(holder))->GetFileStructureInfo().GetIdentifier(),
                         static_cast<uint32_t>(at + 1)});
  }
  WriteRootRecords(records, writer);
  for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
    QmFileStructure* fs = top.GetFileStructureWriteData(i)->GetFileStructureInfo().GetFileStructure();
    uint32_t index = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < model.GetFileStructures().GetCount(); ++k)
      if (model.GetFileStructures().GetAt(k) == fs) index = k;
    writer.WriteUnsignedInteger(index);
  }
  if (writer.WriteUserData(kQmPRCUserDataKind, &model)) return;
  // The kernel's own fields: the product and modeller information in their
  // native records, and the model's name.
  QmSerializationNestedBlock block(writer);
  QmNativeProductInformation::Write(&model.m_oProductInformation, QmProductLoadState(), writer);
  const QmModellerInformation none;
  QmNativeModellerInformation::Write(model.GetModellerInformation() != nullptr ? *model.GetModellerInformation() : none,
                                     writer);
  writer.WriteWideString(model.GetModelName());
  block.End();
}

bool IsWrittenInFull(uint32_t state) {
  return state == QmFileStructurePlan::kStateFull || state == QmFileStructurePlan::kStateOwnFile ||
         state == QmFileStructurePlan::kStateOwnFileToo;
}

// An occurrence that opens a file structure carries the file-related values
// of the product information that applies to it as reserved attributes
// while the file is written; they are taken off again when the write ends,
// so that writing leaves the model as it was.
class RootProductInformationAttributes {
 public:
  RootProductInformationAttributes() = default;
  RootProductInformationAttributes(const RootProductInformationAttributes&) = delete;
  RootProductInformationAttributes& operator=(const RootProductInformationAttributes&) = delete;
  ~RootProductInformationAttributes() {
    for (const QmCstPtr<QmProductOccurrence>& occurrence : m_aOccurrences) RemoveProductInformationAttributes(*occurrence);
  }
  void Add(QmSerializationHelper& data) {
    const auto& occurrences = data.GetTreeRecords().m_aOccurrences;
    for (uint32_t position : data.GetFileStructureInfo().m_aRootPositions) {
      if (position >= occurrences.size() || occurrences[position].Get() == nullptr) continue;
      if (WriteProductInformationAttributes(*occurrences[position]) == 0) m_aOccurrences.push_back(occurrences[position]);
    }
  }

 private:
  std::vector<QmCstPtr<QmProductOccurrence>> m_aOccurrences;
};

// The division of the model into file structures, one write data each in
// the top write data's list (unless the caller made the list): the
// structures of the model's list that hold root occurrences, in list
// order; without any, the model's main file structure (made when it has
// none), which takes the model's root occurrences when it has none.
void DivideModel(QmModelFile& model, QmSerializationHelper& top) {
  if (top.GetFileStructureCount() != 0) return;
  std::vector<QmFileStructure*> structures;
  for (uint32_t k = 0; k < model.GetFileStructures().GetCount(); ++k) {
    QmFileStructure* fs = model.GetFileStructures().GetAt(k);
    if (fs == nullptr || fs->m_aRootOccurrences.GetCount() == 0) continue;
    if (std::find(structures.begin(), structures.end(), fs) == structures.end()) structures.push_back(fs);
  }
  if (structures.empty()) {
    QmFileStructure* fs = model.GetMainFileStructure();
    if (fs == nullptr) {
      fs = new QmFileStructure;
      model.SetMainFileStructure(fs);
    }
    if (fs->m_aRootOccurrences.GetCount() == 0) {
      for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
        fs->m_aRootOccurrences.Append(model.GetRootOccurrences().GetAt(i));
    }
    structures.push_back(fs);
  }
  for (QmFileStructure* fs : structures) top.MakeFileStructureWriteData(fs, 0);
}

// The trees of the structures: each from its own roots, the roots of the
// other structures left to them; a root of the model that no tree holds
// joins the first structure's tree. Then the structures each one refers
// to through prototypes and external data.
void CollectTrees(QmModelFile& model, QmSerializationHelper& top) {
  const uint32_t count = top.GetFileStructureCount();
  std::unordered_set<const QmProductOccurrence*> allRoots;
  for (uint32_t i = 0; i < count; ++i) {
    QmFileStructure* fs = top.GetFileStructureWriteData(i)->GetFileStructureInfo().GetFileStructure();
    for (uint32_t r = 0; fs != nullptr && r < fs->m_aRootOccurrences.GetCount(); ++r)
      allRoots.insert(fs->m_aRootOccurrences.GetAt(r));
  }
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top.GetFileStructureWriteData(i);
    QmFileStructure* fs = data->GetFileStructureInfo().GetFileStructure();
    std::vector<QmCstPtr<QmProductOccurrence>> roots;
    for (uint32_t r = 0; fs != nullptr && r < fs->m_aRootOccurrences.GetCount(); ++r)
      roots.emplace_back(fs->m_aRootOccurrences.GetAt(r));
    if (i == 0) {
      for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r) {
        QmProductOccurrence* root = model.GetRootOccurrences().GetAt(r);
        if (allRoots.count(root) == 0) roots.emplace_back(root);
      }
    }
    data->GetTreeRecords().Collect(roots.data(), static_cast<uint32_t>(roots.size()),
                                   data->GetFileStructureInfo().m_aRootPositions, &allRoots);
  }
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top.GetFileStructureWriteData(i);
    std::vector<uint32_t>& referenced = data->GetReferencedFileStructures();
    referenced.clear();
    for (const auto& occurrence : data->GetTreeRecords().m_aOccurrences) {
      for (const QmProductOccurrence* linked : {occurrence->GetPrototype(), occurrence->GetExternalData()}) {
        if (linked == nullptr || data->GetTreeRecords().FindOccurrence(linked) >= 0) continue;
        int32_t at = -1;
        const int32_t holder = FindHolder(top, linked, at);
        if (holder >= 0 && std::find(referenced.begin(), referenced.end(), static_cast<uint32_t>(holder)) == referenced.end())
          referenced.push_back(static_cast<uint32_t>(holder));
      }
    }
  }
}

// A structure that holds a root occurrence of the model is written in
// full, whatever the plan asked.
void KeepRootStructuresInFull(QmModelFile& model, QmSerializationHelper& top) {
  for (uint32_t r = 0; r < model.GetRootOccurrences().GetCount(); ++r) {
    int32_t at = -1;
    const int32_t holder = FindHolder(top, model.GetRootOccurrences().GetAt(r), at);
    if (holder >= 0)
      top.GetFileStructureWriteData(static_cast<uint32_t>(holder))->GetFileStructureInfo().m_uiState =
          QmFileStructurePlan::kStateFull;
  }
}

// The pre-pass of a file structure's tree and sections on its write data.
void PrepareFileStructure(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer) {
  QmWriteDataScope scope(writer, &data);
  QmPRCTreeRecords& tree = data.GetTreeRecords();
  // Each part definition's content is prepared with its own compression
  // parameters: the bodies it holds are registered with its unit and the
  // largest scale at which it is shown.
  for (const auto& part : tree.m_aParts) {
    const QmPartCompressionScope compression(&data, tree.FindPartCompression(part.Get()));
    QmPRCEntityFactory::Prepare(part.Get(), writer);
  }
  for (const auto& occurrence : tree.m_aOccurrences) QmPRCEntityFactory::Prepare(occurrence.Get(), writer);
  QmPRCBaseContent::PrepareBase(fs, writer);
  fs.GetGlobals()->PrepareSerializationPRC(writer);
  QmPRCBaseContent::PrepareBase(*fs.GetTree(), writer);
  QmPRCBaseContent::PrepareBase(*fs.GetTessellation(), writer);
  QmPRCBaseContent::PrepareBase(*fs.GetGeometry(), writer);
  // A description of content newer than the stream describes what the
  // stream does not hold: a reader would look for it. Such descriptions
  // are emptied.
  QmgSchema& schema = data.GetSchema();
  for (const auto& [type, record] : schema.GetTypeDescriptions()) {
    bool newer = false;
    for (uint32_t version : record->GetVersions()) newer = newer || version > writer.GetVersion();
    if (newer) QmgSchema::FindTypeEntry(&schema, type)->Reset();
  }
  // The graphics tables and their pictures (which go with the file
  // structure's header); the sub-context's tables (of content inside user
  // data) are built too.
  if (QmSerializationHelper* nested = data.GetNestedWriteData()) nested->GetGraphicsTables().BuildWrittenTables();
  QmFileGraphicsTables& tables = data.GetGraphicsTables();
  tables.BuildWrittenTables();
  data.m_uiFirstPictureFile = static_cast<uint32_t>(data.GetUncompressedFiles().size());
  for (uint32_t k = 0; k < tables.m_oPictures.GetCount(); ++k) {
    const QmTArray<unsigned char>& bytes = tables.m_oPictures.GetAt(k)->m_aucData;
    QmSerializationHelper::UncompressedFile file;
    if (bytes.GetCount() != 0) file.m_aBytes.assign(bytes.GetData(), bytes.GetData() + bytes.GetCount());
    data.GetUncompressedFiles().push_back(std::move(file));
  }
}

// The sections of a file structure after its header, each offset relative
// to start.
void WriteSections(QmFileStructure& fs, QmSerialization& writer, uint64_t start, std::vector<uint32_t>& offsets) {
  offsets[1] = Position(writer, start);
  writer.WriteSchemaSection();
  fs.GetGlobals()->SerializePRC(writer);
  writer.Flush();
  offsets[2] = Position(writer, start);
  fs.GetTree()->SerializePRC(writer);
  writer.Flush();
  offsets[3] = Position(writer, start);
  fs.GetTessellation()->SerializePRC(writer);
  writer.Flush();
  offsets[4] = Position(writer, start);
  fs.GetGeometry()->SerializePRC(writer);
  writer.Flush();
  offsets[5] = Position(writer, start);
  if (writer.GetVersion() >= kExtraGeometryVersion) fs.GetExtraGeometry()->SerializePRC(writer);
  writer.Flush();
}

// True when an occurrence or a part of the structure's tree holds a field
// that only the kernel's block carries.
bool HoldsKernelBlockFields(const QmPRCTreeRecords& records, const QmSerialization& writer) {
  for (const auto& occurrence : records.m_aOccurrences)
    if (occurrence.Get() != nullptr && QmPRCKernelBlockFields::Holds(*occurrence, writer)) return true;
  for (const auto& part : records.m_aParts)
    if (part.Get() != nullptr && QmPRCKernelBlockFields::Holds(*part, writer)) return true;
  return false;
}

// Writes the structure; the application its header names comes back.
QmPRCIdentifier WriteFileStructure(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer,
                                   uint64_t start) {
  QmWriteDataScope scope(writer, &data);
  auto& offsets = data.GetFileStructureInfo().m_aSectionOffsets;
  offsets.assign(QmFileStructureInfo::kSectionCount, 0);
  writer.Flush();
  offsets[0] = Position(writer, start);
  const QmPRCIdentifier application = QmPRCIdentifier::FromWords(fs.GetApplicationIdentifier());
  WriteFileStructureHeader(writer, data.GetFileStructureInfo().GetIdentifier(), application, &data);
  const uint64_t kept = writer.GetStoredUserDataWritten();
  WriteSections(fs, writer, start, offsets);
  // A structure read from another application's file names that
  // application while it carries back a block of its user data. Without
  // any, every block in it is the kernel's own: its header then names the
  // kernel, whose reader parses those blocks again.
  if (IsKernelApplicationId(application) || writer.HasError()) return application;
  QmgOutputStream* stream = writer.GetStream();
  if (writer.GetStoredUserDataWritten() != kept) {
    // The kernel's blocks beside the other application's are read as its
    // data too: a structure whose occurrences hold fields only those
    // blocks carry is refused rather than written without them.
    if (HoldsKernelBlockFields(data.GetTreeRecords(), writer)) stream->SetErrorOnce(kQmgStreamCorrupt);
    return application;
  }
  QmPRCIdentifier kernel;
  SetKernelApplicationId(kernel);
  const uint32_t end = Position(writer, start);
  if (!stream->Seek(start + offsets[0])) {
    stream->SetErrorOnce(kQmgStreamCorrupt);
    return application;
  }
  WriteFileStructureHeader(writer, data.GetFileStructureInfo().GetIdentifier(), kernel, &data);
  writer.Flush();
  if (!stream->Seek(start + end)) stream->SetErrorOnce(kQmgStreamCorrupt);
  return kernel;
}

// The stub of a structure whose content lies in another file: a header
// naming the structure, an empty schema and five empty sections, whose
// tree carries the structure's own internal data. The offsets go to the
// description the file header gives of it.
void WriteStub(QmSerializationHelper& real, QmFileStructureInfo& described, QmSerialization& writer, uint64_t start) {
  QmFileStructure* realFs = real.GetFileStructureInfo().GetFileStructure();
  if (realFs == nullptr) return;
  QmSerializationHelper stub;
  stub.GetOptions() = real.GetOptions();
  QmCstPtr<QmFileStructure> empty(new QmFileStructure);
  empty->SetApplicationIdentifier(realFs->GetApplicationIdentifier());
  stub.GetFileStructureInfo().SetFileStructure(empty.Get(), 0);
  // With a sub-context the stub's globals take the standard form.
  stub.MakeNestedWriteData()->GetGraphicsTables().BuildWrittenTables();
  stub.GetGraphicsTables().BuildWrittenTables();
  QmWriteDataScope scope(writer, &stub);
  std::vector<uint32_t> offsets(QmFileStructureInfo::kSectionCount, 0);
  writer.Flush();
  offsets[0] = Position(writer, start);
  WriteFileStructureHeader(writer, described.GetIdentifier(), QmPRCIdentifier::FromWords(realFs->GetApplicationIdentifier()),
                           &stub);
  offsets[1] = Position(writer, start);
  writer.WriteSchemaSection();
  empty->GetGlobals()->SerializePRC(writer);
  writer.Flush();
  offsets[2] = Position(writer, start);
  writer.WriteUnsignedInteger(kTreeCode);
  QmPRCBaseContent::WriteBase(*empty->GetTree(), writer);
  writer.WriteUnsignedInteger(0);
  writer.WriteUnsignedInteger(0);
  WriteInternalData(*realFs, stub, writer);
  writer.WriteStoredUserDataOrEmptyBlock(empty->GetTree());
  writer.Flush();
  offsets[3] = Position(writer, start);
  empty->GetTessellation()->SerializePRC(writer);
  writer.Flush();
  offsets[4] = Position(writer, start);
  empty->GetGeometry()->SerializePRC(writer);
  writer.Flush();
  offsets[5] = Position(writer, start);
  if (writer.GetVersion() >= kExtraGeometryVersion) empty->GetExtraGeometry()->SerializePRC(writer);
  writer.Flush();
  described.m_aSectionOffsets = offsets;
}

// The model file entity of a structure's own file: a new model's base
// content and unit, one record per root of the structure, the indexes of
// the file's structures.
void WriteOwnFileModelData(QmSerializationHelper& real, QmSerializationHelper& file, QmSerialization& writer) {
  QmModelFile model;
  writer.WriteUnsignedInteger(kModelFileCode, "PRC_TYPE_ASM_ModelFile");
  QmPRCBaseContent::WriteBase(model, writer);
  QmPRCProductTree::WriteUnit(&model.m_oProductInformation, writer);
  std::vector<RootRecord> records;
  for (uint32_t position : real.GetFileStructureInfo().m_aRootPositions)
    records.push_back({real.GetFileStructureInfo().GetIdentifier(), position + 1});
  WriteRootRecords(records, writer);
  const uint32_t count = file.GetFileStructureCount();
  for (uint32_t k = count; k-- > 0;) writer.WriteUnsignedInteger(count - 1 - k);
  QmSerializationNestedBlock block(writer);
  block.End();
}

// A structure in state 4 or 6 written into a file of its own beside the
// main output: the structures it refers to as stubs, then the structure in
// full; the file's header describes them all. The structure then takes
// state 5. Nothing more when the path cannot be built or opened.
void WriteFileStructureToFile(QmSerializationHelper& top, uint32_t i, QmSerialization& parent) {
  QmSerializationHelper& real = *top.GetFileStructureWriteData(i);
  QmFileStructureInfo& info = real.GetFileStructureInfo();
  info.m_uiState = QmFileStructurePlan::kStateFull;
  QmFileStructure* fs = info.GetFileStructure();
  const auto* writerData = dynamic_cast<const QmModelFileWriterDataPrc*>(parent.GetWriterData());
  QmString path;
  if (fs == nullptr || writerData == nullptr || writerData->m_ucIntoMemory != 0 ||
      !QmFileStructurePlan::BuildOwnFilePath(writerData->m_oOutputPath, info.m_oPlanPath, path))
    return;
  std::vector<uint32_t> order;
  std::vector<uint32_t> positions;
  if (!QmFileStructurePlan::OrderDependencies(top, i, order, positions)) return;
  std::FILE* handle = qmos::OpenFile(std::u16string_view(path.GetText()), "wb");
  if (handle == nullptr) return;
  {
    QmSerializationHelper file;
    file.GetOptions() = top.GetOptions();
    QmCstPtr<QmFileStructure> own(new QmFileStructure);
    own->SetApplicationIdentifier(fs->GetApplicationIdentifier());
    file.GetFileStructureInfo().SetFileStructure(own.Get(), 0);
    std::vector<QmSerializationHelper*> described;
    for (uint32_t s : order) {
      QmSerializationHelper* entry = file.MakeFileStructureWriteData(new QmFileStructure, 0);
      entry->GetFileStructureInfo().SetIdentifier(top.GetFileStructureWriteData(s)->GetFileStructureInfo().GetIdentifier());
      entry->GetFileStructureInfo().m_uiState = s == i ? QmFileStructurePlan::kStateFull : QmFileStructurePlan::kStateStub;
      described.push_back(entry);
    }
    QmgFileOutputStream stream(handle);
    QmgDataOutputStream layer(&stream, 1000000, true);
    QmSerialization writer;
    writer.SetStream(&layer);
    writer.CopySetup(parent, &file);
    file.AssignFileStructureIdentifier(static_cast<int32_t>(i + 1));
    QmSerializationHelper::UncompressedFile list;
    list.m_aBytes.resize(positions.size() * 4);
    if (!positions.empty()) std::memcpy(list.m_aBytes.data(), positions.data(), list.m_aBytes.size());
    file.GetUncompressedFiles().push_back(std::move(list));
    const uint64_t start = writer.GetStream()->Tell();
    writer.SerializeFileStructureIndexes(0);
    for (std::size_t j = 0; j + 1 < order.size(); ++j)
      WriteStub(*top.GetFileStructureWriteData(order[j]), described[j]->GetFileStructureInfo(), writer, start);
    // A file header naming another application has its reader keep every
    // block of the file as that application's: once the structure names
    // the kernel, so does the header that RewriteIndexes writes again.
    const QmPRCIdentifier named = WriteFileStructure(*fs, real, writer, start);
    if (IsKernelApplicationId(named)) own->SetApplicationIdentifier(named.m_auiWords);
    described.back()->GetFileStructureInfo().m_aSectionOffsets = info.m_aSectionOffsets;
    writer.Flush();
    file.GetFileStructureInfo().m_aSectionOffsets.assign(1, Position(writer, start));
    writer.WriteSchemaSection();
    WriteOwnFileModelData(real, file, writer);
    writer.Flush();
    RewriteIndexes(writer, start);
    if (writer.HasError() && !parent.HasError()) parent.ReportWriteError();
  }
  qmos::CloseFile(handle);
  info.m_uiState = QmFileStructurePlan::kStateStub;
}

// Progress through the structures: 20 steps when there are not exactly
// one.
void ReportStructureProgress(QmSerialization& writer, uint32_t done, uint32_t count) {
  TPrintFunctions* progress = writer.GetCallbacks();
  if (progress == nullptr || count == 1 || progress->m_progressPosition == nullptr) return;
  const uint32_t now = done * 20 / count;
  if (now != (done - 1) * 20 / count) progress->m_progressPosition(static_cast<int32_t>(now));
}

// The single-structure form: the model as one file structure held by the
// file's own write data, without a structure header or schema, whose tree
// section is the model file data with its tree lists. No user-data
// sub-context: user data blocks are written against the file's data.
uint32_t WriteSingleStructure(QmModelFile& model, QmSerializationHelper& top, QmSerialization& writer, uint64_t start) {
  QmFileStructureInfo& info = top.GetFileStructureInfo();
  QmFileStructure* fs = info.GetFileStructure();
  std::vector<QmCstPtr<QmProductOccurrence>> roots;
  for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i) roots.emplace_back(model.GetRootOccurrences().GetAt(i));
  top.GetTreeRecords().Collect(roots.data(), static_cast<uint32_t>(roots.size()), info.m_aRootPositions);
  PrepareFileStructure(*fs, top, writer);
  if (writer.GetProgress().GetCallbacks() != nullptr)
    writer.GetProgress().Start(top.GetContextHelper().GetFaceCount() + top.GetTessellationTable().GetTriangleCount());
  top.RaiseMinimalVersionToSchema();
  top.AssignFileStructureIdentifier(0);
  writer.SetFileWriteData(&top);
  writer.SerializeFileStructureIndexes(0);
  auto& offsets = info.m_aSectionOffsets;
  offsets.assign(QmFileStructureInfo::kSectionCount, 0);
  writer.Flush();
  offsets[0] = offsets[1] = Position(writer, start);
  fs->GetGlobals()->SerializePRC(writer);
  writer.Flush();
  offsets[2] = Position(writer, start);
  WriteModelFileData(model, top, writer, true);
  if (writer.GetVersion() < kExtraGeometryVersion) WriteOlderContextData(writer);
  writer.Flush();
  if (!writer.IsCancelledOrFailed()) {
    offsets[3] = Position(writer, start);
    fs->GetTessellation()->SerializePRC(writer);
    writer.Flush();
    offsets[4] = Position(writer, start);
    fs->GetGeometry()->SerializePRC(writer);
    writer.Flush();
    offsets[5] = Position(writer, start);
    if (writer.GetVersion() >= kExtraGeometryVersion) fs->GetExtraGeometry()->SerializePRC(writer);
    writer.Flush();
  }
  if (writer.IsCancelledOrFailed()) {
    writer.ReportWriteError();
    return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
  }
  RewriteIndexes(writer, start);
  if (writer.HasError()) {
    writer.ReportWriteError();
    return writer.GetError();
  }
  return 0;
}

}  // namespace

int32_t QmPRCModelFile::PrepareFileStructuresForWrite(QmSerializationHelper& top, QmModelFile& model,
                                                      uint32_t& unplaced) {
  unplaced = 0;
  if (top.GetFileStructureCount() != 0) return -1;
  bool holdsRoots = false;
  for (uint32_t k = 0; k < model.GetFileStructures().GetCount(); ++k) {
    const QmFileStructure* fs = model.GetFileStructures().GetAt(k);
    holdsRoots = holdsRoots || (fs != nullptr && fs->m_aRootOccurrences.GetCount() != 0);
  }
  if (!holdsRoots) return 0;
  DivideModel(model, top);
  CollectTrees(model, top);
  for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
    const QmPRCTreeRecords& tree = top.GetFileStructureWriteData(i)->GetTreeRecords();
    for (const auto& occurrence : tree.m_aOccurrences) {
      for (const QmProductOccurrence* linked : {occurrence->GetPrototype(), occurrence->GetExternalData()}) {
        int32_t at = -1;
        if (linked != nullptr && tree.FindOccurrence(linked) < 0 && FindHolder(top, linked, at) < 0) ++unplaced;
      }
    }
  }
  return 0;
}

uint32_t QmPRCModelFile::Write(QmModelFile& model, QmSerialization& writer) {
  QmSerializationHelper* top = writer.GetFileWriteData();
  // Below 6300 the model file travels in its native record.
  if (top != nullptr && writer.GetStream() != nullptr && writer.GetVersion() < kQmKGeomDataStreamVersion)
    return QmNativeModelFile::Write(model, writer);
  if (top == nullptr || writer.GetVersion() < kQmKGeomDataStreamVersion || writer.GetStream() == nullptr)
    return kNotSupported;
  if (!writer.IsReady()) return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
  writer.PrintWriteStatistics(model.GetModelName());
  const uint64_t start = writer.GetStream()->Tell();
  // The file's own description names the writing application in the file
  // header, as each file structure's does in its own.
  if (top->GetFileStructureInfo().GetFileStructure() == nullptr)
    top->GetFileStructureInfo().SetFileStructure(new QmFileStructure, 0);
  if (top->m_ucSingleStructure != 0) {
    const uint32_t result = WriteSingleStructure(model, *top, writer, start);
    if (result == 0) writer.FinishWriteLog();
    return result;
  }

  DivideModel(model, *top);
  CollectTrees(model, *top);
  const uint32_t count = top->GetFileStructureCount();
  RootProductInformationAttributes reserved;
  QmFileStructurePlan::Run(*top);
  KeepRootStructuresInFull(model, *top);
  QmFileStructurePlan::AddDependencyListFile(*top);
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top->GetFileStructureWriteData(i);
    QmFileStructure* fs = data->GetFileStructureInfo().GetFileStructure();
    if (fs == nullptr || !IsWrittenInFull(data->GetFileStructureInfo().m_uiState)) continue;
    data->MakeNestedWriteData();
    QmPRCVersionRecord version;
    version.m_iInternalVersion = static_cast<int32_t>(writer.GetKernelVersion());
    SetPRCInternalVersionAttribute(version, fs->GetGlobals());
    reserved.Add(*data);
    PrepareFileStructure(*fs, *data, writer);
    // The counting progress of the structure: its faces and triangles.
    if (writer.GetProgress().GetCallbacks() != nullptr)
      writer.GetProgress().Start(data->GetContextHelper().GetFaceCount() +
                                 data->GetTessellationTable().GetTriangleCount());
    data->RaiseMinimalVersionToSchema();
  }
  top->AssignFileStructureIdentifier(0);
  for (uint32_t i = 0; i < count; ++i) top->GetFileStructureWriteData(i)->AssignFileStructureIdentifier(static_cast<int32_t>(i + 1));

  writer.SetFileWriteData(top);
  writer.SerializeFileStructureIndexes(0);
  if (TPrintFunctions* progress = writer.GetCallbacks(); progress != nullptr && count != 1 && progress->m_progressSize != nullptr)
    progress->m_progressSize(20);
  QmSerializationHelper* lastInFull = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    QmSerializationHelper* data = top->GetFileStructureWriteData(i);
    QmFileStructure* fs = data->GetFileStructureInfo().GetFileStructure();
    const uint32_t state = data->GetFileStructureInfo().m_uiState;
    if (fs != nullptr && state == QmFileStructurePlan::kStateFull) {
      WriteFileStructure(*fs, *data, writer, start);
      lastInFull = data;
    } else if (fs != nullptr && (state == QmFileStructurePlan::kStateOwnFile || state == QmFileStructurePlan::kStateOwnFileToo)) {
      WriteFileStructureToFile(*top, i, writer);
      QmFileStructurePlan::NotifyWritten(*data);
      data->GetFileStructureInfo().m_uiState = QmFileStructurePlan::kStateStub;
      WriteStub(*data, data->GetFileStructureInfo(), writer, start);
    } else if (fs != nullptr && state == QmFileStructurePlan::kStateStub) {
      WriteStub(*data, data->GetFileStructureInfo(), writer, start);
    }
    if (writer.IsCancelledOrFailed()) {
      writer.ReportWriteError();
      return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
    }
    ReportStructureProgress(writer, i + 1, count);
  }
  writer.Flush();
  top->GetFileStructureInfo().m_aSectionOffsets.assign(1, Position(writer, start));
  writer.WriteSchemaSection();
  WriteModelFileData(model, *top, writer);
  writer.Flush();
  RewriteIndexes(writer, start);
  if (writer.HasError()) {
    writer.ReportWriteError();
    return writer.GetError();
  }
  if (lastInFull != nullptr) QmFileStructurePlan::NotifyWritten(*lastInFull);
  writer.FinishWriteLog();
  return 0;
}

namespace {

// A section of the single-structure form at the stream's position: its
// code, then the section when it is the expected one and its reader is
// registered, else passed over through the schema.
template <class Section>
int ReadSingleSection(QmDeserialization& reader, uint32_t expected, Section& section,
                      uint32_t (*body)(Section&, QmDeserialization&)) {
  reader.Flush();
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != expected || body == nullptr) return reader.SkipUnknownEntity(code);
  return body(section, reader) != 0 ? 1 : (reader.SetErrorOnce(kQmgStreamCorrupt), 0);
}

// The single-structure form (the caller's flag; the stream does not tell
// it): the globals, the model file data with the tree lists, the
// tessellation, geometry and extra-geometry sections, one after the other
// from the start of the model file data, into the file's own structure.
uint32_t ReadSingleStructure(QmModelFile& model, QmDeserialization& reader, QmDeserializationHelper& data) {
  QmFileStructureInfo& info = data.GetFileStructureInfo();
  if (info.GetFileStructure() == nullptr) {
    const QmPRCIdentifier id = info.GetIdentifier();
    info.SetFileStructure(new QmFileStructure, 0);
    info.SetIdentifier(id);
  }
  QmFileStructure* fs = info.GetFileStructure();
  const QmFileStructureSectionServices& s = FileStructureSectionServices();
  auto failed = [&reader]() -> uint32_t {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 1;
  };
  if (!SeekSection(reader, data.m_uiModelFileStart)) return failed();
  if (!ReadSingleSection(reader, kGlobalsCode, *fs->GetGlobals(), s.globalsDeserializePRC)) return failed();
  reader.Flush();
  if (!ReadModelFileData(model, reader, data, true)) return failed();
  if (reader.GetVersion() < kExtraGeometryVersion) {
    QmContextSerializationHelper* helper = QmTopologyPRC::GetContextHelper(reader);
    if (helper == nullptr || !helper->DeserializeExtraGeometry(reader)) return failed();
  }
  ReadOccurrenceProductInformation({&data});
  if (!ReadSingleSection(reader, kTessellationCode, *fs->GetTessellation(), s.tessellationDeserializePRC) ||
      !ReadSingleSection(reader, kGeometryCode, *fs->GetGeometry(), s.geometryDeserializePRC))
    return failed();
  if (reader.GetVersion() >= kExtraGeometryVersion &&
      !ReadSingleSection(reader, kExtraGeometryCode, *fs->GetExtraGeometry(), s.extraGeometryDeserializePRC))
    return failed();
  reader.Flush();
  model.SetMainFileStructure(fs);
  QmPRCReferencesAndFilters::ResolvePendingTargets(data);
  // Parts get their product tessellations once the structure's geometry is read.
  TessellateReadParts(data.GetTreeRecords().m_aParts, reader);
  return 0;
}

}  // namespace

uint32_t QmPRCModelFile::Read(QmModelFile& model, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data != nullptr && reader.GetVersion() < kQmKGeomDataStreamVersion &&
      (reader.GetStream() == nullptr || !reader.GetStream()->IsDataStream()))
    return QmNativeModelFile::Read(model, reader);
  if (data == nullptr || reader.GetVersion() < kQmKGeomDataStreamVersion) return kNotSupported;
  if (reader.IsSingleStructure()) {
    if (!data->m_bModelFileHeaderRead && !reader.ReadModelFileHeader()) return 1;
    return ReadSingleStructure(model, reader, *data);
  }
  if (!data->m_bModelFileHeaderRead && (!reader.ReadModelFileHeader() || !CheckFileStructureHeaders(reader))) return 1;
  if (reader.GetVersion() > QmKGeomGetCurrentPRCVersion())
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i) {
    QmDeserializationHelper* child = data->GetFileStructureReadData(i);
    if (data->IsForeignFile()) child->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
    if (!child->GetFileStructureInfo().IsInFile()) continue;
    if (!ReadFileStructure(reader, *child)) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      return 1;
    }
    if (reader.IsCancelled()) return 1;
  }
  ResolveLinksBetweenStructures(*data);
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i)
    QmPRCReferencesAndFilters::ResolvePendingTargets(*data->GetFileStructureReadData(i), true);
  std::vector<QmDeserializationHelper*> structures;
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i)
    structures.push_back(data->GetFileStructureReadData(i));
  ReadOccurrenceProductInformation(structures);
  if (!SeekSection(reader, data->m_uiModelFileStart)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 1;
  }
  if (!reader.ReadSchemaSection()) return 1;
  const int ok = ReadModelFileData(model, reader, *data);
  reader.Flush();
  if (!ok) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 1;
  }
  return 0;
}
