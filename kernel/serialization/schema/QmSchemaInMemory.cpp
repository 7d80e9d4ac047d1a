/*
 * Copies a schema's descriptions and required version into two vectors paired by index, and later
 * adds new copies of them to another schema.
 */
#include "serialization/schema/QmSchemaInMemory.h"

QmSchemaInMemory::~QmSchemaInMemory() = default;

void QmSchemaInMemory::Capture(const QmgSchema& schema) {
  m_aTypeCodes.clear();
  m_aDescriptions.clear();
  for (const auto& [type, description] : schema.GetTypeDescriptions()) {
    // Skipping the type together with its missing description keeps the two vectors paired, which
    // RestoreInto relies on.
    if (description == nullptr) continue;
    m_aTypeCodes.push_back(type);
    m_aDescriptions.push_back(*description);
  }
  m_uiRequiredVersion = schema.GetRequiredVersion();
}

int32_t QmSchemaInMemory::RestoreInto(QmgSchema& schema) const {
  if (m_aTypeCodes.size() != m_aDescriptions.size()) return -1;
  for (std::size_t i = 0; i < m_aTypeCodes.size(); ++i)
    QmgSchema::AddTypeDescription(&schema, m_aTypeCodes[i], new QmgSchemaDescription(m_aDescriptions[i]));
  if (m_uiRequiredVersion > schema.GetRequiredVersion()) schema.SetRequiredVersion(m_uiRequiredVersion);
  return 0;
}
