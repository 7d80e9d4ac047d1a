#pragma once
// Bounded trace of failures: (status, source, line). Failure paths call
// QmKGeomTraceError before returning their status; it never changes
// control flow.
//
// The trace keeps the last kQmKGeomTraceCapacity entries of the process
// (older ones are dropped, the total count keeps running). The source text
// is copied, cut to kQmKGeomTraceSourceLength - 1 units, so the caller's
// string need not outlive the call. All functions are thread-safe.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

inline constexpr std::size_t kQmKGeomTraceCapacity = 64;
inline constexpr std::size_t kQmKGeomTraceSourceLength = 64;

struct QmKGeomTraceEntry {
  uint32_t status = 0;
  int32_t line = 0;
  char16_t source[kQmKGeomTraceSourceLength] = {};  // zero-terminated
};

QMKGEOM_API void QmKGeomTraceError(uint32_t status, const char16_t* source, int32_t line,
                                   int32_t reserved);

// A unit's tracer, so its failure paths read `return Traced(status, __LINE__);`
// after `constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};`. It hands the
// status back unchanged; a zero status is success and leaves no entry.
template <typename Status>
struct QmKGeomUnitTrace {
  const char16_t* source;
  Status operator()(Status status, int32_t line) const {
    if (status != 0) QmKGeomTraceError(static_cast<uint32_t>(status), source, line, 0);
    return status;
  }
};

// Number of entries held now (at most kQmKGeomTraceCapacity).
QMKGEOM_API std::size_t QmKGeomTraceCount();
// Number of QmKGeomTraceError calls since the start or the last clear,
// dropped entries included.
QMKGEOM_API uint64_t QmKGeomTraceTotal();
// Copies up to maxEntries of the held entries, oldest first; returns the
// number copied.
QMKGEOM_API std::size_t QmKGeomGetTrace(QmKGeomTraceEntry* out, std::size_t maxEntries);
// The most recent entry; false when the trace is empty.
QMKGEOM_API bool QmKGeomLastTrace(QmKGeomTraceEntry* out);
QMKGEOM_API void QmKGeomClearTrace();
