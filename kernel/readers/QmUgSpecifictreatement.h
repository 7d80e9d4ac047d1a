#pragma once
// QmUgSpecifictreatement: the treatment of the product trees of the Ug reader.
//
//   MatchOccurrence  the candidate when both occurrences have a Ug record of
//                    their own whose second and last texts are equal (case
//                    counts); else null.
//   ResolveFilePath  the prototype chain is resolved first, deepest first;
//                    an existing file the prototype's record then names
//                    becomes the occurrence's path. -1 only when the
//                    prototype's own search fails.
//   ExpandPrototype  no children are made: the occurrence's existing
//                    children are paired with its prototype's children
//                    (AlignChildrenWithPrototype), a parentless prototype
//                    first (once per pass, however many instances share
//                    it), then each child in turn.
//   AlignChildrenWithPrototype a child without prototype takes the first
//                    prototype child whose Ug record has the same third
//                    text (case counts) and component number; a child
//                    without such a match stays as it is, and the
//                    prototype, which other instances may share, keeps
//                    every child.
//   UpdateTree       per root: the recolouring, the promoted bodies moved
//                    back into their components, the after-treatment walk,
//                    then, with read parameters, the lightweight copies
//                    removed and, unless they keep hidden objects, the
//                    hidden occurrences (empty leaves stay).
//   PostTreatOccurrences the views of every component are marked removed;
//                    the roots' own views stay.
//   TreatOccurrenceAfter per occurrence, children first: the reference set
//                    its record's fourth text names ("Empty" shows nothing
//                    of the part, "Entire Part" everything; any other name
//                    flags the children its referenced record's first list
//                    under that name leaves out and hides, by entity
//                    references, the items the second list leaves out);
//                    the location brought to the referenced part's unit;
//                    the style overrides of the entries of the records
//                    along the prototype chain (arguments: body identifier,
//                    face key or 0 for the whole body); the part's product
//                    tessellation.
#include <cstdint>
#include <map>
#include <vector>

#include "readers/QmSpecifictreatement.h"

class QmProductInformationUgcorvel;
class QmRepresentationItem;
class QmSet;
class QmStep;
class QmTransformation3d;

// The name of a body an assembly's part held for a component's body, and
// the title of its attribute entry listing the bodies it stands for.
inline constexpr char16_t kQmUgPromotedBodyName[] = u"promoted_body";
inline constexpr char16_t kQmUgOriginalBodyAttribute[] = u"__PRC_RESERVED_ATTRIBUTE_NXOriginalBody";

