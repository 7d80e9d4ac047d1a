/*
 * Sets up a file structure with its embedded sections, and writes, reads and removes the reserved
 * attribute that carries the PRC internal version. Both constructors end in SetUp, which links
 * four of the sections back to the structure and copies in the kernel's application identifier.
 * Setting and taking the version both go through TakeReservedEntries: the first clears old entries
 * before it adds one, the second reads the entries as it removes them.
 */
#include "model/QmFileStructure.h"

#include <cstring>

#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

QM_CHECK_IDENTITY(QmFileStructure, QmPRCBase);

QmFileStructure::QmFileStructure() { SetUp(); }

QmFileStructure::QmFileStructure(QmCstPtr<QmProductOccurrence> rootOccurrence) {
  if (rootOccurrence.Get() != nullptr) {
    // The slot is made first because the assignment goes through an index, not through Append.
    ReserveCountedPtrArray(m_aRootOccurrences, 1);
    m_aRootOccurrences[0] = rootOccurrence;
  }
  SetUp();
}

// The back pointers name this very object, which is one reason why copying is deleted in the
// header.
void QmFileStructure::SetUp() {
  m_oGlobals.m_pOwner = this;
  m_oTree.m_pOwner = this;
  m_oTessellation.m_pOwner = this;
  m_oGeometry.m_pOwner = this;
  SetApplicationIdentifier(kQmKernelApplicationId);
}

// The members go last first: the sections (extra geometry to globals),
// then the root occurrences.
QmFileStructure::~QmFileStructure() = default;

void QmFileStructure::SetApplicationIdentifier(const uint32_t* identifier) {
  if (identifier != nullptr) std::memcpy(m_auiApplicationId, identifier, sizeof m_auiApplicationId);
}

void QmFileStructure::SetFileStructureIdentifier(const uint32_t* identifier) {
  if (identifier != nullptr) std::memcpy(m_auiFileStructureId, identifier, sizeof m_auiFileStructureId);
}

// ---- the PRC internal-version attribute --------------------------------------------------

namespace {

// Null when there is no additional data, no entry of this kind, or an entry of another type; the
// identity test is what makes the static cast valid.
QmArrayOfModellerAttributes* AttributesOf(QmgObjectWithAdditionalData* entity) {
  QmgArrayOfAdditionalData* data = entity->GetAdditionalData();
  if (data == nullptr) return nullptr;
  const uint32_t index = data->FindIndex(kQmKindModellerAttributes);
  if (index == 0xFFFFFFFFu) return nullptr;
  QmgAdditionalData* item = data->GetAt(index);
  if (item == nullptr || !item->IsKindOf(::qm::ident::TypeOf<QmArrayOfModellerAttributes::QmIdentityTag>())) return nullptr;
  return static_cast<QmArrayOfModellerAttributes*>(item);
}

bool IsReservedVersionAttribute(const QmModellerAttribute& attribute) {
  return !attribute.IsTitleKey() && attribute.m_sTitle.Compare(kQmPRCInternalVersionTitle) == 0;
}

// Reads (when record is given) and removes every reserved entry, in order.
// An attribute array emptied by the removal goes too, and so does an
// additional-data array left empty: the entity is as it was before the
// entry was set.
void TakeReservedEntries(QmgObjectWithAdditionalData* entity, QmPRCVersionRecord* record) {
  QmArrayOfModellerAttributes* attributes = AttributesOf(entity);
  if (attributes == nullptr) return;
  const uint32_t count = attributes->GetCount();
  uint32_t i = 0;
  // The index stays put after a removal because the next entry moves into its place. With entries
  // A, R, R, B, where R is reserved, it goes 0, 1, 1, 1, 2 and leaves A, B.
  while (i < attributes->GetCount()) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    if (!IsReservedVersionAttribute(attribute)) {
      ++i;
      continue;
    }
    if (record != nullptr) {
      for (uint32_t v = 0; v < attribute.GetValueCount(); ++v)
        if (attribute.GetValue(v).GetValueType() == kQmAttributeInteger)
          record->m_iInternalVersion = attribute.GetValue(v).GetInteger();
    }
    RemoveModellerAttributeAt(*attributes, i);
  }
  // An array that was already empty on entry is left alone; only one emptied by the loop is
  // removed.
  if (count == 0 || attributes->GetCount() != 0) return;
  entity->RemoveAdditionalData(kQmKindModellerAttributes);
  const QmgArrayOfAdditionalData* items = entity->GetAdditionalDataConst();
  if (items != nullptr && items->GetCount() == 0) entity->SetAdditionalData(nullptr, 0);
}

}  // namespace

uint32_t SetPRCInternalVersionAttribute(const QmPRCVersionRecord& record, QmgObjectWithAdditionalData* entity) {
  if (entity == nullptr) {
    QmKGeomTraceError(200, u"model/filestructure", __LINE__, 0);
    return 200;
  }
  // Old entries are dropped unread, so the entity ends up with one version and not a list of them.
  TakeReservedEntries(entity, nullptr);
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(kQmPRCInternalVersionTitle));
  attribute.AddInteger(record.m_iInternalVersion);
  return AddModellerAttribute(entity, attribute);
}

// The record keeps its earlier value when the entity is null or holds no integer under the
// reserved title.
uint32_t TakePRCInternalVersionAttribute(QmgObjectWithAdditionalData* entity, QmPRCVersionRecord& record) {
  if (entity != nullptr) TakeReservedEntries(entity, &record);
  return 0;
}
