// The father map of a B-rep body and the editing operations that keep it in
// step with the topology.
#include <algorithm>
#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace {

// CollectChildren switches on these ids and casts the item to the matching class without a further
// check, so each id has to agree with what GetType of that class returns.
constexpr uint32_t kEdgeTypeId = 1000006;
constexpr uint32_t kCoEdgeTypeId = 1000007;
constexpr uint32_t kLoopTypeId = 1000008;
constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kShellTypeId = 1000010;
constexpr uint32_t kConnexTypeId = 1000011;
constexpr uint32_t kBrepDataTypeId = 1000012;

// Traces the status with the caller's line and hands it back unchanged, so a failing branch can
// report and return in one statement.
uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/brepdata", line, 0);
  return status;
}

bool Lists(const std::vector<QmTopoItem*>& fathers, const QmTopoItem* father) {
  return std::find(fathers.begin(), fathers.end(), father) != fathers.end();
}

// Appends the father to the item's list, making the entry when needed,
// unless it is listed already.
void Record(QmBrepData::FatherMap& map, const QmTopoItem* item, QmTopoItem* father) {
  std::vector<QmTopoItem*>& fathers = map[item];
  if (!Lists(fathers, father)) fathers.push_back(father);
}

// Records the fathers of the edge's vertices (the end vertex only when it
// differs from the start vertex).
template <class Add>
void AddEdgeVertices(QmEdge& edge, Add add) {
  // The callback receives the vertex and the edge, so the build, the collecting of children and
  // the edits share one rule for missing and closed ends. A closed edge with V at both ends calls
  // add once.
  QmVertex* start = edge.GetStartVertex();
  QmVertex* end = edge.GetEndVertex();
  if (start != nullptr) add(start, &edge);
  if (end != nullptr && end != start) add(end, &edge);
}

// The walk of the build: every occurrence of an item under its father is
// listed; the children of an item are walked the first time it is met.
class FatherMapBuilder {
 public:
  explicit FatherMapBuilder(QmBrepData::FatherMap& map) : m_oMap(map) {}

  // Goes down from the body to the vertices and fills the map on the way. A null connex, shell,
  // face, loop or co-edge raises the strong assert, while a co-edge without an edge is accepted.
  void Walk(QmBrepData& body) {
    for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
      QmConnex* connex = body.m_aConnexes.m_pData[c].Get();
      if (connex == nullptr) ThrowStrongAssertFailed();
      // A connex met before gains one more father entry, but its shells are not walked again;
      // otherwise everything below it would be listed twice.
      if (!Add(connex, &body)) continue;
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) WalkShell(connex->GetShell(s), connex);
    }
  }

 private:
  // True the first time the item is met.
  bool Add(const QmTopoItem* item, QmTopoItem* father) {
    // Unlike Record, this appends without looking for a duplicate: a co-edge that occurs twice in
    // loop L ends up with the fathers [L, L].
    m_oMap[item].push_back(father);
    return m_oWalked.insert(item).second;
  }

  void WalkShell(QmShell* shell, QmConnex* connex) {
    if (shell == nullptr) ThrowStrongAssertFailed();
    if (!Add(shell, connex)) return;
    for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) WalkFace(shell->GetFace(f), shell);
  }

  void WalkFace(QmFace* face, QmShell* shell) {
    if (face == nullptr) ThrowStrongAssertFailed();
    if (!Add(face, shell)) return;
    const QmArrayBase<QmCstPtr<QmLoop>>& loops = face->GetLoops();
    for (uint32_t l = 0; l < loops.m_uiCount; ++l) WalkLoop(loops.m_pData[l].Get(), face);
  }

  void WalkLoop(QmLoop* loop, QmFace* face) {
    if (loop == nullptr) ThrowStrongAssertFailed();
    if (!Add(loop, face)) return;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      QmCoEdge* coEdge = loop->GetCoEdge(c);
      if (coEdge == nullptr) ThrowStrongAssertFailed();
      if (!Add(coEdge, loop)) continue;
      QmEdge* edge = coEdge->GetEdge();
      // An edge used by co-edges A and B is listed under both, but its vertices are recorded only
      // at A, so each vertex names the edge once.
      if (edge == nullptr || !Add(edge, coEdge)) continue;
      AddEdgeVertices(*edge, [this](QmVertex* vertex, QmEdge* father) { Add(vertex, father); });
    }
  }

  QmBrepData::FatherMap& m_oMap;
  std::unordered_set<const QmTopoItem*> m_oWalked;
};

}  // namespace

