/*
 * Collects copies of the representation items that a feature tree links to. Extract guards each
 * step of the walk, ExtractFeature then acts on the kind of feature, and ExtractParameters
 * recurses into the features its parameters hold. One Walk is shared by the whole recursion,
 * whereas each child gets its own copy of the request, so visited entities pass down the tree but
 * not back up. What lies below a copy parameter is gathered in a local array, then cloned and
 * placed. A failure at any depth is passed up to ExtractFeatureParameters, which takes back what
 * was appended.
 */
#include "extract/QmFeatureExtraction.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureAtom.h"
#include "feature/QmFeatureCsys.h"
#include "feature/QmFeatureDirection.h"
#include "feature/QmFeatureLinkedItem.h"
#include "feature/QmFeatureParameter.h"
#include "feature/QmFeaturePoint.h"
#include "feature/QmFeatureReference.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmDirection.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBody.h"
#include "transformation/QmMatrix.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationFactories.h"

namespace {

// The walk's failure answer, distinct from the 200 given for a missing result array.
constexpr uint32_t kRefused = 0xFFFFFFFFu;
// The depth of feature trees walked, and the work of one extraction:
// features walked and items made. A tree past either bound, or one that
// leads back to itself, ends the extraction with a failure.
constexpr int kMaxDepth = 256;
constexpr uint64_t kMaxSteps = uint64_t{1} << 18;

// What one extraction has met: the features on the current path, the
// features extracted at each placement opened so far (the tree's own, then
// one per copy parameter being placed; a feature that several parameters
// hold gives its items once at a placement), and the work done.
struct Walk {
  // Holds only the ancestors of the current feature, so a feature reached through two separate
  // branches is not taken for a loop.
  std::unordered_set<const QmFeature*> path;
  // Extract uses the last set without testing for an empty list, so one must be opened before the
  // first call.
  std::vector<std::unordered_set<const QmFeature*>> placements;
  uint64_t steps = 0;

