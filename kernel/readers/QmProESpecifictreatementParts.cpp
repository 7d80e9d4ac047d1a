// The ProE treatment of each occurrence after the tree is read: which
// representation items a component shows of its referenced part, the
// hiding of components marked so, and the rescaling of components whose
// referenced model has another unit.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmModellerAttributeFunctions.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmProESpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

constexpr char16_t kCutBodyAttribute[] = u"__PRC_RESERVED_ATTRIBUTE_CutBody";
constexpr uint32_t kBrepType = 1000065;
constexpr uint32_t kPolyBrepType = 1000066;

// These bits can be set together, and TreatReferencedPart then follows the first that applies in
// the order cut bodies, bodies, faceted. Flags of 6 are treated as bodies, flags of 7 as cut
// bodies.
constexpr uint32_t kCutBodiesFlag = 1;
constexpr uint32_t kFacetedFlag = 2;
constexpr uint32_t kBodiesFlag = 4;
// This bit is read from the record of the referenced occurrence, not from that of the component
// which gets hidden.
constexpr uint32_t kHiddenFlag = 8;

const QmProductInformationProecorvel* ProeRecordOf(QmProductOccurrence* occurrence) {
  return dynamic_cast<const QmProductInformationProecorvel*>(FindPrototypeProductInformation(occurrence));
}

// A record of another format gives 0, so no representation is chosen for its component.
uint32_t RepresentationFlagsOf(QmProductOccurrence* occurrence) {
  const QmProductInformationProecorvel* record = ProeRecordOf(occurrence);
  return record != nullptr ? record->m_uiRepresentationFlags : 0u;
}

bool HasCutBodies(QmProductOccurrence* occurrence) {
  const QmProductInformationProecorvel* record = ProeRecordOf(occurrence);
  return record != nullptr && record->m_bCutBodies;
}

// Either level can be null, the place that holds the part or the part in it; callers get one null
// for both. They also compare the result with the referenced part to see whether the component has
// a part of its own.
QmPartDefinition* PartOf(QmProductOccurrence* occurrence) {
  QmCstPtr<QmPartDefinition>* part = occurrence != nullptr ? occurrence->FindPartDefinition() : nullptr;
  return part != nullptr ? part->Get() : nullptr;
}

// The type numbers are compared exactly. A set is no body here, even if it contains some.
bool IsBody(const QmRepresentationItem* item) {
  return item != nullptr && (item->GetType() == kBrepType || item->GetType() == kPolyBrepType);
}

bool HasSons(QmProductOccurrence* occurrence) { return occurrence->GetEffectiveSons().GetCount() != 0; }

// Each occurrence from the given one down its prototype chain, stopping
// before the referenced occurrence (and at a loop).
template <class F>
void ForEachAboveReference(QmProductOccurrence* occurrence, F&& visit) {
  // When the occurrence is its own reference, nothing is visited. Stopping before the reference is
  // what keeps the shared referenced part whole when the visitors drop or thin out parts.
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* x = occurrence; x != nullptr && x != reference && seen.insert(x).second;
       x = x->GetPrototype())
    visit(x);
}

// The attribute protects a part: DropUncutParts and KeepItemsOfTypes both leave an occurrence that
// has it untouched.
bool IsCutBodyHolder(QmProductOccurrence* occurrence) {
  return FindModellerAttribute(occurrence, kCutBodyAttribute) != nullptr;
}

// The style index of the item's graphics, or none.
uint16_t StyleOf(const QmRepresentationItem* item) {
  return item->GetGraphics() != nullptr ? item->GetGraphics()->m_usStyle : kQmNoStyle;
}

}  // namespace

QmProESpecifictreatement::Options QmProESpecifictreatement::GetOptions() const {
  Options options;
  const auto* parameters = dynamic_cast<const QmReadProParameters*>(m_pReadParameters);
  // Missing parameters and those of another format both fail the cast and leave the defaults in
  // force.
  if (parameters == nullptr) return options;
  // The value is not limited to 0, 1 and 2. Another one matches none of the selections in
  // TreatReferencedPart, which then treats the component as having nothing to show.
  options.m_uiPartSelection = static_cast<uint32_t>(parameters->m_iValue);
  options.m_bFacetedFallback = parameters->m_abLastFlags[0];
  options.m_bBodyFallback = parameters->m_abLastFlags[1];
  options.m_bHide = parameters->m_abLastFlags[2];
  return options;
}

