// Prototype expansion, linking to separately read files, reading the file
// of one occurrence and the load state of the product-tree treatments.
#include <unordered_set>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmReadFileWithReader.h"
#include "readers/QmReadLogManager.h"
#include "readers/QmSpecifictreatement.h"

namespace {

// The last occurrence of a chain that follows next(); stops where the chain
// comes back to an occurrence already passed.
template <class Next>
QmProductOccurrence* EndOfChain(QmProductOccurrence* start, Next next) {
  // The start is entered first, so a link back to it ends the walk at once. For A to B to C to B
  // the result is C. The start must not be null, since next() is called on it straight away.
  std::unordered_set<const QmProductOccurrence*> seen{start};
  QmProductOccurrence* current = start;
  while (QmProductOccurrence* following = next(current)) {
    if (!seen.insert(following).second) break;
    current = following;
  }
  return current;
}

// Whether the prototype chain from start passes through target.
bool ChainReaches(QmProductOccurrence* start, const QmProductOccurrence* target) {
  // The test includes start itself, so a target equal to start is found. A loop that does not
  // contain the target ends when an occurrence comes round a second time.
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = start; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    if (o == target) return true;
  return false;
}

bool HasChildren(QmProductOccurrence* occurrence) { return occurrence->GetEffectiveSons().GetCount() != 0; }

bool HasPartDefinition(QmProductOccurrence* occurrence) {
  QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
  return part != nullptr && *part != nullptr;
}

}  // namespace

// At each step the prototype is preferred and external data is followed only where there is none:
// with A's prototype B and B's external data C, the result is C. An occurrence without references
// gives itself, so a non-null argument never gives null, and callers here rely on that.
QmProductOccurrence* FindTreatmentReference(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return nullptr;
  return EndOfChain(occurrence, [](QmProductOccurrence* o) {
    return o->GetPrototype() != nullptr ? o->GetPrototype() : o->GetExternalData();
  });
}

// Returns the nearest record, starting with the occurrence's own and then going along the
// prototypes. External data is not followed.
QmProductInformation* FindPrototypeProductInformation(QmProductOccurrence* occurrence) {
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = occurrence; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    if (o->GetProductInformation() != nullptr) return o->GetProductInformation();
  return nullptr;
}

// Returns -1 without a model file or once m_bTooDeep is set. That flag stands for every reason to
// give up: depth, occurrence budget, a prototype that contains itself, or a source without product
// information. Copies made before the failure stay in the tree.
int32_t QmSpecifictreatement::ExpandAllPrototypes() {
  if (m_pModelFile == nullptr) return -1;
  m_oVisited.clear();
  m_oInstantiating.clear();
  m_bTooDeep = false;
  m_uiCreatedOccurrences = 0;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) {
    QmProductOccurrence* root = roots.GetAt(i);
    if (root == nullptr) continue;
    QmCountedPtrArray<QmProductOccurrence> children = root->GetChildren();
    for (uint32_t c = 0; c < children.GetCount(); ++c) {
      QmProductOccurrence* child = children.GetAt(c);
      // The roots are not expanded themselves. Their children enter with parent depth 0 and so run
      // at depth 1.
      if (child != nullptr) ExpandNested(child, child->GetPrototype(), 0);
    }
  }
  m_oVisited.clear();
  return m_bTooDeep ? -1 : 0;
}

// The signature has no depth, so it is taken from the member that ExpandNested sets. The result
// can be dropped because a failure is also kept in m_bTooDeep.
void QmSpecifictreatement::ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) {
  ExpandBelow(occurrence, prototype, m_uiExpandDepth);
}

bool QmSpecifictreatement::TakeFromOccurrenceBudget() {
  // With a budget of 3, three calls succeed and the fourth fails the whole pass. The counter
  // restarts in ExpandAllPrototypes, so the budget covers one pass over all roots.
  if (m_uiCreatedOccurrences >= m_uiOccurrenceBudget) {
    m_bTooDeep = true;
    return false;
  }
  ++m_uiCreatedOccurrences;
  return true;
}

