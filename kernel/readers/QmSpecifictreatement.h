#pragma once
// QmSpecifictreatement: the post-processing of the product tree a reader
// delivers, one subclass per source format (the base class itself serves
// the formats that need nothing of their own). Run fixes the order of the
// steps:
//   1. PrepareTree;
//   2. the expansion pass: prototypes turned into explicit children;
//   3. with read parameters: in the status-only mode (load-status mode -2)
//      every occurrence is marked not loaded; that mode and a nested read
//      stop here with 0;
//   4. UpdateTree, TreatOccurrences, PostTreatOccurrences, FinishTreatment.
// Every step answers 0 or -1; Run stops at the first -1 and undoes nothing.
//
// The treatment is bound to a model file and read parameters by the
// factory (QmSpecificTreatementFactory); it never owns either. Operations
// that walk the tree return -1 (or do nothing) while it is unbound.
//
// Walks on reader data are bounded: recursion stops at kMaxTreeDepth
// levels (the expansion pass then answers -1), and chains of prototypes
// and external data are followed cycle-safe.
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "readers/QmReadParameters.h"

class QmAssemblySearchData;
class QmFileStructure;
class QmGraphics;
class QmModelFile;
class QmMarkupLinkedItem;
class QmMaterial;
class QmPartDefinition;
class QmProductInformation;
class QmProductInformationEntry;
class QmProductOccurrence;
class QmRgbColor;
class QmStep;
class QmStepEntityReference;
class QmView;

// File structures ordered by address, each held counted.
struct QmFileStructureByAddress {
  bool operator()(const QmCstPtr<QmFileStructure>& a, const QmCstPtr<QmFileStructure>& b) const {
    return std::less<const QmFileStructure*>()(a.Get(), b.Get());
  }
};
using QmFileStructureSet = std::set<QmCstPtr<QmFileStructure>, QmFileStructureByAddress>;

class QM_KERNEL_API QmSpecifictreatement {
 public:
  static constexpr uint32_t kMaxTreeDepth = 1000;

  QmSpecifictreatement() = default;
  QmSpecifictreatement(const QmSpecifictreatement&) = delete;
  QmSpecifictreatement& operator=(const QmSpecifictreatement&) = delete;
  virtual ~QmSpecifictreatement();

