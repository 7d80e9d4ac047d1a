/*
 * Writes and reads a whole PRC model file on a seekable stream. Write reserves an index area, puts
 * out one file structure with its header and sections, then the model file's own schema and data,
 * and returns to fill in the index. Read loads the file structures by their section offsets first,
 * because the model file data names occurrences inside them. Helper data attached to the reader or
 * writer carries the state between steps, and the scope classes switch it to one file structure at
 * a time. Section bodies are reached through service tables filled at load.
 */
#include "serialization/QmPRCModelFile.h"

#include <new>

#include "core/QmModellerAttribute.h"
#include "model/QmFileStructure.h"
#include "model/QmFileStructureSection.h"
#include "model/QmFileStructureSectionServices.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileStreamServices.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmkgeom/QmgOutputStream.h"
#include "qmkgeom/QmgSchema.h"
#include "qmkgeom/QmgSchemaDescription.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/QmContextSerializationHelper.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"
#include "serialization/QmDeserializationNestedRead.h"
#include "serialization/QmPRCBaseContent.h"
#include "serialization/QmPRCEntityFactory.h"
#include "serialization/QmPRCFileLayout.h"
#include "serialization/QmPRCGlobalTables.h"
#include "serialization/QmPRCProductTree.h"
#include "serialization/QmPRCReferencesAndFilters.h"
#include "serialization/QmSchemaDescriptions.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmSerializationHelper.h"
#include "serialization/QmSerializationNestedBlock.h"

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

// Returns 0, the failure value of the int and uint32_t readers in this namespace.
// QmPRCModelFile::Read uses the opposite sense, where 0 is success.
int Fail(QmDeserialization& reader, int line) {
  reader.SetErrorOnce(kQmgStreamCorrupt);
  QmKGeomTraceError(0xFFFFFFFFu, u"serialization/serializeproducttree", line, 0);
  return 0;
}

// Sets the reader's read data for its lifetime.
class ReadDataScope {
 public:
  // The old pointer is saved in the initializer list, before the body sets the new one. The
  // destructor puts it back on early returns too, so scopes can nest.
  ReadDataScope(QmDeserialization& reader, QmDeserializationHelper* data)
      : m_rReader(reader), m_pSaved(reader.GetFileReadData()) {
    reader.SetFileReadData(data);
  }
  ~ReadDataScope() { m_rReader.SetFileReadData(m_pSaved); }
  ReadDataScope(const ReadDataScope&) = delete;
  ReadDataScope& operator=(const ReadDataScope&) = delete;

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
};

// The same for the writer. Code called inside the scope gets the file structure's data from
// GetFileWriteData, and the data of the whole file is back in place afterwards.
class WriteDataScope {
 public:
  WriteDataScope(QmSerialization& writer, QmSerializationHelper* data)
      : m_rWriter(writer), m_pSaved(writer.GetFileWriteData()) {
    writer.SetFileWriteData(data);
  }
  ~WriteDataScope() { m_rWriter.SetFileWriteData(m_pSaved); }
  WriteDataScope(const WriteDataScope&) = delete;
  WriteDataScope& operator=(const WriteDataScope&) = delete;

 private:
  QmSerialization& m_rWriter;
  QmSerializationHelper* m_pSaved;
};

// The version record that rides on a section or the model file as a
// reserved attribute; taken out when read.
void TakeInternalVersion(QmPRCBase& entity, QmDeserializationHelper* data) {
  QmPRCVersionRecord record;
  TakePRCInternalVersionAttribute(&entity, record);
  // The attribute is taken out of the entity before this test, so it goes even when its version is
  // unusable. A version of 0 or less leaves the options as they are.
  if (data == nullptr || record.m_iInternalVersion <= 0) return;
  // The user-data sub-context shares the version.
  data->GetOptions().m_uiKernelVersion = static_cast<uint32_t>(record.m_iInternalVersion);
  if (QmDeserializationHelper* nested = data->GetNestedReadData())
    nested->GetOptions().m_uiKernelVersion = static_cast<uint32_t>(record.m_iInternalVersion);
  // Content from a newer authoring version than this kernel's is marked foreign.
  if (static_cast<uint32_t>(record.m_iInternalVersion) > QmKGeomGetCurrentAuthoringVersion())
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
}

