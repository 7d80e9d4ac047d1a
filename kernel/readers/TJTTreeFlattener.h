#pragma once
// TJTTreeFlattener: the flattening of the trees of the JT reader. Where the
// base flattener dissolves every occurrence not kept, this one removes
// empty occurrences, merges single sons into their fathers, replaces
// flattenable sons by their own sons, folds simple prototypes into their
// users, dissolves a flattenable first root into its sons, and gives a
// lone part item the name of its occurrence. In the name-keeping mode
// (read parameters in the status-only mode) a named occurrence is never
// removed or folded.
#include <set>

#include "base/QmString.h"
#include "readers/TPRCTreeFlattener.h"

class QmReadParameters;
class QmRepresentationItem;

class QM_KERNEL_API TJTTreeFlattener : public TPRCTreeFlattener {
 public:
  bool FlattenOccurrence(QmProductOccurrence* occurrence) override;
  TError Flatten(QmModelFile* modelFile, QmOccurrenceSet* keptOccurrences, QmOccurrenceRecordMap* referenceRecords,
                 QmOccurrenceRecordMap* linkRecords) override;
  // The unit of the source's product information into the target's: only
  // into a target that lacks it, unless forced (a target without product
  // information then takes a clone of the source's).
  void MergeProductInformation(QmProductOccurrence* target, QmProductOccurrence* source, bool force) override;

  bool IsEmptyOccurrence(QmProductOccurrence* occurrence);
  void MergeFlattenableSons(QmProductOccurrence* occurrence);
  void MergeSingleSon(QmProductOccurrence* occurrence);
  // 1 folded or nothing to fold, 0 kept.
  int FoldSimplePrototype(QmProductOccurrence* occurrence);
  void RenameSinglePartItem(QmProductOccurrence* occurrence);
  static void RenameItemFromOccurrence(QmRepresentationItem* item, const QmString& name);
  // The one item of the occurrence's own part definition besides
  // coordinate systems; null when there are none or several.
  static QmRepresentationItem* GetSinglePartItem(QmProductOccurrence* occurrence);

  std::set<QmProductOccurrence*> m_oVisitedPrototypes;
  const QmReadParameters* m_pReadParameters = nullptr;

 private:
  bool KeepsNames() const;
};

// The name cut before its last ".part", else before its last ".asm"; the
// whole text when it holds neither; empty for an empty text.
QM_KERNEL_API QmString StripFileExtension(const QmString& name);
