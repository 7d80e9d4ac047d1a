#pragma once
// Statuses of the free B-rep tools (healing, sewing, splitting, sections,
// trimming, context tools) beyond the topology's own (topology/QmTopologyStatus.h).
// A tool reports each failure through QmToolTrace, which traces it with the
// tool's unit ("topology/tools/<unit>", "tools/sew/<unit>") and gives it back.
// A tool has no rollback: work done before a failure stays.
#include <cstdint>

#include "topology/QmTopologyStatus.h"

// The tool changed curves or computed a domain; callers treat it as success.
inline constexpr uint32_t kQmToolChanged = 7;
// An edge-curve approximation failed.
inline constexpr uint32_t kQmToolApproximationFailed = 12;
// A face split, a loop split or the UV clamping before a split failed.
inline constexpr uint32_t kQmToolFaceSplitFailed = 14;
inline constexpr uint32_t kQmToolLoopSplitFailed = 15;
inline constexpr uint32_t kQmToolClampBeforeSplitFailed = 17;
// A bad argument.
inline constexpr uint32_t kQmToolBadArgument = 20;
// A shell that is not connected.
inline constexpr uint32_t kQmToolShellNotConnected = 21;
// A curve kind the tool does not handle.
inline constexpr uint32_t kQmToolCurveKindNotHandled = 22;
// A cone or cylinder cap without a boundary edge.
inline constexpr uint32_t kQmToolCapWithoutEdge = 24;
// Missing topology, geometry or topology context.
inline constexpr uint32_t kQmToolMissing = 200;
// Stopped by the host's progress.
inline constexpr uint32_t kQmToolStopped = 300;
// An unexpected exception, or an allocation failure.
inline constexpr uint32_t kQmToolException = 301;
inline constexpr uint32_t kQmToolOutOfMemory = 305;
// A topology context shared by more than one body (context-wide tools then
// change nothing), or an impossible repair.
inline constexpr uint32_t kQmToolRefused = 0xFFFFFFFFu;

// True for the two statuses callers treat as success.
inline bool QmToolSucceeded(uint32_t status) {
  return status == 0 || status == kQmToolChanged;
}

inline uint32_t QmToolTrace(uint32_t status, const char16_t* unit, int32_t line) {
  return QmTopoTrace(status, unit, line);
}
