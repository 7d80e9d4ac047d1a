#pragma once
// QmSharedCurvesTable: the parameter curves FindSharedParameterCurves found
// sharing an edge's 3D curve, kept for the rounds of one body's face pass.
//
// A round after loop-crossing breaks cuts every edge again, and asks again
// which co-edges' parameter curves follow each edge's curve. The answer is
// a function of the co-edge, its partner, the curve, the interval and the
// chord height alone (the curves and surfaces it reads are those of the
// co-edges): asked again with the same ones, it is taken from the earlier
// round; the edge's breaks, which a round may add, are looked up afresh.
// A co-edge, partner or curve the driver did not admit is asked every time
// (a temporary copy's address may be taken by another; see
// QmFacePassTable, which also installs the table per thread).
#include <array>
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"
#include "tessellation/QmFacePassTable.h"
#include "tessellation/tessellationi/QmCurveTessellation.h"

class QmCoEdge;
class QmgCurve;

class QM_KERNEL_API QmSharedCurvesTable : public QmFacePassTable<QmSharedCurvesTable> {
 public:
  QmSharedCurvesTable() = default;

 private:
  friend class QmFacePassTable<QmSharedCurvesTable>;
  friend QmSharedParameterCurves FindSharedParameterCurvesOfCurve(const QmCoEdge&, bool, bool, double, double,
                                                                  double, const QmgCurve&);
  static QmSharedCurvesTable*& ThreadSlot();

  using Key = std::array<uint64_t, 7>;
  std::map<Key, QmSharedParameterCurves> m_oFound;
};

// FindSharedParameterCurves for the points of the 3D curve over [t0, t1],
// through this thread's installed table.
QM_KERNEL_API QmSharedParameterCurves FindSharedParameterCurvesOfCurve(const QmCoEdge& coEdge, bool withOwn,
                                                                       bool withPartner, double t0, double t1,
                                                                       double chordHeight, const QmgCurve& curve);
