#include "util/QmProductTreePruning.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"

namespace {

// Format indices whose readers leave unloaded occurrences in the tree.
constexpr int32_t kFormatCatia = 2;
constexpr int32_t kFormatConfigured = 19;
constexpr int32_t kFormatSolidWorks = 22;

// Each pass answers once per occurrence: a sub-tree shared by several
// occurrences (the sons of a prototype several occurrences use) is walked
// once, and its answer, which depends on the shared occurrences alone, is
// taken again wherever it is met.
struct Pruning {
  bool tooDeep = false;
  std::unordered_set<const QmProductOccurrence*> emptied;
  std::unordered_map<const QmProductOccurrence*, bool> unloaded;
  std::unordered_map<const QmProductOccurrence*, bool> emptyBranch;
  std::unordered_map<const QmProductOccurrence*, bool> secondPass;

  static bool FormatOf(QmProductOccurrence& o, int32_t& format) {
    if (o.FindProductInformation()->Get() == nullptr) return false;
    format = o.GetFormatIndex();
    return true;
  }

  static int32_t LoadLevel(QmProductOccurrence& o) {
    QmProductOccurrence* referenced = o.FindReferencedOccurrence();
    return (referenced != nullptr ? referenced : &o)->m_sLoadState.m_iLoadLevel;
  }

  static bool IsLoaded(QmProductOccurrence& o) {
    int32_t format = 0;
    if (!FormatOf(o, format)) return true;
    switch (format) {
      case kFormatCatia:
        return LoadLevel(o) != -2;
      case kFormatSolidWorks:
        return LoadLevel(o) != -1;
      case kFormatConfigured:
        return !(LoadLevel(o) == -2 && o.IsConfiguration());
      default:
        return true;
    }
  }

  static bool HasContent(QmProductOccurrence& o) {
    if (o.GetEffectiveSons().GetCount() != 0) return true;
    const QmPartDefinition* part = o.FindPartDefinition()->Get();
    return part != nullptr && part->m_aRepresentationItems.GetCount() != 0;
  }

  // Runs pass on each effective son and takes out of the occurrence's own
  // sons those it answers true for. The sons are taken out in one sweep, so
  // that a long list costs one pass, not one shift per removal; a son kept
  // is never examined again, as nothing a later son's pass does changes its
  // answer. Sons inherited from a prototype are examined but are not the
  // occurrence's to remove.
  template <class Pass>
  void SweepSons(QmProductOccurrence& o, Pass pass) {
    const bool own = o.m_aChildren.GetCount() != 0;
    const QmCountedPtrArray<QmProductOccurrence> sons(o.GetEffectiveSons());
    QmCountedPtrArray<QmProductOccurrence> kept;
    bool removed = false;
    for (uint32_t i = 0; i < sons.GetCount(); ++i) {
      QmProductOccurrence* son = sons.GetAt(i);
      if (son != nullptr && pass(*son) && own) {
        removed = true;
        if (son->m_pParent == &o) son->m_pParent = nullptr;
      } else {
        kept.Append(son);
      }
    }
    if (removed) o.m_aChildren.Swap(kept);
  }

  bool Deeper(uint32_t depth) {
    if (depth < kQmPruneMaxDepth) return false;
    tooDeep = true;
    return true;
  }

  void EmptySubtree(QmProductOccurrence& o, uint32_t depth) {
    if (Deeper(depth) || !emptied.insert(&o).second) return;
    const QmCountedPtrArray<QmProductOccurrence> sons(o.GetEffectiveSons());
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (QmProductOccurrence* son = sons.GetAt(i)) EmptySubtree(*son, depth + 1);
    o.RemoveAllChildren();
  }

  // True when the occurrence must go: it is not loaded.
  bool UnloadedPass(QmProductOccurrence& o, uint32_t depth) {
    if (Deeper(depth)) return false;
    if (const auto found = unloaded.find(&o); found != unloaded.end()) return found->second;
    // Met again below itself (a loop of sons), it stays.
    unloaded[&o] = false;
    if (!IsLoaded(o)) {
      EmptySubtree(o, depth);
      return unloaded[&o] = true;
    }
    SweepSons(o, [&](QmProductOccurrence& son) { return UnloadedPass(son, depth + 1); });
    return false;
  }

