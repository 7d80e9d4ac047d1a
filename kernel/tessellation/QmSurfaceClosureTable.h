#pragma once
// QmSurfaceClosureTable: whether the surfaces of a body's faces close in
// each parameter direction, found once per surface for the time of one
// body's tessellation.
//
// A surface that is not periodic in a direction answers its closure by
// sampling (its size first, then both sides), and the steps of a face's
// tessellation ask it again and again. The driver installs a table per
// thread for the time of one body (an inner body installs its own and puts
// the outer one back) and adds the surfaces of the body's faces to it; the
// steps ask IsClosed, which answers from the installed table for those
// surfaces (each direction sampled on its first question) and from the
// surface itself for any other (a moved copy, a surface of another body).
// The surfaces are not changed while the table is installed.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "base/QmKernelExport.h"

class QmgSurface;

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

 private:
  // Per surface and direction: -1 not asked yet, else the answer.
  std::unordered_map<const QmgSurface*, std::array<int8_t, 2>> m_oClosed;
  QmSurfaceClosureTable* m_pOuter = nullptr;
};
