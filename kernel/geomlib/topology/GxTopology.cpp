#include "geomlib/topology/GxTopology.h"

#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxGeometry.h"
#include "geomlib/topology/GxOwningTopology.h"

// The link of a geometry holds the owner as a library object, so that it
// can be asked its class.
GxObject* GxGetGeometryOwner(const GxGeometry* geometry) {
  return geometry != nullptr ? static_cast<GxObject*>(geometry->GetLinkedObject()) : nullptr;
}

void GxSetGeometryOwner(GxGeometry* geometry, GxObject* owner) {
  if (geometry != nullptr) geometry->SetLinkedObject(static_cast<void*>(owner));
}

GxTopology::~GxTopology() {
  if (m_pOwner != nullptr) m_pOwner->RemoveChild(this);
  m_pOwner = nullptr;
  m_pNext = nullptr;
  m_pPrevious = nullptr;
}

bool GxTopology::IsMarked() const { return GetContext() != nullptr && m_uiMark == GetContext()->GetMarkGeneration(); }

void GxTopology::Mark() {
  if (GetContext() != nullptr) m_uiMark = GetContext()->GetMarkGeneration();
}

void GxTopology::NewMarkGeneration() {
  if (GetContext() != nullptr) GetContext()->NewMarkGeneration();
}
