/*
 * Gives an entity its name, layer and colour through one owned graphics block that may be absent:
 * readers answer a default without it, and the name and colour setters create it on demand.
 * Reading, writing and schema calls are mostly forwarded to functions looked up in
 * EntityRootServices at each call, with a fixed result when none is set.
 */
#include "core/QmStep.h"

#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

QM_CHECK_IDENTITY(QmStep, QmPRCAllBase);

QmStep::QmStep(const QmStep& other) : QmPRCAllBase(other) {
  // A block of its own, since each entity deletes its block in the destructor.
  if (other.m_pGraphics != nullptr) m_pGraphics = new QmGraphics(*other.m_pGraphics);
}

QmStep::~QmStep() { delete m_pGraphics; }

void QmStep::SerializeSchema(QmgSchema* schema) {
  if (auto body = EntityRootServices().stepSerializeSchema) body(*this, schema);
}

const char16_t* QmStep::GetName() const { return m_pGraphics ? m_pGraphics->m_pName : nullptr; }

bool QmStep::HasName() const { return m_pGraphics != nullptr && m_pGraphics->m_pName != nullptr; }

QmString& QmStep::GetNameString(QmString& out) const {
  // Emptied first, so that an earlier text in out does not pass for the name of a nameless entity.
  out = QmString();
  if (m_pGraphics != nullptr && m_pGraphics->m_pName != nullptr) out.AssignWide(m_pGraphics->m_pName);
  return out;
}

void QmStep::SetName(const QmString& name) {
  if (m_pGraphics != nullptr) {
    AssignWideText(m_pGraphics->m_pName, name.GetText());
    return;
  }
  const char16_t* text = name.GetText();
  // An empty text creates no block here, whereas the branch above passes it on to an existing
  // block.
  if (text != nullptr && text[0] != 0)
    m_pGraphics = new QmGraphics(0, name, kQmNoLayer, kQmNoStyle, kQmNoMaterial);
}

void QmStep::SetNameW(const char16_t* name) {
  if (m_pGraphics != nullptr) {
    AssignWideText(m_pGraphics->m_pName, name);
    return;
  }
  if (name == nullptr) return;
  // The text goes straight into the new block (no string in between).
  m_pGraphics = new QmGraphics();
  // For an empty text the block stays but its name remains null, so HasName still answers false.
  if (name[0] != 0) DuplicateWideText(m_pGraphics->m_pName, name);
}

uint32_t QmStep::PrepareSerializationPRC(QmSerialization& writer) {
  auto body = EntityRootServices().stepPrepareSerializationPRC;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

uint32_t QmStep::DeserializePRC(QmDeserialization& reader) {
  auto body = EntityRootServices().stepDeserializePRC;
  return body ? body(*this, reader) : kQmStatusNotImplemented;
}

uint32_t QmStep::PrepareSerialization(QmSerialization& writer) {
  auto body = EntityRootServices().stepPrepareSerialization;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

int32_t QmStep::WriteByPlugin(QmModelFileWriterData* writerData) {
  auto entry = EntityRootServices().stepWriteByPlugin;
  return entry ? entry(*this, writerData) : -1;
}

uint32_t QmStep::Serialize(QmSerialization&) { return 0; }

uint32_t QmStep::Deserialize(QmDeserialization& reader) {
  auto body = EntityRootServices().stepDeserialize;
  return body ? body(*this, reader) : kQmStatusNotImplemented;
}

uint32_t QmStep::GetBrepModels(QmArrayBase<QmBrepModel*>& out) {
  // Resets the count so that entries from an earlier call are not taken for this entity's models.
  out.m_uiCount = 0;
  return 0;
}

uint32_t QmStep::GetPolyBrepModels(QmArrayBase<QmPolyBrepModel*>& out) {
  out.m_uiCount = 0;
  return 0;
}

void QmStep::CopyGraphicsAndAttributes(const QmStep& other) {
  if (other.m_pGraphics != nullptr && other.m_pGraphics != m_pGraphics) {
    // Copied before the old block is deleted, so an exception during the copy leaves this entity
    // with its block.
    QmGraphics* copy = new QmGraphics(*other.m_pGraphics);
    delete m_pGraphics;
    m_pGraphics = copy;
  }
  const QmgArrayOfAdditionalData* data = other.GetAdditionalDataConst();
  if (data != nullptr && data != GetAdditionalDataConst()) SetAdditionalData(data->Clone(), 0);
}

QmGraphics* QmStep::GetOrCreateGraphics() {
  if (m_pGraphics == nullptr) m_pGraphics = new QmGraphics();
  return m_pGraphics;
}

// Ownership depends on the case: a held block stays with the entity, while a new one is not stored
// here and is the caller's to delete. Comparing the result with GetGraphics tells which it is.
QmGraphics* QmStep::GetGraphicsOrDefault() const { return m_pGraphics ? m_pGraphics : new QmGraphics(); }

void QmStep::SetColour(float red, float green, float blue, bool apply, bool son) {
  GetOrCreateGraphics()->SetColour(red, green, blue, apply, son);
}

// The 0 differs from the layer of a new default block, 65535, so creating a block through
// GetOrCreateGraphics changes this answer.
uint16_t QmStep::GetLayer() const { return m_pGraphics ? m_pGraphics->m_usLayer : 0; }

void QmStep::SetGraphics(QmGraphics* graphics) {
  // Without this test, passing the held block would delete it and then keep the dangling pointer.
  if (graphics == m_pGraphics) return;
  delete m_pGraphics;
  m_pGraphics = graphics;
}
