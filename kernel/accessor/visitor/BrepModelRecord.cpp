/*
 * Holds the copy, move and lookup code of the adaptation records and the walk over the faces of a
 * B-rep model. Both public walks wrap their callback and context in a lambda for WalkFaces, and
 * differ only in passing a reference or a counted handle.
 */
#include "accessor/visitor/BrepModelRecord.h"

#include <utility>

#include "core/QmPRCAllBase.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace kernel::visitor {

namespace {

constexpr uint32_t kKindBrepModel = 1000065;

template <class Operation>
void WalkFaces(QmRepresentationItem* item, Operation operation) {
  // Must come before the static_cast below, which checks nothing itself.
  if (item == nullptr || !item->IsKindOf(kKindBrepModel)) return;
  // The handle holds the body during the walk, as connexes refers into it.
  QmCstPtr<QmBrepData> body(static_cast<QmBrepModel*>(item)->GetBrepData());
  if (!body) return;
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      const QmShell* shell = connex->GetShell(s);
      if (shell == nullptr) continue;
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
        if (QmFace* face = shell->GetFace(f)) operation(*face);
      }
    }
  }
}

}  // namespace

ValueListRecord::ValueListRecord(const ValueListRecord& other)
    : m_ulWord(other.m_ulWord), m_aValues(other.m_aValues), m_aIndexes(other.m_aIndexes) {
  // A request to drop spare capacity, which the defaulted assignment does not make.
  m_aValues.shrink_to_fit();
  m_aIndexes.shrink_to_fit();
}

BrepModelRecord::BrepModelRecord(const BrepModelRecord& other) = default;

// Being noexcept, it lets a growing std::vector move records instead of copying their maps.
// Swapping with the new, empty maps leaves the source empty.
BrepModelRecord::BrepModelRecord(BrepModelRecord&& other) noexcept
    : m_pFirst(std::move(other.m_pFirst)), m_pSecond(std::move(other.m_pSecond)) {
  m_mFirst.swap(other.m_mFirst);
  m_mSecond.swap(other.m_mSecond);
  m_mThird.swap(other.m_mThird);
  m_mFourth.swap(other.m_mFourth);
  other.m_pFirst = nullptr;
  other.m_pSecond = nullptr;
}

ValueListRecord* FindRecordValue(std::vector<BrepModelRecord>& records, uint64_t key, int which) {
  if (key == 0) return nullptr;
  for (BrepModelRecord& record : records) {
    BrepModelRecord::Map& map = which == 0 ? record.m_mFirst : record.m_mSecond;
    const auto found = map.find(key);
    // Points into the record's own map, so it dies with the entry or the record.
    if (found != map.end()) return &found->second;
  }
  return nullptr;
}

void ForEachFace(QmRepresentationItem* item, void (*operation)(void* context, QmFace& face), void* context) {
  WalkFaces(item, [&](QmFace& face) { operation(context, face); });
}

void ForEachFaceHandle(QmRepresentationItem* item, void (*operation)(void* context, QmCstPtr<QmFace> face),
                       void* context) {
  WalkFaces(item, [&](QmFace& face) { operation(context, QmCstPtr<QmFace>(&face)); });
}

}  // namespace kernel::visitor