void QmProESpecifictreatement::TreatOccurrenceAfter(QmProductOccurrence* occurrence) {
  if (occurrence == nullptr) return;
  // This comes before the test of flag bit 6, so an occurrence removed from display is marked
  // internal as well.
  if (occurrence->GetPrototype() == nullptr) occurrence->m_sLoadState.m_uiFlags |= kQmOccurrenceFlagInternal;
  if (occurrence->GetFlagBit6()) return;
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  if (reference == nullptr) return;
  // The part is chosen before the rescaling, because the test for facets below has to see the
  // items that are left after the choice.
  TreatReferencedPart(occurrence);
  // An occurrence that is its own reference would be compared with its own unit, so there is
  // nothing to rescale.
  if (reference == occurrence) return;
  QmProductInformation* own = FindPrototypeProductInformation(occurrence);
  QmProductInformation* referenced = FindPrototypeProductInformation(reference);
  if (own == nullptr || referenced == nullptr) return;
  // Cut bodies shown as facets keep the size they were cut at.
  if ((RepresentationFlagsOf(occurrence) & kCutBodiesFlag) != 0) {
    QmPartDefinition* part = PartOf(occurrence);
    if (part != nullptr) {
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
        const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
        // One such item is enough to leave the location of the whole component alone.
        if (item != nullptr && item->GetType() == kPolyBrepType) return;
      }
    }
  }
  if (occurrence->GetPrototype() == nullptr) return;
  // A record without a usable unit gives no ratio.
  const double scale = referenced->GetUnit() / own->GetUnit();
  // With a referenced unit of 25.4 and an own unit of 1 the scale is 25.4. An own unit of 0 gives
  // infinity, or NaN when both are 0, and neither passes the test.
  if (std::isfinite(scale) && scale > 0.0) RescaleToReferencedUnit(occurrence, scale);
}

void QmProESpecifictreatement::RescaleToReferencedUnit(QmProductOccurrence* occurrence, double scale) {
  // The own location, else the first one up the prototype chain; the walk
  // gives up at a prototype without product information.
  QmTransformation3d* location = nullptr;
  std::unordered_set<const QmProductOccurrence*> seen;
  for (QmProductOccurrence* x = occurrence; x != nullptr && seen.insert(x).second; x = x->GetPrototype()) {
    if (FindPrototypeProductInformation(x) == nullptr) return;
    // The nearest location wins. It is changed where it is held, so if it comes from a prototype,
    // whatever else uses that prototype's location is affected too.
    if (x->GetLocation() != nullptr) {
      location = x->GetLocation();
      break;
    }
  }
  if (location != nullptr) {
    // Only a Cartesian location has a uniform scale; the readers of this
    // format make no other kind.
    if (auto* cartesian = dynamic_cast<QmCartesianTransformation3d*>(location)) cartesian->SetUniformScale(scale);
    return;
  }
  // This test has to follow the branch above: an existing location is given the ratio even when it
  // is 1, and only the making of a new location is spared.
  if (scale == 1.0) return;
  QmCstPtr<QmCartesianTransformation3d> made(new QmCartesianTransformation3d(QmgAxis2Placement(), false, scale));
  occurrence->SetLocation(made.Get());
}

void QmProESpecifictreatement::TreatReferencedPart(QmProductOccurrence* occurrence) {
  if (FindPrototypeProductInformation(occurrence) == nullptr) return;
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  if (reference == nullptr || FindPrototypeProductInformation(reference) == nullptr) return;
  const Options options = GetOptions();
  const uint32_t flags = RepresentationFlagsOf(occurrence);
  if ((flags & (kCutBodiesFlag | kFacetedFlag | kBodiesFlag)) != 0) {
    // The referenced occurrence has no part, so the component loses its own uncut one as well. The
    // return also passes over the hide option.
    if (PartOf(occurrence) != nullptr && PartOf(reference) == nullptr) {
      DropUncutParts(occurrence);
      return;
    }
    if ((flags & kCutBodiesFlag) != 0) {
      // If the referenced record already has cut bodies, no selection is needed and only the uncut
      // parts go. Otherwise the read option decides which bodies the component shows.
      if (!HasCutBodies(reference)) {
        bool kept = false;
        if (options.m_uiPartSelection == 0) kept = PreferCutBodies(occurrence);
        if (options.m_uiPartSelection == 1) kept = PreferOwnBodies(occurrence);
        if (options.m_uiPartSelection == 2) kept = CombineWithReferencedBodies(occurrence);
        // Nothing can be shown for this component. It gets an empty part of its own and flag bit
        // 6, and the steps for sons and hiding are skipped.
        if (!kept) {
          QmCstPtr<QmPartDefinition> empty(new QmPartDefinition);
          occurrence->SetPartDefinition(empty.Get());
          occurrence->SetFlagBit6(true);
          return;
        }
      } else {
        DropUncutParts(occurrence);
      }
    } else if ((flags & kBodiesFlag) != 0) {
      ApplyBodyRepresentation(occurrence, options.m_bBodyFallback);
    } else {
      ApplyFacetedRepresentation(occurrence, options.m_bFacetedFallback);
    }
    // Whatever representation was applied, a component with sons shows them and keeps no uncut
    // part beside them.
    if (HasSons(occurrence)) DropUncutParts(occurrence);
  }
  // This is reached with no representation flag set too, so hiding does not depend on the choice
  // of a part.
  if (options.m_bHide && (RepresentationFlagsOf(reference) & kHiddenFlag) != 0) {
    // A component without graphics gets some, since the show bit has to be cleared on an object of
    // its own. The other behaviour bits are kept.
    QmGraphics* graphics = occurrence->GetOrCreateGraphics();
    graphics->m_usBehaviour = static_cast<uint16_t>((graphics->m_usBehaviour & ~kQmGraphicsShow) | 4u);
  }
}

