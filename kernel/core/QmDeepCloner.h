#pragma once
// QmDeepCloner: deep copies of representation items and product
// occurrences. It works with a clone registry (not owned) shared by all
// copies of one operation, and records the prototype chains of the
// occurrences being copied, so that an instance of a prototype can become
// a standalone copy with the instance's own overrides applied to a copy of
// its prototype.
//
// A chain record of an occurrence O holds its end (the first occurrence met
// on the way up O's prototype links that belongs to the copied prototype
// tree, or null) and its chain (the occurrences passed on that way, from
// the topmost down to O, O last).
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

struct QmCloneRegistry;
class QmPRCAllBase;
class QmProductOccurrence;
class QmRepresentationItem;
class QmStepEntityReference;

class QM_KERNEL_API QmDeepCloner {
 public:
  struct ChainRecord {
    QmProductOccurrence* m_pEnd = nullptr;
    std::deque<QmProductOccurrence*> m_aChain;
  };

  explicit QmDeepCloner(QmCloneRegistry* registry);
  QmDeepCloner(const QmDeepCloner&) = delete;
  QmDeepCloner& operator=(const QmDeepCloner&) = delete;
  virtual ~QmDeepCloner();

  // Records clone as the clone of source: 0, or 0xFFFFFFFF when the source
  // already has one (the first is kept). 20 for a null registry or source.
  static uint32_t SetClone(QmCloneRegistry* registry, const QmPRCAllBase* source, QmPRCAllBase* clone);
  // Appends the copied linked item to the owner's pending list: 0, or
  // 0xFFFFFFFF (nothing changed) for a null linked item; 20 for a null
  // registry or owner.
  static uint32_t AddClone(QmCloneRegistry* registry, QmPRCAllBase* owner, QmStepEntityReference* linkedItem);

  // The occurrence whose subtree is copied for O: O itself when it has
  // neither prototype nor external data; otherwise, with P its prototype
  // (else its external data), the end of the referenced chain of P's
  // prototype, else of P's external data, else P.
  static QmProductOccurrence* FindChainRoot(QmProductOccurrence* occurrence);

  // Records the chain of O and then, recursively, of each of its children.
  // Nothing for null or an occurrence already recorded. The walk up the
  // prototype links stops at the first occurrence of the set (the end) or
  // where there is no further prototype. A chain that loops records
  // nothing for that occurrence, and its children are not visited.
  void RecordPrototypeChains(QmProductOccurrence* occurrence, const std::set<QmProductOccurrence*>& copiedTree);

  // Applies the local overrides of O's prototype chain (recorded by
  // RecordPrototypeChains) to T, the clone made for O, from the top of the
  // chain down to O, so that lower occurrences win: the graphics values
  // that are set (style with behaviour, layer, name, physics; T's block
  // created when needed), copies of the entity references (target shared,
  // no placement; each registered with AddClone for link resolution), the
  // product information entries (added to T's record as copies; T without
  // record receives a copy of the chain end's), a copy of the location,
  // and the modeller attributes not yet present. The part definition of
  // the lowest chain occurrence that has one, when it is not the one that
  // applies to T, is deep-copied into T (a copy already made is reused).
  // The markups of the lowest chain occurrence that has any replace T's
  // (the same entities, counted). Then each child of O whose chain ends at
  // an occurrence with a cloned occurrence is merged into that clone, when
  // T has as many children as O. 20 when either is null, else 0.
  uint32_t MergeClonedOccurrence(QmProductOccurrence* source, QmProductOccurrence* clone);

  // The deep copy of an occurrence into out (counted; released first). For
  // an instance (an occurrence with a prototype or external data that is
  // not its own chain root E), the sub-tree of E is copied, the prototype
  // chains of O are recorded against E's sub-tree and O's local overrides
  // are merged into the copy; otherwise O itself is copied. The registry's
  // pending links are resolved last. 0; 0xFFFFFFFF when the copy fails; 20
  // for a null occurrence or registry.
  uint32_t CloneOccurrence(QmProductOccurrence* occurrence, QmCstPtr<QmProductOccurrence>& out);

  // ---- representation items (QmDeepClonerItems.cpp) --------------------------
  // A deep copy of the item into out (released first): bodies through the
  // topology copy, sets member by member (members of classes that are not
  // handled are left out), then CopyItemBase and SetClone. 0, also when the
  // item's body cannot be copied (no clone then); 20 for a null item or a
  // class that is not handled. Tessellations are not copied: tessellation
  // data has no copy of its own yet.
  uint32_t CloneRepresentationItem(const QmRepresentationItem* item, QmCstPtr<QmRepresentationItem>& out);
  // The item's coordinate system (shared), graphics block and additional
  // data (without the father list) onto the clone, and a copy of each of
  // the item's linked items, registered with AddClone.
  void CopyItemBase(const QmRepresentationItem& item, QmRepresentationItem& clone);

  // The chain record of an occurrence, or null.
  const ChainRecord* FindChainRecord(const QmProductOccurrence* occurrence) const;

  QmCloneRegistry* GetRegistry() const { return m_pRegistry; }

 private:
  QmCloneRegistry* m_pRegistry;
  void MergeChain(QmProductOccurrence* source, QmProductOccurrence* clone,
                  std::set<const QmProductOccurrence*>& merging);

  std::unordered_map<const QmProductOccurrence*, ChainRecord> m_mapChains;
};
