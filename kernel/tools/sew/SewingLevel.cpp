#include "tools/sew/SewingLevel.h"

#include <cstdlib>

namespace QmKernelTools::Sewing {

void SewingLevel::Set(uint32_t level) {
  const bool talking = level >= 1 && level <= 4;
  m_bDetails = talking;
  m_bDumpModels = level >= 1 && level <= 3;
  m_uiLevel = talking ? level : kSilent;
  m_iDumpPass = -1;
  m_bDumpSteps = talking;
}

uint32_t SewingLevel::Parse(const char* text) {
  if (text == nullptr) return 0;
  // strtol as atoi reads: leading blanks, a sign, digits; the rest ignored.
  // A value too large for an int is no level either.
  const long value = std::strtol(text, nullptr, 10);
  return value >= 1 && value <= 5 ? static_cast<uint32_t>(value) : 0;
}

}  // namespace QmKernelTools::Sewing
