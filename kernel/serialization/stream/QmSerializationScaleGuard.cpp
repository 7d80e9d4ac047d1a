/*
 * Multiplies the current scale of the write data by a part's placement scale for a scope. Nested
 * guards accumulate: an outer scale of 2 and an inner one of 3 give 6, and 2 returns when the
 * inner guard ends, so guards must end in reverse order.
 */
#include "serialization/stream/QmSerializationScaleGuard.h"

#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "transformation/QmTransformation3d.h"

namespace {

double PlacementScale(const QmRepresentationItem* part) {
  const QmCoordinateSystem* placement = part != nullptr ? part->GetCoordinateSystem() : nullptr;
  const QmTransformation3d* transformation = placement != nullptr ? placement->GetTransformation().Get() : nullptr;
  return transformation != nullptr ? transformation->GetMaxScale() : 1.0;
}

}  // namespace

QmSerializationScaleGuard::QmSerializationScaleGuard(QmSerialization& writer, const QmRepresentationItem* part)
    : m_pData(writer.GetFileWriteData()) {
  // The destructor tests the same null pointer and then restores nothing.
  if (m_pData == nullptr) return;
  m_dPrevious = m_pData->GetCurrentScale();
  m_pData->SetCurrentScale(m_dPrevious * PlacementScale(part));
}

QmSerializationScaleGuard::~QmSerializationScaleGuard() {
  if (m_pData != nullptr) m_pData->SetCurrentScale(m_dPrevious);
}
