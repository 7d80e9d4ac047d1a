#pragma once
// Walks over the product tree of a model file or file structure. The tree
// is a graph (occurrences share prototypes and external data, several
// occurrences use one part definition); these walks visit each occurrence
// once by marking the visited objects with a temporary traversal mark (an
// additional-data record of kind 10150 holding one integer). Every walk
// removes the marks it set before it returns, also when it is left by an
// exception.
//
// The model file's walks (QmModelFile::CollectOccurrences,
// GetPartDefinitions, the searches by source and GetDefaultOccurrence) are
// implemented here too.
#include <cstdint>
#include <set>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"

class QmgObjectWithAdditionalData;
class QmProductOccurrence;
class QmPartDefinition;
class QmModelFile;
class QmFileStructure;

// The additional-data kind of a traversal mark.
inline constexpr uint32_t kQmKindTraversalMark = 10150;

// Adds a mark holding value when the entity has none; an existing mark is
// left as it is. Nothing for null.
QM_KERNEL_API void SetTraversalMark(QmgObjectWithAdditionalData* entity, uint32_t value);
// Whether the entity is marked; value (when given) receives the mark's
// integer when the mark holds exactly one.
QM_KERNEL_API bool GetTraversalMark(const QmgObjectWithAdditionalData* entity, uint32_t* value);
// Removes the entity's kind-10150 record (and an additional-data array left
// empty by it).
QM_KERNEL_API void RemoveIntegerListAttribute(QmgObjectWithAdditionalData* entity);

// Appends the occurrence and, once each, the occurrences reachable from it
// to out. indices (may be null) receives for each collected occurrence the
// position of the first collected occurrence that uses the same part
// definition (its own, or with effective the one that applies to it), -1
// for none. With effective the walk follows the effective sons; without it
// follows the prototype (with internalPrototypesOnly only a prototype
// flagged internal), then the external data (not with
// internalPrototypesOnly), then the own sons. The marks set stay until the
// caller removes them (RemoveCollectionMarks). Returns 0.
QM_KERNEL_API uint32_t CollectOccurrenceTree(const QmCstPtr<QmProductOccurrence>& occurrence,
                                             QmCountedPtrArray<QmProductOccurrence>& out, QmTArray<int>* indices,
                                             bool effective, bool internalPrototypesOnly);
// Removes the marks of a collection: of every collected occurrence and of
// the part definitions used as keys.
QM_KERNEL_API void RemoveCollectionMarks(const QmCountedPtrArray<QmProductOccurrence>& collected, bool effective);

// The walk from every root occurrence of the model file or of the file
// structure, plain and through internal prototypes only; marks removed.
QM_KERNEL_API void CollectRootOccurrenceTrees(QmModelFile& model, QmCountedPtrArray<QmProductOccurrence>& out,
                                              QmTArray<int>* indices);
QM_KERNEL_API void CollectRootOccurrenceTrees(QmFileStructure& fileStructure,
                                              QmCountedPtrArray<QmProductOccurrence>& out, QmTArray<int>* indices);

// The distinct part definitions used in the occurrence's sub-tree (plain
// walk, prototypes and external data entered), in walk order. A null
// occurrence gives nothing.
QM_KERNEL_API void CollectOccurrencePartDefinitions(QmProductOccurrence* occurrence,
                                                    QmCountedPtrArray<QmPartDefinition>& out);

// Every occurrence reachable from the occurrence through children arrays
// alone (depth first), each once; the occurrence itself is not included.
QM_KERNEL_API std::set<QmProductOccurrence*> CollectOccurrenceDescendants(const QmProductOccurrence& occurrence);

// Gives the array a capacity equal to its count; nothing when they are
// equal already.
template <class T>
inline void ShrinkCountedPtrArray(QmArrayBase<QmCstPtr<T>>& array) {
  if (array.m_uiCount != array.m_uiCapacity) SetCountedPtrArrayCapacity(array, array.m_uiCount);
}
