// Generic walks over topology and the topology index attributes.
#include "topology/QmTopologyTraversal.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <unordered_map>

#include "base/QmStrongAssertFailed.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

constexpr uint32_t kBrepData = 1000012;
constexpr uint32_t kConnex = 1000011;
constexpr uint32_t kShell = 1000010;
constexpr uint32_t kFace = 1000009;
constexpr uint32_t kLoop = 1000008;
constexpr uint32_t kCoEdge = 1000007;
constexpr uint32_t kEdge = 1000006;
constexpr uint32_t kVertex = 1000002;
constexpr uint32_t kModelFile = 1000047;
constexpr uint32_t kProductOccurrence = 1000901;
constexpr uint32_t kPartDefinition = 1000902;
constexpr uint32_t kRepresentationItem = 1000050;
constexpr uint32_t kSet = 1000067;
constexpr uint32_t kBrepModel = 1000065;

// Levels by exact type id, built once.
const std::unordered_map<uint32_t, uint32_t>& LevelTable() {
  // A smaller level is nearer the body. The lookup is by exact type id, not by kind, so a derived
  // type needs a row of its own: 1000003 to 1000005 are the concrete vertex types and share level
  // 7 with kVertex. The table is a function-local static, so the first call fills it and later
  // calls only read it.
  static const std::unordered_map<uint32_t, uint32_t> table = {
      {kBrepData, 0}, {kConnex, 1}, {kShell, 2}, {kFace, 3},    {kLoop, 4},    {1000015, 4}, {1000016, 4},
      {kCoEdge, 5},   {kEdge, 6},   {kVertex, 7}, {1000003, 7}, {1000004, 7}, {1000005, 7}};
  return table;
}

// The walked kind of an item: the kind it is a kind of at the smallest
// depth, the earlier kind winning a tie; 0 for none.
uint32_t KindOf(const QmTopoItem& item) {
  // Vertices are not in this list, so a vertex gives 0 and is treated as having no children. The
  // strict comparison below lets the earlier kind win a tie, and a depth of 0xFFFFFFFF can never
  // be chosen.
  static constexpr uint32_t kinds[] = {kBrepData, kConnex, kShell, kFace, kLoop, kCoEdge, kEdge};
  uint32_t best = 0;
  uint32_t bestDepth = 0xFFFFFFFFu;
  for (uint32_t kind : kinds) {
    const uint32_t depth = item.GetKindOfDepth(kind);
    if (depth < bestDepth) {
      bestDepth = depth;
      best = kind;
    }
  }
  return best;
}

// The item has already been reported when this is asked; the answer only decides whether its
// children are visited. With kFace (3) as the stop type, a shell (2) is entered, while a face (3)
// is reported but its loops are not reached.
bool StopsBelow(const QmTopoItem& item, uint32_t stopType) {
  if (stopType == kQmTopoWalkNoStop) return false;
  const auto& table = LevelTable();
  auto at = table.find(item.GetType());
  auto stop = table.find(stopType);
  if (at == table.end() || stop == table.end()) return true;
  return at->second >= stop->second;
}

// The callback runs before the children are read, so the walk sees any change it makes to the
// item's own children. The child list is then a copy of plain pointers, so a callback must not
// destroy siblings that are still to come. Nothing is remembered between items: an edge used by
// two co-edges is reported twice, and so are its vertices.
void Walk(QmTopoItem* item, const QmTopoItemCallback& callback, uint32_t stopType) {
  callback(item);
  if (StopsBelow(*item, stopType)) return;
  for (QmTopoItem* child : GetTopoItemChildren(item))
    if (child != nullptr) Walk(child, callback, stopType);
}

// The whole title must match exactly, including case; an entry whose title has no text does not
// match.
bool IsBridgeTitle(const QmAttributeEntry& entry) {
  QmString title;
  entry.GetTitleString(title);
  const char16_t* text = title.GetText();
  return text != nullptr && std::u16string_view(text) == std::u16string_view(kQmBridgeTopoIndexTitle);
}

