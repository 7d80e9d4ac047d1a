#pragma once
// QmProductOccurrence: one node of the product tree (type id 1000901, PRC
// type 310): one use of a product (assembly, sub-assembly or part) in a
// model file.
//
// An occurrence holds its child occurrences (counted), a plain pointer to
// its parent (set when it is made a child or external data, cleared when
// it leaves), its part definition (counted, shared between occurrences),
// its own placement, product information and entity filter (exclusive:
// the occurrence alone owns them), its display filters, entity
// references, annotation entities, views and cameras (counted), the
// assembly mechanism (constraint sets, connections and flexibilities), the
// drafting standard of its markups and its feature trees (counted), and two
// links to other occurrences: the prototype (the occurrence it
// instantiates) and the external data (the occurrence holding what was
// read from another file).
//
// Most read accessors resolve a member through these two links (the
// "effective" members), so that many light occurrences share the content
// of a few heavy ones. The rules are fixed:
//  - referenced occurrence: follow the prototype, else the external data,
//    to the end;
//  - product information: follow the prototype, else the external data of
//    an occurrence without children;
//  - location: the external data's effective location wins over the own;
//  - part definition: own, else the first prototype's, else (without
//    children) the external data's;
//  - sons, views, annotation entities, entity references: own when there
//    are any, else the first prototype's that has some.
// The walks stop where a chain comes back to an occurrence already passed,
// so a looping chain never hangs.
//
// The operations on the whole sub-tree (deep copy, structural copy,
// searches, load state, unloading, boxes, cameras, annotation paths) are
// in QmProductOccurrenceTree.cpp.
//
// Statuses: 0 success; 200 a bad argument (a null child or an insertion
// that would make an occurrence its own ancestor; traced); 0xFFFFFFFF not
// found.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilter.h"
#include "product/QmProductInformation.h"
#include "product/QmProductLoadState.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgBox.h"
#include "transformation/QmTransformation3d.h"

class QmPartDefinition;
class QmAnnotationEntity;
class QmView;
class QmCamera;
struct QmCloneRegistry;
class QmCascadedAttributes;
class QmArrayOfModellerAttributes;
class QmPublication;
class QmPublicationSet;
class QmAnimationLibrary;
class QmMarkup;
class QmMarkupLinkedItem;
class ZRVQVisitor;
class QmAnnotationItem;
class QmNorme;
class QmFeatureBasedEntity;
class QmLayer;
class QmSceneDisplayParameters;
namespace zrvq::mechanism::assembly {
class QmPlacementInformation;
}

// Bits of the load state's flags that the occurrence reads.
inline constexpr uint32_t kQmOccurrenceFlagDefault = 0x1;
inline constexpr uint32_t kQmOccurrenceFlagInternal = 0x2;
inline constexpr uint32_t kQmOccurrenceFlagContainer = 0x4;
inline constexpr uint32_t kQmOccurrenceFlagConfiguration = 0x8;
inline constexpr uint32_t kQmOccurrenceFlagRemoved = 0x40;
inline constexpr uint32_t kQmOccurrenceFlagDetachOnUnload = 0x80;
inline constexpr uint32_t kQmOccurrenceFlagBit13 = 0x2000;

class QM_KERNEL_API QmProductOccurrence : public QmStep {
  QM_IDENTITY(QmProductOccurrence)

 public:
  // Every member empty or null; load state flags 0, level -2, second 3.
  QmProductOccurrence();
  // The part definition counted; the product information, the location and
  // the filter kept exclusively (a shared product information or location
  // is replaced by its clone, a shared filter by a copy). Null is allowed
  // for each.
  QmProductOccurrence(QmProductInformation* information, QmPartDefinition* part, QmTransformation3d* location,
                      QmFilter* filter);
  QmProductOccurrence(QmProductInformation* information, QmTransformation3d* location, QmFilter* filter);
  QmProductOccurrence(const QmProductOccurrence&) = delete;
  QmProductOccurrence& operator=(const QmProductOccurrence&) = delete;
  // Makes every assembly placement unlink its references, clears the
  // parent pointer of every child (and of the external data) that points
  // here, unlinks the publications' linked items, then releases the
  // members.
  ~QmProductOccurrence() override;

