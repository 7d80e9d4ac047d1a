#pragma once
// QmInteriorWorkStore: the work arrays of the interior meshing, one set
// per thread, emptied and reused by every face so that a tessellation of
// many faces does not reallocate them, and so that two tessellations on
// two threads never share them.
#include <cstdint>

#include "base/QmTArray.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmStripe;

// One iso line as the sweep walks it: its stripe, the current position
// and the number of positions (the stripe's points plus the two end
// records).
struct IsoLineWalk {
  QmStripe* m_pStripe = nullptr;
  uint32_t m_uiPosition = 0;
  uint32_t m_uiCount = 0;
  uint8_t m_ucFlag = 1;
};

struct QmInteriorWorkStore {
  QmInteriorWorkStore() = default;
  QmInteriorWorkStore(const QmInteriorWorkStore&) = delete;
  QmInteriorWorkStore& operator=(const QmInteriorWorkStore&) = delete;
  ~QmInteriorWorkStore();

  QmTArray<double> m_aUParameters;
  QmTArray<double> m_aVParameters;
  // Two records per iso line: its first and its last point.
  QmEdgeTessPointArray m_aEndRecords;
  QmTArray<IsoLineWalk> m_aWalks;
  // Output of the parameter-line tessellation, and the points the sweep
  // inserts.
  QmEdgeTessPointArray m_aPoints;
  QmEdgeTessPointArray m_aLinePoints;
};

// The calling thread's store.
QmInteriorWorkStore& GetInteriorWorkStore();
