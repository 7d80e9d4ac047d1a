#pragma once
// QmSurfaceClosureTable: whether the surfaces of a body's faces close in
// each parameter direction, and their characteristic size, found once per
// surface for the time of one body's tessellation.
//
// A surface that is not periodic in a direction answers its closure by
// sampling (its size first, then both sides), a Newton projection samples
// the size for its test of convergence, and the steps of a face's
// tessellation ask both again and again. The driver installs a table per
// thread for the time of one body (an inner body installs its own and puts
// the outer one back) and adds the surfaces of the body's faces to it; the
// steps ask IsClosed and CharacteristicSize, which answer from the
// installed table for those surfaces (each sampled on its first question)
// and from the surface itself for any other (a moved copy, a surface of
// another body).
// The surfaces are not changed while the table is installed.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgSurface.h"

class QM_KERNEL_API QmSurfaceClosureTable {
 public:
  QmSurfaceClosureTable();
  ~QmSurfaceClosureTable();
  QmSurfaceClosureTable(const QmSurfaceClosureTable&) = delete;
  QmSurfaceClosureTable& operator=(const QmSurfaceClosureTable&) = delete;

  // Takes the surface's answers into the table (null is passed over; a
  // surface added again is kept as it is).
  void Add(const QmgSurface* surface);

  // The surface's IsClosedInDirection(uDirection).
  static bool IsClosed(const QmgSurface& surface, bool uDirection);
  // The surface's GetCharacteristicSize().
  static double CharacteristicSize(const QmgSurface& surface);
  // The surface's IsClosedWithin(uDirection, tolerance). The steps of a
  // face ask it with several tolerances: the gaps between the two sides
  // are measured once, as far along them as a question needs, and each
  // question compares them with its tolerance in the test's order.
  static bool IsClosedWithin(const QmgSurface& surface, bool uDirection, double tolerance);

 private:
  // The sides' gaps of one direction as measured so far.
  struct SideGaps {
    int8_t known = -2;     // ClosureBeforeSamples's answer; -2: not asked yet
    uint8_t measured = 0;  // gaps measured
    bool failed = false;   // the sample after them could not be evaluated
    double gap[QmgSurface::kClosureSamples + 1] = {};
  };
  struct Answers {
    std::array<int8_t, 2> closed = {-1, -1};  // per direction: -1 not asked yet
    double size = -1.0;                       // not asked yet: negative
    std::array<SideGaps, 2> sides;
  };
  static bool IsClosedWithin(const QmgSurface& surface, bool uDirection, double tolerance, SideGaps& sides);
  static Answers* Held(const QmgSurface& surface);

  std::unordered_map<const QmgSurface*, Answers> m_oSurfaces;
  QmSurfaceClosureTable* m_pOuter = nullptr;
};