void QmProESpecifictreatement::DropUncutParts(QmProductOccurrence* occurrence) {
  ForEachAboveReference(occurrence, [](QmProductOccurrence* x) {
    if (!IsCutBodyHolder(x)) x->SetPartDefinition(nullptr);
  });
}

void QmProESpecifictreatement::KeepItemsOfTypes(QmProductOccurrence* occurrence, std::initializer_list<uint32_t> types) {
  if (types.size() == 0) {
    DropUncutParts(occurrence);
    return;
  }
  ForEachAboveReference(occurrence, [types](QmProductOccurrence* x) {
    QmPartDefinition* part = x->GetPartDefinition();
    if (part == nullptr || IsCutBodyHolder(x)) return;
    // The loop runs backwards because a removal shifts the items behind it. With a poly B-rep at 0
    // and B-reps at 1 and 2, keeping only poly B-reps removes 2, then 1, and 0 stays. The test
    // before the decrement ends the unsigned count at 0.
    for (uint32_t i = part->m_aRepresentationItems.GetCount(); i-- > 0;) {
      const QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      // A missing item counts as type 0, which no caller lists, so it is removed too.
      const uint32_t type = item != nullptr ? item->GetType() : 0u;
      if (std::find(types.begin(), types.end(), type) == types.end()) part->RemoveRepresentationItem(i);
    }
  });
}

bool QmProESpecifictreatement::TakeOverReferencedStyle(QmProductOccurrence* occurrence) {
  QmPartDefinition* part = PartOf(occurrence);
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  QmPartDefinition* referenced = reference != nullptr ? reference->GetPartDefinition() : nullptr;
  // Sharing the referenced part counts as having no body of its own, which sends the callers on to
  // their other choices.
  if (part == nullptr || referenced == nullptr || referenced == part) return false;
  if (part->m_aRepresentationItems.GetCount() == 0) {
    // An empty part is dropped along the way, so callers that need the part afterwards have to
    // fetch it again.
    occurrence->SetPartDefinition(nullptr);
    return false;
  }
  QmRepresentationItem* body = nullptr;
  uint16_t style = kQmNoStyle;
  for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
    QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
    if (!IsBody(item)) continue;
    // The last body is the one that may be given a style. A body without graphics does not reset
    // the style found so far: with style 3 on the first body and no graphics on the second, the
    // result is 3 and nothing is taken over.
    body = item;
    if (item->GetGraphics() != nullptr) style = item->GetGraphics()->m_usStyle;
  }
  if (body == nullptr) return false;
  if (style != kQmNoStyle) return true;
  // The style of the referenced part's first body, looking into its sets.
  uint16_t taken = kQmNoStyle;
  for (uint32_t i = 0; i < referenced->m_aRepresentationItems.GetCount() && taken == kQmNoStyle; ++i) {
    QmRepresentationItem* item = referenced->m_aRepresentationItems.GetAt(i);
    if (item == nullptr) continue;
    // The first B-rep with graphics ends the search here, even if it has no style.
    if (item->GetType() == kBrepType && item->GetGraphics() != nullptr) {
      taken = StyleOf(item);
      break;
    }
    if (auto* set = dynamic_cast<QmSet*>(item)) {
      QmTArray<QmRepresentationItem*> members;
      set->CollectItems(members);
      for (uint32_t m = 0; m < members.GetCount(); ++m) {
        if (members[m] == nullptr || members[m]->GetType() != kBrepType) continue;
        if (StyleOf(members[m]) != kQmNoStyle) taken = StyleOf(members[m]);
        // Only the first B-rep of a set is asked. If it has no style, the outer loop goes on with
        // the next item of the part, unlike for a B-rep that stands directly in it.
        break;
      }
    }
  }
  if (taken != kQmNoStyle) body->GetOrCreateGraphics()->m_usStyle = taken;
  // The result tells that there is a body, not that a style was found; a body for which none was
  // found stays without.
  return true;
}

bool QmProESpecifictreatement::PreferCutBodies(QmProductOccurrence* occurrence) {
  // Callers read false as nothing chosen yet and try their next possibility.
  if (!HasCutBodies(FindTreatmentReference(occurrence))) return false;
  DropUncutParts(occurrence);
  return true;
}