// ---- section bodies: globals -------------------------------------------------------------------

uint32_t GlobalsWrite(QmFileStructureGlobals& section, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  writer.WriteUnsignedInteger(kGlobalsCode);
  QmPRCBaseContent::WriteBase(section, writer);
  // Other file structures are not referenced by this writer.
  writer.WriteUnsignedInteger(0);
  if (!QmWriteGlobalTables(writer, false)) return 0;
  // A non-zero result means the user data is already out, and the kernel's own block must not
  // follow it.
  if (writer.WriteUserData(kQmPRCUserDataKind, &section)) return 1;
  // The block holds the tables of the user-data sub-context, and the
  // kernel's own tables after them.
  QmSerializationNestedBlock block(writer);
  // Without a sub-context the block stays empty, which counts as success. The result is kept in a
  // variable so that the block is ended even when the tables fail.
  const uint32_t written = data != nullptr && data->GetNestedWriteData() != nullptr ? QmWriteGlobalTables(writer, false) : 1;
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
  // ReadSectionAt has already consumed the section code that GlobalsWrite puts first, so the body
  // starts at the base content.
  if (!QmPRCBaseContent::ReadBase(section, reader)) return 0;
  TakeInternalVersion(section, data);
  uint32_t referenced = 0;
  // Bounds the loop for a corrupt count: 16777216 still passes, one more fails.
  if (!reader.ReadUnsignedInteger(&referenced) || referenced > kLargestRecordCount)
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  for (uint32_t i = 0; i < referenced; ++i) {
    QmPRCIdentifier id;
    if (!ReadIdentifier(id, reader)) return 0;
    // The identifiers are checked and not kept. Each must name a file structure of this file.
    if (data->FindFileStructureIndex(id) < 0) return static_cast<uint32_t>(Fail(reader, __LINE__));
  }
  if (!QmReadGlobalTables(reader, false)) return 0;
  // The tables read their material properties (15083) themselves.
  if (!reader.SkipSchemaContentNewerThan(kGlobalsCode, kGlobalsMaterialsVersion))
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  bool parse = false;
  uint32_t bits = 0;
  if (!QmPRCBaseContent::BeginUserData(section, reader, true, parse, bits)) return 0;
  // No parsing asked for, or an empty block, means there are no sub-context tables to read; that
  // is a success.
  if (!parse || bits == 0) return 1;
  // Lives until the return expression below has been evaluated, so the second set of tables is
  // read within the nested read.
  QmDeserializationNestedRead nested(reader);
  return QmReadGlobalTables(reader, false);
}

// ---- section bodies: tree ------------------------------------------------------------------------

// The file structure's own record (302) inside its tree section.
void WriteInternalData(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kFileStructureCode, "PRC_TYPE_ASM_FileStructure");
  QmPRCBaseContent::WriteBase(fs, writer);
  writer.WriteUnsignedInteger(fs.m_uiValue);
  const auto& roots = data.GetFileStructureInfo().m_aRootPositions;
  // The root is stored as its position + 1, leaving 0 for none: position 0 goes out as 1, an empty
  // list as 0. One root is carried, the first.
  writer.WriteUnsignedInteger(roots.empty() ? 0 : roots[0] + 1);
  writer.WriteStoredUserDataOrEmptyBlock(&fs);
}

