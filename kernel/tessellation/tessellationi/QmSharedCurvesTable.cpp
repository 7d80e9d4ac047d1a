/*
 * Answers which parameter curves share an edge's 3D curve, from the thread's installed table when
 * the same question was answered before. A call passes the admission tests, then the lookup, and
 * on a miss runs FindSharedParameterCurves and stores its result.
 */
#include "tessellation/tessellationi/QmSharedCurvesTable.h"

#include "qmkgeom/QmgCurve.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"
#include "topology/QmCoEdge.h"

QmSharedCurvesTable*& QmSharedCurvesTable::ThreadSlot() {
  static thread_local QmSharedCurvesTable* installed = nullptr;
  return installed;
}

QmSharedParameterCurves FindSharedParameterCurvesOfCurve(const QmCoEdge& coEdge, bool withOwn, bool withPartner,
                                                         double t0, double t1, double chordHeight,
                                                         const QmgCurve& curve) {
  const auto pointAt = [&curve](double t, QmgVector3d& p) {
    return curve.Evaluate(t, kQmTessEvaluationTolerance, 0, &p) == 0;
  };
  QmSharedCurvesTable* table = QmSharedCurvesTable::Installed();
  const QmCoEdge* partner = coEdge.GetNextNeighbour();
  // A co-edge without a partner can still use the table; the partner needs admission only when
  // there is one.
  if (table == nullptr || !table->IsAdmitted(&coEdge) || (partner != nullptr && !table->IsAdmitted(partner)) ||
      !table->IsAdmitted(&curve))
    return FindSharedParameterCurves(coEdge, withOwn, withPartner, t0, t1, chordHeight, pointAt);
  using Table = QmSharedCurvesTable;
  // The two flags share one word, own in bit 0 and partner in bit 1, so both set gives 3.
  const Table::Key key = {Table::Bits(&coEdge), Table::Bits(partner), Table::Bits(&curve),
                          uint64_t{withOwn} | uint64_t{withPartner} << 1, Table::Bits(t0), Table::Bits(t1),
                          Table::Bits(chordHeight)};
  const auto found = table->m_oFound.find(key);
  if (found != table->m_oFound.end()) {
    table->CountTaken();
    QmSharedParameterCurves out = found->second;
    // Only the returned copy gets the present breaks; the stored entry stays as first found.
    out.m_pBreaks = QmLoopCrossingBreaks::Find(coEdge.GetEdge());
    return out;
  }
  const QmSharedParameterCurves out = FindSharedParameterCurves(coEdge, withOwn, withPartner, t0, t1, chordHeight, pointAt);
  table->m_oFound.emplace(key, out);
  return out;
}
