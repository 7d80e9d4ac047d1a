/*
 * Manages what a view's scene parameters own: cloned lights, counted clipping planes and a
 * heap-allocated rotation centre. Copying and assignment both go through CopyContent, which
 * appends to the arrays and so needs them empty; assignment therefore calls FreeContent first, as
 * the destructor does at the end.
 */
#include "graphic/QmSceneDisplayParameters.h"

#include "base/CheckedAllocation.h"
#include "qmkgeom/QmgCountedObject.h"
#include "qmkgeom/QmgPlane.h"

QM_CHECK_IDENTITY(QmSceneDisplayParameters, QmPRCBase);

namespace {

// The exclusive count marks the clone as held by this object alone, so it must be freed through
// DeleteOwnedLight.
QmLight* OwnedClone(const QmLight& light) {
  QmLight* clone = light.Clone();
  clone->m_uiCount = kQmgExclusiveCount;
  return clone;
}

void DeleteOwnedLight(QmLight* light) {
  if (light == nullptr) return;
  // Replaces the exclusive count before the delete, so the light dies with a count of 0.
  light->m_uiCount = 0;
  delete light;
}

}  // namespace

QmSceneDisplayParameters::QmSceneDisplayParameters(const QmSceneDisplayParameters& other) : QmPRCBase(other) {
  CopyContent(other);
}

QmSceneDisplayParameters& QmSceneDisplayParameters::operator=(const QmSceneDisplayParameters& other) {
  if (this == &other) return *this;
  QmPRCBase::operator=(other);
  FreeContent();
  CopyContent(other);
  return *this;
}

QmSceneDisplayParameters::~QmSceneDisplayParameters() { FreeContent(); }

void QmSceneDisplayParameters::CopyContent(const QmSceneDisplayParameters& other) {
  m_bIsActive = other.m_bIsActive;
  m_bSecondFlag = other.m_bSecondFlag;
  // Null entries are skipped, so later lights move down: {A, null, B} becomes two clones, with B's
  // at index 1 instead of 2.
  for (uint32_t i = 0; i < other.m_apLights.GetCount(); ++i)
    if (other.m_apLights[i] != nullptr) m_apLights.Append(OwnedClone(*other.m_apLights[i]));
  m_pCamera = other.m_pCamera;
  SetRotationCentre(other.m_pRotationCentre);
  for (uint32_t i = 0; i < other.m_apClippingPlanes.GetCount(); ++i)
    if (other.m_apClippingPlanes[i] != nullptr) AddClippingPlane(*other.m_apClippingPlanes[i]);
  m_usBackgroundStyle = other.m_usBackgroundStyle;
  m_usDefaultStyle = other.m_usDefaultStyle;
  m_ausDefaultStyles = other.m_ausDefaultStyles;
  m_auiDefaultStyleTypes = other.m_auiDefaultStyleTypes;
}

void QmSceneDisplayParameters::FreeContent() {
  for (uint32_t i = 0; i < m_apLights.GetCount(); ++i) {
    DeleteOwnedLight(m_apLights[i]);
    m_apLights[i] = nullptr;
  }
  m_apLights.SetCapacity(0);
  m_pCamera = nullptr;
  SetRotationCentre(nullptr);
  for (uint32_t i = 0; i < m_apClippingPlanes.GetCount(); ++i) {
    QmgCountedObject::Release(m_apClippingPlanes[i]);
    m_apClippingPlanes[i] = nullptr;
  }
  m_apClippingPlanes.SetCapacity(0);
}

void QmSceneDisplayParameters::AddLight(QmLight* light) {
  if (light == nullptr) return;
  QmLight* clone = OwnedClone(*light);
  m_apLights.Append(clone);
  // The clone is taken first because this may delete the light passed in.
  if (light->GetReferenceCount() == 0) DeleteOwnedLight(light);
}

uint32_t QmSceneDisplayParameters::AddClippingPlane(const QmgPlane& plane) {
  auto* copy = new QmgPlane(plane);
  // This reference is the array's own; FreeContent releases it.
  copy->AddReference();
  return m_apClippingPlanes.Append(copy);
}

const QmgPlane* QmSceneDisplayParameters::GetClippingPlane(uint32_t index) const {
  if (index < m_apClippingPlanes.GetCount()) return m_apClippingPlanes[index];
  // Made once and kept for the life of the process.
  static const QmgPlane* const defaultPlane = [] {
    QmgCountedPtr<QmgSurface> made;
    QmgPlane::Create(QmgAxis2Placement(), &made);
    auto* plane = static_cast<QmgPlane*>(made.Get());
    // Keeps the plane alive after the local holder lets go of its reference.
    if (plane != nullptr) plane->AddReference();
    return plane;
  }();
  return defaultPlane;
}

void QmSceneDisplayParameters::SetRotationCentre(const double point[3]) {
  // The old block is freed last, so point may be the current centre itself.
  double* old = m_pRotationCentre;
  m_pRotationCentre = nullptr;
  if (point != nullptr) {
    m_pRotationCentre = new double[3];
    for (int i = 0; i < 3; ++i) m_pRotationCentre[i] = point[i];
  }
  delete[] old;
}
