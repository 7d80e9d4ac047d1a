/*
 * Copies the common read options, then the PRC bytes if the source has them; otherwise the
 * target's bytes stay unchanged.
 */
#include "serialization/prc/QmReadPrcParameters.h"

QmReadPrcParameters::~QmReadPrcParameters() = default;

int32_t QmReadPrcParameters::CopyFrom(const QmReadParameters& other) {
  QmReadParameters::CopyFrom(other);
  if (const auto* prc = dynamic_cast<const QmReadPrcParameters*>(&other)) {
    for (int i = 0; i < 3; ++i) m_aucPrcOptions[i] = prc->m_aucPrcOptions[i];
  }
  return 0;
}