int ReadInternalData(QmFileStructure& fs, QmDeserializationHelper& data, QmDeserialization& reader) {
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  // A record with another code is passed over and its skip result returned; the root positions are
  // then not touched here.
  if (code != kFileStructureCode) return reader.SkipUnknownEntity(code);
  if (!QmPRCBaseContent::ReadBase(fs, reader)) return 0;
  uint32_t next = 0;
  uint32_t root = 0;
  if (!reader.ReadUnsignedInteger(&next) || !reader.ReadUnsignedInteger(&root)) return Fail(reader, __LINE__);
  // The root position below goes into the info of data, so that info has to belong to the same
  // file structure.
  if (data.GetFileStructureInfo().GetFileStructure() != &fs) return Fail(reader, __LINE__);
  fs.m_uiValue = next;
  auto& roots = data.GetFileStructureInfo().m_aRootPositions;
  roots.clear();
  // Undoes the + 1 of WriteInternalData: 1 gives position 0, and 0 leaves the list empty.
  if (root != 0) roots.push_back(root - 1);
  if (!reader.SkipSchemaContent(kFileStructureCode)) return Fail(reader, __LINE__);
  return reader.ReadUserData(kQmPRCUserDataKind, &fs) != 0 ? 1 : Fail(reader, __LINE__);
}

uint32_t TreeWrite(QmFileStructureTree& section, QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  QmFileStructure* fs = section.GetOwner();
  if (data == nullptr || fs == nullptr) return 0;
  QmPRCTreeRecords& tree = data->GetTreeRecords();
  writer.WriteUnsignedInteger(kTreeCode);
  QmPRCBaseContent::WriteBase(section, writer);
  // Parts come before occurrences, each list with its count in front; TreeRead takes them in this
  // order.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aParts.size()));
  for (const auto& part : tree.m_aParts) {
    QmPRCEntityFactory::Write(part.Get(), writer);
    // The outcome of an entity is seen in the writer's state, so it is checked after each one and
    // not just at the end.
    if (writer.IsCancelledOrFailed()) return 0;
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(tree.m_aOccurrences.size()));
  for (const auto& occurrence : tree.m_aOccurrences) {
    tree.m_uiCurrent = 1;
    QmPRCEntityFactory::Write(occurrence.Get(), writer);
    // Reset before the check below, so that an early return does not leave it at 1.
    tree.m_uiCurrent = 0;
    if (writer.IsCancelledOrFailed()) return 0;
  }
  WriteInternalData(*fs, *data, writer);
  writer.WriteStoredUserDataOrEmptyBlock(&section);
  return 1;
}

uint32_t TreeRead(QmFileStructureTree& section, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  QmFileStructure* fs = data != nullptr ? data->GetFileStructureInfo().GetFileStructure() : nullptr;
  if (fs == nullptr) return static_cast<uint32_t>(Fail(reader, __LINE__));
  if (!QmPRCBaseContent::ReadBase(section, reader)) return 0;
  QmPRCTreeRecords& tree = data->GetTreeRecords();
  // Two passes over the same layout: first the parts with code 311, then the occurrences with code
  // 310.
  for (int list = 0; list < 2; ++list) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return static_cast<uint32_t>(Fail(reader, __LINE__));
    const uint32_t expected = list == 0 ? 311u : 310u;
    // The count needs no limit of its own: one past the data ends at the first code that cannot be
    // read.
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t code = 0;
      if (!reader.ReadUnsignedInteger(&code)) return static_cast<uint32_t>(Fail(reader, __LINE__));
      QmCstPtr<QmPRCAllBase> entity;
      if (code != expected) {
        // A skipped entity still uses up one of the count, so the lists stay in step with the
        // stream.
        if (!reader.SkipUnknownEntity(code)) return 0;
        continue;
      }
      // The pointer is dropped at the end of each round; the code below works on the occurrences
      // held in the tree records.
      if (!QmPRCEntityFactory::Read(reader, code, kTreeFamily, entity)) return 0;
      if (reader.IsCancelled()) return 0;
    }
  }
  if (!ReadInternalData(*fs, *data, reader)) return 0;
  const auto& occurrences = tree.m_aOccurrences;
  for (uint32_t position : data->GetFileStructureInfo().m_aRootPositions) {
    // The position comes from the stream. With 3 occurrences a stored root of 3 is position 2 and
    // passes, while a stored 4 is position 3 and fails.
    if (position >= occurrences.size()) return static_cast<uint32_t>(Fail(reader, __LINE__));
    fs->m_aRootOccurrences.Append(occurrences[position].Get());
  }
  // A tree without occurrences still gives the file structure one root. No root was appended above
  // in this case, as a position into an empty list has already failed.
  if (occurrences.empty()) {
    auto* root = new QmProductOccurrence;
    fs->m_aRootOccurrences.Append(root);
  }
  if (reader.GetVersion() < kExtraGeometryVersion) {
    // The context serial data of older streams belongs to the topology.
    data->GetUnreadSections().push_back(kTreeCode);
    return static_cast<uint32_t>(Fail(reader, __LINE__));
  }
  if (!reader.SkipSchemaContent(kTreeCode)) return static_cast<uint32_t>(Fail(reader, __LINE__));
  return reader.ReadUserData(kQmPRCUserDataKind, &section) != 0 ? 1u : static_cast<uint32_t>(Fail(reader, __LINE__));
}

