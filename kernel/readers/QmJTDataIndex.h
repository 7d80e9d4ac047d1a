#pragma once
// QmJTDataIndex: the searches of the JT link pass over the occurrence data
// tree, indexed once per pass so that each lookup costs O(log n) (O(log^2 n)
// from an unnamed node).
//
// A search from a data node visits the node, then its children in name
// order, depth first, no deeper than the treatment's tree bound, and
// returns the first node that matches. A named node sits in the map of at
// most one named node (unnamed nodes hand their children up), so the named
// nodes form a forest; it is numbered in that visiting order, and the nodes
// of each key (name, markup identifier, entity identifier) are listed by
// number. A search from a named node is then the first listed number inside
// the node's range.
//
// An unnamed node keeps no map. The data tree is numbered too, in build
// order; the named nodes a run of unnamed nodes (joined by parent links)
// hands up form one list in that order, and what one unnamed node of the
// run hands up is a range of that list: by name, the last node of each name
// in the range. Its children in name order are those; the search takes the
// first of them (least name) whose subtree holds a match. Which nodes of a
// run hold a match of a key is found once per run and key, by stepping
// through the key's nodes in tree order from one holder to the next.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "readers/QmJTLastOfNameRanges.h"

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
  // The data the path leads to from from (each text selecting the child of
  // that name), else FindByName of the last path text when it is not empty,
  // else from.
  QmJTOccurrenceData* ResolveTarget(QmJTOccurrenceData& from, const std::vector<QmString>& path);

 private:
  using EntityKey = std::pair<uint32_t, std::string>;
  struct Numbered {
    QmJTOccurrenceData* data;
    uint32_t end;    // one past the last number of the node's subtree
    uint32_t depth;  // depth in the forest
    uint32_t rank;   // of its name among all names
  };
  // A named node an unnamed one hands up, in its run's list.
  struct Handed {
    uint32_t number;   // in the forest
    uint32_t tree;     // in the data tree
    uint32_t treeEnd;  // one past the last tree number of its subtree
    uint32_t next;     // the next position of the same name in the run, or none
  };
  // What an unnamed node hands up: positions [from, to) of its run.
  struct Place {
    uint32_t run = 0;
    uint32_t from = 0;
    uint32_t to = 0;
  };
  template <typename Key>
  using Listed = std::map<Key, std::vector<uint32_t>>;
  // Per run and key, the handed-up nodes whose subtree holds a match.
  template <typename Key>
  using Holders = std::map<std::pair<uint32_t, Key>, QmJTLastOfNameRanges>;

  void Number(const std::vector<QmJTOccurrenceData*>& nodes);
  void NumberTree(const std::vector<QmJTOccurrenceData*>& nodes);
  void IndexEntities();
  const QmMapCadPrcEntities* EntitiesOf(const QmJTOccurrenceData& data);
  // The number of a named node; -1 for a node outside the forest.
  int64_t NumberOf(const QmJTOccurrenceData& data) const;
  const Place* PlaceOf(const QmJTOccurrenceData& data) const;
  // The first listed number inside [first, end) no deeper than depth; null.
  // Too deep ones are passed over in O(log n).
  QmJTOccurrenceData* FirstIn(const std::vector<uint32_t>* listed, uint32_t first, uint32_t end,
                              uint32_t maxDepth) const;
  // The first match of the key below a named node, from included.
  QmJTOccurrenceData* FirstBelowNamed(uint32_t number, const std::vector<uint32_t>* listed) const;
  // The first match of the key among what an unnamed node hands up.
  template <typename Key>
  QmJTOccurrenceData* FirstBelowUnnamed(const Place* place, const Key& key, const Listed<Key>& inForest,
                                        const Listed<Key>& inTree, Holders<Key>& holders);
  QmJTLastOfNameRanges HoldersIn(uint32_t run, const std::vector<uint32_t>& inForest,
                                 const std::vector<uint32_t>& inTree) const;
  // The node of that name an unnamed node hands up; null when none.
  QmJTOccurrenceData* HandedUpByName(const Place* place, std::u16string_view name) const;

  std::vector<Numbered> m_aNodes;
  std::map<const QmJTOccurrenceData*, uint32_t> m_oNumbers;
  Listed<std::u16string> m_oByName;
  Listed<uint32_t> m_oByMarkup;
  bool m_bEntitiesDone = false;
  Listed<EntityKey> m_oByEntity;
  // One entity map per occurrence and index options (faces, edges).
  std::map<std::pair<const QmProductOccurrence*, uint32_t>, std::unique_ptr<QmMapCadPrcEntities>> m_oEntityMaps;

  // The data tree: the named nodes in tree order (forest and tree
  // number), and the tree numbers of each key's nodes.
  std::vector<std::pair<uint32_t, uint32_t>> m_aTreeOrder;
  Listed<std::u16string> m_oByNameInTree;
  Listed<uint32_t> m_oByMarkupInTree;
  Listed<EntityKey> m_oByEntityInTree;
  std::vector<std::vector<Handed>> m_aRuns;
  std::map<const QmJTOccurrenceData*, Place> m_oPlaces;
  // (run, name rank, position) of every handed-up node, sorted.
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> m_aHandedByName;
  Holders<std::u16string> m_oNameHolders;
  Holders<uint32_t> m_oMarkupHolders;
  Holders<EntityKey> m_oEntityHolders;
  // Per list searched past too deep nodes, the least depth of each run of
  // 2^k listed nodes from each place.
  mutable std::map<const std::vector<uint32_t>*, std::vector<std::vector<uint32_t>>> m_oLeastDepths;
  // The entity keys of the unnamed nodes searched from.
  std::map<const QmJTOccurrenceData*, std::set<EntityKey>> m_oOwnEntities;
};