class QM_KERNEL_API QmUgSpecifictreatement : public QmSpecifictreatement {
 public:
  QmCstPtr<QmProductOccurrence> MatchOccurrence(QmProductOccurrence* occurrence,
                                                QmProductOccurrence* candidate) override;
  int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) override;
  void ExpandPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype) override;
  static void AlignChildrenWithPrototype(QmProductOccurrence* occurrence, QmProductOccurrence* prototype);
  // -1 unbound, else 0.
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;
  // The tessellated copies of bodies a root's own part holds beside the
  // bodies: the solid poly-B-rep items whose persistent identifier a
  // B-rep model of the part lists in its lightweight attribute leave the
  // part. Only for a Ug record without reference-set name.
  static void RemoveLightweightRepresentations(QmProductOccurrence* root);

  // Below the occurrence (a Ug record's): each component read from a file
  // of its own whose colour table differs from the root's is recoloured
  // from the root's table (ApplyColorIndex on its entities and the faces of
  // its bodies), and its table emptied. -1 for no occurrence, no root
  // record or an occurrence without Ug record, else 0.
  int32_t ApplyRootColors(QmProductOccurrence* occurrence);
  // An entity with a style and one CAD colour index inside the root's
  // table takes the style of that colour (a solid line of width 0.1);
  // true when it did.
  bool ApplyColorIndex(QmStep* entity) const;
  // The colour of the index in the record's table, each value clamped to 0
  // to 1; black outside the table.
  static void GetColorFromTable(const QmProductInformationUgcorvel& record, int32_t index, float colour[3]);
  // The information as a Ug record, null for another format or none; the
  // Ug record that applies to the occurrence (its own, else the first up
  // its prototype chain).
  static const QmProductInformationUgcorvel* AsUgRecord(const QmProductInformation* information);
  static const QmProductInformationUgcorvel* FindUgRecord(QmProductOccurrence* occurrence);

  void TreatOccurrenceAfter(QmProductOccurrence* occurrence) override;

  // ---- bodies and reference sets -------------------------------------------------
  // The identifiers a promoted body keeps of the bodies it stands for: the
  // integers of its original-body attribute when it is named so; none
  // otherwise.
  static std::vector<uint32_t> GetOriginalBodyIds(const QmRepresentationItem* item);
  // Whether the item has graphics and its persistent identifier, or one of
  // its original-body identifiers, is the identifier (is in the list).
  static bool MatchesBodyId(const QmRepresentationItem* item, uint32_t id);
  static bool IsBodyInList(const QmRepresentationItem* item, const std::vector<int32_t>& list);
  // The first item of the occurrence's own part (then, searching
  // prototypes, of the parts along its prototype chain) that matches the
  // identifier, nested sets searched in order. With remove the item leaves
  // its part or set, and a set of the part so emptied leaves the part. Null
  // when none matches.
  static QmCstPtr<QmRepresentationItem> FindPartItem(QmProductOccurrence* occurrence, uint32_t id, bool remove,
                                                       bool searchPrototypes);
  static QmCstPtr<QmRepresentationItem> FindSetItem(QmSet& set, uint32_t id, bool remove, uint32_t depth = 0);
  // Whether the occurrence or one of its prototypes has a Ug record whose
  // component number is not 0 and is in the list.
  static bool IsComponentInList(QmProductOccurrence* occurrence, const std::vector<int32_t>& list);
  // Each item outside the list is hidden on the occurrence through an
  // entity reference of its own.
  static void HideItemsOutsideReferenceSet(QmProductOccurrence* occurrence,
                                           const QmCountedPtrArray<QmRepresentationItem>& items,
                                           const std::vector<int32_t>& list);
  // The entry's overrides on the body it names (found along the prototype
  // chain) or, with a face key, on the faces of the occurrence's part that
  // carry the key; skipped for a body outside the reference set name
  // (other than empty or "Entire Part"), whose body list is given.
  static void ApplyStyleOverrideEntry(const QmProductInformationEntry& entry, QmProductOccurrence* occurrence,
                                      const QmString& name, const std::vector<int32_t>& list);

  // ---- promoted bodies ---------------------------------------------------------
  using PromotedBodies = std::map<uint32_t, QmCstPtr<QmRepresentationItem>>;
  // Children first, then along the occurrence's prototype chain (from its
  // own prototype), then the occurrence itself: MovePromotedBodies.
  void TreatPromotedBodies(QmProductOccurrence* occurrence);
  // Each promoted body the record of the occurrence lists leaves the
  // occurrence's own part for the component occurrence that carries the
  // record's CAD identifier below it (placed in that component's frame,
  // whose unit is kept for the occurrence's own prototypes); each such
  // owner gets a part of its own in which the body stands in for the
  // original body. A record whose body or owner is missing, whose owner's
  // part has no such original body, or whose original body an earlier
  // record took, is passed over (its body stays, unplaced).
  void MovePromotedBodies(QmProductOccurrence* occurrence, bool isPrototype);
  // Whether the occurrence, or one along its prototype (else external-data)
  // chain, has graphics with the CAD identifier.
  static bool HasCadIdentifier(QmProductOccurrence* occurrence, uint32_t identifier);
  // The first own Ug record along the prototype chain that lists promoted
  // bodies, or null.
  static const QmProductInformationUgcorvel* FindPromotionRecords(QmProductOccurrence* occurrence);
  // The component occurrence below (or at) the occurrence that carries the
  // component identifier; a component that holds the body for one of its
  // own components passes it on (its first record for the body). The body
  // is placed in the owner's frame: the inverse of the placements
  // accumulated on the way, applied before its own coordinate system. The
  // subtree is indexed by CAD identifier once per call (once per
  // MovePromotedBodies for all its records).
  QmCstPtr<QmProductOccurrence> FindPromotionOwner(QmProductOccurrence* occurrence, QmRepresentationItem* body,
                                                    uint32_t component, uint32_t original,
                                                    const QmCstPtr<QmTransformation3d>& placed, bool keepUnits,
                                                    uint32_t depth = 0);
  // The placement accumulated down to the child: the one given composed
  // with the child's location (its origin in the unit of the part the
  // child references unless keepUnits).
  static QmCstPtr<QmTransformation3d> ComputeChildPlacement(QmProductOccurrence* child,
                                                            const QmCstPtr<QmTransformation3d>& placed,
                                                            bool keepUnits);
  static void PlaceItemInOwner(const QmTransformation3d* placement, QmRepresentationItem* item);
  // The owner's new part: each item of the part it had (its own, else the
  // one it found) deep-copied, sets member by member, and the body whose
  // persistent identifier has a promoted body replaced by that body, which
  // takes the body's layer, style and behaviour, is shown, named
  // "promoted_body" and lists the identifiers it stands for.
  void RebuildPartDefinition(QmProductOccurrence* owner, PromotedBodies& bodies);
  QmCstPtr<QmRepresentationItem> BuildOwnerItem(QmRepresentationItem* item, PromotedBodies& bodies, uint32_t depth);

  // The Ug record of the root being treated (the root's own, else up its
  // prototype chain); null outside UpdateTree or for another record.
  QmProductInformationUgcorvel* m_pRootInformation = nullptr;

 private:
  int32_t ApplyRootColorsBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void TreatPromotedBodiesBelow(QmProductOccurrence* occurrence, uint32_t depth);
  void ExpandBelow(QmProductOccurrence* occurrence, QmProductOccurrence* prototype, uint32_t depth);
  int32_t ResolveBelow(QmProductOccurrence* occurrence, const QmAssemblySearchData& search, uint32_t depth);
};

// A copy of the transformation with its axes and origin scaled by the
// factor (Cartesian for a regular frame, general otherwise); null for no
// transformation, one without a matrix, or axes that degenerate.
QM_KERNEL_API QmTransformation3d* ScaleTransformation(const QmTransformation3d* location, double factor);

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateQmUgSpecifictreatement();
