/*
 * Swaps a definition's unit and scale into the write data's compression parameters on construction
 * and puts the saved pair back on destruction. Scopes nested on the same write data must end in
 * reverse order, and the write data must outlive them.
 */
#include "serialization/topology/QmDefinitionCompressionScope.h"

#include <cmath>

#include "product/QmProductDefinition.h"
#include "product/QmProductInformation.h"
#include "serialization/topology/QmCompressionParameters.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

// NaN, infinity, zero and negative values give 1.0; 25.4 stays 25.4.
double PositiveOrOne(double value) { return std::isfinite(value) && value > 0.0 ? value : 1.0; }

}  // namespace

double QmDefinitionCompressionScope::UnitOf(const QmProductDefinition& definition) {
  const QmProductInformation* information = definition.GetProductInformation();
  return information != nullptr ? PositiveOrOne(information->GetUnit()) : 1.0;
}

QmDefinitionCompressionScope::QmDefinitionCompressionScope(QmSerializationHelper* data,
                                                           const QmProductDefinition& definition, double scale) {
  // m_pParameters stays null, which tells the destructor to restore nothing.
  if (data == nullptr) return;
  m_pParameters = &data->GetCompressionParameters();
  m_dUnit = m_pParameters->m_dUnit;
  m_dScale = m_pParameters->m_dScale;
  m_pParameters->m_dUnit = UnitOf(definition);
  m_pParameters->m_dScale = PositiveOrOne(scale);
}

QmDefinitionCompressionScope::~QmDefinitionCompressionScope() {
  if (m_pParameters == nullptr) return;
  m_pParameters->m_dUnit = m_dUnit;
  m_pParameters->m_dScale = m_dScale;
}
