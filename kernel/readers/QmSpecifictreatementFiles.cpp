// Moved referenced files, file structures per referenced sub-file, the
// per-part step and the pruning of hidden, removed and empty occurrences.
#include <string>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "qmos/File.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmReadParameters.h"
#include "readers/QmSpecifictreatement.h"

namespace {

// An empty path counts as missing without asking the file system, and a directory does not count
// as a file.
bool FileExists(const QmString& path) {
  if (path.IsEmpty()) return false;
  qmos::FileInfo info;
  return qmos::StatPath(std::u16string_view(path.GetText()), info) == qmos::Status::Ok && !info.isDirectory;
}

// The product information that stands for what the occurrence references:
// its prototype's, or its external data's when it has no children of its
// own, else its own.
QmProductInformation* ReferencedProductInformation(QmProductOccurrence* occurrence) {
  // The prototype wins over external data, and external data counts only for an occurrence without
  // children. When neither applies, source stays the occurrence itself.
  QmProductOccurrence* source = occurrence;
  if (occurrence->GetPrototype() != nullptr)
    source = occurrence->GetPrototype();
  else if (occurrence->GetExternalData() != nullptr && occurrence->GetChildren().GetCount() == 0)
    source = occurrence->GetExternalData();
  // The find call gives a pointer to the holder of the record, so both the holder and what it
  // holds are tested for null.
  QmExclusivePtr<QmProductInformation>* found = source->FindProductInformation();
  if (found != nullptr && found->Get() != nullptr) return found->Get();
  // If source is the occurrence itself, its record was just found missing, so the answer is null.
  // Otherwise the occurrence's own record is the fallback, and callers must still test for null.
  return source == occurrence ? nullptr : occurrence->GetProductInformation();
}

}  // namespace

// Returns 0 when the stored path already names a file or the search finds one, and -1 when there
// is no record or no hit. A failed search leaves the stored path as it was; a null occurrence
// throws.
int32_t QmSpecifictreatement::ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) {
  if (occurrence == nullptr) ThrowStrongAssertFailed();
  QmProductInformation* information = FindPrototypeProductInformation(occurrence);
  if (information == nullptr) return -1;
  if (FileExists(information->GetFilePath())) return 0;
  // The slashes are changed in a copy, so "sub/a.x" is searched as "sub\a.x" while the record
  // keeps its own spelling until a file is found.
  std::u16string text(information->GetFilePath().IsEmpty() ? u"" : information->GetFilePath().GetText());
  for (char16_t& c : text)
    if (c == u'/') c = u'\\';
  QmString found;
  if (search.FindFile(QmString(text.c_str()), found) != 0 || found.IsEmpty()) return -1;
  information->SetFilePath(found);
  // The two lookups can give different records: the first starts at the occurrence's own record,
  // the second prefers that of its prototype. The found path goes into both, so that later readers
  // agree whichever way they look it up.
  QmProductInformation* second = ReferencedProductInformation(occurrence);
  if (second == nullptr) ThrowStrongAssertFailed();
  if (second != information) second->SetFilePath(found);
  return 0;
}

// Works from the leaves up and ignores the result of each lookup, so one file that is not found
// does not stop the rest. Levels past kMaxTreeDepth are skipped silently.
void QmSpecifictreatement::ResolveFilePathsBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search,
                                                 uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) ResolveFilePathsBelow(children.GetAt(i), search, depth + 1);
  ResolveFilePath(occurrence, search);
}

// Resolves what lies below the roots, not the roots themselves. The result is -1 only without a
// model file; paths that stay unresolved still give 0.
int32_t QmSpecifictreatement::ResolveFilePaths() {
  if (m_pModelFile == nullptr) return -1;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t r = 0; r < roots.GetCount(); ++r) {
    QmProductOccurrence* root = roots.GetAt(r);
    if (root == nullptr) continue;
    // The search data is built anew for each root from the path of that root's file, so
    // directories added for one root do not serve the children of another.
    QmAssemblySearchData search;
    QmProductInformation* information = ReferencedProductInformation(root);
    if (information == nullptr) ThrowStrongAssertFailed();
    AddSearchDirectory(search, information->GetFilePath(), QmString(), true);
    QmCountedPtrArray<QmProductOccurrence> children = root->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) ResolveFilePathsBelow(children.GetAt(i), search, 1);
  }
  return 0;
}