  QmArrayOfModellerAttributes* GetAttributes() const override;
  QmArrayOfModellerAttributes* FindAttributes() const override;

  // ---- children (each child counted) ------------------------------------
  // A null child ends in ThrowStrongAssertFailed. A child that is this
  // occurrence or holds it in its sub-tree (through children, prototypes
  // and external data) is refused: 200, traced, nothing changed. The check
  // walks what the child reaches and, in step with it, the fathers above
  // this occurrence while each has one holder, its parent; the first walk
  // to end decides. So a chain of sons linked one by one costs linear time
  // whether it is linked from its top or from its bottom. The holders are
  // those these calls link (children, prototypes, external data); a link
  // written into the members directly is seen by the downward walk only.
  // The child's parent becomes this occurrence; the child goes to the index,
  // or to the end when the index is at or past the count.
  virtual uint32_t InsertChild(uint32_t index, QmProductOccurrence* child);
  // The child's parent becomes this occurrence; the child is appended
  // (duplicates are not looked for).
  virtual uint32_t AddChild(QmProductOccurrence* child);
  // Clears the child's parent when it is this occurrence (a child of
  // another occurrence keeps its parent), then removes the first entry of
  // the child. Returns its former index, 0xFFFFFFFF when it was not listed.
  virtual uint32_t RemoveChild(QmProductOccurrence* child);
  // Removes the old child as RemoveChild does and puts the new one at its
  // place, or at the end when the old one was not a child. A new child that
  // would close a cycle is refused (200) before anything changes.
  virtual uint32_t ReplaceChild(QmProductOccurrence* oldChild, QmProductOccurrence* newChild);
  // Clears the parent of every child whose parent is this occurrence and
  // releases all children.
  virtual void RemoveAllChildren();
  // The own part definition of every occurrence of the sub-tree that is
  // the first to use it, in the order of the plain occurrence walk
  // (CollectOccurrencePartDefinitions: prototypes and external data
  // entered, each occurrence once), appended to out with one reference
  // each; the walk's marks are removed before it returns.
  virtual void CollectPartDefinitions(QmCountedPtrArray<QmPartDefinition>& out);

  // Whether the candidate is this occurrence or lies above it: on its
  // parent chain, or (through children, prototypes and external data)
  // holding this occurrence in its sub-tree.
  bool IsSelfOrAncestor(const QmProductOccurrence* candidate) const;
  // Links many children at once, each pair (father, child) as the father's
  // AddChild would, in pair order, and in time about linear in the
  // occurrences reached, where one AddChild after the other walks each
  // child's whole sub-tree again. All or nothing: when one of the links
  // would close a cycle with the others or with the links the occurrences
  // have (children, prototypes, external data), none is made: 200, traced.
  // A null father or child ends in ThrowStrongAssertFailed.
  static uint32_t AddChildren(
      const std::vector<std::pair<QmProductOccurrence*, QmProductOccurrence*>>& links);

  // ---- filters and entity references -------------------------------------
  // Appends the filter unless the same one is already there.
  virtual void AddDisplayFilter(const QmCstPtr<QmFilter>& filter);
  virtual QmArrayBase<QmCstPtr<QmFilter>>* GetDisplayFilters();
  // The own entity references when there is at least one; otherwise those
  // of the prototype (up the prototype chain); otherwise the own, empty,
  // array.
  virtual const QmArrayBase<QmCstPtr<QmStepEntityReference>>& GetEntityReferences() const;
  virtual QmArrayBase<QmCstPtr<QmStepEntityReference>>* GetOwnEntityReferences();
  // Appends the reference (duplicates allowed); a null one is ignored.
  virtual void AddEntityReference(const QmCstPtr<QmStepEntityReference>& reference);
  // Removes the first entry of the reference; nothing when absent.
  virtual void RemoveEntityReference(const QmStepEntityReference* reference);
  QmFilter* GetEntityFilter() const { return m_pEntityFilter.Get(); }
  // Exclusive: a shared filter is copied.
  void SetEntityFilter(QmFilter* filter);

