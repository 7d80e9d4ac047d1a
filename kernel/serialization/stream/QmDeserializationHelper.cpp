/*
 * Keeps what a PRC read has to remember between records, in a tree of read data. The root owns one
 * child for each file structure, and each reader may own one nested context, so list lookups go
 * through GetRoot while entity registration stays with the reader it was made on. Entities are
 * entered as they are read and later found by file structure, type and id, which may lead from one
 * child to another through the root. Link, body and tessellation references are collected along
 * the way.
 */
#include "serialization/stream/QmDeserializationHelper.h"

#include "core/QmPRCAllBase.h"
#include "model/QmDelayedItem.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/graphics/QmFileGraphicsTables.h"

QmDeserializationHelper::QmDeserializationHelper() = default;

QmDeserializationHelper::QmDeserializationHelper(uint32_t version) {
  m_oOptions.m_uiVersion = version;
  m_oOptions.m_uiMinimalVersion = version;
  m_oOptions.m_uiKernelVersion = version;
}

QmDeserializationHelper::~QmDeserializationHelper() {
  // Ownership runs downward only: nested data and children are deleted here, while the parent and
  // sub-context owner are plain back pointers. Children are added only to a root's list.
  delete m_pNested;
  for (QmDeserializationHelper* child : m_aFileStructureReadData) delete child;
}

bool QmDeserializationHelper::ReadGraphicsTables(QmDeserialization& reader) {
  // Holds pointers into m_aUncompressedFiles, not copies, so that vector must not change until
  // ReadPRC returns.
  std::vector<const std::vector<unsigned char>*> files;
  files.reserve(m_aUncompressedFiles.size());
  for (const UncompressedFile& file : m_aUncompressedFiles) files.push_back(&file.m_aBytes);
  return QmFileGraphicsTables::ReadPRC(reader, m_oIndexMaps, files);
}

void QmDeserializationHelper::Reset() {
  m_oIndexMaps.Clear();
  ResetSectionState();
}

QmDeserializationHelper* QmDeserializationHelper::GetRoot() {
  QmDeserializationHelper* root = this;
  while (root->m_pParent != nullptr) root = root->m_pParent;
  return root;
}

QmDeserializationHelper* QmDeserializationHelper::MakeFileStructureReadData() {
  QmDeserializationHelper* root = GetRoot();
  auto* child = new QmDeserializationHelper;
  // Options and flags come from the reader called, but the parent is the root. Calling this on a
  // child therefore adds a sibling, not a deeper level.
  child->m_oOptions = m_oOptions;
  for (int i = 0; i < 4; ++i) child->m_aucReadFlags[i] = m_aucReadFlags[i];
  child->m_pParent = root;
  root->m_aFileStructureReadData.push_back(child);
  return child;
}

QmDeserializationHelper* QmDeserializationHelper::GetFileStructureReadData(uint32_t index) {
  auto& list = GetRoot()->m_aFileStructureReadData;
  return index < list.size() ? list[index] : nullptr;
}

uint32_t QmDeserializationHelper::GetFileStructureCount() {
  return static_cast<uint32_t>(GetRoot()->m_aFileStructureReadData.size());
}

void QmDeserializationHelper::SetCurrentFileStructureIndex(uint32_t index) {
  // 0xFFFFFFFF drops the selection. Any other index out of range leaves the previous one standing:
  // with 3 structures, 2 is taken and 3 is ignored.
  if (index == 0xFFFFFFFFu)
    m_iCurrentFileStructure = -1;
  else if (index < GetFileStructureCount())
    m_iCurrentFileStructure = static_cast<int32_t>(index);
}

QmDeserializationHelper* QmDeserializationHelper::GetCurrentFileStructureReadData() {
  if (m_iCurrentFileStructure < 0) return this;
  // A selection that outlived its list finds no child and falls back to this reader.
  QmDeserializationHelper* child = GetFileStructureReadData(static_cast<uint32_t>(m_iCurrentFileStructure));
  return child != nullptr ? child : this;
}

uint32_t QmDeserializationHelper::RegisterDelayedItem(uint32_t index, QmDelayedItem* item) {
  // Takes ownership before the checks, so a rejected item is freed too and the caller must not use
  // it after a 200.
  std::unique_ptr<QmDelayedItem> owned(item);
  if (item == nullptr || index >= kMaxDelayedItems) return 200;
  // Gaps stay null: index 5 in an empty table makes six slots, 0 to 4 empty. An index used again
  // destroys the item it held.
  if (index >= m_aDelayedItems.size()) m_aDelayedItems.resize(size_t{index} + 1);
  m_aDelayedItems[index] = std::move(owned);
  return 0;
}

QmDelayedItem* QmDeserializationHelper::GetDelayedItem(uint32_t index) const {
  return index < m_aDelayedItems.size() ? m_aDelayedItems[index].get() : nullptr;
}

void QmDeserializationHelper::SetDeferredGeometry(QmDelayedItem* item) { m_pDeferredGeometry.reset(item); }

void QmDeserializationHelper::ClearFileStructureReadData() {
  auto& list = GetRoot()->m_aFileStructureReadData;
  // Pointers handed out earlier for these children, and for their nested data, are invalid from
  // here on.
  for (QmDeserializationHelper* child : list) delete child;
  list.clear();
}

int32_t QmDeserializationHelper::FindFileStructureIndex(const QmPRCIdentifier& id) {
  return GetIdentifierTable().Find(id, GetFileStructureCount());
}

QmDeserializationHelper* QmDeserializationHelper::MakeNestedReadData() {
  // Made once; later calls return the same object, with the options and flags it copied at that
  // time.
  if (m_pNested != nullptr) return m_pNested;
  m_pNested = new QmDeserializationHelper;
  m_pNested->m_pSubContextOwner = this;
  m_pNested->m_oOptions = m_oOptions;
  m_pNested->m_oFileStructureInfo.SetFileStructure(m_oFileStructureInfo.GetFileStructure(),
                                                   m_oFileStructureInfo.m_ucFlag);
  m_pNested->m_aucReadFlags[kFlagThird] = m_aucReadFlags[kFlagThird];
  m_pNested->m_aucReadFlags[kFlagForeignFile] = m_aucReadFlags[kFlagForeignFile];
  m_pNested->m_bSubContext = true;
  // The nested data hangs beside this reader, not below it. Nested data of a root has no parent,
  // so its GetRoot is itself and its file-structure list is its own.
  m_pNested->m_pParent = m_pParent;
  m_pNested->m_aUncompressedFiles = m_aUncompressedFiles;
  return m_pNested;
}

// ---- entities read -------------------------------------------------------------------

int QmDeserializationHelper::EnterReadEntity(QmPRCAllBase* entity) {
  // Without nested data nothing is registered, yet the call succeeds. With it, an entity still
  // carrying the default id is refused with 0.
  if (m_pNested == nullptr) return 1;
  const uint32_t defaultId = GetDefaultUniqueId();
  if (entity == nullptr || GetPRCUniqueId(entity, defaultId) == defaultId) return 0;
  if (m_oRegistrationTable.RegisterForRead(entity, defaultId) >= 0 && m_aucReadFlags[kFlagRenameEntities] != 0) {
    const std::u16string name = NameOfReference(entity);
    entity->SetNameW(name.c_str());
  }
  return 1;
}

std::u16string QmDeserializationHelper::ReferenceText(const QmPRCIdentifier& fileStructure, uint32_t type,
                                                      uint32_t id) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  // Each word gives eight hex digits, highest first, with no separator: 0x1A becomes 0000001A.
  // Type 230 and id 17 then append :230:17 in decimal.
  for (uint32_t word : fileStructure.m_auiWords)
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(word >> shift) & 0xFu]);
  auto decimal = [&text](uint32_t value) {
    // Ten places hold the largest 32-bit value, 4294967295. Digits arrive lowest first (17 gives
    // 7, then 1) and are emitted backwards; the do loop makes zero print as 0.
    char16_t buffer[10];
    int n = 0;
    do {
      buffer[n++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0) text.push_back(buffer[--n]);
  };
  text.push_back(u':');
  decimal(type);
  text.push_back(u':');
  decimal(id);
  return text;
}