// Exists for its side effect: the initializer runs at load and enters these functions in the
// shared tables. The tessellation, geometry and extra-geometry entries are not set here, and
// ReadSectionAt copes with a null reader.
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
  // False when there is no stream as well as when the seek fails, so callers need one test.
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
  // Index 0 is the file structure's header; the sections proper are 1 to 5. Both tables come from
  // the file, so they may be too short for the index.
  if (index >= info.m_aSectionOffsets.size() || index >= info.m_aSectionSizes.size()) return Fail(reader, __LINE__);
  if (info.m_aSectionSizes[index] <= 0 || body == nullptr) {
    data.GetUnreadSections().push_back(expected);
    return 1;
  }
  // Each section is found by its own offset, so one that was skipped or not read to its end does
  // not disturb the next.
  if (!SeekSection(reader, info.m_aSectionOffsets[index])) return Fail(reader, __LINE__);
  // The schema stands in front of the globals within section 1, where WriteFileStructure puts it
  // after taking that offset. It must be read before the section code.
  if (index == 1 && !reader.ReadSchemaSection()) return 0;
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != expected) return reader.SkipUnknownEntity(code);
  // A body that returns 0 without setting an error still leaves the reader marked as corrupt.
  return body(section, reader) != 0 ? 1 : (reader.SetErrorOnce(kQmgStreamCorrupt), 0);
}

int ReadUncompressedFiles(QmDeserialization& reader, QmDeserializationHelper& data, uint32_t count) {
  auto& files = data.GetUncompressedFiles();
  files.clear();
  // The embedded files share section 0 with the header, so its size limits what they can take.
  // Without a size the room is 0 and any file fails.
  const int32_t room = data.GetFileStructureInfo().m_aSectionSizes.empty()
                           ? 0
                           : data.GetFileStructureInfo().m_aSectionSizes[0];
  // The comparison is signed, so a negative size gives 0 and does not wrap to a huge value.
  uint64_t left = room > static_cast<int32_t>(kQmPRCFileStructureHeaderBytes)
                      ? static_cast<uint64_t>(room) - kQmPRCFileStructureHeaderBytes
                      : 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t size = 0;
    if (left < 4 || !reader.ReadUnsigned32(&size)) return Fail(reader, __LINE__);
    left -= 4;
    // Checked before the resize, so a corrupt size cannot allocate more than the section holds.
    // With 10 bytes left, a file of 6 passes: 4 go to its size field and 6 to its content. A
    // further file then fails for want of 4 bytes.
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
  ReadDataScope scope(reader, &data);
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
  // The sections are read in the order of their indexes, the same in which WriteFileStructure puts
  // them out.
  const QmFileStructureSectionServices& s = FileStructureSectionServices();
  if (!ReadSectionAt(reader, data, 1, kGlobalsCode, *fs->GetGlobals(), s.globalsDeserializePRC)) return 0;
  if (!ReadSectionAt(reader, data, 2, kTreeCode, *fs->GetTree(), s.treeDeserializePRC)) return 0;
  if (!ReadSectionAt(reader, data, 3, kTessellationCode, *fs->GetTessellation(), s.tessellationDeserializePRC))
    return 0;
  if (!ReadSectionAt(reader, data, 4, kGeometryCode, *fs->GetGeometry(), s.geometryDeserializePRC)) return 0;
  if (reader.GetVersion() >= kExtraGeometryVersion &&
      !ReadSectionAt(reader, data, 5, kExtraGeometryCode, *fs->GetExtraGeometry(), s.extraGeometryDeserializePRC))
    return 0;
  reader.Flush();
  // Done once the sections have been passed, when the tree records are complete.
  if (!data.GetTreeRecords().Resolve()) return Fail(reader, __LINE__);
  QmPRCReferencesAndFilters::ResolvePendingTargets(data);
  return 1;
}

