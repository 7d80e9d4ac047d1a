#pragma once
// QmJTOccurrenceData: what the JT treatment knows of one occurrence, or of
// one representation item of an occurrence's part, while it resolves the
// links the JT reader left in product-information entries: its JT
// property name, its markups by CAD identifier, the data of its named
// descendants by name, and the index of its entities by CAD identifier
// (built on the first search).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmMapCadPrcEntities;
class QmMarkup;
class QmProductOccurrence;
class QmReferenceOnTopoItem;
class QmRepresentationItem;

class QM_KERNEL_API QmJTOccurrenceData {
 public:
  using Pointer = std::shared_ptr<QmJTOccurrenceData>;
  using Map = std::map<std::u16string, Pointer>;

  // The occurrence's data: its JT property name and its markups (its own
  // annotation entities', else those of the first occurrence up its
  // prototype chain that has some, then those of its part definition),
  // each with graphics entered under its CAD identifier (a later one
  // replaces an earlier one).
  explicit QmJTOccurrenceData(QmProductOccurrence* occurrence);
  // An item's data: the item's JT property name, no markup.
  QmJTOccurrenceData(QmProductOccurrence* occurrence, QmRepresentationItem* item);
  ~QmJTOccurrenceData();
  QmJTOccurrenceData(const QmJTOccurrenceData&) = delete;
  QmJTOccurrenceData& operator=(const QmJTOccurrenceData&) = delete;

  // Appends the topology references of this data's occurrence's entities
  // of that type (faces 1000009, edges 1000006) with that CAD identifier;
  // when none, the children are searched in name order. The data whose
  // search found some, or null.
  QmJTOccurrenceData* FindEntities(uint32_t identifier, uint32_t typeId,
                                   QmCountedPtrArray<QmReferenceOnTopoItem>& references);
  // This data's markup of that identifier, else the first found among the
  // children, depth first; null when none.
  QmMarkup* FindMarkup(uint32_t identifier) const;
  // This data when it has the name, else the first found among the
  // children, depth first.
  QmJTOccurrenceData* FindByName(std::u16string_view name);
  // From this data, each path text selects the child of that name; null
  // when one is missing, this data for an empty path.
  QmJTOccurrenceData* FollowPath(const std::vector<QmString>& path);
  // FollowPath, else FindByName of the last path text when it is not
  // empty, else this data.
  QmJTOccurrenceData* ResolveTarget(const std::vector<QmString>& path);

  QmProductOccurrence* m_pOccurrence = nullptr;
  // Null for the data of an occurrence.
  QmRepresentationItem* m_pItem = nullptr;
  std::u16string m_oName;
  std::map<uint32_t, QmCstPtr<QmMarkup>> m_oMarkupsById;
  Map m_oChildrenByName;
  // The options the entity index is built with (faces, edges).
  bool m_bIndexFaces = true;
  bool m_bIndexEdges = true;

 private:
  QmJTOccurrenceData* FindEntitiesBelow(uint32_t identifier, uint32_t typeId,
                                        QmCountedPtrArray<QmReferenceOnTopoItem>& references, uint32_t depth);
  QmMarkup* FindMarkupBelow(uint32_t identifier, uint32_t depth) const;
  QmJTOccurrenceData* FindByNameBelow(std::u16string_view name, uint32_t depth);

  std::unique_ptr<QmMapCadPrcEntities> m_pEntityIndex;
};
