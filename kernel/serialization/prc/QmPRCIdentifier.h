#pragma once
// QmPRCIdentifier: a 128-bit identifier of a PRC file structure or of the
// application that wrote a file, held as four 32-bit words. Identifiers
// compare word by word as unsigned numbers from word 0; all zero means
// "not assigned yet".
#include <cstdint>

#include "base/QmKernelExport.h"

struct QM_KERNEL_API QmPRCIdentifier {
  uint32_t m_auiWords[4] = {0, 0, 0, 0};

  QmPRCIdentifier() = default;
  QmPRCIdentifier(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : m_auiWords{w0, w1, w2, w3} {}
  // The four words at words (zero for null).
  static QmPRCIdentifier FromWords(const uint32_t* words);

  bool IsZero() const { return (m_auiWords[0] | m_auiWords[1] | m_auiWords[2] | m_auiWords[3]) == 0; }
  // <0, 0 or >0 as this identifier sorts before, with or after other.
  int Compare(const QmPRCIdentifier& other) const;
  bool operator==(const QmPRCIdentifier& other) const { return Compare(other) == 0; }
  bool operator!=(const QmPRCIdentifier& other) const { return Compare(other) != 0; }
  bool operator<(const QmPRCIdentifier& other) const { return Compare(other) < 0; }
};

// The kernel's own application identifier (a fixed constant, the one new
// file structures carry), and whether an identifier is it.
QM_KERNEL_API void SetKernelApplicationId(QmPRCIdentifier& id);
QM_KERNEL_API bool IsKernelApplicationId(const QmPRCIdentifier& id);
