#pragma once
// The host's stop word set for the lifetime of the object: the geometry
// library finds its interrupt flag set in every operation.
#include <cstdint>

#include "base/TPrintFunctions.h"

namespace qmfacebridgetest {

class StopRequested {
 public:
  StopRequested() : m_saved(g_PrintFunctions) {
    TPrintFunctions table = g_PrintFunctions;
    table.m_stopFlag = &m_stop;
    ReplacePrintFunctions(&table);
  }
  ~StopRequested() { ReplacePrintFunctions(&m_saved); }
  StopRequested(const StopRequested&) = delete;
  StopRequested& operator=(const StopRequested&) = delete;

 private:
  uint32_t m_stop = 1;
  TPrintFunctions m_saved;
};

}  // namespace qmfacebridgetest
