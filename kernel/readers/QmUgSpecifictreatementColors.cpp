// The Ug treatment's recolouring: a component read from another file keeps
// its CAD colour indexes, which name colours of its own file's colour
// table; where that table differs from the root's, the entities of the
// component that carry an index and a style take the style of the index's
// colour in the root's table, and faces so recoloured drop their body's
// tessellation.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "accessor/visitor/ZRVQTreeVisitor.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "core/QmGraphics.h"
#include "core/QmCountedArrays.h"
#include "core/QmReservedAttributes.h"
#include "graphic/QmRgbColor.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "readers/QmUgSpecifictreatement.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmSet.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeElement.h"

namespace {

// The tables differ when a value of the component's table has no equal in
// the root's at its position (a NaN is equal to nothing).
bool TablesDiffer(const std::vector<double>& component, const std::vector<double>& root) {
  // The size test also keeps the loop's reads of root within bounds. A root table that is merely
  // longer does not count as different: the component's indexes reach only the values both tables
  // share, so 6 values against a root's 9 compare equal when the first 6 match.
  if (root.size() < component.size()) return true;
  for (std::size_t i = 0; i < component.size(); ++i)
    if (!(component[i] == root[i])) return true;
  return false;
}

// Gives each visited entity to the treatment's ApplyColorIndex, which decides whether anything
// changes. Brep models have an entry of their own because their faces carry indexes too and share
// the model's tessellation.
class QmUgColorVisitor : public ZRVQTreeVisitor {
 public:
  QmUgColorVisitor(const QmUgSpecifictreatement& treatment, ZRVQVisitorContainer* container)
      : ZRVQTreeVisitor(container), m_rTreatment(treatment) {
    if (container != nullptr) container->SetRevisitPartDefinitions(true);
  }

#define QM_UG_COLOUR_ENTRY(Kind, Class) \
  uint32_t Enter##Kind(QmCstPtr<Class> handle) override { return EnterEntity(handle.Get()); }
  QM_UG_COLOUR_ENTRY(AnnotationItem, QmAnnotationItem)
  QM_UG_COLOUR_ENTRY(AnnotationTolSet, QmAnnotationTolSet)
  QM_UG_COLOUR_ENTRY(AnnotationSet, QmAnnotationSet)
  QM_UG_COLOUR_ENTRY(AnnotationTreeElement, QmAnnotationTreeElement)
  QM_UG_COLOUR_ENTRY(Markup, QmMarkup)
  QM_UG_COLOUR_ENTRY(Point, QmPoint)
  QM_UG_COLOUR_ENTRY(Curve, QmCurve)
  QM_UG_COLOUR_ENTRY(Set, QmSet)
  QM_UG_COLOUR_ENTRY(RepresentationItem, QmRepresentationItem)
  QM_UG_COLOUR_ENTRY(PartDefinition, QmPartDefinition)
  QM_UG_COLOUR_ENTRY(ProductOccurrence, QmProductOccurrence)
#undef QM_UG_COLOUR_ENTRY

  uint32_t EnterBrepModel(QmCstPtr<QmBrepModel> handle) override {
    QmBrepModel* model = handle.Get();
    if (model == nullptr) return 0;
    // The result for the model itself is ignored; only a recoloured face leads to the tessellation
    // being dropped.
    m_rTreatment.ApplyColorIndex(model);
    QmBrepData* data = model->GetBrepData();
    if (data == nullptr) return 0;
    QmArrayBase<QmCstPtr<QmFace>> faces;
    data->GetCountedFaces(faces, nullptr);
    bool changed = false;
    // The call stands left of the || so that it runs for every face; the other way round, the
    // first recoloured face would short-circuit the rest.
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) changed = m_rTreatment.ApplyColorIndex(faces.m_pData[i].Get()) || changed;
    ClearCountedPtrArray(faces);
    if (changed) model->RemoveTessellation(true);
    return 0;
  }

 private:
  uint32_t EnterEntity(QmStep* entity) {
    m_rTreatment.ApplyColorIndex(entity);
    return 0;
  }

  const QmUgSpecifictreatement& m_rTreatment;
};

}  // namespace

