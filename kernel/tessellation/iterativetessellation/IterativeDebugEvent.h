#pragma once
// The iterative tessellator's debug events: recorded through the message
// callback, only when debug statistics are on.
#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"

inline void RecordIterativeEvent(const char* name, const double* value = nullptr) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, value);
}
