/*
 * Walks product occurrence trees to collect occurrences and their part definitions, to gather
 * descendants, and to find one occurrence by product information, file path or default choice. The
 * collecting walks share CollectOccurrenceTree, which marks the entities it visits with additional
 * data; the marks end loops and remember the first user of each part definition. They must be gone
 * before the next collection starts, so a guard removes them at scope exit. The searches and the
 * descendant walk keep what they have passed in local sets and mark nothing.
 */
#include "product/QmOccurrenceWalks.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

// ---- traversal marks ----------------------------------------------------------------

namespace {

const QmgAdditionalDataBaseTypes* FindMark(const QmgObjectWithAdditionalData* entity) {
  if (entity == nullptr) return nullptr;
  const QmgArrayOfAdditionalData* data = entity->GetAdditionalDataConst();
  if (data == nullptr) return nullptr;
  const uint32_t index = data->FindIndex(kQmKindTraversalMark);
  if (index == 0xFFFFFFFFu) return nullptr;
  const QmgAdditionalData* item = data->GetAt(index);
  // An item of the right kind but of another type counts as no mark, which makes the cast below
  // valid.
  if (item == nullptr || !item->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return nullptr;
  return static_cast<const QmgAdditionalDataBaseTypes*>(item);
}

}  // namespace

void SetTraversalMark(QmgObjectWithAdditionalData* entity, uint32_t value) {
  // The first mark wins: a second call leaves the stored value alone, so a part definition keeps
  // the position of its first user.
  if (entity == nullptr || FindMark(entity) != nullptr) return;
  auto* mark = new QmgAdditionalDataBaseTypes(kQmKindTraversalMark, 1, 1);
  mark->m_aiIntegers.Append(static_cast<int32_t>(value));
  // If the entity did not take the mark and nobody counts it, it still belongs to this function
  // and is deleted here.
  if (entity->AddAdditionalData(mark) != 0 && mark->m_uiCount == 0) delete mark;
}

bool GetTraversalMark(const QmgObjectWithAdditionalData* entity, uint32_t* value) {
  const QmgAdditionalDataBaseTypes* mark = FindMark(entity);
  if (mark == nullptr) return false;
  // The value is written only when the mark holds exactly one integer; otherwise the caller's
  // variable keeps what it had, although the answer is still true.
  if (value != nullptr && mark->m_aiIntegers.Count() == 1) *value = static_cast<uint32_t>(mark->m_aiIntegers[0]);
  return true;
}

void RemoveIntegerListAttribute(QmgObjectWithAdditionalData* entity) {
  if (entity == nullptr) return;
  if (entity->RemoveAdditionalData(kQmKindTraversalMark) != 0) return;
  // A walk leaves no trace: an array that only held the mark goes too.
  const QmgArrayOfAdditionalData* data = entity->GetAdditionalDataConst();
  if (data != nullptr && data->GetCount() == 0) entity->SetAdditionalData(nullptr, 0);
}

// ---- collection ------------------------------------------------------------------------

namespace {

// The part definition an occurrence is indexed by: its own, or with effective the one that
// FindPartDefinition reaches. The two can differ, so marks must be removed with the same flag they
// were set with.
QmPartDefinition* KeyOf(QmProductOccurrence& occurrence, bool effective) {
  if (!effective) return occurrence.GetPartDefinition();
  QmCstPtr<QmPartDefinition>* slot = occurrence.FindPartDefinition();
  return slot != nullptr ? slot->Get() : nullptr;
}

// Removes the marks of a collection when it goes out of scope, so that an
// exception inside a walk leaves no mark behind.
class QmCollectionMarksGuard {
 public:
  QmCollectionMarksGuard(const QmCountedPtrArray<QmProductOccurrence>& collected, bool effective)
      : m_collected(collected), m_bEffective(effective) {}
  QmCollectionMarksGuard(const QmCollectionMarksGuard&) = delete;
  QmCollectionMarksGuard& operator=(const QmCollectionMarksGuard&) = delete;
  ~QmCollectionMarksGuard() { RemoveCollectionMarks(m_collected, m_bEffective); }