// An empty map stands for "not built": the next query or edit that needs it builds it afresh from
// the body.
void QmBrepData::ClearEdgeCoEdgeMap() { m_oFatherMap.clear(); }

void QmBrepData::BuildFatherMap() {
  m_oFatherMap.clear();
  FatherMapBuilder(m_oFatherMap).Walk(*this);
}

// Answers with the direct fathers of whichever item is given, not only of edges. Status 20 means
// that the item has no entry or an empty father list, and out is then empty.
uint32_t QmBrepData::GetCoEdgesOfEdge(const QmTopoItem* item, std::vector<QmTopoItem*>& out) {
  out.clear();
  if (m_oFatherMap.empty()) BuildFatherMap();
  const auto entry = m_oFatherMap.find(item);
  if (entry == m_oFatherMap.end()) return 20;
  // The caller gets a copy of the list, so later edits of the map do not disturb it.
  out = entry->second;
  return out.empty() ? 20 : 0;
}

// Rebuilds into a separate map and compares, leaving the body's own map untouched. An unbuilt map
// counts as current. The order of the fathers in a list does not matter, because only list lengths
// and membership are compared.
bool QmBrepData::IsFatherMapCurrent() {
  if (m_oFatherMap.empty()) return true;
  FatherMap fresh;
  FatherMapBuilder(fresh).Walk(*this);
  if (fresh.size() != m_oFatherMap.size()) return false;
  for (const auto& [item, fathers] : m_oFatherMap) {
    const auto other = fresh.find(item);
    if (other == fresh.end() || other->second.size() != fathers.size()) return false;
    for (const QmTopoItem* father : fathers)
      if (!Lists(other->second, father)) return false;
  }
  return true;
}

// Appends the direct children only and does not clear out first. Repeated occurrences are kept,
// and an item whose type has no case, such as a vertex, adds nothing.
void QmBrepData::CollectChildren(QmTopoItem* item, std::vector<QmTopoItem*>& out) {
  if (item == nullptr) return;
  switch (item->GetType()) {
    case kEdgeTypeId: {
      auto* edge = static_cast<QmEdge*>(item);
      AddEdgeVertices(*edge, [&out](QmVertex* vertex, QmEdge*) { out.push_back(vertex); });
      break;
    }
    case kCoEdgeTypeId:
      if (QmEdge* edge = static_cast<QmCoEdge*>(item)->GetEdge(); edge != nullptr) out.push_back(edge);
      break;
    case kLoopTypeId: {
      auto* loop = static_cast<QmLoop*>(item);
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) out.push_back(loop->GetCoEdge(c));
      break;
    }
    case kFaceTypeId: {
      const QmArrayBase<QmCstPtr<QmLoop>>& loops = static_cast<QmFace*>(item)->GetLoops();
      for (uint32_t l = 0; l < loops.m_uiCount; ++l) out.push_back(loops.m_pData[l].Get());
      break;
    }
    case kShellTypeId: {
      auto* shell = static_cast<QmShell*>(item);
      for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) out.push_back(shell->GetFace(f));
      break;
    }
    case kConnexTypeId: {
      auto* connex = static_cast<QmConnex*>(item);
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) out.push_back(connex->GetShell(s));
      break;
    }
    case kBrepDataTypeId: {
      auto* body = static_cast<QmBrepData*>(item);
      for (uint32_t c = 0; c < body->m_aConnexes.m_uiCount; ++c) out.push_back(body->m_aConnexes.m_pData[c].Get());
      break;
    }
    default:
      break;
  }
}

// Touches only items that already have an entry, whereas Record makes one. On an unbuilt map it
// therefore does nothing, and the next build finds the link in the topology itself.
void QmBrepData::AddFather(const QmTopoItem* item, QmTopoItem* father) {
  const auto entry = m_oFatherMap.find(item);
  if (entry != m_oFatherMap.end() && !Lists(entry->second, father)) entry->second.push_back(father);
}

// Removes every occurrence of the father, or just the first one. The entry stays even when its
// list becomes empty, which lets callers test for an orphan through an iterator they already hold.
void QmBrepData::RemoveFather(const QmTopoItem* item, const QmTopoItem* father, bool all) {
  const auto entry = m_oFatherMap.find(item);
  if (entry == m_oFatherMap.end()) return;
  std::vector<QmTopoItem*>& fathers = entry->second;
  if (all) {
    fathers.erase(std::remove(fathers.begin(), fathers.end(), father), fathers.end());
    return;
  }
  const auto first = std::find(fathers.begin(), fathers.end(), father);
  if (first != fathers.end()) fathers.erase(first);
}

