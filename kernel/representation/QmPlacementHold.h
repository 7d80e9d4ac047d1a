#pragma once
// QmPlacementHold: the placement pointer of a representation item or an
// entity reference. It reads and assigns like a plain pointer to a
// QmCoordinateSystem; a coordinate system that somebody counts (the
// session's table of shared entities holds every placement) gets one more
// reference for as long as it is held, so that clearing the table (kernel
// stop, session reset) cannot leave the pointer dangling. A coordinate
// system that nobody counts (one on the stack) stays its owner's and is
// not counted.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmCoordinateSystem;

class QM_KERNEL_API QmPlacementHold {
 public:
  QmPlacementHold() = default;
  // Implicit, as the plain pointer it stands for.
  QmPlacementHold(QmCoordinateSystem* coordinateSystem) { Set(coordinateSystem); }  // NOLINT
  QmPlacementHold(const QmPlacementHold& other) { Set(other.m_pCoordinateSystem); }
  QmPlacementHold& operator=(const QmPlacementHold& other) {
    if (this != &other) Set(other.m_pCoordinateSystem);
    return *this;
  }
  QmPlacementHold& operator=(QmCoordinateSystem* coordinateSystem) {
    Set(coordinateSystem);
    return *this;
  }
  ~QmPlacementHold() { Set(nullptr); }

  operator QmCoordinateSystem*() const { return m_pCoordinateSystem; }  // NOLINT
  QmCoordinateSystem* operator->() const { return m_pCoordinateSystem; }
  QmCoordinateSystem* Get() const { return m_pCoordinateSystem; }
  // Whether this hold counts the coordinate system.
  bool IsCounted() const { return m_bCounted; }

 private:
  // The new one is taken before the old one is let go.
  void Set(QmCoordinateSystem* coordinateSystem);

  QmCoordinateSystem* m_pCoordinateSystem = nullptr;
  bool m_bCounted = false;
};
