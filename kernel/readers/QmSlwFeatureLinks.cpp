// Slw treatment: the links from an assembly's features to the faces its
// record names (entries of kinds 6 and 7: a path of instance names, a
// face name and the feature's CAD identifier).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/QmStringView.h"
#include "base/TString.h"
#include "core/QmGraphics.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureLinkedItem.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "representation/QmBrepModel.h"
#include "topology/QmFace.h"

namespace {

// The link kinds the two entry kinds give.
constexpr uint32_t kFacesLinkKind = 8;
constexpr uint32_t kOtherFacesLinkKind = 4;
// The status of a feature whose faces were not found.
constexpr uint32_t kFacesNotFoundStatus = 2;

uint32_t CadIdentifierOf(const QmFeature& feature) {
  const QmGraphics* graphics = feature.GetGraphics();
  return graphics != nullptr ? graphics->m_uiCADIdentifier : 0;
}

// The first feature of that CAD identifier below the feature, through its
// parameters in order, depth first; null when none.
QmFeature* FindSubFeature(const QmFeature& feature, uint32_t identifier, uint32_t depth) {
  if (depth > kQmFeatureTreeMaxDepth) return nullptr;
  for (const QmCstPtr<QmFeatureParameter>& parameter : feature.m_apParameters) {
    if (parameter == nullptr) continue;
    for (QmFeature* child : parameter->GetFeatures()) {
      if (child == nullptr) continue;
      if (child->GetGraphics() != nullptr && CadIdentifierOf(*child) == identifier) return child;
      if (QmFeature* found = FindSubFeature(*child, identifier, depth + 1)) return found;
    }
  }
  return nullptr;
}

// The feature the identifier names in the list: the first with that
// identifier, or, at the first whose identifier is larger, the feature of
// that identifier among its sub-features (features without graphics are
// passed over).
QmFeature* FindTargetFeature(const std::vector<QmFeature*>& features, uint32_t identifier) {
  for (QmFeature* feature : features) {
    if (feature == nullptr || feature->GetGraphics() == nullptr) continue;
    const uint32_t own = CadIdentifierOf(*feature);
    if (own == identifier) return feature;
    if (identifier < own) return FindSubFeature(*feature, identifier, 0);
  }
  return nullptr;
}

// The features of the occurrence's first feature tree's first parameter;
// false when it has no tree or the tree no parameter.
bool FeatureListOf(const QmProductOccurrence& occurrence, std::vector<QmFeature*>& features) {
  const QmCountedPtrArray<QmFeatureBasedEntity>& trees = occurrence.GetFeatureBasedEntities();
  if (trees.GetCount() == 0 || trees.GetAt(0) == nullptr) return false;
  const QmFeatureBasedEntity& tree = *trees.GetAt(0);
  if (tree.m_apParameters.empty() || tree.m_apParameters[0] == nullptr) return false;
  features = tree.m_apParameters[0]->GetFeatures();
  return true;
}

// One pass: the faces of each target by name, gathered on first use.
class FeatureLinkPass {
 public:
  void Run(QmProductOccurrence* occurrence, uint32_t depth);

 private:
  using FaceNames = std::multimap<std::u16string, QmFace*>;
  const FaceNames& FaceNamesOf(QmProductOccurrence& occurrence);
  void Link(QmProductOccurrence& occurrence, const QmProductInformationEntry& entry);

  std::map<const QmProductOccurrence*, FaceNames> m_oFaceNames;
  std::set<const QmProductOccurrence*> m_oVisited;
};

const FeatureLinkPass::FaceNames& FeatureLinkPass::FaceNamesOf(QmProductOccurrence& occurrence) {
  auto found = m_oFaceNames.find(&occurrence);
  if (found != m_oFaceNames.end()) return found->second;
  FaceNames& names = m_oFaceNames[&occurrence];
  QmCstPtr<QmPartDefinition>* part = occurrence.FindPartDefinition();
  if (part == nullptr || part->Get() == nullptr) return names;
  const auto& items = (*part)->m_aRepresentationItems;
  for (uint32_t i = 0; i < items.GetCount(); ++i) {
    QmStep* item = items.GetAt(i);
    if (item == nullptr) continue;
    QmTArray<QmBrepModel*> models;
    item->GetBrepModels(models);
    for (uint32_t m = 0; m < models.GetCount(); ++m) {
      QmBrepData* body = models[m] != nullptr ? models[m]->GetBrepData() : nullptr;
      if (body == nullptr) continue;
      QmTArray<QmFace*> faces;
      CollectBrepFaces(*body, faces);
      for (uint32_t f = 0; f < faces.GetCount(); ++f)
        if (faces[f] != nullptr && faces[f]->GetName() != nullptr)
          names.emplace(std::u16string(faces[f]->GetName()), faces[f]);
    }
  }
  return names;
}

void FeatureLinkPass::Link(QmProductOccurrence& occurrence, const QmProductInformationEntry& entry) {
  const std::vector<QmString>& texts = entry.m_aTexts;
  if (texts.size() < 2) return;
  const auto identifier = static_cast<uint32_t>(TString(QmStringTextOrEmpty(texts.back())).ToInt());
  const QmString& name = texts[texts.size() - 2];
  QmProductOccurrence* target = QmSlwSpecifictreatment::FollowInstancePath(
      &occurrence, std::vector<QmString>(texts.begin(), texts.end() - 2));
  if (target == nullptr) return;
  const FaceNames& names = FaceNamesOf(*target);
  std::vector<QmFeature*> features;
  if (!FeatureListOf(occurrence, features)) return;
  QmFeature* feature = FindTargetFeature(features, identifier);
  if (feature == nullptr) return;
  const auto range = names.equal_range(std::u16string(QmStringView(name)));
  if (range.first == range.second) {
    feature->SetStatus(kFacesNotFoundStatus);
    return;
  }
  const uint32_t kind =
      entry.m_uiKind == QmProductInformationEntry::kFeatureToFaces ? kFacesLinkKind : kOtherFacesLinkKind;
  for (auto it = range.first; it != range.second; ++it) feature->AddLinkedItemFor(it->second, &kind, nullptr);
}

void FeatureLinkPass::Run(QmProductOccurrence* occurrence, uint32_t depth) {
  // Each occurrence is linked once: what its entries link depends on it
  // alone, so an occurrence met again (shared, or up its own path) has
  // nothing more to give.
  if (occurrence == nullptr || depth > QmSpecifictreatement::kMaxTreeDepth || !m_oVisited.insert(occurrence).second)
    return;
  const QmCountedPtrArray<QmProductOccurrence> sons = occurrence->GetEffectiveSons();
  for (uint32_t i = 0; i < sons.GetCount(); ++i) Run(sons.GetAt(i), depth + 1);
  Run(QmSlwSpecifictreatment::ReferencedOccurrenceOf(occurrence), depth + 1);
  const auto* information =
      dynamic_cast<const QmProductInformationSlwcorvel*>(FindPrototypeProductInformation(occurrence));
  if (information == nullptr) return;
  // The entries as they stand: the links change no record.
  const std::vector<QmProductInformationEntry*> entries = information->m_aEntries;
  for (const QmProductInformationEntry* entry : entries)
    if (entry != nullptr && (entry->m_uiKind == QmProductInformationEntry::kFeatureToFaces ||
                             entry->m_uiKind == QmProductInformationEntry::kFeatureToFacesOther))
      Link(*occurrence, *entry);
}

}  // namespace

void QmSlwSpecifictreatment::LinkFeaturesToFaces(QmProductOccurrence* occurrence) {
  FeatureLinkPass pass;
  pass.Run(occurrence, 0);
}