// Names one root occurrence of the model by the identifier of its file structure and its position
// there, counted from 1.
struct ExternalRecord {
  QmPRCIdentifier m_oFile;
  uint32_t m_uiPosition = 0;
  bool m_bFlag = false;
};

int ReadModelFileData(QmModelFile& model, QmDeserialization& reader, QmDeserializationHelper& data) {
  uint32_t code = 0;
  if (!reader.ReadUnsignedInteger(&code)) return Fail(reader, __LINE__);
  if (code != kModelFileCode) return reader.SkipUnknownEntity(code);
  // Removes an earlier name before the base content is read into the model.
  model.SetNameW(nullptr);
  if (!QmPRCBaseContent::ReadBase(model, reader)) return 0;
  TakeInternalVersion(model, &data);
  bool fromCad = false;
  double unit = 1.0;
  if (!QmPRCProductTree::ReadUnit(reader, fromCad, unit)) return 0;
  model.m_oProductInformation.SetUnit(unit);
  model.m_oProductInformation.SetDefined(kUnitKey, fromCad);
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count) || count > kLargestRecordCount) return Fail(reader, __LINE__);
  std::vector<ExternalRecord> records;
  for (uint32_t i = 0; i < count; ++i) {
    ExternalRecord record;
    if (!ReadIdentifier(record.m_oFile, reader) || !reader.ReadUnsignedInteger(&record.m_uiPosition) ||
        !reader.ReadBit(&record.m_bFlag))
      return Fail(reader, __LINE__);
    // Kept for later: the file structure indexes come next in the stream, and the roots are added
    // after the list of file structures is set.
    records.push_back(record);
  }
  // The model's own file structure and its list of file structures.
  const uint32_t structures = data.GetFileStructureCount();
  if (model.GetMainFileStructure() == nullptr) model.SetMainFileStructure(new QmFileStructure);
  std::vector<uint32_t> indexes(structures, 0);
  bool inRange = true;
  for (uint32_t i = 0; i < structures; ++i) {
    if (!reader.ReadUnsignedInteger(&indexes[i])) return Fail(reader, __LINE__);
    // An index out of range does not stop the loop, since the remaining ones must still be
    // consumed.
    inRange = inRange && indexes[i] < structures;
  }
  std::vector<QmFileStructure*> placed(structures, nullptr);
  for (uint32_t i = 0; i < structures; ++i) {
    const uint32_t at = inRange ? indexes[i] : i;
    // Indexes 2, 0, 1 place the structures as 1, 2, 0. With 1, 1, 0 the second finds its slot
    // taken, which clears inRange, and the list is rebuilt below.
    if (placed[at] != nullptr) inRange = false;
    placed[at] = data.GetFileStructureReadData(i)->GetFileStructureInfo().GetFileStructure();
  }
  // Indexes that are not a proper permutation are ignored as a whole, and the structures keep
  // their order in the file.
  if (!inRange) {
    for (uint32_t i = 0; i < structures; ++i)
      placed[i] = data.GetFileStructureReadData(i)->GetFileStructureInfo().GetFileStructure();
  }
  model.GetFileStructures().Clear();
  for (QmFileStructure* fs : placed) model.GetFileStructures().Append(fs);
  for (const ExternalRecord& record : records) {
    const int32_t index = data.FindFileStructureIndex(record.m_oFile);
    QmDeserializationHelper* owner = index >= 0 ? data.GetFileStructureReadData(static_cast<uint32_t>(index)) : nullptr;
    // Positions count from 1, so 0 is invalid and a position equal to the number of occurrences is
    // the last one.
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
  // The product and modeller information travel in native records that
  // this reader does not read.
  return Fail(reader, __LINE__);
}

