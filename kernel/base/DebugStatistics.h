#pragma once
// The debug-statistics registry: prints a line for named events when the
// variable ZRVQ_DEBUG_STATISTICS is set. Variables named
// ZRVQ_DEBUG_STATISTICS_<suffix> choose what is printed: the suffix VERBOSE
// prints every event every time, any other suffix prints every time the
// events whose names begin with it; otherwise each name is printed once.
// The environment is read when the library is loaded.
#include <cstdio>

#include "base/QmKernelExport.h"

using TDebugStatisticsWidePrint = int (*)(const char16_t* format, ...);
using TDebugStatisticsNarrowPrint = int (*)(const char* format, ...);

// Whether debug statistics are on. Recording sites test this first.
QM_KERNEL_API bool AreDebugStatisticsEnabled();

// Records an event. With a suffix, "<name>_<suffix>" is recorded first
// (without value), then the name itself. The line goes to the first of
// stream, widePrint and narrowPrint that is given.
QM_KERNEL_API void RecordDebugStatistic(std::FILE* stream, TDebugStatisticsWidePrint widePrint,
                                        TDebugStatisticsNarrowPrint narrowPrint, const char* name,
                                        const char* suffix, const double* value);

// Reads the environment again and rebuilds the registry (the enabled flag,
// the flags and prefixes; the names already printed are forgotten). Load
// time calls it once.
QM_KERNEL_API void RebuildDebugStatistics();