// Every nested step goes through the virtual ExpandPrototype, so that a
// format's own expansion applies at every level; the depth travels in a
// member.
void QmSpecifictreatement::ExpandNested(QmProductOccurrence* occurrence, QmProductOccurrence* prototype,
                                        uint32_t parentDepth) {
  // The bound is tested before the virtual call, so it also holds for an override that does not
  // look at the depth.
  if (parentDepth + 1 > kMaxTreeDepth) {
    m_bTooDeep = true;
    return;
  }
  // The old depth is put back after the call, so that the next sibling starts from the right
  // level: from parent depth 2 the nested call sees 3, and afterwards the member is as before.
  const uint32_t saved = m_uiExpandDepth;
  m_uiExpandDepth = parentDepth + 1;
  ExpandPrototype(occurrence, prototype);
  m_uiExpandDepth = saved;
}

void QmSpecifictreatement::ExpandChildren(QmProductOccurrence* occurrence, uint32_t depth) {
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child != nullptr) ExpandNested(child, child->GetPrototype(), depth);
  }
}

// The body of ExpandPrototype with the nesting depth; false once the depth
// bound is passed (the pass then reports failure).
bool QmSpecifictreatement::ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype,
                                       uint32_t depth) {
  if (occurrence == nullptr) return true;
  if (depth > kMaxTreeDepth) {
    m_bTooDeep = true;
    return false;
  }
  // Each occurrence is handled once per pass. Coming back to one, through a shared prototype or a
  // loop, counts as success and does nothing.
  if (!m_oVisited.insert(occurrence).second) return true;
  if (prototype == nullptr) {
    ExpandChildren(occurrence, depth);
    return !m_bTooDeep;
  }
  QmProductOccurrence* next = prototype->GetPrototype();
  // The prototype is filled first, so that its children exist before they are copied. If O has
  // prototype P, P has prototype Q and only Q has children, P receives copies of Q's children and
  // O then receives copies of P's.
  if (next != nullptr && next->GetParent() == nullptr) ExpandNested(prototype, next, depth);
  // There is nothing to copy or pair, but children the occurrence already has may carry prototypes
  // of their own.
  if (prototype->GetChildren().GetCount() == 0) {
    ExpandChildren(occurrence, depth);
    return !m_bTooDeep;
  }
  if (occurrence->GetChildren().GetCount() == 0) {
    // A prototype met again while its own children are being copied
    // would instantiate itself without end: the pass fails.
    if (!m_oInstantiating.insert(prototype).second) {
      m_bTooDeep = true;
      return false;
    }
    QmCountedPtrArray<QmProductOccurrence> sources = prototype->GetChildren();
    // The flag is part of the loop condition, so a failure deep inside a nested copy also stops
    // the copying at this level.
    for (uint32_t i = 0; i < sources.GetCount() && !m_bTooDeep; ++i) {
      QmProductOccurrence* source = sources.GetAt(i);
      if (source == nullptr) continue;
      QmProductInformation* information = FindPrototypeProductInformation(source);
      if (information == nullptr) {
        // Nothing to give the copy its identity: the pass fails.
        m_bTooDeep = true;
        break;
      }
      if (!TakeFromOccurrenceBudget()) break;
      // The copy gets a clone of the record, which may come from further along the source's
      // prototype chain, and below a graphics block of its own, a default one if the source has
      // none. Changing either later leaves the source as it is.
      QmCstPtr<QmProductOccurrence> created(new QmProductOccurrence(information->Clone(), nullptr, nullptr, nullptr));
      created->m_sLoadState.SetLoadLevel(source->m_sLoadState.m_iLoadLevel);
      created->SetGraphics(source->GetGraphics() != nullptr ? new QmGraphics(*source->GetGraphics())
                                                            : new QmGraphics);
      created->SetFlagBit6(source->GetFlagBit6());
      // The source becomes the copy's prototype and is also what the copy is expanded from, so a
      // source with two children gives a copy with two children, one level deeper.
      created->SetPrototype(source);
      ExpandNested(created.Get(), source, depth);
      // A child that would close a cycle is refused: nothing was expanded.
      if (occurrence->AddChild(created.Get()) != 0) continue;
      OnOccurrenceExpanded(created.Get(), source);
    }
    // The set holds only prototypes whose children are being copied right now. Without this erase,
    // a second occurrence of the same prototype would fail the pass.
    m_oInstantiating.erase(prototype);
    return !m_bTooDeep;
  }
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    QmProductOccurrence* child = children.GetAt(i);
    if (child == nullptr) continue;
    // Existing children are paired by position. With three children against two in the prototype,
    // the first two can be given a prototype and the third stays without. A child that already has
    // a prototype keeps it.
    if (child->GetPrototype() == nullptr && i < prototype->GetChildren().GetCount()) {
      QmProductOccurrence* paired = prototype->GetChildren().GetAt(i);
      // A pairing whose prototype chain leads back to the child would
      // make the chain loop: it is not made.
      if (paired != nullptr && !ChainReaches(paired, child)) child->SetPrototype(paired);
    }
    // The prototype is read again here, so a pairing made just above is expanded in the same step.
    ExpandNested(child, child->GetPrototype(), depth);
  }
  return !m_bTooDeep;
}

