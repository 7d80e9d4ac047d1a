/*
 * Builds identifiers from raw words, orders them and matches them against the kernel's application
 * constant. The header's comparison operators all go through Compare, so equality and sort order
 * agree.
 */
#include "serialization/prc/QmPRCIdentifier.h"

#include "model/QmFileStructure.h"

QmPRCIdentifier QmPRCIdentifier::FromWords(const uint32_t* words) {
  QmPRCIdentifier id;
  if (words != nullptr) {
    for (int i = 0; i < 4; ++i) id.m_auiWords[i] = words[i];
  }
  return id;
}

int QmPRCIdentifier::Compare(const QmPRCIdentifier& other) const {
  for (int i = 0; i < 4; ++i) {
    // The first differing word decides: {1, 9, 0, 0} sorts before {2, 0, 0, 0}.
    if (m_auiWords[i] != other.m_auiWords[i]) return m_auiWords[i] < other.m_auiWords[i] ? -1 : 1;
  }
  return 0;
}

void SetKernelApplicationId(QmPRCIdentifier& id) { id = QmPRCIdentifier::FromWords(kQmKernelApplicationId); }

bool IsKernelApplicationId(const QmPRCIdentifier& id) {
  return id == QmPRCIdentifier::FromWords(kQmKernelApplicationId);
}