// Colour i occupies the values 3i to 3i+2, so index 2 reads values 6, 7 and 8 and needs a table of
// at least 9. An index outside the table gives black.
void QmUgSpecifictreatement::GetColorFromTable(const QmProductInformationUgcorvel& record, int32_t index,
                                               float colour[3]) {
  colour[0] = colour[1] = colour[2] = 0.0f;
  if (index < 0 || 3 * static_cast<std::size_t>(index) + 2 >= record.m_aValues.size()) return;
  for (int c = 0; c < 3; ++c) {
    const double value = record.m_aValues[3 * static_cast<std::size_t>(index) + c];
    // NaN is replaced first because std::clamp would pass it through. A value of 1.7 becomes 1.0
    // and -0.2 becomes 0.0.
    colour[c] = static_cast<float>(std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0));
  }
}

// Returns true once a style has been assigned, even if it equals the previous one. The stored
// index is only read, never rewritten.
bool QmUgSpecifictreatement::ApplyColorIndex(QmStep* entity) const {
  if (entity == nullptr || m_pRootInformation == nullptr) return false;
  QmGraphics* graphics = entity->GetGraphics();
  if (graphics == nullptr || graphics->m_usStyle == kQmNoStyle) return false;
  const QmgCountedPtr<QmgAdditionalData> data = entity->FindAdditionalData(kQmKindCADColourIndex);
  const auto* values = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data.Get());
  // The cast of a null pointer is null, so a missing attribute ends here just like one of another
  // type.
  if (values == nullptr || values->m_aiIntegers.Count() != 1) return false;
  const int32_t index = values->m_aiIntegers[0];
  // The range is tested here as well, so that an index outside the root's table leaves the
  // entity's style alone instead of turning it black.
  if (index < 0 || 3 * static_cast<std::size_t>(index) + 2 >= m_pRootInformation->m_aValues.size()) return false;
  if (GetGlobalSession() == nullptr) return false;
  float colour[3];
  GetColorFromTable(*m_pRootInformation, index, colour);
  graphics->m_usStyle = GetOrAddLineStyleForColour(nullptr, QmRgbColor(colour));
  return true;
}

int32_t QmUgSpecifictreatement::ApplyRootColors(QmProductOccurrence* occurrence) {
  return ApplyRootColorsBelow(occurrence, 0);
}

// Returns -1 when this occurrence is not treated, otherwise 0. Results from deeper levels are
// dropped, so a branch that stops early does not affect its siblings or the caller.
int32_t QmUgSpecifictreatement::ApplyRootColorsBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr || m_pRootInformation == nullptr || depth > kMaxTreeDepth) return -1;
  if (FindUgRecord(occurrence) == nullptr) return -1;
  QmProductOccurrence* prototype = occurrence->GetPrototype();
  // With no prototype, or with one that has a parent, there is no separate component to recolour
  // here and the walk goes on through the children.
  if (prototype == nullptr || prototype->GetParent() != nullptr) {
    const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
      if (children.GetAt(i) != nullptr) ApplyRootColorsBelow(children.GetAt(i), depth + 1);
    return 0;
  }
  // A component read from its own file: recoloured once, its table then
  // emptied so that another instance does not recolour it again.
  auto* component = dynamic_cast<QmProductInformationUgcorvel*>(FindPrototypeProductInformation(prototype));
  if (component != nullptr && !component->m_aValues.empty()) {
    if (component != m_pRootInformation && TablesDiffer(component->m_aValues, m_pRootInformation->m_aValues)) {
      ZRVQVisitorContainer container;
      container.AddVisitor(new QmUgColorVisitor(*this, &container));
      container.SetRevisitPartDefinitions(true);
      prototype->Accept(container);
    }
    // The root's own record must keep its values, since every later colour lookup reads them.
    // Equal tables are emptied too, which spares further instances the comparison.
    if (component != m_pRootInformation) component->m_aValues.clear();
  }
  // The descent happens even when the table was already empty, and looks for further components
  // below the prototype.
  ApplyRootColorsBelow(prototype, depth + 1);
  return 0;
}