bool QmProESpecifictreatement::PreferOwnBodies(QmProductOccurrence* occurrence) {
  if (PreferCutBodies(occurrence)) return true;
  QmPartDefinition* part = PartOf(occurrence);
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  QmPartDefinition* referenced = reference != nullptr ? reference->GetPartDefinition() : nullptr;
  // The component already shows the referenced part itself. This must be tested before the style
  // is taken over, which answers false for a shared part.
  if (part != nullptr && part == referenced) return true;
  if (part == nullptr) return false;
  if (!TakeOverReferencedStyle(occurrence)) return false;
  // Only the poly B-reps stay in the parts above the reference; B-reps and items that are no
  // bodies are removed.
  KeepItemsOfTypes(occurrence, {kPolyBrepType});
  return true;
}

bool QmProESpecifictreatement::CombineWithReferencedBodies(QmProductOccurrence* occurrence) {
  if (PreferOwnBodies(occurrence)) return true;
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  if (reference == nullptr) return false;
  // The part is read only now because PreferOwnBodies may have dropped an empty one. Without a
  // part of its own the component counts as served, and nothing is combined.
  QmPartDefinition* part = PartOf(occurrence);
  QmPartDefinition* referenced = reference->GetPartDefinition();
  if (part == nullptr || part == referenced) return true;
  // The occurrence's own items that are no bodies, then the referenced
  // part's bodies, each once.
  QmTArray<QmRepresentationItem*> own;
  part->CollectRepresentationItems(own);
  QmTArray<QmRepresentationItem*> theirs;
  if (referenced != nullptr) referenced->CollectRepresentationItems(theirs);
  std::vector<QmRepresentationItem*> gathered;
  const auto gather = [&gathered](QmRepresentationItem* item) {
    // The order of first appearance is kept. Own items C, C and referenced items B, D, B, where
    // only B is a body, give C, B.
    if (std::find(gathered.begin(), gathered.end(), item) == gathered.end()) gathered.push_back(item);
  };
  for (uint32_t i = 0; i < own.GetCount(); ++i)
    if (own[i] != nullptr && !IsBody(own[i])) gather(own[i]);
  for (uint32_t i = 0; i < theirs.GetCount(); ++i)
    if (IsBody(theirs[i])) gather(theirs[i]);
  // With nothing gathered the occurrence keeps the part it has instead of getting an empty one.
  if (gathered.empty()) return true;
  QmCstPtr<QmPartDefinition> combined(new QmPartDefinition);
  for (QmRepresentationItem* item : gathered) combined->AddRepresentationItem(item);
  // The items go into a new part set on this occurrence, so the lists of the two source parts stay
  // as they were.
  occurrence->SetPartDefinition(combined.Get());
  return true;
}

void QmProESpecifictreatement::ApplyRepresentation(QmProductOccurrence* occurrence, bool fallback, bool bodies) {
  if (FindPrototypeProductInformation(occurrence) == nullptr) return;
  QmProductOccurrence* reference = FindTreatmentReference(occurrence);
  if (reference == nullptr || reference == occurrence) return;
  QmPartDefinition* part = PartOf(occurrence);
  QmPartDefinition* referenced = PartOf(reference);
  // A component that shares the referenced part is looked at here only with the fallback. The
  // style step then answers false, and the uncut parts above the reference are dropped.
  if (part != referenced || fallback) {
    if (TakeOverReferencedStyle(occurrence)) {
      if (bodies)
        KeepItemsOfTypes(occurrence, {kPolyBrepType, kBrepType});
      else
        KeepItemsOfTypes(occurrence, {kPolyBrepType});
      return;
    }
    // Without a body of its own, the fallback decides: with it the component stays on display
    // without its uncut parts, without it the component goes on to be marked below.
    if (fallback) {
      DropUncutParts(occurrence);
      return;
    }
  }
  // With the same part and no fallback, bodies mark only a leaf.
  if (bodies && part == referenced && !fallback && HasSons(occurrence)) return;
  // Bit 6 takes the component off the display. A component with its own part but no body in it
  // gets here when there is no fallback, for both representations.
  occurrence->SetFlagBit6(true);
}

void QmProESpecifictreatement::ApplyFacetedRepresentation(QmProductOccurrence* occurrence, bool fallback) {
  // With false for bodies, B-reps of the component are removed and only its poly B-reps are kept,
  // while ApplyBodyRepresentation keeps both types.
  ApplyRepresentation(occurrence, fallback, false);
}

void QmProESpecifictreatement::ApplyBodyRepresentation(QmProductOccurrence* occurrence, bool fallback) {
  ApplyRepresentation(occurrence, fallback, true);
}
