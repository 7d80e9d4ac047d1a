#include "product/QmProductRelationship.h"

#include "product/QmProductDefinition.h"

QM_CHECK_IDENTITY(QmProductRelationship, QmStep);

QmProductRelationship::QmProductRelationship() = default;
QmProductRelationship::~QmProductRelationship() = default;

void QmProductRelationship::SetRelatedDefinition(QmProductDefinition* definition) {
  m_pRelatedDefinition = definition;
}