 private:
  // A reference, not a copy: the destructor has to see the occurrences appended after the guard
  // was made. The collection must therefore outlive the guard.
  const QmCountedPtrArray<QmProductOccurrence>& m_collected;
  bool m_bEffective;
};

}  // namespace

uint32_t CollectOccurrenceTree(const QmCstPtr<QmProductOccurrence>& occurrence,
                               QmCountedPtrArray<QmProductOccurrence>& out, QmTArray<int>* indices, bool effective,
                               bool internalPrototypesOnly) {
  // A null start is an error, not an empty tree; this also holds for a null entry in a list of
  // roots.
  if (occurrence.Get() == nullptr) ThrowStrongAssertFailed();
  // A stack of its own rather than one call per level: a tree as deep as a
  // file makes it must not exhaust the thread's stack. What an occurrence
  // leads to is pushed in reverse, so that occurrences are taken in the
  // order of a depth-first walk (prototype, external data, then sons).
  struct Step {
    QmCstPtr<QmProductOccurrence> occurrence;
    bool effective;
  };
  std::vector<Step> pending;
  pending.push_back({occurrence, effective});
  while (!pending.empty()) {
    // The step is moved out before anything is pushed, since a push may reallocate the vector. It
    // holds its own reference to the occurrence for the whole turn.
    const Step step = std::move(pending.back());
    pending.pop_back();
    QmProductOccurrence* occ = step.occurrence.Get();
    // The test is made when a step is taken, not when it is pushed, so an occurrence may wait on
    // the stack several times but is appended once. This also ends loops, and it joins the trees
    // of several roots as long as the marks stay between the calls.
    if (GetTraversalMark(occ, nullptr)) continue;
    // For an occurrence only the presence of the mark is asked; the value is not read back.
    SetTraversalMark(occ, 0xFFFFFFFFu);
    out.Append(occ);

    if (indices != nullptr) {
      QmPartDefinition* key = KeyOf(*occ, step.effective);
      uint32_t first = 0;
      if (key == nullptr) {
        indices->Append(-1);
      } else if (GetTraversalMark(key, &first)) {
        indices->Append(static_cast<int>(first));
      } else {
        // The position comes from the index array, so indices and out must have the same length on
        // entry. An entry equal to its own position marks a first user: for part definitions A,
        // none, A, B the array becomes 0, -1, 0, 3.
        const uint32_t position = indices->GetCount();
        SetTraversalMark(key, position);
        indices->Append(static_cast<int>(position));
      }
    }

    const std::size_t next = pending.size();
    // The effective walk follows only what CollectSons gives; prototypes and external data do not
    // become steps of their own.
    if (step.effective) {
      QmCountedPtrArray<QmProductOccurrence> sons;
      occ->CollectSons(sons);
      for (uint32_t i = 0; i < sons.GetCount(); ++i)
        if (QmProductOccurrence* son = sons.GetAt(i)) pending.push_back({QmCstPtr<QmProductOccurrence>(son), true});
    } else {
      // With internalPrototypesOnly a prototype is followed only if it carries the internal flag,
      // and external data is not followed at all.
      if (QmProductOccurrence* prototype = occ->GetPrototype()) {
        if (!internalPrototypesOnly || (prototype->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal) != 0)
          pending.push_back({QmCstPtr<QmProductOccurrence>(prototype), false});
      }
      if (!internalPrototypesOnly) {
        if (QmProductOccurrence* external = occ->GetExternalData())
          pending.push_back({QmCstPtr<QmProductOccurrence>(external), false});
      }
      // Each step holds its occurrence: the walk keeps the sons even if the
      // tree changes under it.
      for (uint32_t i = 0; i < occ->m_aChildren.GetCount(); ++i)
        if (QmProductOccurrence* son = occ->m_aChildren.GetAt(i))
          pending.push_back({QmCstPtr<QmProductOccurrence>(son), false});
    }
    // Only the entries pushed in this turn are reversed; those already waiting keep their order. A
    // prototype P and sons A and B pushed as P, A, B become B, A, P, so P is taken next and its
    // whole subtree comes before A.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(next), pending.end());
  }
  return 0;
}

void RemoveCollectionMarks(const QmCountedPtrArray<QmProductOccurrence>& collected, bool effective) {
  for (uint32_t i = 0; i < collected.GetCount(); ++i) {
    QmProductOccurrence* occurrence = collected.GetAt(i);
    if (occurrence == nullptr) continue;
    RemoveIntegerListAttribute(occurrence);
    // The key may be null, or shared with an occurrence handled earlier; the removal copes with
    // null itself.
    RemoveIntegerListAttribute(KeyOf(*occurrence, effective));
  }
}

namespace {

void CollectFromRoots(const QmCountedPtrArray<QmProductOccurrence>& roots, QmCountedPtrArray<QmProductOccurrence>& out,
                      QmTArray<int>* indices, bool effective, bool internalPrototypesOnly) {
  // Made before the loop, so that all roots share one set of marks and an occurrence below two
  // roots is collected once. The marks go when the function returns or throws.
  QmCollectionMarksGuard guard(out, effective);
  // A copy of the roots: the walk keeps them alive.
  const QmCountedPtrArray<QmProductOccurrence> held = roots;
  for (uint32_t i = 0; i < held.GetCount(); ++i)
    CollectOccurrenceTree(held.GetAt(i), out, indices, effective, internalPrototypesOnly);
}

// The first users' part definitions of a collection with indices, in walk
// order, into out (capacity set to the number of occurrences first, then
// shrunk to the count).
void AppendFirstUsersParts(const QmCountedPtrArray<QmProductOccurrence>& collected, const QmTArray<int>& indices,
                           bool effective, QmCountedPtrArray<QmPartDefinition>& out) {
  SetCountedPtrArrayCapacity(out, collected.GetCount());
  for (uint32_t i = 0; i < collected.GetCount(); ++i) {
    // Keeps first users only: -1 and repeated entries never equal their position. With 0, -1, 0, 3
    // the parts at positions 0 and 3 are appended, so each part comes out once.
    if (indices[i] != static_cast<int>(i)) continue;
    QmProductOccurrence* occurrence = collected.GetAt(i);
    QmPartDefinition* part = occurrence != nullptr ? KeyOf(*occurrence, effective) : nullptr;
    // A first user had a part definition when it was indexed, so null here means that the
    // collection and the indices no longer agree.
    if (part == nullptr) ThrowStrongAssertFailed();
    out.Append(part);
  }
  ShrinkCountedPtrArray(out);
}

}  // namespace

void CollectRootOccurrenceTrees(QmModelFile& model, QmCountedPtrArray<QmProductOccurrence>& out,
                                QmTArray<int>* indices) {
  // Indexes by each occurrence's own part definition and keeps to sons and internal prototypes,
  // without entering external data.
  CollectFromRoots(model.m_aRootOccurrences, out, indices, false, true);
}

void CollectRootOccurrenceTrees(QmFileStructure& fileStructure, QmCountedPtrArray<QmProductOccurrence>& out,
                                QmTArray<int>* indices) {
  CollectFromRoots(fileStructure.m_aRootOccurrences, out, indices, false, true);
}

void CollectOccurrencePartDefinitions(QmProductOccurrence* occurrence, QmCountedPtrArray<QmPartDefinition>& out) {
  if (occurrence == nullptr) return;
  // The walk holds a reference of the occurrence; one that nobody counted
  // on entry is handed back uncounted, not deleted.
  const bool uncounted = occurrence->m_uiCount == 0;
  // Raised by hand because the smart pointer made for the walk would otherwise take the count from
  // 0 to 1 and back to 0, and release the occurrence for good.
  ++occurrence->m_uiCount;
  struct Restore {
    QmProductOccurrence* o;
    bool uncounted;
    ~Restore() {
      if (uncounted)
        o->m_uiCount = 0;
      else
        --o->m_uiCount;
    }
  } restore{occurrence, uncounted};
  // Declared after restore and so destroyed before it: the array gives up its reference first, and
  // only then is the count put back, directly and without a release.
  QmCountedPtrArray<QmProductOccurrence> collected;
  QmTArray<int> indices;
  {
    // The inner scope ends the marks before the parts are read out, which needs only the indices.
    QmCollectionMarksGuard guard(collected, false);
    CollectOccurrenceTree(occurrence, collected, &indices, false, false);
  }
  AppendFirstUsersParts(collected, indices, false, out);
}

// Follows the direct children lists only, not prototypes or external data. The result also serves
// as the set of visited occurrences, and it contains the start itself only if a descendant lists
// it as a child. Its pointers are not counted, so the tree must outlive their use.
std::set<QmProductOccurrence*> CollectOccurrenceDescendants(const QmProductOccurrence& occurrence) {
  std::set<QmProductOccurrence*> result;
  // Depth first with an explicit stack of (array, next position), so that
  // deep trees cannot exhaust the call stack.
  struct Frame {
    const QmCountedPtrArray<QmProductOccurrence>* children;
    uint32_t next;
  };
  QmTArray<Frame> stack;
  stack.Append(Frame{&occurrence.m_aChildren, 0});
  while (stack.GetCount() != 0) {
    Frame& top = stack[stack.GetCount() - 1];
    if (top.next >= top.children->GetCount()) {
      // Lowering the count pops the frame; a frame holds only a plain pointer and a number, so
      // nothing needs releasing.
      --stack.m_uiCount;
      continue;
    }
    // The position is advanced before the append below, which may move the stack's storage and
    // leave top dangling.
    QmProductOccurrence* child = top.children->GetAt(top.next++);
    if (child == nullptr || !result.insert(child).second) continue;
    stack.Append(Frame{&child->m_aChildren, 0});
  }
  return result;
}

// ---- the model file's walks -------------------------------------------------------------

void QmModelFile::CollectOccurrences(QmCountedPtrArray<QmProductOccurrence>& out, QmTArray<int>* indices,
                                     bool effective) {
  // The last argument is false, so a walk that is not effective follows every prototype and the
  // external data; an effective walk does not look at it.
  CollectFromRoots(m_aRootOccurrences, out, indices, effective, false);
}

void QmModelFile::GetPartDefinitions(QmCountedPtrArray<QmPartDefinition>& out) {
  QmCountedPtrArray<QmProductOccurrence> collected;
  QmTArray<int> indices;
  // The marks are already removed when this returns, and the two arrays alone carry the result on.
  CollectOccurrences(collected, &indices, false);
  AppendFirstUsersParts(collected, indices, false, out);
}

namespace {

const QmProductInformation* EffectiveInformation(QmProductOccurrence& occurrence) {
  QmExclusivePtr<QmProductInformation>* slot = occurrence.FindProductInformation();
  return slot != nullptr ? slot->Get() : nullptr;
}

bool IsSame(QmProductOccurrence& occurrence, const QmProductInformation& reference, bool* changed) {
  const QmProductInformation* own = EffectiveInformation(occurrence);
  // Without effective information nothing matches and changed is left untouched; otherwise it is
  // handed on to IsSameSource.
  return own != nullptr && own->IsSameSource(reference, changed);
}

// The external data (own or along the prototype chain) whose effective
// product information has the reference's path, without regard to case.
QmProductOccurrence* MatchingExternalData(QmProductOccurrence& occurrence, const QmProductInformation& reference) {
  QmCstPtr<QmProductOccurrence>* slot = occurrence.FindExternalData();
  QmProductOccurrence* external = slot != nullptr ? slot->Get() : nullptr;
  if (external == nullptr) return nullptr;
  const QmProductInformation* information = EffectiveInformation(*external);
  if (information == nullptr) return nullptr;
  const QmString& path = information->GetFilePath();
  const QmString& wanted = reference.GetFilePath();
  // A null path on either side is no match, so a reference without a path cannot pick up external
  // data that has none.
  if (path.IsNull() || wanted.IsNull() || path.CompareNoCase(wanted.GetText()) != 0) return nullptr;
  return external;
}

// Depth-first search below the occurrence through its effective sons. An
// occurrence reached a second time (a looping tree) is not searched again.
QmProductOccurrence* SearchSons(QmProductOccurrence& occurrence, const QmProductInformation& reference, bool* changed,
                                std::set<const QmProductOccurrence*>& passed) {
  // The set is shared by the whole recursion, so a subtree reachable by two ways is searched once
  // and a loop ends here.
  if (!passed.insert(&occurrence).second) return nullptr;
  QmCountedPtrArray<QmProductOccurrence> sons;
  occurrence.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i) {
    QmProductOccurrence* son = sons.GetAt(i);
    if (son == nullptr) continue;
    // The order decides between several matches: first the son itself, then everything below it,
    // then its external data, and only then the next son.
    if (IsSame(*son, reference, changed)) return son;
    if (QmProductOccurrence* found = SearchSons(*son, reference, changed, passed)) return found;
    if (QmProductOccurrence* external = MatchingExternalData(*son, reference)) return external;
  }
  return nullptr;
}

QmProductOccurrence* SearchRoots(const QmCountedPtrArray<QmProductOccurrence>& roots,
                                 const QmProductInformation& reference, bool* changed) {
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    // A null root throws, whereas a null son is skipped in SearchSons.
    if (root == nullptr) ThrowStrongAssertFailed();
    if (IsSame(*root, reference, changed)) return root;
    // Each root starts with an empty set, so what one root's search passed is searched again below
    // the next.
    std::set<const QmProductOccurrence*> passed;
    if (QmProductOccurrence* found = SearchSons(*root, reference, changed, passed)) return found;
    if (QmProductOccurrence* external = MatchingExternalData(*root, reference)) return external;
  }
  return nullptr;
}