// Two occurrences match when the file paths in their own records are equal apart from case;
// prototypes are not consulted. A null candidate is allowed and gives null, which RunLoadRequest
// relies on after a read that brought nothing.
QmCstPtr<QmProductOccurrence> QmSpecifictreatement::MatchOccurrence(QmProductOccurrence* occurrence,
                                                                     QmProductOccurrence* candidate) {
  if (occurrence == nullptr || candidate == nullptr) return nullptr;
  const QmProductInformation* mine = occurrence->GetProductInformation();
  const QmProductInformation* theirs = candidate->GetProductInformation();
  if (mine == nullptr || theirs == nullptr) return nullptr;
  if (mine->GetFilePath().CompareNoCase(theirs->GetFilePath().GetText()) != 0) return nullptr;
  return candidate;
}

// Returns the occurrence whose prototype was set, or null when the link was refused. Null
// arguments throw.
QmCstPtr<QmProductOccurrence> QmSpecifictreatement::AttachPrototype(QmProductOccurrence* occurrence,
                                                                     QmProductOccurrence* prototype) {
  if (prototype == nullptr || occurrence == nullptr) ThrowStrongAssertFailed();
  prototype->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagInternal;
  std::unordered_set<const QmProductOccurrence*> seen{occurrence};
  QmProductOccurrence* last = occurrence;
  // The walk stops one short of the end, so the last prototype is replaced rather than extended:
  // for O to A to B it stops at A, and A then points to the new prototype instead of B. An
  // occurrence without a prototype gets it directly.
  while (last->GetPrototype() != nullptr && last->GetPrototype()->GetPrototype() != nullptr &&
         seen.insert(last->GetPrototype()).second)
    last = last->GetPrototype();
  // A prototype that already lies on the chain would make it loop.
  if (seen.count(prototype) != 0 || prototype == last) return nullptr;
  last->SetPrototype(prototype);
  return last;
}

// Returns the record of the reference's end when that end has neither children nor a part, so its
// file still has to be supplied. Null means there is no reference, no record, or content already
// present.
QmProductInformation* QmSpecifictreatement::FindUnloadedReference(QmProductOccurrence* occurrence,
                                                                   QmProductOccurrence** endOut, bool* viaExternal) {
  // Both outputs are set before the first return, so the caller can read them on every path.
  if (viaExternal != nullptr) *viaExternal = false;
  if (endOut != nullptr) *endOut = nullptr;
  if (occurrence == nullptr) return nullptr;
  auto external = [](QmProductOccurrence* o) { return o->GetExternalData(); };
  QmProductOccurrence* end = nullptr;
  if (occurrence->GetPrototype() != nullptr) {
    // Prototypes are followed to their end first and external data only from there. The
    // occurrence's own external data counts only when it has no prototype.
    end = EndOfChain(occurrence->GetPrototype(), [](QmProductOccurrence* o) { return o->GetPrototype(); });
    if (end->GetExternalData() != nullptr) {
      end = EndOfChain(end, external);
      if (viaExternal != nullptr) *viaExternal = true;
    }
  } else if (occurrence->GetExternalData() != nullptr) {
    end = EndOfChain(occurrence, external);
    if (viaExternal != nullptr) *viaExternal = true;
  }
  if (endOut != nullptr) *endOut = end;
  if (end == nullptr || end->GetProductInformation() == nullptr) return nullptr;
  if (HasChildren(end) || HasPartDefinition(end)) return nullptr;
  return end->GetProductInformation();
}