// ---- writing a file -------------------------------------------------------------------------------

uint32_t Position(QmSerialization& writer, uint64_t start) {
  // Offsets count from where the model file starts in the stream: with start 100 and the stream at
  // 356 the result is 256. Without a stream it is 0.
  return writer.GetStream() != nullptr ? static_cast<uint32_t>(writer.GetStream()->Tell() - start) : 0;
}

void WriteModelFileData(QmModelFile& model, QmSerializationHelper& top, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kModelFileCode, "PRC_TYPE_ASM_ModelFile");
  QmPRCBaseContent::WriteBase(model, writer);
  QmPRCProductTree::WriteUnit(&model.m_oProductInformation, writer);
  // One record per root occurrence of the model: the file structure that
  // holds it, its position + 1 there, and whether it is listed with its
  // index.
  struct Record {
    QmPRCIdentifier file;
    uint32_t position;
  };
  std::vector<Record> records;
  const auto& roots = model.GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
      QmSerializationHelper* data = top.GetFileStructureWriteData(i);
      // The first file structure that holds the root gives the record. A root found in none gets
      // no record, so the count is written after the search.
      const int32_t at = data->GetTreeRecords().FindOccurrence(roots.GetAt(r));
      if (at >= 0) {
        records.push_back({data->GetFileStructureInfo().GetIdentifier(), static_cast<uint32_t>(at + 1)});
        break;
      }
    }
  }
  writer.WriteUnsignedInteger(static_cast<uint32_t>(records.size()));
  for (const Record& record : records) {
    WriteIdentifier(record.file, writer);
    writer.WriteUnsignedInteger(record.position, "External Data position");
    writer.WriteBit(true);
  }
  for (uint32_t i = 0; i < top.GetFileStructureCount(); ++i) {
    QmFileStructure* fs = top.GetFileStructureWriteData(i)->GetFileStructureInfo().GetFileStructure();
    // Stays at this value when the model's list does not hold the file structure.
    // ReadModelFileData sees it as out of range and falls back to file order.
    uint32_t index = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < model.GetFileStructures().GetCount(); ++k)
      if (model.GetFileStructures().GetAt(k) == fs) index = k;
    writer.WriteUnsignedInteger(index);
  }
  // As in the globals, user data that has been written takes the place of the empty block.
  if (writer.WriteUserData(kQmPRCUserDataKind, &model)) return;
  // The product and modeller information (native records) are not
  // written yet: an empty block.
  QmSerializationNestedBlock block(writer);
  block.End();
}