  bool Step(uint64_t n) {
    steps += n;
    // The bound is 262144 and may be reached exactly; the next step fails. The count is never
    // lowered, so work in finished branches still counts.
    return steps <= kMaxSteps;
  }
};

// A copy of the request for a sub-feature: the visited entities known now.
void CopyRequest(const QmFeatureExtractParameters& from, QmFeatureExtractParameters& to) {
  // The request class cannot be copied, so its options are taken over one by one; a new option
  // must be added here too, or sub-features will run with its default.
  to.m_iLevel = from.m_iLevel;
  for (int i = 0; i < 4; ++i) to.m_aucSwitches[i] = from.m_aucSwitches[i];
  to.m_dTolerance = from.m_dTolerance;
  // The pointer is shared, so a sub-feature appends straight to the same array unless the caller
  // redirects it.
  to.m_pResults = from.m_pResults;
  to.m_aEntities = from.m_aEntities;
}

// The representation item an entity stands for, when it is one or a
// topology reference into one.
QmRepresentationItem* ItemOf(QmPRCAllBase* entity, const QmReferenceOnTopoItem** reference) {
  *reference = nullptr;
  if (entity == nullptr) return nullptr;
  if (entity->IsKindOf(qm::ident::QmRepresentationItem::id)) return static_cast<QmRepresentationItem*>(entity);
  if (entity->IsKindOf(qm::ident::QmReferenceOnTopoItem::id)) {
    const auto* r = static_cast<const QmReferenceOnTopoItem*>(entity);
    *reference = r;
    // A reference stands for the item that owns its body; without a body there is none, and the
    // link gives nothing.
    return r->m_pBody.Get() != nullptr ? r->m_pBody->GetOwner() : nullptr;
  }
  return nullptr;
}

// Appends the copy of one linked entity; false when the single-reference
// extraction is to stop.
void DeliverLink(QmPRCAllBase* entity, QmFeatureExtractParameters& request, bool single) {
  const QmReferenceOnTopoItem* reference = nullptr;
  QmRepresentationItem* item = ItemOf(entity, &reference);
  // The entity is recorded, not the item behind it, so two different references into one item are
  // both delivered. Entities that stand for no item are left unrecorded.
  if (item == nullptr || !AddVisitedEntity(request, entity)) return;
  QmCstPtr<QmRepresentationItem> copy(item->Clone());
  if (copy.Get() == nullptr) return;
  // The graphics come from the linked entity, which for a topology reference is the reference and
  // not the item it leads to.
  copy->CopyGraphicsAndAttributes(*static_cast<QmStep*>(entity));
  QmExtractedItems& out = *request.m_pResults;
  if (reference == nullptr || reference->m_aIndexes.GetCount() == 0 || !copy->IsKindOf(qm::ident::QmBrepModel::id)) {
    out.Append(copy.Get());
    return;
  }
  auto& model = static_cast<QmBrepModel&>(*copy);
  // Each index gives an item of its own: indexes 2 and 5 append two faces and not the whole model.
  for (uint32_t i = 0; i < reference->m_aIndexes.GetCount(); ++i) {
    QmCstPtr<QmRepresentationItem> face;
    const uint32_t index = reference->m_aIndexes[i];
    // The range test must come before the cast, which would otherwise turn a large index negative.
    if (index > 0x7FFFFFFFu || model.ExtractFaceModel(static_cast<int32_t>(index), face) != 0 || face.Get() == nullptr) {
      // A single reference falls back to the whole copy at the first face that cannot be extracted
      // and stops there; otherwise only that face is left out.
      if (single) {
        out.Append(copy.Get());
        return;
      }
      continue;
    }
    SetExtractedName(*face, u"STEP:853", u"Extracted face");
    out.Append(face.Get());
  }
}

uint32_t Extract(QmFeature& feature, QmFeatureExtractParameters& request, Walk& walk, int depth);

void ExtractDirection(QmFeature& feature, QmFeatureExtractParameters& request) {
  QmPRCAllBase* entity = feature.GetEntityItemLinkEntity(0);
  if (entity == nullptr || !entity->IsKindOf(qm::ident::QmDirection::id) || !AddVisitedEntity(request, entity)) return;
  const auto* direction = static_cast<const QmDirection*>(entity);
  const QmgVector3d o = direction->m_pOrigin != nullptr
                            ? QmgVector3d(direction->m_pOrigin[0], direction->m_pOrigin[1], direction->m_pOrigin[2])
                            : QmgVector3d(0.0, 0.0, 0.0);
  const QmgVector3d v(direction->m_adDirection[0], direction->m_adDirection[1], direction->m_adDirection[2]);
  // A vector of length exactly 1 gives an axis 100 long: from origin (1, 0, 0), direction (0, 0,
  // 1) ends at (1, 0, 100). Any other vector is itself used as the end point.
  const QmgVector3d end = std::sqrt(v.SquaredLength()) == 1.0 ? o + v * 100.0 : v;
  QmgCountedPtr<QmgCurve> segment = MakeExtractedSegment(o, end);
  if (segment.Get() == nullptr) return;
  auto* axis = new QmCurve(segment.Get(), nullptr);
  if (feature.HasName()) axis->CopyGraphicsAndAttributes(feature);
  else SetExtractedName(*axis, nullptr, u"Axis");
  request.m_pResults->Append(axis);
}

// The placement of a copy parameter and of the copies it stands for, outer
// first; null when one of them has no transformation.
QmTransformation3d* CopyPlacement(const QmFeatureParameter* parameter) {
  QmMatrix m;
  for (int depth = 0; parameter != nullptr && parameter->IsKindOf(qm::ident::QmFeatureParameterCopy::id); ++depth) {
    const auto* copy = static_cast<const QmFeatureParameterCopy*>(parameter);
    // The depth bound also ends a chain of copies that leads back to itself.
    if (depth >= kMaxDepth || copy->m_pTransformation.Get() == nullptr) return nullptr;
    QmMatrix step;
    if (copy->m_pTransformation->GetMatrix(step) != 0) return nullptr;
    m *= step;
    parameter = copy->m_pCopiedParameter.Get();
  }
  return CreateTransformationFromMatrix(m);
}

uint32_t ExtractParameters(QmFeature& feature, QmFeatureExtractParameters& request, Walk& walk, int depth) {
  for (const auto& parameter : feature.m_apParameters) {
    if (parameter.Get() == nullptr) continue;
    const std::vector<QmFeature*> features = parameter->GetFeatures();
    if (!parameter->IsKindOf(qm::ident::QmFeatureParameterCopy::id)) {
      for (QmFeature* child : features) {
        if (child == nullptr) continue;
        QmFeatureExtractParameters copy;
        CopyRequest(request, copy);
        if (Extract(*child, copy, walk, depth + 1) != 0) return kRefused;
      }
      continue;
    }
    // Copies are made from what the features give, then placed.
    QmCstPtr<QmTransformation3d> placement(CopyPlacement(parameter.Get()));
    // A copy that cannot be placed is passed over and the remaining parameters are still
    // extracted.
    if (placement.Get() == nullptr) continue;
    QmExtractedItems local;
    // A fresh set lets features already met elsewhere give their items again at this placement.
    // The early return below leaves it open, which does no harm because a refusal ends the whole
    // walk.
    walk.placements.emplace_back();
    for (QmFeature* child : features) {
      if (child == nullptr) continue;
      QmFeatureExtractParameters copy;
      CopyRequest(request, copy);
      // Redirected so that the unplaced originals do not reach the caller's array.
      copy.m_pResults = &local;
      if (Extract(*child, copy, walk, depth + 1) != 0) return kRefused;
    }
    walk.placements.pop_back();
    // The clones are counted before they are made, so a tree that multiplies copies is refused
    // before the work is done.
    if (!walk.Step(local.GetCount())) return kRefused;
    for (uint32_t i = 0; i < local.GetCount(); ++i) {
      // An item that cannot be cloned or transformed is dropped without failing the extraction.
      QmCstPtr<QmRepresentationItem> moved(local.GetAt(i)->Clone());
      if (moved.Get() == nullptr || moved->ApplyTransformation(*placement) != 0) continue;
      request.m_pResults->Append(moved.Get());
    }
  }
  return 0;
}

uint32_t ExtractFeature(QmFeature& feature, QmFeatureExtractParameters& request, Walk& walk, int depth) {
  if (feature.IsKindOf(qm::ident::QmFeatureAtom::id) || feature.IsKindOf(qm::ident::QmFeatureCsys::id)) return 0;
  if (feature.IsKindOf(qm::ident::QmFeatureDirection::id)) {
    if (!feature.m_apSecondaryLinkedItems.empty()) ExtractDirection(feature, request);
    return 0;
  }
  const bool single =
      feature.IsKindOf(qm::ident::QmFeatureReference::id) && !feature.IsKindOf(qm::ident::QmFeaturePoint::id);
  if (single) {
    // A single reference delivers only when it has exactly one link, and its parameters are not
    // walked.
    if (feature.m_apSecondaryLinkedItems.size() == 1) DeliverLink(feature.GetEntityItemLinkEntity(0), request, true);
    return 0;
  }
  const uint32_t before = request.m_pResults->GetCount();
  for (uint32_t i = 0; i < feature.m_apSecondaryLinkedItems.size(); ++i) {
    DeliverLink(feature.GetEntityItemLinkEntity(i), request, false);
  }
  // DeliverLink only appends, so the unsigned difference cannot wrap.
  if (!walk.Step(request.m_pResults->GetCount() - before)) return kRefused;
  return ExtractParameters(feature, request, walk, depth);
}

uint32_t Extract(QmFeature& feature, QmFeatureExtractParameters& request, Walk& walk, int depth) {
  if (request.m_iLevel == 2) return 0;
  // The loop test must precede the placement test below: a feature that leads back to itself at
  // the same placement is already in that set and would be answered with 0 instead of a refusal.
  if (depth >= kMaxDepth || !walk.Step(1) || walk.path.count(&feature) != 0) return kRefused;
  // A second meeting at the same placement succeeds and adds nothing.
  if (!walk.placements.back().insert(&feature).second) return 0;
  walk.path.insert(&feature);
  const uint32_t answer = ExtractFeature(feature, request, walk, depth);
  // Erased on success and failure alike, so the path again matches the caller's position in the
  // tree.
  walk.path.erase(&feature);
  return answer;
}

}  // namespace

