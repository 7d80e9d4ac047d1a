#pragma once
// QmJTDataIndex: the searches of the JT link pass over the occurrence data
// tree, indexed once per pass so that each lookup costs O(log n).
//
// A search from a data node visits the node, then its children in name
// order, depth first, no deeper than the treatment's tree bound, and
// returns the first node that matches. A named node sits in the map of
// exactly one named node (unnamed nodes hand their children up), so the
// named nodes form a forest; it is numbered in that visiting order, and
// the nodes of each key (name, markup identifier, entity identifier) are
// listed by number. A search from a named node is then the first listed
// number inside the node's range. An unnamed node is in no map; the first
// search from one records the first match of every key over its children
// once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"

class QmJTOccurrenceData;
class QmMapCadPrcEntities;
class QmMarkup;
class QmProductOccurrence;
class QmReferenceOnTopoItem;

class QmJTDataIndex {
 public:
  // Every data node the pass made, in any order; the index keeps pointers,
  // the caller keeps the nodes alive.
  explicit QmJTDataIndex(const std::vector<QmJTOccurrenceData*>& nodes);
  ~QmJTDataIndex();
  QmJTDataIndex(const QmJTDataIndex&) = delete;
  QmJTDataIndex& operator=(const QmJTDataIndex&) = delete;

  // The first node below from (from included) of that name; null when none.
  QmJTOccurrenceData* FindByName(const QmJTOccurrenceData& from, std::u16string_view name);
  // The markup of that identifier of the first node below from that has
  // one; null when none.
  QmMarkup* FindMarkup(const QmJTOccurrenceData& from, uint32_t identifier);
  // Appends the topology references of that type (faces 1000009, edges
  // 1000006) and CAD identifier of the first node below from whose
  // occurrence's part has some; that node, or null (nothing appended).
  QmJTOccurrenceData* FindEntities(const QmJTOccurrenceData& from, uint32_t identifier, uint32_t typeId,
                                   QmCountedPtrArray<QmReferenceOnTopoItem>& references);
  // from's FollowPath, else FindByName of the last path text when it is
  // not empty, else from.
  QmJTOccurrenceData* ResolveTarget(QmJTOccurrenceData& from, const std::vector<QmString>& path);

 private:
  using EntityKey = std::pair<uint32_t, std::string>;
  struct Numbered {
    QmJTOccurrenceData* data;
    uint32_t end;    // one past the last number of the node's subtree
    uint32_t depth;  // depth in the forest
  };
  // The first matches of every key over an unnamed node's children.
  struct Unnamed {
    std::map<std::u16string, QmJTOccurrenceData*> byName;
    std::map<uint32_t, QmMarkup*> markups;
    bool entitiesDone = false;
    std::map<EntityKey, QmJTOccurrenceData*> entities;
  };

  void Number(const std::vector<QmJTOccurrenceData*>& nodes);
  void IndexEntities();
  const QmMapCadPrcEntities* EntitiesOf(const QmJTOccurrenceData& data);
  // The number of a named node; -1 for a node outside the forest.
  int64_t NumberOf(const QmJTOccurrenceData& data) const;
  // The first listed number inside [first, end) no deeper than depth; null.
  QmJTOccurrenceData* FirstIn(const std::vector<uint32_t>* listed, uint32_t first, uint32_t end,
                              uint32_t maxDepth) const;
  // The first match below from of a key listed in the table.
  template <typename Table, typename Key>
  QmJTOccurrenceData* First(const QmJTOccurrenceData& from, const Table& table, const Key& key) const;
  Unnamed& UnnamedOf(const QmJTOccurrenceData& data);
  // Calls visit(node, number) for the nodes an unnamed node's search
  // reaches past the node itself, in visiting order.
  template <typename Visit>
  void VisitBelowUnnamed(const QmJTOccurrenceData& data, Visit visit) const;

  std::vector<Numbered> m_aNodes;
  std::map<const QmJTOccurrenceData*, uint32_t> m_oNumbers;
  std::map<std::u16string, std::vector<uint32_t>> m_oByName;
  std::map<uint32_t, std::vector<uint32_t>> m_oByMarkup;
  bool m_bEntitiesDone = false;
  std::map<EntityKey, std::vector<uint32_t>> m_oByEntity;
  // One entity map per occurrence and index options (faces, edges).
  std::map<std::pair<const QmProductOccurrence*, uint32_t>, std::unique_ptr<QmMapCadPrcEntities>> m_oEntityMaps;
  std::map<const QmJTOccurrenceData*, Unnamed> m_oUnnamed;
};