// The pre-pass of a file structure's tree and sections on its write data.
void PrepareFileStructure(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer) {
  WriteDataScope scope(writer, &data);
  QmPRCTreeRecords& tree = data.GetTreeRecords();
  std::vector<QmCstPtr<QmProductOccurrence>> roots;
  for (uint32_t i = 0; i < fs.m_aRootOccurrences.GetCount(); ++i) roots.emplace_back(fs.m_aRootOccurrences.GetAt(i));
  // Fills the tree records and the root positions; TreeWrite and WriteInternalData later write
  // from these.
  tree.Collect(roots.data(), static_cast<uint32_t>(roots.size()), data.GetFileStructureInfo().m_aRootPositions);
  // The schema and the tables go out ahead of the tree, so everything that adds to them has to be
  // prepared before the first byte of the file structure is written.
  for (const auto& part : tree.m_aParts) QmPRCEntityFactory::Prepare(part.Get(), writer);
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
    // One newer version is enough to empty the whole description. For a stream of version 15000, a
    // record with versions 14000 and 15083 is reset.
    for (uint32_t version : record->GetVersions()) newer = newer || version > writer.GetVersion();
    if (newer) QmgSchema::FindTypeEntry(&schema, type)->Reset();
  }
  // The graphics tables and their pictures (which go with the file
  // structure's header); the sub-context's tables (of content inside user
  // data) are built too.
  if (QmSerializationHelper* nested = data.GetNestedWriteData()) nested->GetGraphicsTables().BuildWrittenTables();
  QmFileGraphicsTables& tables = data.GetGraphicsTables();
  tables.BuildWrittenTables();
  // Files already in the list keep their places. With 2 of them and 3 pictures this is 2, and the
  // pictures take 2 to 4.
  data.m_uiFirstPictureFile = static_cast<uint32_t>(data.GetUncompressedFiles().size());
  for (uint32_t k = 0; k < tables.m_oPictures.GetCount(); ++k) {
    const QmTArray<unsigned char>& bytes = tables.m_oPictures.GetAt(k)->m_aucData;
    QmSerializationHelper::UncompressedFile file;
    // An empty picture still gets an entry, so that picture k is found at m_uiFirstPictureFile +
    // k.
    if (bytes.GetCount() != 0) file.m_aBytes.assign(bytes.GetData(), bytes.GetData() + bytes.GetCount());
    data.GetUncompressedFiles().push_back(std::move(file));
  }
}

void WriteFileStructure(QmFileStructure& fs, QmSerializationHelper& data, QmSerialization& writer, uint64_t start) {
  WriteDataScope scope(writer, &data);
  auto& offsets = data.GetFileStructureInfo().m_aSectionOffsets;
  // Sized up front because the offsets are filled in by index as the sections are written.
  offsets.assign(QmFileStructureInfo::kSectionCount, 0);
  writer.Flush();
  offsets[0] = Position(writer, start);
  WriteFileStructureHeader(writer, data.GetFileStructureInfo().GetIdentifier(),
                           QmPRCIdentifier::FromWords(fs.GetApplicationIdentifier()), &data);
  offsets[1] = Position(writer, start);
  writer.WriteSchemaSection();
  fs.GetGlobals()->SerializePRC(writer);
  // The writer is flushed before each following offset is taken, so that the position counts what
  // has been written and the section starts where the reader will seek.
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
  fs.GetExtraGeometry()->SerializePRC(writer);
  writer.Flush();
}

}  // namespace

