#pragma once
// QmSlwSpecifictreatment: the treatment of the product trees of the Slw
// reader. UpdateTree gives the root's product name to every product
// information of the configurations below it, marks the views of the
// configurations' components removed, completes the configurations whose component files
// were missing from the reader's missing-file registry (every
// configuration below the root, or with the read option off only those
// flagged 512) and then destroys the registry, which takes its containers
// out of the tree. FinishTreatment then applies mates and flexible
// sub-assemblies, takes hidden occurrences out of the tree (or, when the
// read keeps hidden objects, turns removed ones into hidden ones), fits
// the view cameras and links features to faces; Run also finishes the tree in
// the read that only reports load states. The reader registers the
// occurrences standing for sub-files (RegisterOccurrenceFile), which
// detaches a second instance of a sub-file from its prototype.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "product/QmPlacementInformation.h"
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
  // The cameras of the occurrence's display views (its own views, else its
  // prototype's; views not removed, with view flag B and a camera) aimed
  // at the centre of the box of what it shows, one box diagonal away along
  // their viewing direction, both fields of view 1.1 times the box's
  // extent across it, zoom 0, all in the unit of the top of its tree. An
  // occurrence without views, or whose first view is null, has its
  // children's fitted instead; an empty box changes no camera.
  void FitViewCameras(QmProductOccurrence* occurrence) override;
  // A copy of the read parameters naming the occurrence's configuration.
  QmReadParameters* CreateReadParameters(QmProductOccurrence* occurrence) override;
  int32_t Run() override;
  int32_t UpdateTree() override;
  // -1 unless the model holds exactly one root and it is set; 0 otherwise
  // (nothing is done without read parameters).
  int32_t FinishTreatment() override;
  // The file keys of the sub-file occurrences the reader registered.
  using FileRegistry = std::set<std::u16string>;
  // False before the first ResetFileRegistry, for a configuration and for
  // an occurrence without Slw record. Otherwise fileKey receives the
  // record's file key; an occurrence whose key was registered before is a
  // second instance of the sub-file: it leaves its prototype (children and
  // flags untouched), is flagged kSecondInstanceFlag, and the answer is
  // true. A new key is registered (false).
  bool RegisterOccurrenceFile(QmProductOccurrence* occurrence, QmString& fileKey) override;
  // A new empty file registry in place of the one held.
  void ResetFileRegistry() override;
  // The FileRegistry; null before the first ResetFileRegistry.
  void* GetFileRegistry() override;
  // Takes the missing-file registry over (one already held is destroyed).
  void SetMissingFiles(QmSlwMissingFileRegistry* registry);
  QmSlwMissingFileRegistry* GetMissingFiles() const { return m_pMissingFiles.get(); }

  static constexpr uint32_t kSecondInstanceFlag = 2048;
  // A sub-assembly whose components move in the assembly.
  static constexpr uint32_t kFlexibleFlag = 1024;

  std::unique_ptr<QmSlwMissingFileRegistry> m_pMissingFiles;
  std::unique_ptr<FileRegistry> m_pFileRegistry;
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
  // Sons first (those with children of their own): the mates and flexible
  // sub-assemblies of each referenced occurrence's record (kind 3 entries,
  // when its instance name is not "-1"). A mate (two "NewArg" markers:
  // set id, constraint id, "NewArg", a path, "NewArg", a path) links the
  // occurrences of the two paths to the constraint of that id in the set
  // of that id (the first "Mates" set or one nested in it). A flexible
  // entry marks each sub-assembly along the path after its first marker
  // flexible (kFlexibleFlag and a flexibility in the assembly's
  // placements) while each step lies under a flexible occurrence, and
  // gives the path's last occurrence the entry's location;
  // "CancelFlexible" and a path gives the sons of the instance the path
  // names the placements of the sons of the flexible sub-assembly it
  // instantiates. FinishTreatment runs it when the read applies assembly
  // details.
  void ApplyMatesAndFlexibility(QmProductOccurrence* occurrence);
  // Sons first, then the referenced occurrence, each occurrence once: the
  // feature links of each one's Slw record (kind 6 and 7 entries: a path
  // of instance names, a face name, the decimal CAD identifier of a
  // feature). The feature is the first of the occurrence's first feature
  // tree's first parameter with that identifier, or, at the first with a
  // larger one, the one with it among that feature's sub-features; it gets
  // a linked item of control flags 8 (kind 6) or 4 (kind 7) for each face
  // of that name in the bodies of the occurrence the path names, or
  // status 2 when none has it. FinishTreatment runs it in the load-status
  // mode 2.
  void LinkFeaturesToFaces(QmProductOccurrence* occurrence);
  // The end of the prototype's chain, else of the external data's, else
  // the occurrence itself.
  static QmProductOccurrence* ReferencedOccurrenceOf(QmProductOccurrence* occurrence);
  // From the occurrence, each text moves to the first own child whose
  // record has that instance name; null when a step finds none. An empty
  // path names the occurrence.
  static QmProductOccurrence* FollowInstancePath(QmProductOccurrence* occurrence, const std::vector<QmString>& path);

 private:
  void FitViewCamerasBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void ApplyMatesAndFlexibilityBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void ApplyInstanceBodiesBelow(QmProductOccurrence* occurrence, uint32_t depth);
  int32_t TreatOccurrenceBelow(QmProductOccurrence* occurrence, uint32_t depth);
  // The referenced occurrences whose records were applied (held, so that
  // no other occurrence can take an address met before).
  std::map<const QmProductOccurrence*, QmCstPtr<QmProductOccurrence>> m_aProcessedReferences;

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

// A new constraint set named "Mates" appended to the occurrence's assembly
// placements (which hold it); null for a null occurrence.
QM_KERNEL_API zrvq::mechanism::assembly::QmConstraintSet* CreateMatesConstraintSet(
    QmCstPtr<QmProductOccurrence> occurrence);

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateSlwSpecifictreatment();
