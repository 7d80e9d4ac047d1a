#include "product/QmProductDefinition.h"

#include "base/QmuMallocException.h"
#include "product/QmProductInformationGeneric.h"

QM_CHECK_IDENTITY(QmProductDefinition, QmStep);

QmProductDefinition::QmProductDefinition() {
  QmProductInformationGeneric* information = new QmProductInformationGeneric;
  if (information == nullptr) throw QmuMallocException{sizeof(QmProductInformationGeneric)};
  SetProductInformation(information);
}

QmProductDefinition::~QmProductDefinition() = default;

void QmProductDefinition::SetProductInformation(QmProductInformation* information) {
  m_pProductInformation.Set(information, [](const QmProductInformation& source) { return source.Clone(); });
}