// Takes the item out of the map together with the children that no other father holds. With detach
// it also unhooks the item from its fathers and removes the fathers that this leaves empty.
uint32_t QmBrepData::RemoveTopoItem(QmTopoItem* item, bool detach) {
  if (item == nullptr) return Fail(20, __LINE__);
  if (m_oFatherMap.empty()) BuildFatherMap();
  // The item lives until the end of the call even when its fathers drop
  // their references (the body itself is never removed).
  QmCstPtr<QmTopoItem> held(item != this ? item : nullptr);

  std::vector<QmTopoItem*> children;
  CollectChildren(item, children);
  for (QmTopoItem* child : children) {
    const auto entry = m_oFatherMap.find(child);
    if (entry == m_oFatherMap.end()) return Fail(20, __LINE__);
    // One occurrence goes first to see whether anything else holds the child. An edge with the
    // fathers [A, B] survives the removal of A with [B], while one with only [A] is removed in its
    // turn.
    RemoveFather(child, item, false);
    if (!entry->second.empty()) {
      RemoveFather(child, item, true);
    } else if (const uint32_t r = RemoveTopoItem(child, false); r != 0) {
      return r;
    }
  }

  if (detach) {
    const auto entry = m_oFatherMap.find(item);
    // Counted copies are needed because removing a father further down changes the map, and the
    // fathers must stay alive while the loop runs. The body is only flagged, so no counted pointer
    // to it is made.
    std::vector<QmCstPtr<QmTopoItem>> fathers;
    bool fatherIsBody = false;
    if (entry != m_oFatherMap.end()) {
      for (QmTopoItem* father : entry->second) {
        if (father == this)
          fatherIsBody = true;
        else
          fathers.emplace_back(father);
      }
    }
    if (fatherIsBody) {
      if (RemoveCountedPtrFromArray(m_aConnexes, item) == kQmIndexNotFound) return Fail(20, __LINE__);
      // The connex has left the body, so the whole map is dropped and built again on the next use.
      // The loop below works on its own copies and does not need the old entries.
      m_oFatherMap.clear();
    }
    for (const QmCstPtr<QmTopoItem>& father : fathers) {
      // Only 0xFFFFFFFF is taken as a failure; other results of RemoveChild let the removal go on.
      const uint32_t r = father->RemoveChild(item);
      if (r == 0xFFFFFFFFu) return Fail(r, __LINE__);
      // Emptiness travels upwards: when a face loses its last loop and reports itself empty, it is
      // removed from its shell, which may then be empty too. The climb stops at the body.
      if (father->IsEmpty() && !father->IsKindOf(kBrepDataTypeId))
        if (const uint32_t up = RemoveTopoItem(father.Get(), true); up != 0) return Fail(up, __LINE__);
    }
  }

  // Erasing by key does no harm when the map was cleared above.
  m_oFatherMap.erase(item);
  return 0;
}

// Both items must be in the map already. The loop is changed first, so a refused co-edge leaves
// the map as it was. With reset the new loop replaces all former fathers; otherwise it is
// appended, even if listed before.
uint32_t QmBrepData::AddCoEdgeToLoop(QmCoEdge* coEdge, QmLoop* loop, bool reset) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (!IsInFatherMap(coEdge) || !IsInFatherMap(loop)) return Fail(20, __LINE__);
  if (const uint32_t r = loop->AddCoEdge(coEdge); r != 0) return Fail(r, __LINE__);
  std::vector<QmTopoItem*>& fathers = m_oFatherMap[coEdge];
  if (reset) fathers.clear();
  fathers.push_back(loop);
  return 0;
}

uint32_t QmBrepData::InsertCoEdgeInLoop(QmLoop* loop, QmCoEdge* coEdge, uint32_t index) {
  if (loop == nullptr || coEdge == nullptr) return Fail(200, __LINE__);
  AddFather(coEdge, loop);
  if (QmEdge* edge = coEdge->GetEdge(); edge != nullptr) {
    AddFather(edge, coEdge);
    AddEdgeVertices(*edge, [this](QmVertex* vertex, QmEdge* father) { AddFather(vertex, father); });
  }
  // An index at or past the end appends: in a loop of three co-edges, index 1 inserts and index 3
  // adds at the end.
  const uint32_t r = index < loop->GetCoEdgeCount() ? loop->InsertCoEdge(index, coEdge) : loop->AddCoEdge(coEdge);
  return r != 0 ? Fail(r, __LINE__) : 0;
}

