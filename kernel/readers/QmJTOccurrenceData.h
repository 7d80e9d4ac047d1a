#pragma once
// QmJTOccurrenceData: what the JT treatment knows of one occurrence, or of
// one representation item of an occurrence's part, while it resolves the
// links the JT reader left in product-information entries: its JT
// property name, its markups by CAD identifier, the data of its named
// descendants by name, and the data made below it. The searches over the
// data tree are QmJTDataIndex's.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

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

  // From this data, each path text from first on selects the child of that
  // name (null texts are passed over); null when one is missing, this data
  // for an empty path.
  QmJTOccurrenceData* FollowPath(const std::vector<QmString>& path, size_t first = 0);

  QmProductOccurrence* m_pOccurrence = nullptr;
  // Null for the data of an occurrence.
  QmRepresentationItem* m_pItem = nullptr;
  std::u16string m_oName;
  std::map<uint32_t, QmCstPtr<QmMarkup>> m_oMarkupsById;
  // Of a named data, its named items and children, and those its unnamed
  // children hand up, by name (the last one of a name met in build order);
  // an unnamed data keeps none, it hands them up (QmJTDataIndex answers
  // for it).
  Map m_oChildrenByName;
  // The data of its named items and of its children, in build order.
  std::vector<QmJTOccurrenceData*> m_aBelow;
  // The options its entity index is built with (faces, edges).
  bool m_bIndexFaces = true;
  bool m_bIndexEdges = true;
};