// The model walk: each entity once, with its depth.
class ModelWalk {
 public:
  ModelWalk(const QmModelWalkCallback& callback, void* user, bool topologyOnly)
      : m_callback(callback), m_user(user), m_bTopologyOnly(topologyOnly) {}

  // Dispatches on the entity's kind and recurses through the containers. The entity enters m_seen
  // before its children are visited, so shared parts are walked once and a cycle ends; the depth
  // reported is that of the first path to reach it. Null is accepted here, which lets callers pass
  // on optional members unchecked. An entity of none of the tested kinds is passed over without a
  // report.
  void Step(QmPRCAllBase* entity, uint32_t depth) {
    if (entity == nullptr || !m_seen.insert(entity).second) return;
    if (entity->IsKindOf(kBrepData)) {
      WalkBody(static_cast<QmBrepData*>(entity), depth);
    } else if (entity->IsKindOf(kModelFile)) {
      // The file itself is not reported: its root occurrences are the first entities the callback
      // sees, one level deeper.
      auto* file = static_cast<QmModelFile*>(entity);
      const QmCountedPtrArray<QmProductOccurrence>& roots = file->GetRootOccurrences();
      for (uint32_t i = 0; i < roots.GetCount(); ++i) Step(roots.GetAt(i), depth + 1);
    } else if (entity->IsKindOf(kProductOccurrence)) {
      auto* occurrence = static_cast<QmProductOccurrence*>(entity);
      Report(entity, depth, false);
      // Both the returned pointer and the counted pointer it refers to may be null. The part
      // definition is walked before the sons, so an occurrence's own geometry is reported ahead of
      // that of its sub-occurrences.
      if (QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition(); part != nullptr && *part)
        Step(part->Get(), depth + 1);
      QmCountedPtrArray<QmProductOccurrence>& sons = occurrence->GetEffectiveSons();
      for (uint32_t i = 0; i < sons.GetCount(); ++i) Step(sons.GetAt(i), depth + 1);
    } else if (entity->IsKindOf(kPartDefinition)) {
      auto* part = static_cast<QmPartDefinition*>(entity);
      Report(entity, depth, false);
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        Step(part->m_aRepresentationItems.GetAt(i), depth + 1);
    } else if (entity->IsKindOf(kRepresentationItem)) {
      Report(entity, depth, false);
      // Only sets and B-rep models lead further down; any other representation item is reported as
      // a leaf.
      if (entity->IsKindOf(kSet)) {
        auto* set = static_cast<QmSet*>(entity);
        for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) Step(set->m_aItems.GetAt(i), depth + 1);
      } else if (entity->IsKindOf(kBrepModel)) {
        Step(static_cast<QmBrepModel*>(entity)->GetBrepData(), depth + 1);
      }
    }
  }

 private:
  // The filter suppresses the report but not the depth count, so both public walks give a
  // topological item the same depth. For file 0, occurrence 1, part 2 and B-rep model 3, the body
  // is at 4 and its vertices at 11, whether or not the containers are reported.
  void Report(QmPRCAllBase* entity, uint32_t depth, bool topological) {
    if (topological || !m_bTopologyOnly) m_callback(entity, m_user, depth);
  }
  // Reports the item once; false when it was reached before.
  bool Once(QmTopoItem* item, uint32_t depth) {
    // A null connex, shell, face, loop or co-edge counts as a broken structure and raises the
    // assertion. Missing edges and vertices are legitimate and are skipped by WalkBody itself.
    if (item == nullptr) ThrowStrongAssertFailed();
    if (!m_seen.insert(item).second) return false;
    Report(item, depth, true);
    return true;
  }

  // Step has already put the body into m_seen, so it is reported directly. Each level has a fixed
  // offset from the body's depth, from d + 1 for a connex to d + 7 for a vertex. When Once returns
  // false, the whole subtree is skipped, because it was walked when the item was first reached. As
  // m_seen spans the whole model walk, this also holds for items shared between bodies.
  void WalkBody(QmBrepData* body, uint32_t d) {
    Report(body, d, true);
    const QmArrayBase<QmCstPtr<QmConnex>>& connexes = body->GetConnexArray();
    for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
      QmConnex* connex = connexes.m_pData[c].Get();
      if (!Once(connex, d + 1)) continue;
      for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
        QmShell* shell = connex->GetShell(s);
        if (!Once(shell, d + 2)) continue;
        for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f) {
          QmFace* face = shell->GetFace(f);
          if (!Once(face, d + 3)) continue;
          for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
            QmLoop* loop = face->GetLoop(l);
            if (!Once(loop, d + 4)) continue;
            for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
              QmCoEdge* coEdge = loop->GetCoEdge(k);
              if (!Once(coEdge, d + 5)) continue;
              QmEdge* edge = coEdge->GetEdge();
              // Two faces meeting at an edge normally reach it through two different co-edges; the
              // second one stops here, the edge's vertices having been handled the first time.
              if (edge == nullptr || !m_seen.insert(edge).second) continue;
              Report(edge, d + 6, true);
              // On a closed edge the start and end may be the same vertex; the second insert then
              // fails and it is reported once.
              for (QmVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
                if (vertex != nullptr && m_seen.insert(vertex).second) Report(vertex, d + 7, true);
            }
          }
        }
      }
    }
  }

  // Kept by reference, so the callback must outlive the walk object; the public functions use the
  // walk only within their own call.
  const QmModelWalkCallback& m_callback;
  void* m_user;
  bool m_bTopologyOnly;
  // Identity is the address alone and no count is taken, so entities must stay alive until the
  // walk ends.
  std::set<const QmPRCAllBase*> m_seen;
};

}  // namespace