  // True when the occurrence must go: it carries nothing. A configuration
  // always stays.
  bool EmptyBranchPass(QmProductOccurrence& o, uint32_t depth) {
    if (Deeper(depth)) return false;
    if (const auto found = emptyBranch.find(&o); found != emptyBranch.end()) return found->second;
    emptyBranch[&o] = false;
    return emptyBranch[&o] = EmptyBranchAnswer(o, depth);
  }

  bool EmptyBranchAnswer(QmProductOccurrence& o, uint32_t depth) {
    if (o.IsConfiguration()) return false;
    // A leaf that is not a container goes only when it is empty: its part
    // is the content the pruning keeps.
    if (!o.IsContainer()) {
      if (HasContent(o)) return false;
      EmptySubtree(o, depth);
      return true;
    }
    SweepSons(o, [&](QmProductOccurrence& son) { return EmptyBranchPass(son, depth + 1); });
    return !HasContent(o);
  }

  bool NeedsSecondPass(QmProductOccurrence& o, uint32_t depth) {
    if (Deeper(depth)) return false;
    if (const auto found = secondPass.find(&o); found != secondPass.end()) return found->second;
    secondPass[&o] = false;
    return secondPass[&o] = SecondPassAnswer(o, depth);
  }

  bool SecondPassAnswer(QmProductOccurrence& o, uint32_t depth) {
    if (o.IsConfiguration()) {
      int32_t format = 0;
      return FormatOf(o, format) && format == kFormatConfigured && LoadLevel(o) >= -1;
    }
    const QmCountedPtrArray<QmProductOccurrence> sons(o.GetEffectiveSons());
    for (uint32_t i = 0; i < sons.GetCount(); ++i)
      if (QmProductOccurrence* son = sons.GetAt(i); son != nullptr && NeedsSecondPass(*son, depth + 1)) return true;
    return false;
  }
};

void RemoveRoot(QmModelFile& model, QmProductOccurrence* root) {
  QmCstPtr<QmProductOccurrence> held(root);
  model.RemoveRootOccurrence(held);
  QmCountedPtrArray<QmFileStructure>& structures = model.GetFileStructures();
  for (uint32_t i = 0; i < structures.GetCount(); ++i) {
    QmFileStructure* structure = structures.GetAt(i);
    if (structure != nullptr && FindCountedPtrInArray(structure->GetRootOccurrences(), root) != kQmIndexNotFound) {
      RemoveCountedPtrArrayAt(structures, i);
      return;
    }
  }
}

}  // namespace

uint32_t PruneProductTree(QmModelFile* model) {
  if (model == nullptr) return 0;
  Pruning pruning;
  for (bool removed = true; removed;) {
    removed = false;
    const QmCountedPtrArray<QmProductOccurrence> roots(model->GetRootOccurrences());
    for (uint32_t i = 0; i < roots.GetCount(); ++i) {
      QmProductOccurrence* root = roots.GetAt(i);
      if (root != nullptr && pruning.UnloadedPass(*root, 0)) {
        RemoveRoot(*model, root);
        removed = true;
      }
    }
  }
  bool second = false;
  {
    const QmCountedPtrArray<QmProductOccurrence> roots(model->GetRootOccurrences());
    for (uint32_t i = 0; i < roots.GetCount() && !second; ++i)
      if (QmProductOccurrence* root = roots.GetAt(i)) second = pruning.NeedsSecondPass(*root, 0);
  }
  if (second) {
    for (bool removed = true; removed;) {
      removed = false;
      const QmCountedPtrArray<QmProductOccurrence> roots(model->GetRootOccurrences());
      for (uint32_t i = 0; i < roots.GetCount(); ++i) {
        QmProductOccurrence* root = roots.GetAt(i);
        if (root != nullptr && pruning.EmptyBranchPass(*root, 0)) {
          RemoveRoot(*model, root);
          removed = true;
        }
      }
    }
  }
  return pruning.tooDeep ? kQmPruneTreeTooDeep : 0;
}

bool IsOccurrenceInReach(const QmProductOccurrence& occurrence, const QmProductOccurrence& target) {
  std::vector<const QmProductOccurrence*> pending{&occurrence};
  std::unordered_set<const QmProductOccurrence*> seen{&occurrence};
  while (!pending.empty()) {
    const QmProductOccurrence* o = pending.back();
    pending.pop_back();
    if (o == &target) return true;
    auto push = [&](const QmProductOccurrence* next) {
      if (next != nullptr && seen.insert(next).second) pending.push_back(next);
    };
    for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) push(o->GetChildren().GetAt(i));
    push(o->GetExternalData());
  }
  return false;
}