// Records the single link from loop to face and does not visit what lies below the loop.
uint32_t QmBrepData::AddLoopToFace(QmLoop* loop, QmFace* face) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (face == nullptr || !IsInFatherMap(face)) return Fail(20, __LINE__);
  face->AddLoop(loop);
  if (loop != nullptr) m_oFatherMap[loop].push_back(face);
  return 0;
}

uint32_t QmBrepData::AddFaceToShell(QmFace* face, uint8_t orientation, QmShell* shell) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (shell == nullptr || !IsInFatherMap(shell)) return Fail(20, __LINE__);
  if (const uint32_t r = shell->AddFace(face, orientation); r != 0) return Fail(r, __LINE__);
  if (face != nullptr) m_oFatherMap[face].push_back(shell);
  return 0;
}

uint32_t QmBrepData::AddFaceWithSubtreeToShell(QmShell* shell, QmFace* face, uint8_t orientation) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (shell == nullptr || face == nullptr || !IsInFatherMap(shell)) return Fail(20, __LINE__);
  // A face already listed under the shell is left alone, so calling this twice does not add the
  // face twice.
  if (const auto entry = m_oFatherMap.find(face); entry != m_oFatherMap.end() && Lists(entry->second, shell))
    return 0;
  if (const uint32_t r = shell->AddFace(face, orientation); r != 0) return Fail(r, __LINE__);
  // Record makes missing entries and skips known links, so an edge shared with a face already in
  // the shell just gains its new co-edges as fathers.
  Record(m_oFatherMap, face, shell);
  const QmArrayBase<QmCstPtr<QmLoop>>& loops = face->GetLoops();
  for (uint32_t l = 0; l < loops.m_uiCount; ++l) {
    QmLoop* loop = loops.m_pData[l].Get();
    if (loop == nullptr) ThrowStrongAssertFailed();
    Record(m_oFatherMap, loop, face);
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      QmCoEdge* coEdge = loop->GetCoEdge(c);
      Record(m_oFatherMap, coEdge, loop);
      if (QmEdge* edge = coEdge->GetEdge(); edge != nullptr) {
        Record(m_oFatherMap, edge, coEdge);
        AddEdgeVertices(*edge, [this](QmVertex* vertex, QmEdge* father) { Record(m_oFatherMap, vertex, father); });
      }
    }
  }
  return 0;
}

uint32_t QmBrepData::SetEdgeVertex(QmEdge* edge, QmVertex* vertex, bool start) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (edge == nullptr || !IsInFatherMap(edge)) return Fail(20, __LINE__);
  // The counted pointer keeps the old vertex alive after the edge lets go of it.
  QmCstPtr<QmVertex> old(start ? edge->GetStartVertex() : edge->GetEndVertex());
  const QmVertex* other = start ? edge->GetEndVertex() : edge->GetStartVertex();
  // On a closed edge the old vertex still sits at the other end, so its link to the edge must
  // stay. With V at both ends, replacing the start keeps V under the edge.
  if (old && old.Get() != other) {
    RemoveFather(old.Get(), edge, true);
    // A vertex without fathers is no longer reached by a build, so its entry goes as well.
    if (const auto entry = m_oFatherMap.find(old.Get()); entry != m_oFatherMap.end() && entry->second.empty())
      m_oFatherMap.erase(entry);
  }
  if (start)
    edge->SetStartVertex(vertex);
  else
    edge->SetEndVertex(vertex);
  if (vertex != nullptr) Record(m_oFatherMap, vertex, edge);
  return 0;
}

uint32_t QmBrepData::SetEdgeEndVertex(QmEdge* edge, QmVertex* vertex) {
  if (edge == nullptr) return Fail(200, __LINE__);
  if (m_oFatherMap.empty()) BuildFatherMap();
  QmCstPtr<QmVertex> old(edge->GetEndVertex());
  if (old && old.Get() != edge->GetStartVertex()) {
    // Checked before the map or the edge is changed, so this failure leaves both as they were.
    if (!IsInFatherMap(old.Get())) return Fail(20, __LINE__);
    RemoveFather(old.Get(), edge, true);
  }
  edge->SetEndVertex(vertex);
  if (vertex != nullptr) AddFather(vertex, edge);
  return 0;
}

