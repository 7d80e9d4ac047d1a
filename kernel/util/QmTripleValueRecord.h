#pragma once
// QmTripleValueRecord: three values a reader module passes along together:
// a 64-bit value, a 32-bit value and a double.
#include <cstdint>

#include "base/QmKernelExport.h"

struct QM_KERNEL_API QmTripleValueRecord {
  // The 64-bit value is the default one (0); the other two are 0 as well,
  // so that no field is ever read uninitialised.
  QmTripleValueRecord();
  QmTripleValueRecord(uint64_t first, uint32_t second, double third);

  uint64_t m_ullFirst;
  uint32_t m_uiSecond;
  double m_dThird;
};
