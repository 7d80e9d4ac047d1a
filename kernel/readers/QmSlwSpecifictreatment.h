#pragma once
// QmSlwSpecifictreatment: the treatment of the product trees of the Slw
// reader. UpdateTree gives the root's product name to every product
// information of the configurations below it, marks the views of the
// configurations' components removed, completes the configurations whose component files
// were missing from the reader's missing-file registry (every
// configuration below the root, or with the read option off only those
// flagged 512) and then destroys the registry, which takes its containers
// out of the tree. FinishTreatment then takes hidden occurrences out of
// the tree (or, when the read keeps hidden objects, turns removed ones into
// hidden ones) and fits the view cameras; Run also finishes the tree in
// the read that only reports load states.
#include <memory>
#include <vector>

#include "readers/QmSlwMissingFileRegistry.h"
#include "readers/QmSpecifictreatement.h"

class QM_KERNEL_API QmSlwSpecifictreatment : public QmSpecifictreatement {
 public:
  static constexpr uint32_t kCompleteFlag = 512;

  // The configuration of a separately read root (no parent, the same file
  // path as the reference, case ignored) that the reference asks for: for
  // configuration -1 the default child; else the child of the same
  // configuration name, else of the same configuration index, else the
  // first default configuration not in state 6; null when none.
  QmCstPtr<QmProductOccurrence> MatchOccurrence(QmProductOccurrence* occurrence,
                                                QmProductOccurrence* candidate) override;
  // Plugs a configuration (flag 8) of a read root in as the prototype of
  // the reference (of the reference's prototype when that has one of its
  // own): the configuration takes the reference's product name when it has
  // none, its root's part definition when it has none, and leaves its root;
  // a reference with default graphics takes the configuration's. Answers
  // the reference; null for no configuration or a link that would loop.
  QmCstPtr<QmProductOccurrence> AttachPrototype(QmProductOccurrence* occurrence,
                                                QmProductOccurrence* prototype) override;
  // A copy of the read parameters naming the occurrence's configuration.
  QmReadParameters* CreateReadParameters(QmProductOccurrence* occurrence) override;
  int32_t Run() override;
  int32_t UpdateTree() override;
  // -1 unless the model holds exactly one root and it is set; 0 otherwise
  // (nothing is done without read parameters).
  int32_t FinishTreatment() override;
  void ResetFileRegistry() override;
  void* GetFileRegistry() override;
  // Takes the registry over (one already held is destroyed).
  void SetMissingFiles(QmSlwMissingFileRegistry* registry);

  std::unique_ptr<QmSlwMissingFileRegistry> m_pMissingFiles;
  // The root's product name, as UpdateTree found it.
  QmString m_oRootName;

  // The bodies instances hold of their own, from the token records of
  // their sub-assembly's record (each referenced sub-assembly once per
  // treatment): an instance that a record names by its path of instance
  // names gets a part of its own with clones of its part's bodies (those
  // the record declares absent left out), the sub-assembly's bodies the
  // record lists replacing the clones of the same persistent identifier;
  // the listed bodies then leave the sub-assembly's part. UpdateTree runs
  // it when the read applies assembly details.
  void ApplyInstanceBodies(QmProductOccurrence* occurrence);
  // Sons first: the display entries (kind 0) of the occurrence's record
  // (the referenced one's, else its own, when it names an instance) apply
  // to the instances their paths name below it: the entry's material as a
  // material style (colour and transparency passed on), its location, and
  // its shown and removed state. With show flag 0x4000 the state is the one
  // read back and replaces the target's. A path that names nothing or the
  // occurrence itself is passed over. -1 for a null occurrence, else 0.
  int32_t TreatOccurrence(QmProductOccurrence* root) override;
  // The configurations of each root the selected texts name by their
  // configuration id (-1 the default one) keep their content; the others
  // are emptied: no children, prototype, part or external data, their
  // views removed. The default configuration also stays when nothing is
  // selected or a selected id names no configuration.
  void FilterSelectedConfigurations(QmModelFile* modelFile, const std::vector<QmString>& selected);
  // The same with each record's value as the configuration id.
  void FilterConfigurations(QmModelFile* modelFile, QmArrayBase<QmReadConfigurationRecord>* records) override;
  // From the occurrence, each text moves to the first own child whose
  // record has that instance name; null when a step finds none. An empty
  // path names the occurrence.
  static QmProductOccurrence* FollowInstancePath(QmProductOccurrence* occurrence, const std::vector<QmString>& path);

 private:
  void ApplyInstanceBodiesBelow(QmProductOccurrence* occurrence, uint32_t depth);
  int32_t TreatOccurrenceBelow(QmProductOccurrence* occurrence, uint32_t depth);
  // The referenced occurrences whose records were applied.
  std::vector<QmCstPtr<QmProductOccurrence>> m_aProcessedReferences;

  // The root's name given to the own product information of the
  // occurrence and of everything below it.
  void PropagateRootName(QmProductOccurrence* occurrence, uint32_t depth);
  // The occurrence leaves its parent (true) unless it has no graphics, is
  // shown and not removed, or has no parent; its children are looked at
  // first. A parent left without children forgets its prototype, so that
  // it does not take the prototype's children again.
  bool PruneHidden(QmProductOccurrence* occurrence, uint32_t depth);
  // Removed occurrences (children first) become hidden ones: not shown,
  // showing as their father says, flagged removed from display.
  void HideRemoved(QmProductOccurrence* occurrence, uint32_t depth);
};

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmSlwSpecifictreatment();