std::vector<QmTopoItem*> GetTopoItemChildren(const QmTopoItem* item) {
  std::vector<QmTopoItem*> children;
  if (item == nullptr) return children;
  // The static casts below depend on KindOf returning a kind the item really is. For bodies,
  // connexes, shells, faces, loops and co-edge lists the stored entries are copied as they are,
  // nulls included, so callers must test each child.
  switch (KindOf(*item)) {
    case kBrepData: {
      const QmArrayBase<QmCstPtr<QmConnex>>& connexes = static_cast<const QmBrepData*>(item)->GetConnexArray();
      for (uint32_t i = 0; i < connexes.m_uiCount; ++i) children.push_back(connexes.m_pData[i].Get());
      break;
    }
    case kConnex: {
      const auto* connex = static_cast<const QmConnex*>(item);
      for (uint32_t i = 0; i < connex->m_aShells.m_uiCount; ++i) children.push_back(connex->m_aShells.m_pData[i].Get());
      break;
    }
    case kShell: {
      const auto* shell = static_cast<const QmShell*>(item);
      for (uint32_t i = 0; i < shell->m_aFaces.m_uiCount; ++i) children.push_back(shell->m_aFaces.m_pData[i].Get());
      break;
    }
    case kFace: {
      const QmArrayBase<QmCstPtr<QmLoop>>& loops = static_cast<const QmFace*>(item)->GetLoops();
      for (uint32_t i = 0; i < loops.m_uiCount; ++i) children.push_back(loops.m_pData[i].Get());
      break;
    }
    case kLoop: {
      const auto* loop = static_cast<const QmLoop*>(item);
      for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) children.push_back(loop->GetCoEdge(i));
      break;
    }
    case kCoEdge:
      if (QmEdge* edge = static_cast<const QmCoEdge*>(item)->GetEdge()) children.push_back(edge);
      break;
    case kEdge: {
      const auto* edge = static_cast<const QmEdge*>(item);
      // A closed edge with one vertex at both ends yields that vertex twice.
      if (edge->GetStartVertex() != nullptr) children.push_back(edge->GetStartVertex());
      if (edge->GetEndVertex() != nullptr) children.push_back(edge->GetEndVertex());
      break;
    }
    default:
      break;
  }
  return children;
}

void ForEachTopoItem(QmTopoItem* item, const QmTopoItemCallback& callback, uint32_t stopType) {
  if (item != nullptr) Walk(item, callback, stopType);
}

void ForEachTopoItemOnce(QmTopoItem* item, const QmTopoItemCallback& callback, uint32_t stopType) {
  // Only the reports are filtered: the walk beneath still descends again into an item it meets a
  // second time. The set lives for one call, so a later call reports the same items afresh.
  std::set<const QmTopoItem*> seen;
  ForEachTopoItem(
      item,
      [&](QmTopoItem* reached) {
        if (seen.insert(reached).second) callback(reached);
      },
      stopType);
}

void WalkModelTopology(QmPRCAllBase* entity, const QmModelWalkCallback& callback, void* user) {
  ModelWalk walk(callback, user, false);
  walk.Step(entity, 0);
}

void WalkTopologyOnly(QmPRCAllBase* entity, const QmModelWalkCallback& callback, void* user) {
  ModelWalk walk(callback, user, true);
  walk.Step(entity, 0);
}

const char* GetTopoItemLabel(const QmTopoItem* item) {
  // Each thread's own, as the label stays the caller's until its next call.
  static thread_local char buffer[128];
  static constexpr struct {
    uint32_t type;
    const char* name;
  } names[] = {{kBrepData, "QmBrepData"}, {kConnex, "QmConnex"}, {kShell, "QmShell"},   {kFace, "QmFace"},
               {kLoop, "QmLoop"},         {kCoEdge, "QmCoEdge"}, {kEdge, "QmEdge"},     {kVertex, "QmVertex"}};
  const char* name = "Unknown";
  if (item != nullptr) {
    // IsKindOf accepts derived types, so the first matching row names the item; a QmUniqueVertex
    // is labelled QmVertex.
    for (const auto& entry : names) {
      if (item->IsKindOf(entry.type)) {
        name = entry.name;
        break;
      }
    }
  }
  std::snprintf(buffer, sizeof(buffer), "%s %p", name, static_cast<const void*>(item));
  return buffer;
}

// Results are appended and out is not cleared, so a caller can gather the indices of several
// entities in one array.
void GetBridgeTopoIndices(const QmPRCAllBase* entity, QmTArray<int32_t>& out) {
  if (entity == nullptr) return;
  const QmArrayOfModellerAttributes* attributes = entity->GetAttributes();
  if (attributes == nullptr) return;
  for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
    const QmModellerAttribute& attribute = attributes->GetAt(a);
    for (uint32_t v = 0; v < attribute.GetValueCount(); ++v) {
      const QmSingleModellerAttribute& value = attribute.GetValue(v);
      if (value.GetValueType() != kQmAttributeString || !IsBridgeTitle(value)) continue;
      const char* text = value.GetString();
      // The number is read up to the first character that does not fit, so "12ab" gives 12. A null
      // string or text without a leading number gives 0, which cannot be told apart from a stored
      // index of 0.
      out.Append(text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0);
    }
  }
}

// Matches on the title alone, whatever the value type, whereas GetBridgeTopoIndices also requires
// a string. An attribute left without values remains in the entity's list.
void RemoveBridgeTopoIndex(QmPRCAllBase* entity) {
  if (entity == nullptr) return;
  QmArrayOfModellerAttributes* attributes = entity->GetAttributes();
  if (attributes == nullptr) return;
  for (uint32_t a = 0; a < attributes->GetCount(); ++a) {
    QmModellerAttribute& attribute = attributes->GetAt(a);
    uint32_t v = 0;
    while (v < attribute.GetValueCount()) {
      if (IsBridgeTitle(attribute.GetValue(v)))
        attribute.m_aValues.RemoveAt(v);  // the same position is looked at again
      else
        ++v;
    }
  }
}

// Earlier indices are left in place; to replace one, call RemoveBridgeTopoIndex first.
uint32_t AddBridgeTopoIndex(QmPRCAllBase* entity, int32_t index) {
  if (entity == nullptr) return 200;
  // The longest value, -2147483648, takes 11 characters and a terminator, so 16 are enough.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", index);
  QmModellerAttribute attribute;
  attribute.AddString(text);
  // The title belongs to the entry that AddString has just created at position 0, so this must
  // come after it.
  attribute.GetValue(0).SetTitle(QmString(kQmBridgeTopoIndexTitle));
  return AddModellerAttribute(entity, attribute);
}
