// The out-of-core store's side of QmTopoContext: swapping the content of
// the bodies out and back in, and the protector list of the guards.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/QmCountedArrays.h"
#include "core/QmStepOnDisk.h"
#include "core/QmSwapFile.h"
#include "core/QmSwapSettings.h"
#include "qmkgeom/QmgCountedObject.h"
#include "serialization/prc/QmPRCFileReadData.h"
#include "serialization/schema/QmSchemaInMemory.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopoContextSwapIO.h"
#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireBody.h"

namespace {

constexpr uint32_t kBrepDataId = 1000012;
constexpr uint32_t kWireBodyId = 1000019;
constexpr const char16_t* kSwapExtension = u"pmp";
// The version from which PRC writers keep swapped contexts themselves.
constexpr uint32_t kFirstVersionWithoutOldSwapFiles = 6300;
constexpr uint32_t kWriterErrorCorrupt = 1;

bool HasLargeBrepBody(const QmTopoContext& context) {
  const int64_t minimum = GetSwapMinimumSize();
  for (int32_t i = 0; i < context.GetNumberOfBodies(); ++i) {
    const QmBody* body = context.GetBody(i);
    if (body == nullptr || !body->IsKindOf(kBrepDataId)) continue;
    if (int64_t{static_cast<const QmBrepData*>(body)->CountFaces()} > minimum) return true;
  }
  return false;
}

// dst takes counted references to the elements of src (its old elements
// released first).
template <class T>
void AssignCountedArray(QmArrayBase<QmCstPtr<T>>& dst, const QmArrayBase<QmCstPtr<T>>& src) {
  if (&dst == &src) return;
  QmCstPtr<T>* block = src.m_uiCount != 0 ? NewCountedPtrBlock<T>(src.m_uiCount) : nullptr;
  for (uint32_t i = 0; i < src.m_uiCount; ++i) block[i] = src.m_pData[i];
  ClearCountedPtrArray(dst);
  dst.m_pData = block;
  dst.m_uiCount = src.m_uiCount;
  dst.m_uiCapacity = src.m_uiCount;
}

void CloseStream(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}

}  // namespace

// ---- swapping ------------------------------------------------------------------

void QmTopoContext::ReleaseBodiesContent() {
  // The faces go with the content; their graphics stay with the context
  // (numbering the faces changes nothing of the content).
  const bool modified = IsModified();
  KeepFaceGraphics(*this);
  SetModified(modified);
  for (int32_t i = 0; i < m_iNumberOfBodies; ++i) {
    QmBody* body = m_ppBodies[i];
    if (body == nullptr) continue;
    if (body->IsKindOf(kBrepDataId))
      ClearCountedPtrArray(static_cast<QmBrepData*>(body)->m_aConnexes);
    else if (body->IsKindOf(kWireBodyId))
      ClearCountedPtrArray(static_cast<QmWireBody*>(body)->m_aWires);
  }
}

int32_t QmTopoContext::SwapToDisk() {
  if (!IsInMemory() || MustStayInMemory()) return 0;
  if (!HasLargeBrepBody(*this) || !IsVirtualMemoryLow(false)) return 0;

  // Written before and unchanged since: the file still holds the content.
  if (!m_sSwapFilePath.IsEmpty() && !IsModified()) {
    ReleaseBodiesContent();
    SetInMemory(false);
    return 0;
  }

  std::FILE* stream = nullptr;
  if (m_sSwapFilePath.IsEmpty()) {
    QmString path;
    stream = CreateNewSwapFile(this, kSwapExtension, path);
    if (stream == nullptr) return -1;
    m_sSwapFilePath = path;
  } else {
    stream = OpenSwapFile(m_sSwapFilePath.GetText());
    if (stream == nullptr) return -1;
  }

  QmgCountedObject* serialData = nullptr;
  QmSchemaInMemory* schema = nullptr;
  if (WriteTopoContextToSwapFile(*this, stream, serialData, schema) != 0) {
    CloseStream(stream);
    // The file does not hold the content (any more): never trust it
    // before a write succeeds.
    SetModified(true);
    return -1;
  }
  if (m_pSerialData != nullptr) {
    m_pSerialData->m_uiCount = 0;
    delete m_pSerialData;
  }
  m_pSerialData = serialData;
  delete m_pSchema;
  m_pSchema = schema;

  ReleaseBodiesContent();
  SetInMemory(false);
  SetModified(false);
  CloseStream(stream);
  return 0;
}

// The bodies take the content of the bodies read, position by position,
// where both are B-rep data or both wire bodies (a body being destroyed is
// neither any more and is passed over).
void QmTopoContext::AdoptBodiesContent(QmBody* const* read, int32_t count) {
  for (int32_t i = 0; i < m_iNumberOfBodies && i < count; ++i) {
    QmBody* mine = m_ppBodies[i];
    QmBody* theirs = read[i];
    if (mine == nullptr || theirs == nullptr) continue;
    if (mine->IsKindOf(kBrepDataId) && theirs->IsKindOf(kBrepDataId))
      AssignCountedArray(static_cast<QmBrepData*>(mine)->m_aConnexes,
                         static_cast<QmBrepData*>(theirs)->m_aConnexes);
    else if (mine->IsKindOf(kWireBodyId) && theirs->IsKindOf(kWireBodyId))
      AssignCountedArray(static_cast<QmWireBody*>(mine)->m_aWires,
                         static_cast<QmWireBody*>(theirs)->m_aWires);
  }
  const bool modified = IsModified();
  RestoreFaceGraphics(*this);
  SetModified(modified);
}

int32_t QmTopoContext::LoadFromDisk() {
  if (IsInMemory() || MustStayOnDisk()) return 0;
  std::FILE* stream = OpenSwapFile(m_sSwapFilePath.IsEmpty() ? nullptr : m_sSwapFilePath.GetText());
  if (stream == nullptr) return -1;
  // A file written for an older PRC writer holds the native form.
  if (IsOldVersionSwapFile(stream)) {
    CloseStream(stream);
    QmPRCFileReadData readData;
    return LoadFromOldVersionSwapFile(readData);
  }
  QmCstPtr<QmTopoContext> read;
  const int32_t status =
      ReadTopoContextFromSwapFile(*this, stream, GetSwapFileSize(m_sSwapFilePath.GetText()), read);
  CloseStream(stream);
  if (status != 0 || !read || read->GetNumberOfBodies() != m_iNumberOfBodies) return -1;

  SetInMemory(true);
  AdoptBodiesContent(read->m_ppBodies, read->GetNumberOfBodies());
  SetModified(false);
  return 0;
}

int32_t QmTopoContext::RestoreMemoryState(uint8_t wantedState) {
  const bool wantedInMemory = (wantedState & kQmTopoContextInMemory) != 0;
  if (wantedInMemory == IsInMemory()) return 0;
  return wantedInMemory ? LoadFromDisk() : SwapToDisk();
}

// ---- PRC writing of swapped contexts ------------------------------------------

int32_t QmTopoContext::ReadFromSwapFile(QmSerialization& writer) {
  std::FILE* stream = OpenSwapFile(m_sSwapFilePath.IsEmpty() ? nullptr : m_sSwapFilePath.GetText());
  if (stream == nullptr) return -1;
  const int32_t copied = CopySwapFileBitsToWriter(stream, writer);
  CloseStream(stream);
  return copied == 1 ? 1 : 0;
}

int32_t QmTopoContext::WriteOldVersionSwapFile(QmSerialization& writer) {
  auto fail = [&writer]() {
    if (!writer.HasError()) writer.SetError(kWriterErrorCorrupt);
    return 0;
  };
  if (writer.GetVersion() >= kFirstVersionWithoutOldSwapFiles) return fail();
  // The content is needed to write it.
  if (LoadFromDisk() != 0 || !IsInMemory()) return fail();
  const bool isNew = m_sSwapFilePath.IsEmpty();
  QmString path = m_sSwapFilePath;
  std::FILE* stream =
      isNew ? CreateNewSwapFile(this, kSwapExtension, path) : OpenSwapFile(m_sSwapFilePath.GetText());
  if (stream == nullptr) return fail();
  if (isNew) m_sSwapFilePath = path;
  const int32_t written = WriteTopoContextToOldVersionSwapFile(*this, writer, stream);
  CloseStream(stream);
  if (written != 1) {
    // The file does not hold the content: never trust it.
    SetModified(true);
    return fail();
  }
  // A context that must stay in memory keeps its content; the file is
  // current all the same.
  if (!MustStayInMemory()) {
    ReleaseBodiesContent();
    SetInMemory(false);
  }
  SetModified(false);
  return 1;
}

int32_t QmTopoContext::LoadFromOldVersionSwapFile(QmPRCFileReadData& readData) {
  if (IsInMemory() || MustStayOnDisk()) return 0;
  std::FILE* stream = OpenSwapFile(m_sSwapFilePath.IsEmpty() ? nullptr : m_sSwapFilePath.GetText());
  if (stream == nullptr) return -1;
  std::vector<QmCstPtr<QmBody>> read;
  const int32_t status =
      ReadTopoContextFromOldVersionSwapFile(stream, GetSwapFileSize(m_sSwapFilePath.GetText()), readData, read);
  CloseStream(stream);
  if (status != 0 || read.size() != static_cast<std::size_t>(m_iNumberOfBodies)) return -1;
  std::vector<QmBody*> bodies;
  for (const QmCstPtr<QmBody>& body : read) bodies.push_back(body.Get());
  SetInMemory(true);
  AdoptBodiesContent(bodies.data(), static_cast<int32_t>(bodies.size()));
  SetModified(false);
  return 0;
}

// ---- protector list --------------------------------------------------------------

bool QmTopoContext::HasProtector(const QmStepOnDisk* guard) const {
  if (m_pLastProtector == nullptr) return false;
  const QmTopoContextProtector* node = m_pLastProtector;
  do {
    node = node->m_pNext;
    if (node->m_pGuard == guard) return true;
  } while (node != m_pLastProtector);
  return false;
}

uint32_t QmTopoContext::GetNumberOfProtectors() const {
  if (m_pLastProtector == nullptr) return 0;
  uint32_t n = 0;
  const QmTopoContextProtector* node = m_pLastProtector;
  do {
    node = node->m_pNext;
    ++n;
  } while (node != m_pLastProtector);
  return n;
}

void QmTopoContext::AddProtector(QmStepOnDisk* guard) {
  if (guard == nullptr) return;
  bool hasInMemory = false;
  bool hasOnDisk = false;
  bool hasThis = false;
  if (m_pLastProtector != nullptr) {
    const QmTopoContextProtector* node = m_pLastProtector;
    do {
      node = node->m_pNext;
      if (node->m_pGuard == guard) hasThis = true;
      if (node->m_pGuard->AllowsDisk())
        hasOnDisk = true;
      else
        hasInMemory = true;
    } while (node != m_pLastProtector);
  }
  if (hasThis) return;
  if (guard->AllowsDisk()) {
    if (hasInMemory) return;
  } else if (hasOnDisk) {
    // Keeping in memory wins over keeping on disk.
    ClearProtectors();
  }
  auto* node = new QmTopoContextProtector{guard, nullptr};
  if (m_pLastProtector == nullptr) {
    node->m_pNext = node;
  } else {
    node->m_pNext = m_pLastProtector->m_pNext;
    m_pLastProtector->m_pNext = node;
  }
  m_pLastProtector = node;
}

void QmTopoContext::RemoveProtector(QmStepOnDisk* guard) {
  if (m_pLastProtector == nullptr) return;
  QmTopoContextProtector* previous = m_pLastProtector;
  do {
    QmTopoContextProtector* node = previous->m_pNext;
    if (node->m_pGuard == guard) {
      if (node == previous) {
        m_pLastProtector = nullptr;  // it was the only one
      } else {
        previous->m_pNext = node->m_pNext;
        if (node == m_pLastProtector) m_pLastProtector = previous;
      }
      delete node;
      return;
    }
    previous = node;
  } while (previous != m_pLastProtector);
}

void QmTopoContext::ClearProtectors() {
  if (m_pLastProtector == nullptr) return;
  QmTopoContextProtector* node = m_pLastProtector->m_pNext;
  m_pLastProtector->m_pNext = nullptr;
  m_pLastProtector = nullptr;
  while (node != nullptr) {
    QmTopoContextProtector* next = node->m_pNext;
    // The guard no longer counts this context among its own.
    node->m_pGuard->ForgetContext(this);
    delete node;
    node = next;
  }
}

bool QmTopoContext::MustStayInMemory() const {
  if (GetSwapMemoryThreshold() == -1) return true;
  return m_pLastProtector != nullptr && !m_pLastProtector->m_pNext->m_pGuard->AllowsDisk();
}

bool QmTopoContext::MustStayOnDisk() const {
  return m_pLastProtector != nullptr && m_pLastProtector->m_pNext->m_pGuard->AllowsDisk();
}