// Returns 0 when there is nothing to link, 1 when a prototype was attached, and -1 when no model
// file fits.
int32_t QmSpecifictreatement::LinkOccurrenceToModelFiles(QmProductOccurrence* occurrence,
                                                         const std::vector<QmModelFile*>& modelFiles) {
  QmProductOccurrence* end = nullptr;
  bool viaExternal = false;
  if (FindUnloadedReference(occurrence, &end, &viaExternal) == nullptr) return 0;
  if (modelFiles.empty()) return -1;
  // The topmost parent identifies the tree the occurrence lives in, so that a model file with that
  // same root is passed over below.
  QmProductOccurrence* top = EndOfChain(occurrence, [](QmProductOccurrence* o) { return o->GetParent(); });
  for (QmModelFile* modelFile : modelFiles) {
    if (modelFile == nullptr || modelFile->GetRootOccurrences().GetCount() == 0) continue;
    QmProductOccurrence* root = modelFile->GetRootOccurrences().GetAt(0);
    // The qualified call goes straight to the path comparison of this class, while the unqualified
    // one leaves room for a derived reader's own rule. Only the first root of a model file is
    // compared.
    QmCstPtr<QmProductOccurrence> match = viaExternal ? QmSpecifictreatement::MatchOccurrence(end, root)
                                                      : MatchOccurrence(end, root);
    if (match == nullptr) continue;
    if (match.Get() == occurrence || top == root) continue;
    // An occurrence must not get a prototype that contains it or lies beneath it, since expansion
    // would then copy a tree into itself.
    if (match->IsSelfOrAncestor(occurrence) || occurrence->IsSelfOrAncestor(match.Get())) continue;
    // A refused attachment is not final; the next model file is tried.
    if (AttachPrototype(occurrence, match.Get()) != nullptr) return 1;
  }
  return -1;
}

// Null counts as not loaded, and any level other than unknown counts as loaded, not just the
// complete level that SetOccurrenceLoadStatus writes.
bool QmSpecifictreatement::IsOccurrenceLoaded(const QmProductOccurrence* occurrence) {
  return occurrence != nullptr && occurrence->m_sLoadState.m_iLoadLevel != kQmLoadLevelUnknown;
}

void QmSpecifictreatement::SetOccurrenceLoadStatus(QmProductOccurrence* occurrence, bool loaded) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  occurrence->m_sLoadState.SetLoadLevel(loaded ? kQmLoadLevelComplete : kQmLoadLevelUnknown);
}

namespace {

// Children before parents, each occurrence once, no deeper than the bound.
template <class Visit>
void PostOrder(QmProductOccurrence* occurrence, uint32_t depth, std::unordered_set<const QmProductOccurrence*>& seen,
               Visit visit) {
  if (occurrence == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth || !seen.insert(occurrence).second)
    return;
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) PostOrder(children.GetAt(i), depth + 1, seen, visit);
  visit(occurrence);
}

}  // namespace

void QmSpecifictreatement::MarkAllUnloaded() {
  if (m_pModelFile == nullptr) return;
  // One set serves all roots, so an occurrence reached from two of them is marked once.
  std::unordered_set<const QmProductOccurrence*> seen;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i)
    PostOrder(roots.GetAt(i), 0, seen, [](QmProductOccurrence* o) { SetOccurrenceLoadStatus(o, false); });
}

void QmSpecifictreatement::SynchronizeOccurrence(QmProductOccurrence* occurrence, QmProductOccurrence* reference,
                                                 bool loaded) {
  SynchronizeBelow(occurrence, reference, loaded, 0);
}

