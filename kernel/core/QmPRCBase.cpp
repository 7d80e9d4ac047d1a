/*
 * Keeps an entity's name and identifiers as its own fields and handles copying, assigning,
 * comparing and renaming them. The name is a buffer owned by the entity, so the changes below go
 * through the wide-text helpers. PRC stream work is forwarded to bodies looked up in
 * EntityRootServices at each call, and answers kQmStatusNotImplemented while none is registered.
 */
#include "core/QmPRCBase.h"

#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmStep.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

QM_CHECK_IDENTITY(QmPRCBase, QmPRCAllBase);

QmPRCBase::QmPRCBase(const QmPRCBase& other)
    : QmPRCAllBase(other),
      m_uiCADIdentifier(other.m_uiCADIdentifier),
      m_uiCADPersistentIdentifier(other.m_uiCADPersistentIdentifier),
      m_uiPRCUniqueIdentifier(other.m_uiPRCUniqueIdentifier) {
  DuplicateWideText(m_pName, other.m_pName);
}

QmPRCBase& QmPRCBase::operator=(const QmPRCBase& other) {
  // Without this test a self-assignment would cut the entity off from its fathers.
  if (this == &other) return *this;
  // Must come before the additional data is replaced: the father list is an entry of that data,
  // and once it is gone the fathers' linked items could no longer be found and cleared.
  RemoveCyclicReferenceFathers(this);
  QmgObjectWithAdditionalData::operator=(other);
  AssignWideText(m_pName, other.m_pName);
  m_uiCADIdentifier = other.m_uiCADIdentifier;
  m_uiCADPersistentIdentifier = other.m_uiCADPersistentIdentifier;
  m_uiPRCUniqueIdentifier = other.m_uiPRCUniqueIdentifier;
  return *this;
}

QmPRCBase::~QmPRCBase() { FreeWideText(m_pName); }

bool QmPRCBase::operator==(const QmPRCBase& other) const {
  if (this == &other) return true;
  // The arrays are compared by address, so a copy holding its own clone is unequal to its source
  // even when the entries match.
  return GetAdditionalDataConst() == other.GetAdditionalDataConst() && WideTextEqual(m_pName, other.m_pName) &&
         m_uiCADIdentifier == other.m_uiCADIdentifier &&
         m_uiCADPersistentIdentifier == other.m_uiCADPersistentIdentifier &&
         m_uiPRCUniqueIdentifier == other.m_uiPRCUniqueIdentifier;
}

void QmPRCBase::SetName(const QmString& name) { AssignWideText(m_pName, name.GetText()); }

void QmPRCBase::SetNameW(const char16_t* name) { AssignWideText(m_pName, name); }

QmString& QmPRCBase::GetNameString(QmString& out) const {
  out = QmString();
  if (const char16_t* name = GetName()) out.AssignWide(name);
  return out;
}

uint32_t QmPRCBase::PrepareSerializationPRC(QmSerialization& writer) {
  auto body = EntityRootServices().prcBasePrepareSerializationPRC;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

uint32_t QmPRCBase::DeserializePRC(QmDeserialization& reader) {
  auto body = EntityRootServices().prcBaseDeserializePRC;
  return body ? body(*this, reader) : kQmStatusNotImplemented;
}

uint32_t QmPRCBase::CopyFromStep(const QmStep& source) {
  // Without a graphics block the name is skipped along with the identifiers, and this entity keeps
  // its present ones.
  if (const QmGraphics* graphics = source.m_pGraphics) {
    m_uiCADIdentifier = graphics->m_uiCADIdentifier;
    m_uiCADPersistentIdentifier = graphics->m_uiCADPersistentIdentifier;
    m_uiPRCUniqueIdentifier = graphics->m_uiPRCUniqueIdentifier;
    AssignWideText(m_pName, source.GetName());
  }
  if (const QmgArrayOfAdditionalData* data = source.GetAdditionalDataConst()) {
    SetAdditionalData(data->Clone(), 0);
  }
  return 0;
}
