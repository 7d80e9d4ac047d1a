/*
 * Puts a list of contour items into a new definition, appends that to the object's definitions and
 * returns what Append answers.
 */
#include "representation/QmSgen.h"

#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmSgen, QmSweptAreaSolid);

QmSgen::~QmSgen() = default;

uint32_t QmSgen::AddDefinition(const QmCountedPtrArray<QmRepresentationItem>& contours) {
  auto* definition = new QmSgenDefinition;
  if (definition == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmSgenDefinition))};
  definition->m_apContours = contours;
  return m_apDefinitions.Append(definition);
}
