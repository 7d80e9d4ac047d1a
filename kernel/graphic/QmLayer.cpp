/*
 * Maintains a layer's member references together with the father links on the entities they point
 * at. Members enter through AddMember or operator=, and both register the layer with each
 * referencable target. UnlinkMembers takes those links back and has to run while the members are
 * still listed, as the assignment and the destructor do. Copying makes new reference objects,
 * whereas assignment shares the source's.
 */
#include "graphic/QmLayer.h"

#include "base/QmString.h"
#include "core/QmDeepCloner.h"
#include "core/QmFatherList.h"
#include "core/QmGraphics.h"
#include "core/QmPRCAllBase.h"

QM_CHECK_IDENTITY(QmLayer, QmStep);

QmLayer::QmLayer() { GetOrCreateGraphics(); }

QmLayer::QmLayer(const QmString& name, uint16_t number, const int32_t* integerProperty) : QmLayer() {
  m_uiLayerNumber = number;
  SetName(name);
  if (integerProperty != nullptr) m_iIntegerProperty = *integerProperty;
}

QmLayer::QmLayer(const QmLayer& other)
    : QmStep(other),
      m_iIntegerProperty(other.m_iIntegerProperty),
      m_sTextProperty(other.m_sTextProperty),
      m_uiLayerNumber(other.m_uiLayerNumber) {
  // The members are not in the initializer list because each target must also learn of this new
  // layer as a father.
  for (uint32_t i = 0; i < other.m_apMembers.GetCount(); ++i) {
    const QmStepEntityReference* source = other.m_apMembers.GetAt(i);
    if (source == nullptr) continue;
    QmCstPtr<QmStepEntityReference> copy(new QmStepEntityReference(*source));
    AddMember(copy);
  }
}

QmLayer& QmLayer::operator=(const QmLayer& other) {
  // Without this check a self-assignment would unlink and clear the very members it is about to
  // read.
  if (&other == this) return *this;
  QmGraphics* graphics = other.GetGraphics() != nullptr ? new QmGraphics(*other.GetGraphics()) : nullptr;
  SetGraphics(graphics);
  const QmgArrayOfAdditionalData* data = other.GetAdditionalDataConst();
  SetAdditionalData(data != nullptr ? data->Clone() : nullptr, 0);
  m_iIntegerProperty = other.m_iIntegerProperty;
  m_sTextProperty = other.m_sTextProperty;
  m_uiLayerNumber = other.m_uiLayerNumber;
  // The old targets are reached through the old members, so this comes before the list is cleared.
  UnlinkMembers();
  // Holds a counted reference to each source member while this layer's own list is emptied and
  // refilled.
  QmCountedPtrArray<QmStepEntityReference> shared;
  for (uint32_t i = 0; i < other.m_apMembers.GetCount(); ++i) shared.Append(other.m_apMembers.GetAt(i));
  m_apMembers.Clear();
  for (uint32_t i = 0; i < shared.GetCount(); ++i) {
    QmStepEntityReference* member = shared.GetAt(i);
    if (member == nullptr) continue;
    QmPRCAllBase* target = member->GetTarget();
    if (target != nullptr && IsReferencableEntity(target)) AddCyclicReferenceFather(target, this);
    m_apMembers.Append(member);
  }
  return *this;
}

// The call resolves to QmLayer's own UnlinkMembers here, even for a derived object, and the member
// array is destroyed only afterwards.
QmLayer::~QmLayer() { UnlinkMembers(); }

void QmLayer::AddMember(const QmCstPtr<QmStepEntityReference>& member) {
  if (!member) return;
  QmPRCAllBase* target = member->GetTarget();
  if (target != nullptr && IsReferencableEntity(target)) AddCyclicReferenceFather(target, this);
  m_apMembers.Append(member.Get());
}

void QmLayer::AddMembers(const QmCountedPtrArray<QmStepEntityReference>& members) {
  for (uint32_t i = 0; i < members.GetCount(); ++i) AddMember(QmCstPtr<QmStepEntityReference>(members.GetAt(i)));
}

QmLayer* QmLayer::DeepClone(QmCloneRegistry* registry) const {
  auto* copy = new QmLayer(*this);
  // The copied references still point at the original targets; each is handed to the registry with
  // the copy as owner.
  for (uint32_t i = 0; i < copy->m_apMembers.GetCount(); ++i)
    QmDeepCloner::AddClone(registry, copy, copy->m_apMembers.GetAt(i));
  QmDeepCloner::SetClone(registry, this, copy);
  return copy;
}

// Only the father links go; the member list stays filled, so a caller that replaces the members
// must clear it too.
void QmLayer::UnlinkMembers() {
  for (uint32_t i = 0; i < m_apMembers.GetCount(); ++i) {
    const QmStepEntityReference* member = m_apMembers.GetAt(i);
    if (member == nullptr) continue;
    QmPRCAllBase* target = member->GetTarget();
    if (target != nullptr && IsReferencableEntity(target)) RemoveCyclicReferenceFather(target, this);
  }
}
