/*
 * Keeps the state behind writing a PRC file as a small tree of write data. A root owns one child
 * per file structure, and a write data may also own one nested write data for user-data blocks.
 * The child list and the identifier table are reached through GetRoot, so a child resolves indexes
 * against the same list as its siblings. Registrations fill the tables first; the identifier of a
 * file structure is then digested from them, so entities have to be registered before
 * AssignFileStructureIdentifier runs. Parent and sub-context links are plain back pointers that
 * own nothing.
 */
#include "serialization/stream/QmSerializationHelper.h"

#include <algorithm>
#include <chrono>

#include "core/QmPRCAllBase.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "graphic/QmPicture.h"
#include "model/QmFileStructure.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmMD5Digest.h"
#include "serialization/stream/QmSerialization.h"

namespace {

uint32_t CurrentTimeWord() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// Reads four bytes with the lowest first, whatever the byte order of the machine: 01 02 03 04
// gives 0x04030201. The casts come before the shifts so that a high top byte is not shifted into
// the sign bit of an int.
uint32_t DigestWord(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

QmSerializationHelper::QmSerializationHelper() { Reset(); }

// The options take the version before Reset runs, and Reset does not touch them, so the version
// survives.
QmSerializationHelper::QmSerializationHelper(uint32_t version) : m_oOptions(version) { Reset(); }

QmSerializationHelper::~QmSerializationHelper() {
  // Deleting a child runs this same destructor, which releases the child's own nested data.
  // Whatever joins the child list must therefore come from new and have no other owner.
  delete m_pNested;
  for (QmSerializationHelper* child : m_aFileStructureWriteData) delete child;
}

bool QmSerializationHelper::WriteGraphicsTables(QmSerialization& writer) {
  m_oGraphicsTables.BuildWrittenTables();
  // Taken before the pictures are appended, so it is the index of the first one: with 2 files
  // already waiting and 3 pictures, first is 2 and the pictures take 2 to 4. The tables are
  // written with this base.
  const uint32_t first = static_cast<uint32_t>(m_aUncompressedFiles.size());
  const QmPictures& pictures = m_oGraphicsTables.m_oPictures;
  for (uint32_t k = 0; k < pictures.GetCount(); ++k) {
    const QmTArray<unsigned char>& data = pictures.GetAt(k)->m_aucData;
    UncompressedFile file;
    // A picture without data still gets an empty file, because skipping it would shift the index
    // of each later picture.
    if (data.GetCount() != 0) file.m_aBytes.assign(data.GetData(), data.GetData() + data.GetCount());
    m_aUncompressedFiles.push_back(std::move(file));
  }
  return m_oGraphicsTables.WritePRC(writer, first);
}

// Clears graphics tables, unit indexes, section state and the current part parameters, and sets
// the schema back to its base version. Options, nested data and child write data stay as they are.
void QmSerializationHelper::Reset() {
  m_ucResetFlag = 1;
  m_oGraphicsTables.Reset();
  m_oUnitIndexes.clear();
  ResetSectionState();
  m_pPartCompression = nullptr;
  m_oSchema.SetRequiredVersion(kQmgSchemaBaseVersion);
}

const QmCompressionParameters& QmSerializationHelper::GetCompressionParameters() const {
  if (m_pPartCompression != nullptr && m_oOptions.m_uiVersion >= kQmKGeomDataStreamVersion) return *m_pPartCompression;
  return m_oCompression;
}

// Must choose the same object as the const overload, since SetCurrentScale writes through this one
// and GetCurrentScale reads through the other. A scale set while part parameters are current lands
// on those, not on m_oCompression.
QmCompressionParameters& QmSerializationHelper::GetCompressionParameters() {
  if (m_pPartCompression != nullptr && m_oOptions.m_uiVersion >= kQmKGeomDataStreamVersion) return *m_pPartCompression;
  return m_oCompression;
}

QmPartCompressionScope::QmPartCompressionScope(QmSerializationHelper* data, QmCompressionParameters* parameters)
    : m_pData(data) {
  if (m_pData == nullptr) return;
  // The previous pointer is kept rather than assumed null, so scopes can be nested: an inner part
  // hands back the outer part's parameters when it ends.
  m_pSaved = m_pData->GetCurrentPartCompressionParameters();
  m_pData->SetCurrentPartCompressionParameters(parameters);
  m_pNested = m_pData->GetNestedWriteData();
  if (m_pNested == nullptr) return;
  // The nested data keeps its own saved pointer, as its current parameters may differ from those
  // of the owner.
  m_pSavedNested = m_pNested->GetCurrentPartCompressionParameters();
  m_pNested->SetCurrentPartCompressionParameters(parameters);
}

QmPartCompressionScope::~QmPartCompressionScope() {
  if (m_pData != nullptr) m_pData->SetCurrentPartCompressionParameters(m_pSaved);
  if (m_pNested != nullptr) m_pNested->SetCurrentPartCompressionParameters(m_pSavedNested);
}

bool QmSerializationHelper::RegisterTessellation(const QmMemoryManageableObject* tessellation) {
  if (tessellation == nullptr || !m_oRegisteredTessellations.insert(tessellation).second) return false;
  m_aTessellations.push_back(tessellation);
  // Only the nested data's set is filled, not its list: a later registration there returns false,
  // and its tessellation count does not grow. Nested data made after this call does not receive
  // the entry.
  if (m_pNested != nullptr) m_pNested->m_oRegisteredTessellations.insert(tessellation);
  return true;
}

bool QmSerializationHelper::IsUncompressedCurrentVersionWrite() const {
  return m_oOptions.m_uiVersion >= kQmKGeomDataStreamVersion &&
         m_oOptions.m_uiVersion == QmKGeomGetCurrentPRCVersion() &&
         !m_oOptions.TestFlag(QmPRCWriteOptions::kCompressedBrep) && !m_oOptions.TestFlag(QmPRCWriteOptions::kNoBrep);
}

QmSerializationHelper* QmSerializationHelper::GetRoot() {
  QmSerializationHelper* root = this;
  while (root->m_pParent != nullptr) root = root->m_pParent;
  return root;
}

QmSerializationHelper* QmSerializationHelper::MakeFileStructureWriteData(QmFileStructure* fileStructure,
                                                                         uint8_t flag) {
  auto* child = new QmSerializationHelper;
  // The options are copied at this moment; a later change to this data's options does not reach
  // the child.
  child->m_oOptions = m_oOptions;
  child->m_oFileStructureInfo.SetFileStructure(fileStructure, flag);
  // The parent is the root itself, even when the call is made on a child, so file structures stay
  // one level below the root.
  child->m_pParent = GetRoot();
  GetRoot()->AddFileStructureWriteData(child);
  return child;
}

// Children are compared by address and appended at the end, so adding one leaves the indexes
// already handed out unchanged. The parent link is not set here.
uint32_t QmSerializationHelper::AddFileStructureWriteData(QmSerializationHelper* child) {
  auto& list = GetRoot()->m_aFileStructureWriteData;
  auto at = std::find(list.begin(), list.end(), child);
  if (at != list.end()) return static_cast<uint32_t>(at - list.begin());
  list.push_back(child);
  return static_cast<uint32_t>(list.size() - 1);
}

QmSerializationHelper* QmSerializationHelper::GetFileStructureWriteData(uint32_t index) {
  auto& list = GetRoot()->m_aFileStructureWriteData;
  return index < list.size() ? list[index] : nullptr;
}

uint32_t QmSerializationHelper::GetFileStructureCount() {
  return static_cast<uint32_t>(GetRoot()->m_aFileStructureWriteData.size());
}

void QmSerializationHelper::SetCurrentFileStructureIndex(uint32_t index) {
  // Tested first, because this value would otherwise fail the range check and leave the old
  // selection in place.
  if (index == 0xFFFFFFFFu)
    m_iCurrentFileStructure = -1;
  else if (index < GetFileStructureCount())
    m_iCurrentFileStructure = static_cast<int32_t>(index);
}

QmSerializationHelper* QmSerializationHelper::GetCurrentFileStructureWriteData() {
  if (m_iCurrentFileStructure < 0) return this;
  QmSerializationHelper* child = GetFileStructureWriteData(static_cast<uint32_t>(m_iCurrentFileStructure));
  return child != nullptr ? child : this;
}

int32_t QmSerializationHelper::FindFileStructureIndex(const QmPRCIdentifier& id) {
  return GetIdentifierTable().Find(id, GetFileStructureCount());
}

void QmSerializationHelper::WriteDigestEntries(QmSerialization& writer) { m_oRegistrationTable.WriteDigestEntries(writer); }

uint32_t QmSerializationHelper::RegisterEntity(QmPRCAllBase* entity) {
  QmFileStructure* fileStructure = m_oFileStructureInfo.GetFileStructure();
  if (fileStructure == nullptr) return 0xFFFFFFFFu;
  // The nested data is only a gate: the entity goes into this data's own table, the one that
  // FindWrittenEntityIndex and WriteDigestEntries use.
  if (m_pNested == nullptr) return 0;
  return m_oRegistrationTable.RegisterForWrite(entity, m_oFileStructureInfo.m_ucFlag != 0, fileStructure);
}

int32_t QmSerializationHelper::FindWrittenEntityIndex(QmPRCAllBase* entity, QmPRCEntityReference& out) {
  if (entity == nullptr) return -1;
  const uint32_t defaultId = QmDefaultPRCUniqueId(GetVersion());
  // This data's table, else that of the data whose user-data sub-context
  // this is (the same file structure), else another structure's.
  QmSerializationHelper* holder = nullptr;
  // A result of 0 from IsRegistered counts as held. The walk starts here and climbs the
  // sub-context owners, so the entity's own file structure wins over the others searched below.
  for (QmSerializationHelper* data = this; data != nullptr && holder == nullptr; data = data->m_pSubContextOwner)
    if (data->m_oRegistrationTable.IsRegistered(entity) == 0) holder = data;
  if (holder == nullptr) {
    const uint32_t count = GetFileStructureCount();
    for (uint32_t i = 0; i < count && holder == nullptr; ++i) {
      QmSerializationHelper* other = GetFileStructureWriteData(i);
      if (other != nullptr && other != this && other->m_oRegistrationTable.IsRegistered(entity) == 0) holder = other;
    }
  }
  // An entity that no structure of this write registered is not in the
  // file: the identifier it keeps from an earlier write would name
  // whichever entity of this file took it.
  if (holder == nullptr) return -1;
  out.m_oFileStructure = holder->m_oFileStructureInfo.GetIdentifier();
  out.m_uiType = entity->GetPRCType();
  out.m_uiId = GetPRCUniqueId(entity, defaultId);
  return 0;
}

uint32_t QmSerializationHelper::AssignFileStructureIdentifier(int32_t index) {
  QmFileStructureInfo& info = m_oFileStructureInfo;
  // In states 5 and 6 a saved non-zero identifier replaces a different current one, and the digest
  // below is then skipped.
  if ((info.m_uiState == 5 || info.m_uiState == 6) && !m_oSavedIdentifier.IsZero() &&
      info.GetIdentifier() != m_oSavedIdentifier) {
    info.SetIdentifier(m_oSavedIdentifier);
  }
  // An identifier that is already set is kept, so calling this again does not produce a new one.
  if (info.GetIdentifier().IsZero()) {
    std::vector<uint8_t> bytes;
    {
      QmgMemoryOutputStream memory(bytes);
      QmgDataOutputStream layer(&memory, 1000000, true);
      // The digest entries are written through a temporary write data, which keeps this pass apart
      // from the state of the real write. The inner block destroys the writer and both streams
      // before the bytes are digested.
      QmSerializationHelper digestData;
      QmSerialization writer;
      writer.SetStream(&layer);
      writer.BeginFile(&digestData, nullptr, nullptr);
      WriteDigestEntries(writer);
      writer.Flush();
    }
    uint8_t digest[QmMD5Digest::kDigestBytes];
    QmMD5Digest::Compute(bytes.data(), bytes.size(), digest);
    // The 16 digest bytes fold into two words by XOR, 0-3 with 4-7 and 8-11 with 12-15. Index and
    // time fill the other two, so equal content under different indexes still gets different
    // identifiers.
    const QmPRCIdentifier id(DigestWord(digest) ^ DigestWord(digest + 4), DigestWord(digest + 8) ^ DigestWord(digest + 12),
                             static_cast<uint32_t>(index), CurrentTimeWord());
    info.SetIdentifier(id);
    if (info.m_uiState == 4 || info.m_uiState == 1) m_oSavedIdentifier = id;
  }
  if (m_pParent == nullptr) {
    // The size is the number of children at this moment, so the file structures need to be in the
    // root's list before this call.
    m_oIdentifierTable.Resize(GetFileStructureCount());
    return 0;
  }
  return GetIdentifierTable().Insert(info.GetIdentifier(), index);
}

QmSerializationHelper* QmSerializationHelper::MakeNestedWriteData() {
  if (m_pNested != nullptr) return m_pNested;
  m_pNested = new QmSerializationHelper;
  // This link lets FindWrittenEntityIndex climb from the nested data to the table of its owner.
  m_pNested->m_pSubContextOwner = this;
  m_pNested->m_oOptions = m_oOptions;
  m_pNested->m_pParent = m_pParent;
  m_pNested->m_oFileStructureInfo.SetFileStructure(m_oFileStructureInfo.GetFileStructure(),
                                                   m_oFileStructureInfo.m_ucFlag);
  return m_pNested;
}

void QmSerializationHelper::RaiseMinimalVersionToSchema() {
  const uint32_t required = m_oSchema.GetRequiredVersion();
  // The list may hold a null nested pointer, or the same data twice when this one is the root.
  // Both are harmless, as null is skipped and the value only rises: with 7094 required, 6300
  // becomes 7094 and a higher value stays.
  for (QmSerializationHelper* data : {this, m_pNested, GetRoot()}) {
    if (data != nullptr && data->m_oOptions.m_uiMinimalVersion < required) data->m_oOptions.m_uiMinimalVersion = required;
  }
}

bool QmSerializationHelper::RegisterCoordinateSystem(QmCoordinateSystem* coordinateSystem) {
  // Refusing a duplicate keeps one position per coordinate system. Systems are compared by
  // address, so two equal but separate objects take two positions.
  if (coordinateSystem == nullptr || GetCoordinateSystemIndex(coordinateSystem) >= 0) return false;
  m_aCoordinateSystems.emplace_back(coordinateSystem);
  return true;
}

int32_t QmSerializationHelper::GetCoordinateSystemIndex(const QmCoordinateSystem* coordinateSystem) const {
  if (coordinateSystem == nullptr) return -1;
  for (std::size_t i = 0; i < m_aCoordinateSystems.size(); ++i)
    if (m_aCoordinateSystems[i].Get() == coordinateSystem) return static_cast<int32_t>(i);
  return -1;
}

bool QmSerializationHelper::AddReferencedFile(QmCstPtr<QmPRCAllBase> entity) const {
  const QmPRCReferencedFileList* files = m_oOptions.m_pReferencedFiles.get();
  // The null test comes first, so options without a list answer false and the entity is not
  // offered.
  return files != nullptr && files->Add(entity.Get());
}

bool QmSerializationHelper::FindReferencedFile(const QmPRCAllBase* entity, QmString* key) const {
  const QmPRCReferencedFileList* files = m_oOptions.m_pReferencedFiles.get();
  return files != nullptr && files->Find(entity, key);
}