// Returns 0 on success and an error code otherwise.
uint32_t QmPRCModelFile::Write(QmModelFile& model, QmSerialization& writer) {
  QmSerializationHelper* top = writer.GetFileWriteData();
  if (top == nullptr || writer.GetVersion() < kQmKGeomDataStreamVersion || writer.GetStream() == nullptr)
    return kNotSupported;
  if (!writer.IsReady()) return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
  // The stream need not be at its beginning: the offsets are relative to this position, and the
  // index is rewritten here at the end.
  const uint64_t start = writer.GetStream()->Tell();
  // The file's own description names the writing application in the file
  // header, as each file structure's does in its own.
  if (top->GetFileStructureInfo().GetFileStructure() == nullptr)
    top->GetFileStructureInfo().SetFileStructure(new QmFileStructure, 0);

  // One file structure holds the model's root occurrences.
  QmFileStructure* fs = model.GetMainFileStructure();
  if (fs == nullptr) {
    fs = new QmFileStructure;
    model.SetMainFileStructure(fs);
  }
  // Root occurrences already present in the file structure are kept; the model's are copied in
  // just when it has none.
  if (fs->m_aRootOccurrences.GetCount() == 0) {
    for (uint32_t i = 0; i < model.GetRootOccurrences().GetCount(); ++i)
      fs->m_aRootOccurrences.Append(model.GetRootOccurrences().GetAt(i));
  }
  QmSerializationHelper* data = top->GetFileStructureCount() != 0 ? top->GetFileStructureWriteData(0)
                                                                   : top->MakeFileStructureWriteData(fs, 0);
  // Needed before the pre-pass, which builds the sub-context's tables, and by GlobalsWrite, which
  // writes them into the user-data block.
  data->MakeNestedWriteData();
  QmPRCVersionRecord version;
  version.m_iInternalVersion = static_cast<int32_t>(writer.GetKernelVersion());
  // Set before the pre-pass and the writing, so that it travels with the globals' base content,
  // where GlobalsRead takes it out again.
  SetPRCInternalVersionAttribute(version, fs->GetGlobals());
  PrepareFileStructure(*fs, *data, writer);
  // The counting progress of the structure: its faces and triangles.
  if (writer.GetProgress().GetCallbacks() != nullptr)
    writer.GetProgress().Start(data->GetContextHelper().GetFaceCount() + data->GetTessellationTable().GetTriangleCount());
  data->RaiseMinimalVersionToSchema();
  // Identifiers have to be in place before writing starts: the file structure's header and the
  // records of the root occurrences both carry them.
  top->AssignFileStructureIdentifier(0);
  data->AssignFileStructureIdentifier(1);

  writer.SetFileWriteData(top);
  // A first pass that takes up the room for the index while offsets and end are still unknown. The
  // second pass below goes over the same bytes, so both must have the same length.
  writer.SerializeFileStructureIndexes(0);
  WriteFileStructure(*fs, *data, writer, start);
  if (writer.IsCancelledOrFailed()) {
    writer.ReportWriteError();
    return writer.GetError() != 0 ? writer.GetError() : kQmgStreamCorrupt;
  }
  writer.Flush();
  // The model file's part starts with its schema, so this offset is taken before the schema is
  // written.
  top->GetFileStructureInfo().m_aSectionOffsets.assign(1, Position(writer, start));
  writer.WriteSchemaSection();
  WriteModelFileData(model, *top, writer);
  writer.Flush();
  const uint32_t end = Position(writer, start);
  QmgOutputStream* stream = writer.GetStream();
  if (stream->Seek(start)) {
    writer.SerializeFileStructureIndexes(end);
    writer.Flush();
    // Returns to the end, so that later output follows the file. With start 100 and an end of 5000
    // this is 5100.
    stream->Seek(start + end);
  }
  // Checked after the index has been rewritten, so an error in that second pass is reported too.
  if (writer.HasError()) {
    writer.ReportWriteError();
    return writer.GetError();
  }
  return 0;
}

// Returns 0 on success, 1 when reading fails or is cancelled, and kNotSupported without read data
// or for a stream version that is too old.
uint32_t QmPRCModelFile::Read(QmModelFile& model, QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  if (data == nullptr || reader.GetVersion() < kQmKGeomDataStreamVersion) return kNotSupported;
  // The header may have been read before this call; the flag keeps it from being read a second
  // time.
  if (!data->m_bModelFileHeaderRead && (!reader.ReadModelFileHeader() || !CheckFileStructureHeaders(reader))) return 1;
  if (reader.GetVersion() > QmKGeomGetCurrentPRCVersion())
    data->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
  for (uint32_t i = 0; i < data->GetFileStructureCount(); ++i) {
    QmDeserializationHelper* child = data->GetFileStructureReadData(i);
    // A file marked as foreign passes the mark on to each of its file structures before they are
    // read.
    if (data->IsForeignFile()) child->SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 1);
    if (!ReadFileStructure(reader, *child)) {
      reader.SetErrorOnce(kQmgStreamCorrupt);
      return 1;
    }
    if (reader.IsCancelled()) return 1;
  }
  // The model file data comes after all file structures, because its records are looked up in
  // their loaded occurrences.
  if (!SeekSection(reader, data->m_uiModelFileStart)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 1;
  }
  // The model file part has a schema of its own in front of its data, as Write puts it.
  if (!reader.ReadSchemaSection()) return 1;
  const int ok = ReadModelFileData(model, reader, *data);
  reader.Flush();
  if (!ok) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return 1;
  }
  return 0;
}
