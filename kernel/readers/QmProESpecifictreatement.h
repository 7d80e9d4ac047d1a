#pragma once
// QmProESpecifictreatement: the treatment of the product trees of the ProE reader.
//
//   ResolveFilePath  the base search first; when it fails, the newest
//                    numbered version of the missing file ("model.prt.7")
//                    among the files of the search directories becomes the
//                    record's file path.
//   UpdateTree       per root: the after-treatment walk (part selection,
//                    hiding and unit rescaling), then, unless the
//                    read parameters keep hidden objects, the removal of
//                    hidden occurrences (empty leaves stay).
//   TreatOccurrence  the display overrides of every ProE occurrence below
//                    the root, sons first.
//   PostTreatOccurrences the views of every sub-assembly (each son of a
//                    root, and what lies below it) are marked removed; the
//                    roots' own views stay; then the views take the markups
//                    and components their records link to them.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "readers/QmSpecifictreatement.h"

class QmAssemblySearchData;
class QmProductInformationEntry;
class QmString;

class QM_KERNEL_API QmProESpecifictreatement : public QmSpecifictreatement {
 public:
  // The read options of the part selection; without ProE read parameters
  // the selection is 1 and the three options are off.
  struct Options {
    // 0 cut bodies, 1 own bodies, 2 own items with the referenced bodies.
    uint32_t m_uiPartSelection = 1;
    bool m_bFacetedFallback = false;
    bool m_bBodyFallback = false;
    bool m_bHide = false;
  };
  Options GetOptions() const;

  int32_t ResolveFilePath(QmProductOccurrence* occurrence, const QmAssemblySearchData& search) override;
  // -1 unbound, else 0.
  int32_t UpdateTree() override;
  int32_t PostTreatOccurrences() override;
  // -1 for a null occurrence or one whose record is not ProE's; else the
  // sons are treated, then ApplyDisplayOverrides, and 0.
  int32_t TreatOccurrence(QmProductOccurrence* root) override;
  // The display entries (kind 0) of the first record up the prototype
  // chain that has entries. Their texts are component identifiers, the
  // last one an item's CAD identifier or -1. A path that leads nowhere
  // names a son by the last identifier: an override reference (inherited
  // colour and transparency) is added to the occurrence. A path to a
  // component with -1 gives that component the overridden graphics and
  // placement. Otherwise the component's items with that identifier get
  // override references (colour and transparency passed to the sons).
  // -1 for a null occurrence or one without record, else 0.
  int32_t ApplyDisplayOverrides(QmProductOccurrence* occurrence);
  // The son found by each identifier in turn (a son whose own record has
  // it wins at once; one whose prototypes have it is kept unless a later
  // son qualifies); an identifier no son has is passed over, -1 ends the
  // path. Null for an empty path.
  static QmProductOccurrence* FindOccurrenceByIdPath(QmProductOccurrence* occurrence, const std::vector<int32_t>& ids);
  // The occurrence itself when its record has the identifier, else the
  // first found up the prototypes (searchPrototype), else below the sons
  // (searchSons), depth first.
  static QmProductOccurrence* FindOccurrenceById(QmProductOccurrence* occurrence, int32_t id, bool searchSons,
                                                 bool searchPrototype, uint32_t depth = 0);
  // Sons first: each view-linking entry of an occurrence with views (kind
  // 1 a markup, kind 2 a component) links its view to what it names.
  void LinkViews(QmProductOccurrence* occurrence, uint32_t depth = 0);
  // Texts: view name, component identifier, markup CAD identifier, markup
  // type. The view of that name takes a linked item for each such markup
  // of the component.
  void LinkViewToMarkups(QmProductOccurrence* occurrence, const QmProductInformationEntry& entry);
  // Texts: view name, component identifier. The view takes a linked item
  // for the component when it has no sons.
  void LinkViewToOccurrence(QmProductOccurrence* occurrence, const QmProductInformationEntry& entry);
  // An occurrence without prototype is marked internal (flag 2); one
  // removed from display (flag 64) is left alone. Otherwise its part is
  // chosen (TreatReferencedPart), and a component whose referenced model
  // has another unit is scaled by the ratio of the units: its location
  // (else the first one up its prototype chain) takes the ratio as its
  // uniform scale, or, without any, it gets a new location of that scale
  // unless the ratio is 1. Cut bodies shown as facets are not rescaled.
  void TreatOccurrenceAfter(QmProductOccurrence* occurrence) override;

  // By the record's representation flags (1 cut bodies, 2 faceted, 4
  // bodies): what the component shows of its referenced part; then, with
  // the hide option and flag 8 on the referenced record, the component is
  // hidden.
  void TreatReferencedPart(QmProductOccurrence* occurrence);
  // From the occurrence down its prototype chain, above the referenced
  // occurrence: every part definition of an occurrence without the
  // cut-body attribute is dropped.
  void DropUncutParts(QmProductOccurrence* occurrence);
  // The same occurrences keep only the items of the listed types; an empty
  // list drops their parts.
  void KeepItemsOfTypes(QmProductOccurrence* occurrence, std::initializer_list<uint32_t> types);
  // Whether the occurrence's own part shows a body; a body without style
  // takes the style of the referenced part's first styled body.
  bool TakeOverReferencedStyle(QmProductOccurrence* occurrence);
  bool PreferCutBodies(QmProductOccurrence* occurrence);
  bool PreferOwnBodies(QmProductOccurrence* occurrence);
  bool CombineWithReferencedBodies(QmProductOccurrence* occurrence);
  void ApplyFacetedRepresentation(QmProductOccurrence* occurrence, bool fallback);
  void ApplyBodyRepresentation(QmProductOccurrence* occurrence, bool fallback);

 private:
  void ApplyRepresentation(QmProductOccurrence* occurrence, bool fallback, bool bodies);
  void RescaleToReferencedUnit(QmProductOccurrence* occurrence, double scale);
  int32_t TreatOccurrenceBelow(QmProductOccurrence* occurrence, uint32_t depth);
};

// The newest version of name + extension (extension with its dot, as
// ".prt") among the files of the search directories, compared ignoring
// case: "name.prt.N" has version N (a whole number, nothing after it),
// "name.prt" version 0; the first file of the highest version wins. 0 and
// the path, or -1 (path unchanged) when the name or the extension is empty
// or no file qualifies.
QM_KERNEL_API int32_t FindVersionedFile(QmString& path, QmAssemblySearchData& search, const QmString& name,
                                        const QmString& extension);

// A new unbound treatment owned by the caller; null when memory runs out.
QM_KERNEL_API QmSpecifictreatement* CreateProESpecifictreatement();
