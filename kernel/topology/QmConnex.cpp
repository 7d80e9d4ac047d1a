#include "topology/QmConnex.h"

#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyPath.h"

QM_CHECK_IDENTITY(QmConnex, QmTopoItem);

namespace {

constexpr uint32_t kShellTypeId = 1000010;
constexpr uint32_t kConnexTypeId = 1000011;

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/shell", line, 0);
  return status;
}

QmShell* ShellAt(const QmConnex& connex, uint32_t index) {
  if (index >= connex.m_aShells.m_uiCount) ThrowStrongAssertFailed();
  QmShell* shell = connex.m_aShells.m_pData[index].Get();
  if (shell == nullptr) ThrowStrongAssertFailed();
  return shell;
}

// Calls f for every co-edge of every loop of every face of every shell.
template <class F>
void ForEachCoEdge(const QmConnex& connex, F f) {
  for (uint32_t s = 0; s < connex.m_aShells.m_uiCount; ++s) {
    const QmShell* shell = ShellAt(connex, s);
    for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) {
      const QmFace* face = shell->GetFace(i);
      if (face == nullptr) ThrowStrongAssertFailed();
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face->GetLoop(l);
        if (loop == nullptr) ThrowStrongAssertFailed();
        for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
          const QmCoEdge* coEdge = loop->GetCoEdge(c);
          if (coEdge == nullptr) ThrowStrongAssertFailed();
          f(*coEdge);
        }
      }
    }
  }
}

}  // namespace

QmConnex::~QmConnex() { ClearCountedPtrArray(m_aShells); }

bool QmConnex::IsEmpty() const { return m_aShells.m_uiCount == 0; }

uint32_t QmConnex::RemoveChild(QmTopoItem* child) {
  if (child == nullptr) return 20;
  QmTopoItemHold hold(child);
  const uint32_t k = FindCountedPtrInArray(m_aShells, child);
  if (k == kQmIndexNotFound) return 20;
  RemoveCountedPtrArrayAt(m_aShells, k);
  return 0;
}

QmShell* QmConnex::GetShell(uint32_t index) const {
  if (index >= m_aShells.m_uiCount) ThrowStrongAssertFailed();
  return m_aShells.m_pData[index].Get();
}

uint32_t QmConnex::AddShell(const QmCstPtr<QmShell>& shell) {
  AddToCountedPtrArray(m_aShells, shell.Get());
  return 0;
}

uint32_t QmConnex::SetShell(uint32_t index, const QmCstPtr<QmShell>& shell) {
  if (index >= m_aShells.m_uiCount) return Fail(0xFFFFFFFFu, __LINE__);
  m_aShells.m_pData[index] = shell;
  return 0;
}

void QmConnex::SetNumberOfShells(uint32_t n) { ReserveCountedPtrArray(m_aShells, n); }

bool QmConnex::AreAllShellsClosed() const {
  if (m_aShells.m_uiCount == 0) return false;
  for (uint32_t s = 0; s < m_aShells.m_uiCount; ++s)
    if (!ShellAt(*this, s)->IsClosed()) return false;
  return true;
}

uint32_t QmConnex::GetFaces(QmArrayBase<QmCstPtr<QmFace>>& faces, QmTArray<uint8_t>* orientations) const {
  ResetCountedPtrArray(faces, 0);
  if (orientations != nullptr) orientations->m_uiCount = 0;
  for (uint32_t s = 0; s < m_aShells.m_uiCount; ++s) {
    const QmShell* shell = ShellAt(*this, s);
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
      AddToCountedPtrArray(faces, shell->GetFace(f));
      if (orientations != nullptr) orientations->Append(shell->GetFaceOrientation(f));
    }
  }
  return 0;
}

uint32_t QmConnex::GetEdges(QmArrayBase<QmCstPtr<QmEdge>>& out) const {
  ResetCountedPtrArray(out, 0);
  std::unordered_set<const QmEdge*> seen;
  ForEachCoEdge(*this, [&](const QmCoEdge& coEdge) {
    QmEdge* edge = coEdge.GetEdge();
    if (edge != nullptr && seen.insert(edge).second) AddToCountedPtrArray(out, edge);
  });
  return 0;
}

uint32_t QmConnex::GetVertices(QmArrayBase<QmCstPtr<QmVertex>>& out) const {
  ResetCountedPtrArray(out, 0);
  std::unordered_set<const QmVertex*> seen;
  ForEachCoEdge(*this, [&](const QmCoEdge& coEdge) {
    const QmEdge* edge = coEdge.GetEdge();
    if (edge == nullptr) return;
    for (QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (vertex != nullptr && seen.insert(vertex).second) AddToCountedPtrArray(out, vertex);
  });
  return 0;
}

uint32_t QmConnex::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                              QmTArray<uint32_t>* path) {
  outContainer = nullptr;
  if (typeId == kConnexTypeId && item == this) {
    outContainer = this;
    return 0;
  }
  const uint32_t asked = typeId == kConnexTypeId ? kShellTypeId : typeId;
  uint32_t result = 0;
  for (uint32_t s = 0; s < m_aShells.m_uiCount; ++s) {
    QmTopoItem* found = nullptr;
    const uint32_t r = ShellAt(*this, s)->FindFather(asked, item, found, path);
    if (r != 0) {
      result = r;
      continue;
    }
    if (found == nullptr) continue;
    if (path != nullptr) InsertPathFront(*path, s);
    outContainer = typeId == kConnexTypeId ? this : found;
    return 0;
  }
  return result;
}

uint32_t QmConnex::Accept(ZRVQVisitor& visitor) {
  QmTopoItemHold hold(this);
  const QmTopologyItemServices& services = TopologyItemServices();
  if (services.enter != nullptr)
    if (const uint32_t r = services.enter(visitor, QmTopoVisitKind::Connex, *this); r != 0) return r;
  for (uint32_t s = 0; s < m_aShells.m_uiCount; ++s)
    if (const uint32_t r = ShellAt(*this, s)->Accept(visitor); r != 0) return r;
  return services.leave != nullptr ? services.leave(visitor, QmTopoVisitKind::Connex, *this) : 0;
}

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmConnex::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmConnex::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmConnex::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
uint32_t QmConnex::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }
uint32_t QmConnex::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