// Compares root pointers, not names or paths, and returns the first structure that lists the root,
// or null. A null entry among the structures throws.
QmCstPtr<QmFileStructure> QmSpecifictreatement::FindFileStructureOfRoot(QmModelFile& modelFile,
                                                                        const QmProductOccurrence* root) const {
  QmCountedPtrArray<QmFileStructure>& structures = modelFile.GetFileStructures();
  for (uint32_t i = 0; i < structures.GetCount(); ++i) {
    QmFileStructure* structure = structures.GetAt(i);
    if (structure == nullptr) ThrowStrongAssertFailed();
    for (uint32_t k = 0; k < structure->GetRootOccurrences().GetCount(); ++k)
      if (structure->GetRootOccurrences().GetAt(k) == root) return structure;
  }
  return nullptr;
}

void QmSpecifictreatement::CreateFileStructures() {
  if (m_pModelFile == nullptr) return;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) CreateFileStructuresBelow(roots.GetAt(i), 0);
}

void QmSpecifictreatement::CreateFileStructuresBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || m_pModelFile == nullptr || m_pReadParameters == nullptr || depth > kMaxTreeDepth)
    return;
  QmProductOccurrence* start = occurrence->GetPrototype() != nullptr ? occurrence->GetPrototype()
                                                                     : occurrence->GetExternalData();
  // An occurrence with neither prototype nor external data refers to itself, and the next test
  // then makes no structure for it.
  QmProductOccurrence* referenced = start != nullptr ? FindTreatmentReference(start) : occurrence;
  // Looking before appending keeps one structure per referenced occurrence: if three occurrences
  // end at the same reference, the first appends a structure and the other two find it.
  if (referenced != occurrence && FindFileStructureOfRoot(*m_pModelFile, referenced) == nullptr) {
    QmCstPtr<QmFileStructure> structure(new QmFileStructure(QmCstPtr<QmProductOccurrence>(referenced)));
    m_pModelFile->GetFileStructures().Append(structure.Get());
  }
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) CreateFileStructuresBelow(children.GetAt(i), depth + 1);
}

void QmSpecifictreatement::TreatPartDefinitions() {
  if (m_pModelFile == nullptr) return;
  QmCountedPtrArray<QmProductOccurrence> roots = m_pModelFile->GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) TreatPartDefinitionsBelow(roots.GetAt(i), 0);
}

void QmSpecifictreatement::TreatPartDefinitionsBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return;
  if (occurrence->GetPartDefinition() != nullptr && m_pReadParameters != nullptr) {
    // The counted pointer holds the part across both calls. The tessellation comes second, so it
    // is made from the part as TreatPartDefinition left it.
    QmCstPtr<QmPartDefinition> part(occurrence->GetPartDefinition());
    TreatPartDefinition(part.Get());
    part->CreateProductTessellation(*m_pReadParameters);
  }
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  // A prototype that has a parent belongs to a tree of its own and is not entered from here. A
  // parentless one is entered from each occurrence that names it, so its part can be treated more
  // than once.
  if (prototype != nullptr && prototype->GetParent() == nullptr) TreatPartDefinitionsBelow(prototype, depth + 1);
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) TreatPartDefinitionsBelow(children.GetAt(i), depth + 1);
}

bool QmSpecifictreatement::RemoveHiddenOccurrences(QmProductOccurrence* occurrence, QmProductOccurrence* parent,
                                                   QmFileStructureSet& removed, bool removeEmptyLeaves,
                                                   bool inheritedHidden) {
  return RemoveHiddenBelow(occurrence, parent, removed, removeEmptyLeaves, inheritedHidden, 0);
}

