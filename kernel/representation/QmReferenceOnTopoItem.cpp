/*
 * Resolves index paths (face, loop, co-edge, vertex end) in a body through two registered service
 * tables, and uses that to check a reference or carry it to another body. IsValid tests the path
 * alone, not the item pointers. RemapFacesToBody follows the split lists left on the old faces and
 * drops what it cannot resolve, while MoveToBody keeps the indices and fails as a whole if one
 * path breaks. Both build their new lists aside and assign them at the end.
 */
#include "representation/QmReferenceOnTopoItem.h"

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "representation/QmTopologyPathServices.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmBrepDataServices.h"

QM_CHECK_IDENTITY(QmReferenceOnTopoItem, QmStep);

namespace {
namespace id = qm::ident;
constexpr uint32_t kKindFaceSplitList = 106;

// A null body and an unregistered service both give null, which callers treat as a face that does
// not exist.
QmFace* FaceAt(const QmBody* body, uint32_t index) {
  QmTopologyPathServices& s = TopologyPathServices();
  return body != nullptr && s.facePointer != nullptr ? s.facePointer(*body, index) : nullptr;
}

// (face, loop, co-edge) leads to a co-edge that has an edge.
bool PathExists(const QmBody* body, uint32_t f, uint32_t l, uint32_t c) {
  // Unlike in FaceAt, a null body is a caller's error here; IsValid has already returned for that
  // case.
  if (body == nullptr) ThrowStrongAssertFailed();
  QmTopologyPathServices& s = TopologyPathServices();
  const QmFace* face = FaceAt(body, f);
  const QmBrepDataServices& topology = BrepDataServices();
  if (face == nullptr || topology.countLoops == nullptr || topology.getLoop == nullptr) return false;
  // The loop index is compared with the count before the loop is fetched, and the co-edge index
  // likewise below.
  if (l >= topology.countLoops(*face)) return false;
  QmCstPtr<QmLoop> loop(topology.getLoop(*face, l));
  if (!loop || s.coEdgeCount == nullptr || s.coEdgeAt == nullptr) return false;
  if (c >= s.coEdgeCount(*loop)) return false;
  QmCstPtr<QmCoEdge> coEdge(s.coEdgeAt(*loop, c));
  return coEdge && s.coEdgeHasEdge != nullptr && s.coEdgeHasEdge(*coEdge);
}

// The co-edge at (face, loop, co-edge), or null.
QmCstPtr<QmCoEdge> CoEdgeAt(const QmBody* body, uint32_t f, uint32_t l, uint32_t c) {
  QmTopologyPathServices& s = TopologyPathServices();
  const QmFace* face = FaceAt(body, f);
  const QmBrepDataServices& topology = BrepDataServices();
  if (face == nullptr || topology.countLoops == nullptr || topology.getLoop == nullptr) return nullptr;
  if (l >= topology.countLoops(*face)) return nullptr;
  QmCstPtr<QmLoop> loop(topology.getLoop(*face, l));
  if (!loop || s.coEdgeCount == nullptr || s.coEdgeAt == nullptr || c >= s.coEdgeCount(*loop)) return nullptr;
  return QmCstPtr<QmCoEdge>(s.coEdgeAt(*loop, c));
}

// The face's list of the indices of the faces made from it, or null.
const QmgAdditionalDataBaseTypes* SplitListOf(const QmTopoItem& item) {
  QmgCountedPtr<QmgAdditionalData> data = item.FindAdditionalData(kKindFaceSplitList);
  // The type is tested because the downcast below relies on it.
  if (!data || data->GetType() != kQmgTypeAdditionalDataBaseTypes) return nullptr;
  // The entry stays in the item's array: the pointer outlives the handle.
  return static_cast<const QmgAdditionalDataBaseTypes*>(data.Get());
}
}  // namespace

QmReferenceOnTopoItem::QmReferenceOnTopoItem(const QmReferenceOnTopoItem& other)
    : QmStep(other),
      m_pBody(other.m_pBody),
      m_pStoredTessellation(other.m_pStoredTessellation),
      m_pComputedTessellation(other.m_pComputedTessellation),
      m_aItems(other.m_aItems),
      m_uiKind(other.m_uiKind),
      m_aIndexes(other.m_aIndexes) {}

QmReferenceOnTopoItem::~QmReferenceOnTopoItem() = default;

bool QmReferenceOnTopoItem::IsValid() const {
  const QmBody* body = m_pBody.Get();
  if (body == nullptr) return m_uiKind == kNothingReferenced;
  const uint32_t n = m_aIndexes.GetCount();
  if (m_uiKind == id::TypeOf<id::QmBrepData>()) return n == 0;
  if (m_uiKind == id::TypeOf<id::QmFace>()) {
    // An empty index list passes, since there is no face to disprove.
    for (uint32_t i = 0; i < n; ++i)
      if (FaceAt(body, m_aIndexes[i]) == nullptr) return false;
    return true;
  }
  if (m_uiKind == id::TypeOf<id::QmEdge>() || m_uiKind == id::TypeOf<id::QmCoEdge>()) {
    // Indices 4, 0, 2 name co-edge 2 of loop 0 on face 4; a list of four or five entries cannot be
    // split into triples.
    if (n % 3 != 0) return false;
    for (uint32_t i = 0; i < n; i += 3)
      if (!PathExists(body, m_aIndexes[i], m_aIndexes[i + 1], m_aIndexes[i + 2])) return false;
    return true;
  }
  if (m_uiKind == id::TypeOf<id::QmVertex>()) {
    if (n % 4 != 0) return false;
    for (uint32_t i = 0; i < n; i += 4) {
      if (!PathExists(body, m_aIndexes[i], m_aIndexes[i + 1], m_aIndexes[i + 2])) return false;
      // The fourth index picks the edge's end: 0 start, 1 end.
      if (m_aIndexes[i + 3] > 1) return false;
    }
    return true;
  }
  return false;
}

