#pragma once
// The ISO 14739-1 Double encoding (private to the library): the prefix
// code table of QmgDoubleCodeTable.def and the mantissa byte rules.
#include <cstdint>

#include "qmkgeom/QmgBitReader.h"
#include "qmkgeom/QmgBitWriter.h"

namespace qmg_double {

// Appends the code of x.
void Encode(QmgBitWriter& bits, double x);
// Decodes one value; 0 on success, else a stream error code (4 end of
// data, 1 malformed).
uint32_t Decode(QmgBitReader& bits, double* out);
// Decodes count values in a row; 0 when all were read, else the status of
// the value that failed (the values before it are set).
uint32_t DecodeMany(QmgBitReader& bits, double* out, uint32_t count);

// Table access for tests and tools: the code of biased exponent e, and the
// number of value codes and their (length, code, bits).
struct Code {
  uint32_t length;
  uint32_t code;
};
Code ExponentCode(uint32_t e);
uint32_t ValueCodeCount();
Code ValueCode(uint32_t i, uint64_t* ieeeBits);

}  // namespace qmg_double
