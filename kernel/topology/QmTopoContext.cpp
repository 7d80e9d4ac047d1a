/*
 * Keeps a growable array of plain body pointers together with the tolerances, scale and behaviour
 * bits those bodies share. RegisterBody and UnregisterBody load swapped content and mark the
 * context modified before they touch the array through AddBody and RemoveBody. MergeInto builds on
 * the same state: it loads both contexts, lets MergeSettings reconcile their values, then hands
 * the bodies over. Writing and reading are forwarded to free functions.
 */
#include "topology/QmTopoContext.h"

#include <cmath>
#include <cstdlib>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmos/File.h"
#include "core/QmGraphicsInMemory.h"
#include "serialization/schema/QmSchemaInMemory.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "topology/QmBody.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"

QM_CHECK_IDENTITY(QmTopoContext, QmPRCBase);

namespace {

constexpr const char16_t* kUnit = u"topology/topocontext";
constexpr double kDefaultSessionValue = 0.001;

// Equal within (max(|a|, |b|) + 1) x 1e-12.
bool NearlyEqual(double a, double b) {
  // The added 1.0 keeps a usable margin near zero, where a purely relative one would vanish. For
  // 1000 and 1000.0000000005 the margin is 1001e-12, about 1e-9, so the difference of 5e-10
  // passes.
  const double larger = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
  return std::fabs(a - b) < (larger + 1.0) * 1e-12;
}

}  // namespace

QmTopoContext::QmTopoContext() = default;

QmTopoContext::QmTopoContext(uint8_t behaviour) { m_ucBehaviour = behaviour; }

QmTopoContext::~QmTopoContext() {
  if (!m_sSwapFilePath.IsEmpty()) qmos::RemoveFile(m_sSwapFilePath.GetText());
  delete m_pSchema;
  m_pSchema = nullptr;
  delete m_pFaceGraphics;
  m_pFaceGraphics = nullptr;
  if (m_pSerialData != nullptr) {
    // Deleted whatever its count: the record belongs to this context.
    m_pSerialData->m_uiCount = 0;
    delete m_pSerialData;
    m_pSerialData = nullptr;
  }
  ClearProtectors();
  // Just the slots are cleared; the bodies are not owned through this array and are not deleted
  // here.
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i) m_ppBodies[i] = nullptr;
  std::free(m_ppBodies);
  m_ppBodies = nullptr;
  m_iNumberOfBodies = 0;
}

QmBody* QmTopoContext::GetBody(int32_t index) const {
  if (index < 0 || index >= m_iNumberOfBodies) return nullptr;
  return m_ppBodies[index];
}

void QmTopoContext::AddBody(QmBody* body) {
  if (body == nullptr) return;
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i)
    if (m_ppBodies[i] == body) return;
  if (m_iNumberOfBodies == m_iBodyCapacity) {
    const uint32_t capacity = QmArrayGrowth(static_cast<uint32_t>(m_iBodyCapacity));
    // The capacity is stored in an int32_t, so a larger value would turn negative.
    if (capacity > 0x7FFFFFFFu) ThrowStrongAssertFailed();
    // The result stays in a local until checked: a failed realloc leaves the old block allocated,
    // and m_ppBodies must still point to it when the exception leaves.
    auto* grown = static_cast<QmBody**>(
        std::realloc(m_ppBodies, CheckedMultiplyUInt32(capacity, sizeof(QmBody*))));
    if (grown == nullptr) throw QmuMallocException{capacity * sizeof(QmBody*)};
    m_ppBodies = grown;
    m_iBodyCapacity = static_cast<int32_t>(capacity);
  }
  m_ppBodies[m_iNumberOfBodies++] = body;
}

void QmTopoContext::RemoveBody(QmBody* body) {
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i) {
    if (m_ppBodies[i] != body) continue;
    // Later entries slide down one place so the order holds: removing A from A, B, C gives B, C,
    // null with count 2. The capacity stays. One match is enough because AddBody refuses
    // duplicates.
    for (int32_t j = i + 1; j < m_iNumberOfBodies; ++j) m_ppBodies[j - 1] = m_ppBodies[j];
    m_ppBodies[--m_iNumberOfBodies] = nullptr;
    return;
  }
}

void QmTopoContext::SetInMemory(bool inMemory) {
  if (inMemory)
    m_ucMemoryState |= kQmTopoContextInMemory;
  else
    m_ucMemoryState &= static_cast<uint8_t>(~kQmTopoContextInMemory);
}

void QmTopoContext::SetModified(bool modified) {
  if (modified)
    m_ucMemoryState |= kQmTopoContextModified;
  else
    m_ucMemoryState &= static_cast<uint8_t>(~kQmTopoContextModified);
}

bool QmTopoContext::HasBody(const QmBody* body) const {
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i)
    if (m_ppBodies[i] == body) return true;
  return false;
}