void QmSpecifictreatement::SynchronizeBelow(QmProductOccurrence* occurrence, QmProductOccurrence* reference,
                                            bool loaded, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  SetOccurrenceLoadStatus(occurrence, loaded);
  // Without a reference only the load state changes, down the whole subtree. This is the path for
  // an unload and for a read that gave no occurrence.
  if (reference == nullptr) {
    QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
      if (children.GetAt(i) != nullptr) SynchronizeBelow(children.GetAt(i), nullptr, loaded, depth + 1);
    return;
  }
  QmProductOccurrence* referenced = FindTreatmentReference(reference);
  // The part goes to the end of the occurrence's own chain, so other occurrences with the same
  // reference get it too. Neither end can be null here, as both starting points were tested.
  QmProductOccurrence* own = FindTreatmentReference(occurrence);
  if (referenced->GetPartDefinition() != nullptr) {
    QmProductInformation* information = FindPrototypeProductInformation(referenced);
    // SetProductInformation keeps the record exclusively: a shared one is
    // cloned, the former one deleted.
    if (information != nullptr && information != own->GetProductInformation())
      own->SetProductInformation(information);
    own->SetPartDefinition(referenced->GetPartDefinition());
  }
  // Children are matched by position, which means nothing when the counts differ. With three
  // against two the descent stops here, and the children keep the load state they had.
  if (occurrence->GetChildren().GetCount() != reference->GetChildren().GetCount()) return;
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  QmCountedPtrArray<QmProductOccurrence> references = reference->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (children.GetAt(i) != nullptr) SynchronizeBelow(children.GetAt(i), references.GetAt(i), loaded, depth + 1);
}

// Returns the single root of the file the occurrence refers to, or null when there is no path, the
// part already has items, or the read fails. The occurrence itself is not changed here; the caller
// does that in SynchronizeOccurrence.
QmCstPtr<QmProductOccurrence> QmSpecifictreatement::ReadOccurrenceFile(QmProductOccurrence* occurrence) {
  QmCstPtr<QmProductOccurrence> keep(occurrence);
  QmProductOccurrence* referenced = FindTreatmentReference(occurrence);
  if (referenced == nullptr) return nullptr;
  QmPartDefinition* part = referenced->GetPartDefinition();
  if (part != nullptr && part->GetNumberOfItems() != 0) return nullptr;
  QmProductInformation* information = FindPrototypeProductInformation(referenced);
  if (information == nullptr || information->GetFilePath().IsEmpty()) return nullptr;
  QmReadParameters* parameters = CreateReadParameters(occurrence);
  if (parameters == nullptr) return nullptr;
  parameters->m_ucNestedRead = 1;
  // The file is read into a model of its own, so its roots do not end up among those of
  // m_pModelFile.
  QmCstPtr<QmModelFile> target(new QmModelFile);
  QmReadLogManager log;
  std::vector<QmCstPtr<QmFileStructure>> structures;
  uint32_t formatId = 0, status = 0;
  const int32_t read = ReadFileWithReader(*parameters, nullptr, *target, log, 0, information->GetFilePath(),
                                          QmReadFileRequest{}, structures, formatId, status);
  // The parameters belong to this method and are freed before the result is tested, so the early
  // return below does not leak them.
  delete parameters;
  // Both signs are needed: a zero return value and a status of 1.
  if (read != 0 || status != 1) return nullptr;
  // The roots of what was read: the model's own, else those of the file
  // structures it brought that hang under no other occurrence.
  std::vector<QmProductOccurrence*> roots;
  for (uint32_t i = 0; i < target->GetRootOccurrences().GetCount(); ++i)
    roots.push_back(target->GetRootOccurrences().GetAt(i));
  if (roots.empty()) {
    for (const QmCstPtr<QmFileStructure>& structure : structures) {
      if (structure == nullptr) continue;
      for (uint32_t i = 0; i < structure->GetRootOccurrences().GetCount(); ++i) {
        QmProductOccurrence* root = structure->GetRootOccurrences().GetAt(i);
        if (root != nullptr && root->GetParent() == nullptr) roots.push_back(root);
      }
    }
  }
  // Only a single root can stand for the occurrence; with none or several there is no clear choice
  // and the result is null.
  if (roots.size() != 1 || roots.front() == occurrence) return nullptr;
  // The returned counted pointer takes its hold on the root before the local model and structures
  // are destroyed.
  return roots.front();
}