// Declared ahead because Descend and Choose call each other, going one level down the tree with
// each pair of calls.
QmProductOccurrence* Choose(QmCountedPtrArray<QmProductOccurrence>& list, std::set<const QmProductOccurrence*>& passed);

QmProductOccurrence* Descend(QmProductOccurrence* e, std::set<const QmProductOccurrence*>& passed) {
  if (e == nullptr || !e->IsLoadable()) return nullptr;
  // The way down ends at the first loadable occurrence that is not a container; containers
  // themselves are never the answer.
  if (!e->IsContainer()) return e;
  // A container met a second time (a looping tree) gives nothing.
  if (!passed.insert(e).second) return nullptr;
  return Choose(e->GetEffectiveSons(), passed);
}

QmProductOccurrence* Choose(QmCountedPtrArray<QmProductOccurrence>& list, std::set<const QmProductOccurrence*>& passed) {
  const uint32_t n = list.GetCount();
  if (n == 0) return nullptr;
  // A single entry needs no ranking; Descend still turns down a null or unloadable one.
  if (n == 1) return Descend(list.GetAt(0), passed);
  // A copy: the choice holds the candidates while it asks them.
  const QmCountedPtrArray<QmProductOccurrence> held = list;
  QmProductOccurrence* chosen = nullptr;
  // Four passes in falling rank: a default container, a default configuration, an occurrence with
  // the default flag, then the first loadable one. Each pass runs only while nothing is chosen.
  // With a plain loadable part at 0 and a loadable default configuration at 2, the second pass
  // takes 2 although 0 comes first.
  for (uint32_t i = 0; i < n && chosen == nullptr; ++i) {
    QmProductOccurrence* e = held.GetAt(i);
    bool isDefault = false;
    if (e != nullptr && e->IsLoadable() && e->IsContainer(&isDefault) && isDefault) chosen = e;
  }
  for (uint32_t i = 0; i < n && chosen == nullptr; ++i) {
    QmProductOccurrence* e = held.GetAt(i);
    bool isDefault = false;
    if (e != nullptr && e->IsLoadable() && e->IsConfiguration(&isDefault) && isDefault) chosen = e;
  }
  for (uint32_t i = 0; i < n && chosen == nullptr; ++i) {
    QmProductOccurrence* e = held.GetAt(i);
    if (e != nullptr && e->IsLoadable() && (e->m_sLoadState.m_uiFlags & kQmOccurrenceFlagDefault) != 0) chosen = e;
  }
  for (uint32_t i = 0; i < n && chosen == nullptr; ++i) {
    QmProductOccurrence* e = held.GetAt(i);
    if (e != nullptr && e->IsLoadable()) chosen = e;
  }
  // The choice is final: if the chosen one is a container that leads to nothing, the answer is
  // null and the other candidates are not tried.
  return chosen != nullptr ? Descend(chosen, passed) : nullptr;
}

}  // namespace

void QmModelFile::FindOccurrenceByProductInformation(QmCstPtr<QmProductOccurrence>& out,
                                                     const QmProductInformation* information, bool* changed) {
  // Cleared first, so that null information gives a null result and not the caller's earlier
  // occurrence.
  out = nullptr;
  if (information == nullptr) return;
  out = SearchRoots(m_aRootOccurrences, *information, changed);
}

void QmModelFile::FindOccurrenceByFilePath(QmCstPtr<QmProductOccurrence>& out, const QmString& path, bool* changed) {
  // The path is wrapped in temporary product information, so a search by path follows the same
  // order and rules as one by information. It is needed only during the call.
  QmProductInformationGeneric reference;
  reference.SetFilePath(path);
  FindOccurrenceByProductInformation(out, &reference, changed);
}

void QmModelFile::GetDefaultOccurrence(QmCstPtr<QmProductOccurrence>& out) {
  // A new set for each query, shared by all levels of the descent. The result is null when there
  // are no roots or the descent finds nothing loadable.
  std::set<const QmProductOccurrence*> passed;
  out = Choose(m_aRootOccurrences, passed);
}
