#pragma once
// The options of the iterative tessellator. A record per thread is read
// from the environment at load (or at the thread's first use) and may be
// changed by the host; each call resolves its own copy (ResolveIterativeTessellationOptions).
#include <cstdint>

#include "base/QmKernelExport.h"

struct IterativeTessellationOptions {
  bool PointOnEdgeChords = true;
  bool GridMode = false;
  bool PreferedSquareTrianglesOrientation = false;
  double MaxGridSegmentLength = -1.0;
  bool GridAngleCriteria = false;
  bool GridDistanceCriteria = false;
  bool GridTriangleAngleCriteria = false;
  bool FaceByFace = true;
  bool InsertEdgeTessPointsOnGrid = false;
  bool RemoveNoMoreUsefulEdgeTessPoints = false;

  bool operator==(const IterativeTessellationOptions&) const = default;
};

// The request flag that selects the grid preset.
inline constexpr uint32_t kQmIterativeGridPresetFlag = 0x1000u;

// Defaults, then the ITERATIVETESSELLATION_OPTIONS_* variables: the two
// options that are on by default go off for "false" (any case) or "0"; the
// others go on for "true" (any case) or "1"; any other value leaves the
// default.
QM_KERNEL_API void ReadIterativeTessellationOptions(IterativeTessellationOptions& out);
// The options record of the calling thread (read from the environment
// when the library loads, or at the thread's first use).
QM_KERNEL_API IterativeTessellationOptions* GetIterativeTessellationOptions();
// The options of one call: a fresh read when it equals the thread's
// record (with the grid preset when the flags hold 0x1000), else a copy of
// the thread's record with the longest grid segment divided by the
// body's scale (no preset).
QM_KERNEL_API IterativeTessellationOptions ResolveIterativeTessellationOptions(uint32_t requestFlags, double bodyScale,
                                                                              double maxSegmentLength);
