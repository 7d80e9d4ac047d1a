/*
 * Writes unsigned identifiers in decimal, singly or as a list whose separator precedes each value
 * but the first.
 */
#include "representation/CadIdentifierTexts.h"

std::string UnsignedToDecimalString(uint32_t value) { return std::to_string(value); }

std::string JoinUInt32Texts(const QmTArray<uint32_t>& values) {
  std::string text;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    if (i != 0) text += ';';
    text += std::to_string(values[i]);
  }
  return text;
}