// The result says whether an occurrence that is explicitly shown remains in this subtree. It
// travels upwards and keeps hidden ancestors: a hidden assembly with one child that has both show
// bits set gets true from that child and stays.
bool QmSpecifictreatement::RemoveHiddenBelow(QmProductOccurrence* occurrence, QmProductOccurrence* parent,
                                             QmFileStructureSet& removed, bool removeEmptyLeaves,
                                             bool inheritedHidden, uint32_t depth) {
  if (occurrence == nullptr || depth > kMaxTreeDepth) return false;
  // Nothing is pruned below a parent that is not loaded.
  if (parent != nullptr && !IsOccurrenceLoaded(parent)) return false;
  bool result = false;
  bool hidden = inheritedHidden;
  const QmGraphics* graphics = occurrence->GetGraphics();
  if (graphics != nullptr) {
    const uint16_t behaviour = graphics->m_usBehaviour;
    // A cleared show bit hides the occurrence and what inherits from it. The show bit together
    // with the son heritage bit lifts an inherited hidden state; the show bit alone, or no
    // graphics at all, leaves the inherited state as it is.
    if ((behaviour & kQmGraphicsShow) == 0) {
      hidden = true;
    } else if ((behaviour & kQmGraphicsSonHeritageShow) != 0) {
      hidden = false;
      result = true;
    }
  }
  const bool isRemoved = graphics != nullptr && (graphics->m_usBehaviour & kQmGraphicsRemoved) != 0;
  if (!isRemoved) {
    // The loop runs over a local array because the nested call may remove the child from this
    // occurrence.
    QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
      if (children.GetAt(i) == nullptr) continue;
      // The compound assignment calls the function for each child even when result is already
      // true; a short-circuiting "or" would leave later children unpruned.
      result |= RemoveHiddenBelow(children.GetAt(i), occurrence, removed, removeEmptyLeaves, hidden, depth + 1);
    }
  }
  QmCstPtr<QmPartDefinition>* part = occurrence->FindPartDefinition();
  // Tested after the children were walked, so an assembly that has just lost its last child and
  // has no part counts as an empty leaf too.
  const bool emptyLeaf = occurrence->GetChildren().GetCount() == 0 && (part == nullptr || *part == nullptr);
  // There is no parent to detach a root from, so it stays whatever its state.
  if (parent == nullptr) return result;
  if (isRemoved || (hidden && !result) || (emptyLeaf && removeEmptyLeaves)) {
    // The structures are gathered while the subtree is still attached. The counted pointer then
    // keeps the occurrence alive through RemoveChild, and false tells the caller that nothing here
    // holds a hidden ancestor in place.
    CollectFileStructuresBelow(occurrence, removed);
    QmCstPtr<QmProductOccurrence> keep(occurrence);
    parent->RemoveChild(occurrence);
    return false;
  }
  return result;
}

void QmSpecifictreatement::CollectFileStructuresBelow(QmProductOccurrence* occurrence, QmFileStructureSet& set) {
  std::unordered_set<const QmProductOccurrence*> seen;
  CollectFileStructuresBelow(occurrence, set, 0, seen);
}

void QmSpecifictreatement::CollectFileStructuresBelow(QmProductOccurrence* occurrence, QmFileStructureSet& set,
                                                      uint32_t depth,
                                                      std::unordered_set<const QmProductOccurrence*>& seen) {
  // The seen set ends loops through prototypes and external data, and visits a prototype shared by
  // several children once.
  if (m_pModelFile == nullptr || occurrence == nullptr || depth > kMaxTreeDepth || !seen.insert(occurrence).second)
    return;
  QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) CollectFileStructuresBelow(children.GetAt(i), set, depth + 1, seen);
  // CreateFileStructuresBelow registers structures under the referenced occurrence, so the walk
  // has to follow both kinds of reference as well as the children.
  CollectFileStructuresBelow(occurrence->GetPrototype(), set, depth + 1, seen);
  CollectFileStructuresBelow(occurrence->GetExternalData(), set, depth + 1, seen);
  QmCstPtr<QmFileStructure> structure = FindFileStructureOfRoot(*m_pModelFile, occurrence);
  if (structure != nullptr) set.insert(structure);
}

void QmSpecifictreatement::RemoveHiddenUnlessKept(QmProductOccurrence* root) {
  if (root == nullptr || m_pReadParameters == nullptr || m_pReadParameters->m_bReadHidden) return;
  QmFileStructureSet removed;
  // The root has no parent and therefore stays, empty leaves are left in place, and the collected
  // structures are dropped with the local set.
  RemoveHiddenOccurrences(root, nullptr, removed, false, false);
}

void QmSpecifictreatement::RunTreatOccurrenceAfter(QmProductOccurrence* occurrence) {
  std::unordered_set<const QmProductOccurrence*> seen;
  // Children first, each occurrence once, bounded depth.
  struct Walk {
    // A named local type can call itself, which the recursion needs. It holds references only, so
    // it must not outlive this call.
    QmSpecifictreatement& self;
    std::unordered_set<const QmProductOccurrence*>& seen;
    void operator()(QmProductOccurrence* o, uint32_t depth) {
      if (o == nullptr || depth > kMaxTreeDepth || !seen.insert(o).second) return;
      QmCountedPtrArray<QmProductOccurrence> children = o->GetChildren();
      for (uint32_t i = 0; i < children.GetCount(); ++i) (*this)(children.GetAt(i), depth + 1);
      self.TreatOccurrenceAfter(o);
    }
  } walk{*this, seen};
  walk(occurrence, 0);
}