std::u16string QmDeserializationHelper::NameOfReference(const QmPRCAllBase* entity) const {
  const uint32_t defaultId = GetDefaultUniqueId();
  if (entity == nullptr) return std::u16string();
  const uint32_t id = GetPRCUniqueId(entity, defaultId);
  if (id == defaultId) return std::u16string();
  std::u16string name;
  // An unnamed entity still gets a name, which then starts with the dot.
  if (const char16_t* own = entity->GetName()) name = own;
  name.push_back(u'.');
  name += ReferenceText(m_oFileStructureInfo.GetIdentifier(), entity->GetPRCType(), id);
  return name;
}

std::u16string QmDeserializationHelper::NameOfEntityReference(QmPRCAllBase* entity) {
  // The holder must build the text, because the identifier in it is that of the holder's file
  // structure.
  QmDeserializationHelper* holder = FindReadDataOfEntity(entity);
  return holder != nullptr ? holder->NameOfReference(entity) : std::u16string();
}

int32_t QmDeserializationHelper::RegisterReadEntity(QmPRCAllBase* newEntity, QmPRCAllBase* oldEntity) {
  if (m_oLinkTables.m_bEnterReadEntities) m_oLinkTables.ReplaceLinkTarget(newEntity, oldEntity);
  return m_oRegistrationTable.ReplaceEntity(newEntity, oldEntity, GetDefaultUniqueId());
}

QmPRCAllBase* QmDeserializationHelper::FindEntityByReference(const QmPRCEntityReference& reference) {
  // Ids from 0x80000000 up are negative here and never match.
  if (static_cast<int32_t>(reference.m_uiId) < 0) return nullptr;
  QmDeserializationHelper* data = this;
  for (int guard = 0; data != nullptr && guard < 64; ++guard) {
    QmDeserializationHelper* holder = data;
    if (reference.m_oFileStructure != data->m_oFileStructureInfo.GetIdentifier()) {
      const int32_t index = data->FindFileStructureIndex(reference.m_oFileStructure);
      holder = index >= 0 ? data->GetFileStructureReadData(static_cast<uint32_t>(index)) : nullptr;
      // An unknown file structure ends the search at once; the parent is not tried.
      if (holder == nullptr) return nullptr;
    }
    if (QmPRCAllBase* found = holder->m_oRegistrationTable.FindById(reference.m_uiType, reference.m_uiId)) return found;
    // A miss climbs to the parent only from a reader without nested data.
    if (data->m_pNested != nullptr) return nullptr;
    data = data->m_pParent;
  }
  return nullptr;
}

QmDeserializationHelper* QmDeserializationHelper::FindReadDataOfEntity(QmPRCAllBase* entity) {
  if (entity == nullptr) return nullptr;
  auto holds = [entity](QmDeserializationHelper* data) {
    const uint32_t id = GetPRCUniqueId(entity, data->GetDefaultUniqueId());
    // Comparing the pointer matters: another structure may hold a different entity under the same
    // type and id.
    return data->m_oRegistrationTable.FindById(entity->GetPRCType(), id) == entity;
  };
  if (holds(this)) return this;
  // The list holds children only, so a search started in a child does not visit the root's own
  // table.
  const uint32_t count = GetFileStructureCount();
  for (uint32_t i = 0; i < count; ++i) {
    QmDeserializationHelper* other = GetFileStructureReadData(i);
    if (other != nullptr && other != this && holds(other)) return other;
  }
  return nullptr;
}

int QmDeserializationHelper::RegisterLinkTarget(QmPRCAllBase* entity) {
  // Entities that are not link targets in this version are passed over, and the result is still 0.
  if (IsLinkTargetKind(entity, GetVersion())) m_oLinkTables.RegisterLinkTarget(entity);
  return 0;
}

void QmDeserializationHelper::LinkBody(uint32_t context, uint32_t body, QmRepresentationItem* item) {
  BodyLink link;
  link.m_uiContext = context;
  link.m_uiBody = body;
  link.m_pItem = item;
  // Only records the link, in call order; repeated calls add repeated entries.
  m_aBodyLinks.push_back(link);
}

void QmDeserializationHelper::LinkTessellation(uint32_t index, QmRepresentationItem* item) {
  TessellationLink link;
  link.m_uiIndex = index;
  link.m_pItem = item;
  m_aTessellationLinks.push_back(link);
}