void QmSpecifictreatement::CollectLoadedPartDefinitions(QmProductOccurrence* occurrence,
                                                        QmCountedPtrArray<QmPartDefinition>& list) {
  std::unordered_set<const QmProductOccurrence*> seen;
  PostOrder(occurrence, 0, seen, [&list](QmProductOccurrence* o) {
    if (!IsOccurrenceLoaded(o)) return;
    QmPartDefinition* part = FindTreatmentReference(o)->GetPartDefinition();
    if (part == nullptr) return;
    // Several loaded occurrences may share one part through their references; the search keeps it
    // in the list once.
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetAt(i) == part) return;
    list.Append(part);
  });
}

void QmSpecifictreatement::DropUnloadedPartDefinitions(QmProductOccurrence* occurrence,
                                                       const QmCountedPtrArray<QmPartDefinition>& list) {
  std::unordered_set<const QmPartDefinition*> kept;
  for (uint32_t i = 0; i < list.GetCount(); ++i) kept.insert(list.GetAt(i));
  std::unordered_set<const QmProductOccurrence*> seen;
  PostOrder(occurrence, 0, seen, [&kept](QmProductOccurrence* o) {
    if (IsOccurrenceLoaded(o)) return;
    QmProductOccurrence* referenced = FindTreatmentReference(o);
    // The part sits on the referenced occurrence, which loaded occurrences may share. If A and B
    // refer to the same part and only A is unloaded, the part is in the list because of B and
    // stays.
    if (referenced->GetPartDefinition() != nullptr && kept.count(referenced->GetPartDefinition()) == 0)
      referenced->SetPartDefinition(nullptr);
  });
}

bool QmSpecifictreatement::ApplyLoadRequest() {
  // The callback runs for unloads only. Collecting has to come first, since dropping removes every
  // part of an unloaded occurrence that is not in the list.
  return RunLoadRequest([this](QmProductOccurrence* first) {
    QmCountedPtrArray<QmPartDefinition> list;
    CollectLoadedPartDefinitions(first, list);
    DropUnloadedPartDefinitions(first, list);
  });
}

// Handles exactly one pending request; with none or several it returns false and changes nothing.
// True means the request was worked through, not that each file could be read.
bool QmSpecifictreatement::RunLoadRequest(const std::function<void(QmProductOccurrence*)>& afterUnload) {
  if (m_pModelFile == nullptr || m_pReadParameters == nullptr || m_pReadParameters->m_aLoadRequests.size() != 1)
    return false;
  QmCstPtr<QmProductOccurrence> first;
  for (uint32_t i = 0; i < m_pModelFile->GetRootOccurrences().GetCount() && first == nullptr; ++i)
    first = m_pModelFile->GetRootOccurrences().GetAt(i);
  if (first == nullptr) return false;
  // The request is copied, so the loop does not depend on the read parameters staying unchanged
  // while Run works.
  const QmLoadRequest request = m_pReadParameters->m_aLoadRequests.front();
  for (uint32_t i = 0; i < request.m_aOccurrences.GetCount(); ++i) {
    QmProductOccurrence* occurrence = request.m_aOccurrences.GetAt(i);
    if (occurrence == nullptr) continue;
    // The request toggles: an unloaded occurrence is read and loaded, a loaded one is unloaded.
    // The state is noted first because SynchronizeOccurrence overwrites it.
    const bool wasLoaded = IsOccurrenceLoaded(occurrence);
    QmCstPtr<QmProductOccurrence> read;
    if (!wasLoaded) read = ReadOccurrenceFile(occurrence);
    QmCstPtr<QmProductOccurrence> match = MatchOccurrence(occurrence, read.Get());
    // A match may be a different occurrence than the root that was read and then takes its place.
    // Without a match the root is used as it is, even if null.
    if (match != nullptr) read = match;
    SynchronizeOccurrence(occurrence, read.Get(), !wasLoaded);
    if (!wasLoaded) {
      // Each newly loaded occurrence triggers a complete run before the next one in the request is
      // looked at.
      Run();
    } else {
      afterUnload(first.Get());
    }
  }
  return true;
}

// Returns the occurrence that holds the external data, not the data itself, looking at the
// occurrence first and then along its prototypes.
QmProductOccurrence* QmSpecifictreatement::FindExternalDataHolder(QmProductOccurrence* occurrence) {
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* o = occurrence; o != nullptr && seen.insert(o).second; o = o->GetPrototype())
    if (o->GetExternalData() != nullptr) return o;
  return nullptr;
}