  // ---- flags and product information ---------------------------------------
  // The format index of the effective product information; none ends in
  // ThrowStrongAssertFailed.
  virtual int32_t GetFormatIndex();
  // Bit 2 (bit 3) of the referenced occurrence; when it is set and flag is
  // given, bit 0 is written into flag.
  virtual bool IsContainer(bool* flag = nullptr);
  virtual bool IsConfiguration(bool* flag = nullptr);
  virtual bool GetFlagBit13();
  // Bit 6 of this occurrence: removed from display.
  virtual bool GetFlagBit6() const;
  // Sets or clears bit 6; returns the former flags with bit 6 cleared.
  uint32_t SetFlagBit6(bool on);
  // Load level 4 on the referenced occurrence's load state.
  void MarkReferencedAsLoaded();

  // ---- own members --------------------------------------------------------
  QmPartDefinition* GetPartDefinition() const { return m_pPartDefinition.Get(); }
  void SetPartDefinition(QmPartDefinition* part);
  QmTransformation3d* GetLocation() const { return m_pLocation.Get(); }
  // Exclusive: a shared location is replaced by its clone. Null clears.
  void SetLocation(QmTransformation3d* location);
  QmProductInformation* GetProductInformation() const { return m_pProductInformation.Get(); }
  // Exclusive: a shared product information is replaced by its clone.
  void SetProductInformation(QmProductInformation* information);

  const QmCountedPtrArray<QmProductOccurrence>& GetChildren() const { return m_aChildren; }
  QmProductOccurrence* GetParent() const { return m_pParent; }
  QmProductOccurrence* GetPrototype() const { return m_pPrototype.Get(); }
  QmProductOccurrence* GetExternalData() const { return m_pExternalData.Get(); }

  // ---- links --------------------------------------------------------------
  // Stores the prototype and nothing else (null clears).
  void SetPrototype(QmProductOccurrence* prototype) {
    CountHolder(prototype);
    m_pPrototype = prototype;
  }
  // Stores the prototype; with copyFlags, bits 1 and 7 of its flags are
  // copied here; with createSons, one new child per effective son S of the
  // prototype (S's graphics copied, S as its prototype recursively, S's bit
  // 6); in both cases, when the prototype has its own external data E, a
  // new occurrence instantiating E the same way becomes this occurrence's
  // external data.
  void SetPrototype(QmProductOccurrence* prototype, bool createSons, bool copyFlags);
  void ReplacePrototype(QmProductOccurrence* prototype) {
    CountHolder(prototype);
    m_pPrototype = prototype;
  }
  // Clears the parent of the former external data when it points here,
  // stores the new one (counted) and makes this occurrence its parent. Null
  // clears the link.
  void SetExternalData(QmProductOccurrence* external);

  // ---- annotation entities and views ------------------------------------
  // Appends unless present: the new index, or -1 when already there.
  uint32_t AddMarkup(QmAnnotationEntity* entity);
  // Appends (counted) unless present; null ignored.
  void AddView(QmView* view);
  // Appends unless present (cameras are unique); null ignored.
  void AddCamera(QmCamera* camera);
  // The publication set is made on first use; the publication is appended
  // without looking for duplicates. Null does nothing.
  void AddPublication(QmPublication* publication);
  QmPublicationSet* GetPublications() const { return m_pPublications.Get(); }
  // ---- assembly mechanism, drafting standard, feature trees ----------------
  // The constraint sets, connections and flexibilities of the assembly
  // (counted). Appends; null ignored. The occurrence makes each unlink its
  // references before it lets them go.
  void AddAssemblyPlacement(zrvq::mechanism::assembly::QmPlacementInformation* placement);
  const QmCountedPtrArray<zrvq::mechanism::assembly::QmPlacementInformation>& GetAssemblyPlacements() const {
    return m_aAssemblyPlacements;
  }
  // The drafting standard of the occurrence's markups (counted; null
  // clears).
  QmNorme* GetDraftingStandard() const { return m_pDraftingStandard.Get(); }
  void SetDraftingStandard(QmNorme* standard);
  // The feature trees (counted). Appends; null ignored.
  void AddFeatureBasedEntity(QmFeatureBasedEntity* entity);
  const QmCountedPtrArray<QmFeatureBasedEntity>& GetFeatureBasedEntities() const { return m_aFeatureBasedEntities; }
  // ---- scene display parameters and layers -----------------------------------
  // Appends (counted); null ignored.
  void AddSceneDisplayParameters(QmSceneDisplayParameters* scene);
  const QmCountedPtrArray<QmSceneDisplayParameters>& GetSceneDisplayParameters() const {
    return m_aSceneDisplayParameters;
  }
  // Appends (counted); null ignored.
  void AddLayer(QmLayer* layer);
  const QmCountedPtrArray<QmLayer>& GetLayers() const { return m_aLayers; }
  // When one of the occurrence's modeller attributes (its own or its
  // prototype's, FindAttributes) is titled
  // "__PRC_RESERVED_ATTRIBUTE_LayersList", one layer per single attribute
  // of the first such attribute is added: named by the single attribute's
  // title, numbered by its 16-bit unit field. The number of layers added.
  uint32_t ApplyLayersListAttribute();
  // The number of single attributes of that first layer-list attribute (0
  // without one): the layers a native record gives back.
  uint32_t GetLayersListCount() const;

