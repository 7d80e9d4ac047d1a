#pragma once
// A debug-statistics event of a B-rep tool (recorded only while the
// kernel's debug-statistics registry is on), with an optional suffix
// ("<name>_<suffix>" is recorded first).
#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"

inline void QmToolDebugEvent(const char* name, const char* suffix = nullptr) {
  if (AreDebugStatisticsEnabled())
    RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, suffix, nullptr);
}