uint32_t QmReferenceOnTopoItem::RemapFacesToBody(QmCstPtr<QmBrepData> body) {
  if (m_uiKind != id::TypeOf<id::QmFace>()) return 0;
  // May be null: FaceAt then resolves nothing, and both lists come out empty.
  const QmBody* target = body.Get();
  QmTArray<const QmTopoItem*> items;
  for (uint32_t i = 0; i < m_aItems.GetCount(); ++i) {
    const QmTopoItem* item = m_aItems[i];
    if (item == nullptr) continue;
    const QmgAdditionalDataBaseTypes* list = SplitListOf(*item);
    // Items that are not faces drop out even when they carry a split list.
    if (list == nullptr || !item->IsKindOf(id::TypeOf<id::QmFace>())) continue;
    for (uint32_t k = 0; k < list->m_aiIntegers.Count(); ++k)
      if (const QmFace* face = FaceAt(target, static_cast<uint32_t>(list->m_aiIntegers[k]))) items.Append(face);
  }
  QmTArray<uint32_t> indexes;
  if (m_pBody) {
    // The old body must still be held here, because its faces carry the lists. With indices 2, 5,
    // where face 2 lists 7, 8 and face 5 has no list, the result is 7, 8 if both exist in the
    // target.
    for (uint32_t i = 0; i < m_aIndexes.GetCount(); ++i) {
      const QmFace* old = FaceAt(m_pBody.Get(), m_aIndexes[i]);
      if (old == nullptr) continue;
      const QmgAdditionalDataBaseTypes* list = SplitListOf(*old);
      if (list == nullptr) continue;
      for (uint32_t k = 0; k < list->m_aiIntegers.Count(); ++k) {
        const uint32_t index = static_cast<uint32_t>(list->m_aiIntegers[k]);
        if (FaceAt(target, index) != nullptr) indexes.Append(index);
      }
    }
  }
  m_aItems = items;
  m_aIndexes = indexes;
  m_pBody = body.Get();
  // Both tessellations go, so the remapped reference rests on the new body alone.
  m_pStoredTessellation = nullptr;
  m_pComputedTessellation = nullptr;
  return 0;
}

uint32_t QmReferenceOnTopoItem::MoveToBody(QmBody* body) {
  if (body == nullptr) return 0xFFFFFFFFu;
  const uint32_t n = m_aIndexes.GetCount();
  QmTArray<const QmTopoItem*> items;
  // Cleared by the first path that leads nowhere, which also ends the loops below.
  bool found = true;
  if (m_uiKind == id::TypeOf<id::QmBrepData>()) {
    // A reference that held no item pointers gets none in the new body either.
    if (m_aItems.GetCount() != 0) items.Append(body);
  } else if (m_uiKind == id::TypeOf<id::QmFace>()) {
    // Face records of a tessellation name no topology item.
    if (m_aItems.GetCount() != 0) {
      for (uint32_t i = 0; i < n && found; ++i) {
        const QmFace* face = FaceAt(body, m_aIndexes[i]);
        found = face != nullptr;
        if (found) items.Append(face);
      }
    }
  } else if (m_uiKind == id::TypeOf<id::QmEdge>() || m_uiKind == id::TypeOf<id::QmCoEdge>() ||
             m_uiKind == id::TypeOf<id::QmVertex>()) {
    // Vertex paths carry the extra end index, so they advance by four.
    const uint32_t step = m_uiKind == id::TypeOf<id::QmVertex>() ? 4 : 3;
    if (n % step != 0) return 0xFFFFFFFFu;
    for (uint32_t i = 0; i < n && found; i += step) {
      QmCstPtr<QmCoEdge> coEdge = CoEdgeAt(body, m_aIndexes[i], m_aIndexes[i + 1], m_aIndexes[i + 2]);
      const QmEdge* edge = coEdge ? coEdge->GetEdge() : nullptr;
      const QmTopoItem* item = nullptr;
      // The same co-edge serves three kinds: itself, its edge, or one of the edge's vertices. An
      // end index above 1 leaves the item null and so fails the move.
      if (m_uiKind == id::TypeOf<id::QmCoEdge>())
        item = coEdge.Get();
      else if (m_uiKind == id::TypeOf<id::QmEdge>())
        item = edge;
      else if (edge != nullptr && m_aIndexes[i + 3] <= 1)
        item = m_aIndexes[i + 3] == 0 ? edge->GetStartVertex() : edge->GetEndVertex();
      found = item != nullptr;
      if (found) items.Append(item);
    }
    // The paths are walked even when the reference had no items, to prove that they resolve; the
    // items found are then discarded.
    if (m_aItems.GetCount() == 0) items.m_uiCount = 0;
  } else if (m_uiKind != kNothingReferenced) {
    return 0xFFFFFFFFu;
  }
  // Members are assigned after this test, so a failed move leaves the reference as it was. The
  // index path stays valid unchanged, because it resolved in the new body.
  if (!found) return 0xFFFFFFFFu;
  m_aItems = items;
  m_pBody = body;
  return 0;
}
