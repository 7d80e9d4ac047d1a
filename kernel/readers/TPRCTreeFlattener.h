#pragma once
// TPRCTreeFlattener: removes product occurrences from a model's tree while
// keeping what they carry. Every occurrence the kept set does not protect
// (itself or through its prototypes) is dissolved: its location, part
// items, appearance, hidden state, attributes, additional data, views,
// markups, product-information entries and the caller's entity-reference
// records go to a son or to the father, and its sons move one level up,
// so that every geometry keeps its global place and appearance. An
// instance that shows its prototype's sons (it has none of its own) stays,
// and a prototype is never changed for one of its instances: the instance
// takes copies of its items.
//
// Format flatteners derive from it and override the decision steps
// (FlattenOccurrence, Flatten, MergeProductInformation); the building
// blocks are theirs to call while a Flatten runs.
//
// Walks are bounded: an occurrence nested deeper than kMaxDepth, or a
// prototype chain that loops, is not followed further.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/TError.h"

class QmModelFile;
class QmProductOccurrence;
class QmRepresentationItem;
class QmStep;
class QmStepExtendedEntityReference;
class QmTransformation3d;

using QmOccurrenceSet = std::set<QmProductOccurrence*>;
using QmOccurrenceRecordMap = std::map<QmProductOccurrence*, std::vector<QmStepExtendedEntityReference*>>;

class QM_KERNEL_API TPRCTreeFlattener {
 public:
  static constexpr uint32_t kMaxDepth = 1000;

  TPRCTreeFlattener() = default;
  TPRCTreeFlattener(const TPRCTreeFlattener&) = delete;
  TPRCTreeFlattener& operator=(const TPRCTreeFlattener&) = delete;
  virtual ~TPRCTreeFlattener();

  // Dissolves the occurrence or descends into its sons. True when the
  // tree changed at the occurrence's place (the caller looks again).
  virtual bool FlattenOccurrence(QmProductOccurrence* occurrence);
  // Flattens from the first root until nothing changes there. Always
  // success; a model without roots is left alone (fields not written).
  virtual TError Flatten(QmModelFile* modelFile, QmOccurrenceSet* keptOccurrences,
                         QmOccurrenceRecordMap* referenceRecords, QmOccurrenceRecordMap* linkRecords);
  virtual void MergeProductInformation(QmProductOccurrence* target, QmProductOccurrence* source, bool force);
  // Everything of the source into the target (the target a son, the
  // father, or an occurrence instantiating the source).
  virtual void MergeOccurrence(QmProductOccurrence* target, QmProductOccurrence* source, bool mergePrototypes);

  // Not kept, neither itself nor anything along its prototype chain.
  bool IsFlattenable(QmProductOccurrence* occurrence) const;
  // Replaces the occurrence's location (a shared one is cloned; the
  // occurrence holds it alone).
  static void SetLocation(QmProductOccurrence* occurrence, QmTransformation3d* location);
  // An occurrence without a location of its own takes a copy of the one it
  // finds along its prototype chain (before it leaves the chain).
  static void KeepAppliedLocation(QmProductOccurrence* occurrence);
  static void ComposeFatherLocation(QmProductOccurrence* father, QmProductOccurrence* son);
  // Gives an occurrence whose part definition others share a part of its
  // own, with copies of the items; nothing for a part it holds alone.
  static void OwnPartItems(QmProductOccurrence* occurrence);
  // Moves the location into the sons and into the items of the part (made
  // the occurrence's own first).
  static void PushLocationDown(QmProductOccurrence* occurrence);
  static void PullLocationUp(QmProductOccurrence* father, QmProductOccurrence* son);
  static void BakeInheritedGraphics(QmProductOccurrence* occurrence);
  static void MovePartItems(QmProductOccurrence* target, QmProductOccurrence* source);
  static void MoveViewsAndMarkups(QmProductOccurrence* target, QmProductOccurrence* source);
  static void MergeAttributes(QmStep* target, QmStep* source, bool overwrite);
  void MergeIntoFather(QmProductOccurrence* father, QmProductOccurrence* son);
  void MergeIntoSon(QmProductOccurrence* father, QmProductOccurrence* son);
  void CopyPrototypeContent(QmProductOccurrence* occurrence);
  static void ConvertPolyBrepTessellation(QmRepresentationItem* item);

  QmOccurrenceSet* m_pKeptOccurrences = nullptr;
  QmModelFile* m_pModelFile = nullptr;
  QmOccurrenceRecordMap* m_pReferenceRecords = nullptr;
  QmOccurrenceRecordMap* m_pLinkRecords = nullptr;

 protected:
  // The nesting of the FlattenOccurrence and MergeOccurrence calls under
  // way; past kMaxDepth they do nothing.
  uint32_t m_uiDepth = 0;
};

// A copy of every entry of the source occurrence's product information
// appended to the target's; nothing when either has none.
QM_KERNEL_API void AppendProductInformationEntries(QmProductOccurrence* target, QmProductOccurrence* source);