  // The animation library held in the additional data (kind 10302), or
  // null when there is none or it holds another kind of object.
  QmAnimationLibrary* GetAnimationLibrary() const;
  // Stores the library in the kind-10302 entry (updated or added); null
  // removes the entry.
  void SetAnimationLibrary(QmAnimationLibrary* library);

  // The path of indexes that leads to the entity among the annotation
  // entities and, recursively, inside annotation sets; false when absent.
  bool FindAnnotationEntityPath(const QmAnnotationEntity* entity, QmTArray<uint32_t>& path) const;
  // The entity the path leads to (counted), or null for an empty path, an
  // index past a count or a middle element that is not a set.
  QmCstPtr<QmAnnotationEntity> GetAnnotationEntityByPath(const QmTArray<uint32_t>& path) const;
  // Removes the entity from the annotation entities or from the set that
  // holds it; with removeEmptiedSet a set left empty goes too. Whether
  // something was removed.
  bool RemoveAnnotationEntity(const QmAnnotationEntity* entity, bool removeEmptiedSet);
  // The markups of the first occurrence along the prototype (else external
  // data) links that has annotation entities, and the annotation items
  // when items is given; no duplicates.
  void CollectMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& markups, QmArrayBase<QmCstPtr<QmAnnotationItem>>* items);

  // ---- effective members (no reference taken) ---------------------------
  // The end of the prototype, else external-data, chain.
  QmProductOccurrence* FindReferencedOccurrence();
  const QmProductOccurrence* FindReferencedOccurrence() const;
  QmExclusivePtr<QmProductInformation>* FindProductInformation();
  QmCstPtr<QmProductOccurrence>* FindExternalData();
  QmExclusivePtr<QmTransformation3d>* FindLocation();
  // The part definition that applies; owner (when given) receives the
  // occurrence that holds it.
  QmCstPtr<QmPartDefinition>* FindPartDefinition(QmProductOccurrence** owner = nullptr);
  QmCountedPtrArray<QmProductOccurrence>& GetEffectiveSons();
  QmCountedPtrArray<QmAnnotationEntity>& GetEffectiveAnnotationEntities();
  QmCountedPtrArray<QmView>& GetEffectiveViews();
  // out becomes the effective sons, then the effective external data is
  // added: itself when there were sons, else its own collected sons.
  void CollectSons(QmCountedPtrArray<QmProductOccurrence>& out);

  // ---- visits ----------------------------------------------------------------
  // Enter; the entity references' enter; the root view of the container
  // when it is one of the effective views and not removed; the effective
  // annotations; the part definition on its first meeting (or each time when
  // the container revisits); the sons not skipped, each with this occurrence
  // as its traversal parent; the references' leave; leave. The first
  // non-zero result ends the visit and is returned. A son already on the
  // walk's path is passed over; one that would nest occurrences deeper
  // than kQmMaxOccurrenceDepth ends the walk with kQmVisitTooDeep.
  virtual uint32_t Accept(ZRVQVisitor& visitor);
  // The occurrence through which the current walk reached this one (null for
  // a root and outside walks).
  QmProductOccurrence* GetTraversalParent() const { return m_pVisitFather; }

  // ---- tree operations (QmProductOccurrenceTree.cpp) ----------------------
  // The deep copy of this occurrence through the registry (one clone per
  // source); null when a child cannot be copied. The clone has no parent.
  // The copied references are resolved once the whole sub-tree is copied,
  // so that a reference to a later part of the tree finds its clone.
  QmProductOccurrence* DeepClone(QmCloneRegistry& registry);
  // The deep copy as the deep cloner asks for it: a null occurrence or
  // registry gives null.
  static QmProductOccurrence* DeepCopy(QmProductOccurrence* occurrence, QmCloneRegistry* registry);
  // Structural copy: graphics; unless source is this occurrence, the part
  // definition (shared), product information and location (clones) and
  // load state; then one new copied child per child of the source.
  virtual void CopyFrom(const QmProductOccurrence& source);

  // Depth-first search of an occurrence whose effective product
  // information has the same file path (compared without regard to case)
  // and whose referenced occurrence's flags equal flags. Counted, or null.
  QmCstPtr<QmProductOccurrence> FindOccurrenceByProductInformation(const QmProductInformation& information,
                                                                   uint32_t flags);
  QmCstPtr<QmProductOccurrence> FindOccurrenceByFilePath(const QmString& path);
  // Same source and flags, the own (or first prototype's) product
  // information and own flags, or with useReferenced the effective ones.
  bool IsSameProduct(const QmProductInformation& information, uint32_t flags, bool useReferenced);
  // The own name, else the first name along the prototype chain, else null.
  const char16_t* FindName() const;

  // Values of the effective product information, with the library
  // defaults when there is none.
  double GetUnit();
  double GetSetting1();
  double GetSetting2();
  double GetSetting16();

  // After a read that asked for the two levels: when modified is given and
  // the effective product information reports a modified file, this
  // occurrence joins the list (once); the load state of this occurrence and
  // of every prototype along the chain is marked loaded; the effective
  // product information's path is set again (time and size refreshed). A
  // missing effective product information ends in ThrowStrongAssertFailed.
  // (The reader environment passes the levels of its read parameters.)
  void UpdateLoadState(int32_t requestedLevel, int32_t requestedSecondLevel,
                       QmCountedPtrArray<QmProductOccurrence>* modified);
  // Listed in the current load list; else the referenced occurrence's load
  // state needs a load for the levels; else some effective son needs
  // loading.
  bool NeedsLoading(int32_t requestedLevel, int32_t requestedSecondLevel,
                    const QmCountedPtrArray<QmProductOccurrence>* currentLoadList);
  // The unit of the own product information (1.0 without one).
  double GetOwnUnit() const;
  // The answers below are false without an effective product information.
  // The referenced occurrence's load level is not 5.
  bool IsLoadable();
  // Level not negative and no drawing of the effective part definition has
  // a sheet or a view (true without a part definition).
  bool HasEmptyDrawings();
  // Level not negative, no item of the effective part definition has
  // geometric entities, and the same for every effective son.
  bool HasNoGeometry();
  bool IsEmptyProduct() { return HasNoGeometry() && HasEmptyDrawings(); }
  // The other's product information and flags (effective and referenced
  // with otherReferenced, else own), then IsSameProduct here with
  // useReferenced; with compareGraphics both graphics blocks must agree:
  // both absent, or the same persistent identifiers (and, when those are
  // 0, the same CAD identifiers).
  bool IsSameOccurrence(QmProductOccurrence& other, bool useReferenced, bool otherReferenced, bool compareGraphics);
  // Compares the other record with this occurrence's: its effective record
  // when no external data is reachable while it has sons or a part, or
  // when the external data has load level 5; else its own (or first
  // prototype's). False for another path (without regard to case);
  // otherwise changed tells whether time or size differ and the answer is
  // the other's IsSameProductAs.
  bool CompareProductInformation(const QmProductInformation& other, bool* changed);
  // Only -2 (reloadable: children not marked with bit 7 kept) and 5
  // (everything below dropped) do anything.
  void Unload(int32_t level);

  // Merges into box the box of the own part definition (scaled by unit /
  // 1000) and, recursively, those of the effective sons. Locations are not
  // applied.
  void ComputePartBoxes(QmgBox& box);
  // As ComputePartBoxes, leaving out what is not shown: an occurrence
  // whose cascaded state (computed from the father's) is hidden or
  // removed, or that has flag bit 6, and a part that is hidden.
  void ComputeVisiblePartBoxes(QmgBox& box, QmCascadedAttributes& father);

  // Merges into target the attributes of the effective part definition,
  // then those collected from the prototype, then the own ones.
  void CollectAttributes(QmArrayOfModellerAttributes& target, bool byTitle);
  // Hidden bit of every view's graphics.
  void HideViews();
  // The box of what the occurrence shows in the view: its walk with the
  // view as the walk's root (transformations, cascaded graphics, boxes).
  QmgBox ComputeViewBox(QmView* view);
  // Fits the camera of every own view whose scene parameters have one
  // (orthographicOnly: orthographic cameras only) to the view's box, carried
  // through the occurrence's location without its scaling. With reuseBoxes,
  // a view whose items match an earlier view's (the same targets, attached
  // links and graphics) takes that view's box.
  void FitViewCameras(bool orthographicOnly, bool reuseBoxes);
  // The linked items of the markups and views among the occurrence's
  // fathers that take it as their occurrence and carry graphics of their
  // own, each with its owner at the same index; nothing for an occurrence
  // without parent. 0.
  uint32_t CollectReferencingLinkedItems(QmTArray<QmMarkupLinkedItem*>& items, QmTArray<QmPRCAllBase*>& owners);

  // ---- members, in declaration order -------------------------------------
  QmCountedPtrArray<QmProductOccurrence> m_aChildren;
  QmProductOccurrence* m_pParent = nullptr;
  QmCstPtr<QmPartDefinition> m_pPartDefinition;
  QmExclusivePtr<QmTransformation3d> m_pLocation;
  QmExclusivePtr<QmProductInformation> m_pProductInformation;
  QmExclusivePtr<QmFilter> m_pEntityFilter;
  QmCountedPtrArray<QmFilter> m_aDisplayFilters;
  QmCountedPtrArray<QmStepEntityReference> m_aEntityReferences;
  QmCountedPtrArray<QmAnnotationEntity> m_aAnnotationEntities;
  QmCountedPtrArray<QmView> m_aViews;
  QmCstPtr<QmProductOccurrence> m_pPrototype;
  QmCstPtr<QmProductOccurrence> m_pExternalData;
  QmProductLoadState m_sLoadState;
  QmCountedPtrArray<zrvq::mechanism::assembly::QmPlacementInformation> m_aAssemblyPlacements;
  QmCstPtr<QmPublicationSet> m_pPublications;
  QmCstPtr<QmNorme> m_pDraftingStandard;
  QmCountedPtrArray<QmCamera> m_aCameras;
  QmCountedPtrArray<QmFeatureBasedEntity> m_aFeatureBasedEntities;
  QmCountedPtrArray<QmSceneDisplayParameters> m_aSceneDisplayParameters;
  QmCountedPtrArray<QmLayer> m_aLayers;
  // Set only while the father's visit walks this occurrence.
  QmProductOccurrence* m_pVisitFather = nullptr;
  // How many times an occurrence linked this one as a child, prototype or
  // external data through the calls above (never lowered, so never below
  // the links that remain): 0 proves no occurrence holds it, 1 with a
  // parent that lists it proves the parent is its only holder.
  uint32_t m_uiHolderLinks = 0;

  // Counts a link to the occurrence (null: nothing).
  static void CountHolder(QmProductOccurrence* held) {
    if (held != nullptr && held->m_uiHolderLinks != UINT32_MAX) ++held->m_uiHolderLinks;
  }

 private:
  uint32_t CheckNewChild(QmProductOccurrence* child, int32_t line) const;
  // The destructor's release of the sons, the prototype and the external
  // data: without a nested destructor per link of a long chain.
  void ReleaseLinkedOccurrences() noexcept;
  // DeepClone without the final resolution of the references.
  QmProductOccurrence* CloneSubTree(QmCloneRegistry& registry);
  // The deep copy's feature trees (copies, recorded in the registry), its
  // drafting standard (a copy) and its assembly placements (deep clones
  // through the registry; those that give none are left out).
  void CloneAssemblyMembersInto(QmProductOccurrence& clone, QmCloneRegistry& registry) const;
};
