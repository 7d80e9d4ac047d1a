#pragma once
// QmCloneRegistry: the record of one deep-copy operation, shared by every
// copy made during it. It maps each copied source entity to its clone, and
// keeps, per owner, the copied linked items (entity references) whose
// targets must still be replaced by clones once the whole graph has been
// copied (ResolveLinks).
//
// Keys are compared as addresses, so every source must outlive the
// registry. The clones are not counted by the registry (the copied graph
// owns them), except the copies of topology references that it makes
// itself (CloneReferenceOnTopoItem): nothing in the copied graph holds
// those until a link takes them, so the registry holds one reference on
// each until it goes or takes the copy back. The pending linked items are
// held by counted references until they are resolved or the registry goes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmStepEntityReference;

struct QM_KERNEL_API QmCloneRegistry {
  QmCloneRegistry();
  QmCloneRegistry(const QmCloneRegistry&) = delete;
  QmCloneRegistry& operator=(const QmCloneRegistry&) = delete;
  ~QmCloneRegistry();

  // The recorded clone of the source, or null. A source without one gets an
  // empty entry, which counts as no clone.
  QmPRCAllBase* GetClone(const QmPRCAllBase* source);

  // out becomes the clone of the object: 0 when out is set or the object is
  // null (out null), 0xFFFFFFFF when no clone can be had. A reference on a
  // topology item without a recorded clone, whose body's owner item was
  // cloned, is copied onto the clone's body (same kind and index path, the
  // items found again in the new body; tessellations shared) and recorded
  // as its clone.
  uint32_t CloneReferenceOnTopoItem(QmPRCAllBase* object, QmCstPtr<QmPRCAllBase>& out);

  // For each owner (in address order) and each of its pending linked items
  // (in order): a linked item whose target has a clone gets the clone as
  // its target. An extended reference whose target has a clone, or that
  // has no target but a context occurrence, gets both replaced (the clone
  // of its context, null when that has none), the owner moving from the
  // originals' fathers to the copies'. A link whose target has no clone is
  // removed from the entity references of an owner that is a product
  // occurrence and kept by other owners. The pending lists are then
  // emptied.
  void ResolveLinks();

  // The position of the record of what was recorded so far; RollBack to it
  // takes back every clone and pending link recorded after it, newest
  // first, so that a copy that is abandoned leaves nothing that names its
  // objects.
  std::size_t Mark() const { return m_aJournal.size(); }
  void RollBack(std::size_t mark);

  std::map<const QmPRCAllBase*, QmPRCAllBase*> m_mapClones;
  std::map<QmPRCAllBase*, std::vector<QmCstPtr<QmStepEntityReference>>> m_mapPendingLinks;

  // One entry per clone recorded (source and clone) or pending link added
  // (owner and link), in order.
  struct JournalEntry {
    const QmPRCAllBase* m_pSource = nullptr;
    QmPRCAllBase* m_pClone = nullptr;
    QmPRCAllBase* m_pOwner = nullptr;
    const QmStepEntityReference* m_pLink = nullptr;
  };
  std::vector<JournalEntry> m_aJournal;

  // The copies made by CloneReferenceOnTopoItem, held so that a recorded
  // copy lives as long as its entry, whatever its first user does with it.
  std::vector<QmCstPtr<QmPRCAllBase>> m_aMadeCopies;
};