int32_t QmTopoContext::RegisterBody(QmBody* body) {
  if (body == nullptr) return -1;
  // A body without context, or one already pointing here but not yet listed, passes.
  if (const QmTopoContext* current = body->GetTopoContext(); current != nullptr && current != this) return -1;
  if (HasBody(body)) return 0;
  // Loading comes before the list changes, because content read back is matched to the bodies by
  // position.
  LoadFromDisk();
  SetModified(true);
  AddBody(body);
  return 0;
}

int32_t QmTopoContext::UnregisterBody(QmBody* body) {
  if (body == nullptr || !HasBody(body)) return -1;
  LoadFromDisk();
  SetModified(true);
  RemoveBody(body);
  return 0;
}

uint32_t QmTopoContext::CreateFrom(const QmTopoContext* source, QmCstPtr<QmTopoContext>& out) {
  if (source == nullptr) {
    out = new QmTopoContext(0);
    return 0;
  }
  QmTopoContext* made = new QmTopoContext(source->m_ucBehaviour);
  made->m_bCompressed = source->m_bCompressed;
  const double values[4] = {source->m_dGranularity, source->m_dTolerance, source->m_dSmallestFaceThickness,
                            source->m_dScale};
  // This also raises the tolerances-set flag, even when the source had not set its own. Bodies and
  // swap state are not carried over.
  made->SetTolerances(values);
  out = made;
  return 0;
}

void QmTopoContext::SetTolerances(const double values[4]) {
  m_dGranularity = values[0];
  m_dTolerance = values[1];
  m_dSmallestFaceThickness = values[2];
  m_dScale = values[3];
  m_ucTolerancesSet = 1;
}

void QmTopoContext::SetTolerancesFromSession() {
  const QmStepSession* session = GetGlobalSession();
  const double granularity = session != nullptr ? session->GetCurrentGranularity() : kDefaultSessionValue;
  const double thickness = session != nullptr ? session->GetCurrentSmallestFaceThickness() : kDefaultSessionValue;
  // Stored values are in body units: a session granularity of 0.001 at scale 10 is kept as 0.0001,
  // and GetScaledGranularity multiplies it back. The scale must not be zero.
  m_dGranularity = granularity / m_dScale;
  m_dSmallestFaceThickness = thickness / m_dScale;
  m_ucTolerancesSet = 1;
}

int32_t QmTopoContext::MergeSettings(QmTopoContext& target, QmTopoContext& other) {
  if (&target == &other) return 0;
  target.LoadFromDisk();
  target.SetModified(true);
  if (!NearlyEqual(target.m_dScale, other.m_dScale)) return -1;
  if (other.m_dTolerance > target.m_dTolerance) target.m_dTolerance = other.m_dTolerance;
  // These bits are united, while outer loop first must hold on both sides. Target 0x01 with other
  // 0x0A gives 0x0B here, then 0x0A once the next step clears bit 0x01.
  const uint8_t added = other.m_ucBehaviour & (kQmTopoContextNoClamp | kQmTopoContextNoSplit | kQmTopoContextNonNurbs);
  target.m_ucBehaviour = static_cast<uint8_t>(target.m_ucBehaviour | added);
  if (!other.IsOuterLoopFirst()) target.SetOuterLoopFirst(false);
  return 0;
}

int32_t QmTopoContext::MergeInto(QmTopoContext& target, QmTopoContext& other) {
  if (&target == &other) return 0;
  target.LoadFromDisk();
  other.LoadFromDisk();
  target.SetModified(true);
  other.SetModified(true);
  // Settings go first, so differing scales stop the merge before a body has moved.
  const int32_t status = MergeSettings(target, other);
  if (status != 0) {
    QmTopoTrace(static_cast<uint32_t>(status), kUnit, __LINE__);
    return status;
  }
  // Both stay alive while the bodies move: the last body leaving the other
  // context may hold its last reference.
  const QmTopoHoldDuringCall holdTarget(target);
  const QmTopoHoldDuringCall holdOther(other);
  // Walking backwards keeps the lower indexes valid when a moved body leaves the other list; the
  // check below covers a list that shrank by more than one entry.
  for (int32_t i = other.m_iNumberOfBodies - 1; i >= 0; --i) {
    if (i >= other.m_iNumberOfBodies) continue;
    QmBody* body = other.m_ppBodies[i];
    if (body == nullptr) continue;
    if (body->IsKindOf(kQmTypeTopoBody))
      body->SetTopoContext(&target);
    else
      target.AddBody(body);
  }
  return 0;
}

uint32_t QmTopoContext::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }

uint32_t QmTopoContext::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}

uint32_t QmTopoContext::DeserializePRC(QmDeserialization& reader) {
  return ForwardTopologyDeserializePRC(*this, reader);
}

uint32_t QmTopoContext::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }

uint32_t QmTopoContext::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