uint32_t QmBrepData::ShareEdge(QmCoEdge* coEdgeA, QmCoEdge* coEdgeB) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (coEdgeA == nullptr || coEdgeB == nullptr || !IsInFatherMap(coEdgeA) || !IsInFatherMap(coEdgeB))
    return Fail(20, __LINE__);
  // Already sharing: nothing to join, and releasing B's ring would strip
  // the shared edge from A as well.
  if (coEdgeA == coEdgeB || (coEdgeB->GetEdge() != nullptr && coEdgeB->GetEdge() == coEdgeA->GetEdge()))
    return 0;
  // The ring of B is read before it is taken apart, because its members are needed at the end to
  // become fathers of A's edge.
  QmCountedPtrArray<QmCoEdge> neighbours;
  coEdgeB->GetNeighbours(neighbours);
  if (FindCountedPtrInArray(neighbours, coEdgeA) != kQmIndexNotFound) return 0;
  if (QmEdge* edgeB = coEdgeB->GetEdge(); edgeB != nullptr) {
    const auto entry = m_oFatherMap.find(edgeB);
    // True when B and its neighbours account for all the fathers of the edge. With one neighbour N
    // and the fathers [B, N], 2 equals 1 + 1 and the edge is removed; a third co-edge outside the
    // ring keeps it.
    if (entry != m_oFatherMap.end() && entry->second.size() == size_t{neighbours.GetCount()} + 1) {
      // With no fathers listed, RemoveTopoItem asks no co-edge to drop the edge; ClearEdgeInRing
      // does that for the whole ring below.
      entry->second.clear();
      if (const uint32_t r = RemoveTopoItem(edgeB, true); r != 0) return Fail(r, __LINE__);
    }
  }
  coEdgeB->ClearEdgeInRing();
  coEdgeA->SetNeighbour(coEdgeB);
  if (QmEdge* edgeA = coEdgeA->GetEdge(); edgeA != nullptr) {
    AddFather(edgeA, coEdgeB);
    for (uint32_t i = 0; i < neighbours.GetCount(); ++i) AddFather(edgeA, neighbours.GetAt(i));
  }
  return 0;
}

uint32_t QmBrepData::RefreshFathersBelow(QmLoop* loop) {
  if (m_oFatherMap.empty()) BuildFatherMap();
  if (loop == nullptr || !IsInFatherMap(loop)) return Fail(20, __LINE__);
  // Forgets what hangs only under the loop as the map records it, also
  // when the loop's co-edges or their edges changed since: every entry
  // loses the forgotten items as fathers, and an entry left without father
  // is forgotten in its turn. The loop keeps its own fathers.
  std::unordered_set<const QmTopoItem*> forgotten{loop};
  // Repeats until a pass forgets nothing, since an item may be forgotten after the entries of its
  // children were already visited. Forgotten items are compared by address only and never
  // dereferenced.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto entry = m_oFatherMap.begin(); entry != m_oFatherMap.end();) {
      std::vector<QmTopoItem*>& fathers = entry->second;
      const size_t before = fathers.size();
      fathers.erase(std::remove_if(fathers.begin(), fathers.end(),
                                   [&](const QmTopoItem* father) { return forgotten.count(father) != 0; }),
                    fathers.end());
      // An entry that was empty before this pass is not treated as newly orphaned. A co-edge
      // listed only under the loop is forgotten, while its edge with the fathers [C, D] loses C
      // and stays under D.
      if (before != 0 && fathers.empty() && entry->first != loop) {
        forgotten.insert(entry->first);
        entry = m_oFatherMap.erase(entry);
        changed = true;
      } else {
        ++entry;
      }
    }
  }
  for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
    QmCoEdge* coEdge = loop->GetCoEdge(c);
    if (coEdge == nullptr) ThrowStrongAssertFailed();
    // As the build lists them: the loop once per occurrence of the
    // co-edge, the co-edge once under its edge and the edge once under
    // each vertex; fathers that survived the forgetting are not repeated.
    m_oFatherMap[coEdge].push_back(loop);
    if (QmEdge* edge = coEdge->GetEdge(); edge != nullptr) {
      Record(m_oFatherMap, edge, coEdge);
      AddEdgeVertices(*edge, [this](QmVertex* vertex, QmEdge* father) { Record(m_oFatherMap, vertex, father); });
    }
  }
  return 0;
}