bool AddVisitedEntity(QmFeatureExtractParameters& parameters, QmgCountedObject* entity) {
  if (entity == nullptr) return false;
  // Compares by identity, not content. The list keeps a reference on each entity, so an address in
  // it cannot be reused by another object while the list lives.
  for (uint32_t i = 0; i < parameters.m_aEntities.GetCount(); ++i) {
    if (parameters.m_aEntities.GetAt(i) == entity) return false;
  }
  parameters.m_aEntities.Append(entity);
  return true;
}

uint32_t ExtractFeatureParameters(QmFeature& feature, QmFeatureExtractParameters& parameters) {
  if (parameters.m_pResults == nullptr) return kQmExtractWrongItem;
  // Working on a copy keeps the caller's entity list from growing; entities already in it still
  // count as visited.
  QmFeatureExtractParameters request;
  CopyRequest(parameters, request);
  Walk walk;
  walk.placements.emplace_back();
  QmExtractedItems& out = *parameters.m_pResults;
  const uint32_t kept = out.GetCount();
  if (Extract(feature, request, walk, 0) == 0) return 0;
  // A failed extraction leaves the caller's array as it was.
  while (out.GetCount() > kept) RemoveCountedPtrArrayAt(out, out.GetCount() - 1);
  return kRefused;
}