  // ---- the steps a format overrides --------------------------------------------
  // The candidate when both have their own product information with file
  // paths equal without regard to case; else null.
  virtual QmCstPtr<QmProductOccurrence> MatchOccurrence(QmProductOccurrence* occurrence,
                                                         QmProductOccurrence* candidate);
  // Marks the prototype internal (flag 2) and puts it at the end of the
  // occurrence's prototype chain in place of the last link: the occurrence
  // whose prototype it became. A null prototype is a broken invariant.
  virtual QmCstPtr<QmProductOccurrence> AttachPrototype(QmProductOccurrence* occurrence,
                                                         QmProductOccurrence* prototype);
  // Turns the prototype's children into children of the occurrence (an
  // occurrence without children gets one new child per prototype child; an
  // occurrence with children pairs them by index), then goes down.
  virtual void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype);
  // TreatOccurrence on every root; their answers are ignored. -1 unbound.
  virtual int32_t TreatOccurrences();
  virtual int32_t TreatOccurrence(QmProductOccurrence* root);
  virtual int32_t FinishTreatment();
  virtual void OnOccurrenceExpanded(QmProductOccurrence* created, QmProductOccurrence* prototypeChild);
  virtual void TreatPartDefinition(QmPartDefinition* part);
  // Reads or drops the occurrences of the single load request of the read
  // parameters; false when nothing was done.
  virtual bool ApplyLoadRequest();
  // Gives the occurrence (and, pairwise, its children) the load state and
  // the content of the reference.
  virtual void SynchronizeOccurrence(QmProductOccurrence* occurrence, QmProductOccurrence* reference, bool loaded);
  // A copy of the bound read parameters (null when unbound or when the
  // copy cannot be made), owned by the caller.
  virtual QmReadParameters* CreateReadParameters(QmProductOccurrence* occurrence);
  virtual void FitViewCameras(QmProductOccurrence* occurrence);
  // The file of the occurrence's product information: kept when it exists,
  // else looked for through the search data. 0 found, -1 not.
  virtual int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search);
  // ResolveFilePath below every root (not on the roots), children first,
  // each root's own directory searched. -1 unbound.
  virtual int32_t ResolveFilePaths();
  virtual int32_t Run();
  virtual int32_t PrepareTree();
  virtual int32_t UpdateTree();
  virtual int32_t PostTreatOccurrences();
  virtual int32_t UnusedHook();
  virtual void FilterConfigurations(QmModelFile* modelFile, QmArrayBase<QmReadConfigurationRecord>* records);
  // The registry of the sub-files a reader has met (formats that tell a
  // second instance of a sub-file apart): false and nothing registered here.
  virtual bool RegisterOccurrenceFile(QmProductOccurrence* occurrence, QmString& fileKey);
  virtual void ResetFileRegistry();
  virtual void* GetFileRegistry();
  virtual void TreatOccurrenceAfter(QmProductOccurrence* occurrence);

  // ---- prototypes, links and load state ---------------------------------------
  // The expansion pass over the children of every root. -1 unbound or
  // when the tree nests deeper than kMaxTreeDepth.
  int32_t ExpandAllPrototypes();
  // Links an occurrence whose reference stands for a file not read yet to
  // the first matching root of the model files: 1 linked, 0 nothing to
  // link, -1 no model file given or none matched. A link that would close a
  // cycle is not made.
  int32_t LinkOccurrenceToModelFiles(QmProductOccurrence* occurrence, const std::vector<QmModelFile*>& modelFiles);
  // The own product information of the end of the occurrence's prototype
  // (then external-data) chain when that end is an empty leaf; end gets the
  // end occurrence, viaExternal whether external data was followed.
  QmProductInformation* FindUnloadedReference(QmProductOccurrence* occurrence, QmProductOccurrence** end,
                                              bool* viaExternal);
  // Reads the file of the occurrence's reference through the reader
  // environment, as a nested read: the single root of the single model
  // read, or null.
  QmCstPtr<QmProductOccurrence> ReadOccurrenceFile(QmProductOccurrence* occurrence);
  static bool IsOccurrenceLoaded(const QmProductOccurrence* occurrence);
  static void SetOccurrenceLoadStatus(QmProductOccurrence* occurrence, bool loaded);
  void MarkAllUnloaded();
  void CollectLoadedPartDefinitions(QmProductOccurrence* occurrence, QmCountedPtrArray<QmPartDefinition>& list);
  void DropUnloadedPartDefinitions(QmProductOccurrence* occurrence, const QmCountedPtrArray<QmPartDefinition>& list);

  // ---- file structures and pruning ------------------------------------------------
  // A file structure for every referenced sub-file (one per referenced
  // root), with the read parameters applied to it.
  void CreateFileStructures();
  QmCstPtr<QmFileStructure> FindFileStructureOfRoot(QmModelFile& modelFile, const QmProductOccurrence* root) const;
  // TreatPartDefinition and the product tessellation of every own part
  // definition (parentless prototypes entered).
  void TreatPartDefinitions();
  // Takes hidden, removed and (with removeEmptyLeaves) empty occurrences
  // out of the tree; the file structures of what was taken out join the
  // set. True when the occurrence or something below it is shown with its
  // state imposed on the subtree (0x0002).
  bool RemoveHiddenOccurrences(QmProductOccurrence* occurrence, QmProductOccurrence* parent,
                               QmFileStructureSet& removed, bool removeEmptyLeaves, bool inheritedHidden);
  void CollectFileStructuresBelow(QmProductOccurrence* occurrence, QmFileStructureSet& set);
  void RunTreatOccurrenceAfter(QmProductOccurrence* occurrence);
  // RemoveHiddenOccurrences from the root (empty leaves stay) when the read
  // parameters do not keep hidden objects; nothing without read parameters.
  void RemoveHiddenUnlessKept(QmProductOccurrence* root);

  // ---- graphics and views ------------------------------------------------------------
  // A new graphics block owned by the caller: a copy of the source, else of
  // the entity's block, else a default block.
  static QmGraphics* NewGraphicsFor(const QmGraphics* source, const QmStep* entity);
  // Every view of the subtree (and of its own part definitions) marked
  // removed.
  void MarkViewsRemoved(QmProductOccurrence* occurrence);
  // MarkViewsRemoved on every son of every root, so that only the roots'
  // own views stay shown. -1 unbound, else 0.
  int32_t MarkComponentViewsRemoved();
  // The view's camera aimed at the centre of the box of what the
  // occurrence shows in the view, one box diagonal away along its viewing
  // direction, its fields of view the box's extent across that direction.
  static void FitViewCamera(QmView* view, QmProductOccurrence* occurrence);

  // The decimal number the text starts with, after blanks and an optional
  // sign, as the C library reads it; 0 when there is none. The arguments
  // of product-information entries are read so.
  static int32_t LeadingNumberOf(const QmString& text);

  // ---- style overrides of product-information entries ------------------------
  // The material's diffuse alpha as 0 (clear) to 255 (opaque); an alpha
  // outside 0..1 or not a number counts as opaque.
  static uint8_t OpacityOf(const QmMaterial& material);
  // The handle's reference; an empty handle first gets a new reference
  // without entity, with NewGraphicsFor(source, entity).
  static QmStepEntityReference* GetOrCreateEntityReference(QmCstPtr<QmStepEntityReference>& handle,
                                                           const QmGraphics* source, const QmStep* entity);
  // The entry's overrides on the handle's reference (made on first need):
  // the entity referenced, the entry's location as the reference's own
  // coordinate system, its material as a line style of the session (a
  // colour style from the diffuse colour, a material style when only the
  // alpha differs from opaque; transparent when forceTransparent or not
  // opaque), its layer, hidden and removed state. applyShow gives a
  // reference that overrides nothing yet the entry's shown state. Each
  // override is recorded in the reference's behaviour (1 show, 2 style,
  // 4 placement, 8 removal). A reference that overrides nothing and has no
  // layer is dropped and the handle emptied. Nothing without an entry.
  static void ApplyStyleOverride(QmCstPtr<QmStepEntityReference>& handle, const QmProductInformationEntry* entry,
                                 QmStep* entity, const QmGraphics* source, bool applyShow, bool forceTransparent);
  // ApplyStyleOverride on a markup linked item (made when the handle is
  // empty); an item that stays then refers to the occurrence.
  static void SetLinkedItemStyle(QmCstPtr<QmMarkupLinkedItem>& handle, const QmProductInformationEntry* entry,
                                 QmProductOccurrence* occurrence, QmStep* entity, const QmGraphics* source,
                                 bool applyShow, bool forceTransparent);
  // The graphics an override of the entity starts from, owned by the
  // caller: for a topology reference the own graphics of its topology item,
  // else (a face record of a tessellation) a default block with the
  // record's first style, its behaviour and its identifiers, null when the
  // record is not there; for any other entity a copy of its graphics, null
  // without.
  static QmGraphics* NewCurrentGraphicsOf(const QmStep* entity);
  // The entry's overrides on each face that carries the key among the
  // bodies of the occurrence's part (its own, else the one it finds), each
  // face once, started from its current graphics; every reference that
  // overrides something is appended to out.
  static void CollectFaceOverrides(QmCountedPtrArray<QmStepEntityReference>& out,
                                   const QmProductInformationEntry* entry, QmProductOccurrence* occurrence,
                                   uint32_t key);
  // The index of a session line style: solid, width 0.1, the colour index
  // and the transparency (transparent below 255). When the source graphics
  // name a style of the session, the style's pattern and width are taken,
  // with its colour or material when the colour index is 0xFFFFFFFF and its
  // transparency when the transparency is 255. An equal style is found, not
  // added again. 0xFFFF without a session.
  static uint16_t GetOrAddLineStyle(const QmGraphics* source, uint32_t colourIndex, uint8_t transparency);
  // GetOrAddLineStyle with the colour's index in the session's colours,
  // opaque.
  static uint16_t GetOrAddLineStyleForColour(const QmGraphics* source, const QmRgbColor& colour);

  QmModelFile* m_pModelFile = nullptr;
  QmReadParameters* m_pReadParameters = nullptr;
  std::unordered_set<const QmProductOccurrence*> m_oVisited;
  // The occurrences one expansion pass may create: prototypes shared deep
  // down multiply what they hold at every level, and a pass that would
  // create more fails instead.
  static constexpr uint32_t kMaxCreatedOccurrences = 1000000;
  uint32_t m_uiOccurrenceBudget = kMaxCreatedOccurrences;

 protected:
  // The load request of ApplyLoadRequest; afterUnload runs from the first
  // root once an occurrence was unloaded.
  bool RunLoadRequest(const std::function<void(QmProductOccurrence*)>& afterUnload);
  // The first occurrence of the occurrence's prototype chain with external
  // data of its own, or null.
  static QmProductOccurrence* FindExternalDataHolder(QmProductOccurrence* occurrence);
  // Whether the expansion pass failed (it met a loop, passed the depth
  // bound or the budget of created occurrences, or a prototype child
  // without product information; it then answers -1), and the nesting of
  // the expansion under way.
  bool m_bTooDeep = false;
  uint32_t m_uiExpandDepth = 0;
  // Counts one occurrence the pass is about to create; false (and the pass
  // failed) once the budget is spent.
  bool TakeFromOccurrenceBudget();
  uint32_t m_uiCreatedOccurrences = 0;
  // The prototypes whose children are being copied: one met again there
  // would instantiate itself without end.
  std::unordered_set<const QmProductOccurrence*> m_oInstantiating;

 private:
  bool ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  void ExpandChildren(QmProductOccurrence* occurrence, uint32_t depth);
  void ExpandNested(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t parentDepth);
  void SynchronizeBelow(QmProductOccurrence* occurrence, QmProductOccurrence* reference, bool loaded,
                        uint32_t depth);
  void ResolveFilePathsBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
  void CreateFileStructuresBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void TreatPartDefinitionsBelow(QmProductOccurrence* occurrence, uint32_t depth);
  bool RemoveHiddenBelow(QmProductOccurrence* occurrence, QmProductOccurrence* parent, QmFileStructureSet& removed,
                         bool removeEmptyLeaves, bool inheritedHidden, uint32_t depth);
  void CollectFileStructuresBelow(QmProductOccurrence* occurrence, QmFileStructureSet& set, uint32_t depth,
                                  std::unordered_set<const QmProductOccurrence*>& seen);
};

// The referenced occurrence: prototypes, and where an occurrence has none
// its external data, followed to the end (cycle-safe).
QM_KERNEL_API QmProductOccurrence* FindTreatmentReference(QmProductOccurrence* occurrence);
// The own product information, else the first one up the prototype chain.
QM_KERNEL_API QmProductInformation* FindPrototypeProductInformation(QmProductOccurrence* occurrence);
