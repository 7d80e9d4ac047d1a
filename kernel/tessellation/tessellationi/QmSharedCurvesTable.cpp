#include "tessellation/tessellationi/QmSharedCurvesTable.h"

#include <cstring>

#include "qmkgeom/QmgCurve.h"
#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"
#include "topology/QmCoEdge.h"

namespace {

uint64_t Bits(double v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

uint64_t Bits(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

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
  if (table == nullptr || !table->IsAdmitted(&coEdge) || (partner != nullptr && !table->IsAdmitted(partner)) ||
      !table->IsAdmitted(&curve))
    return FindSharedParameterCurves(coEdge, withOwn, withPartner, t0, t1, chordHeight, pointAt);
  const QmSharedCurvesTable::Key key = {Bits(&coEdge), Bits(partner), Bits(&curve),
                                        uint64_t{withOwn} | uint64_t{withPartner} << 1,
                                        Bits(t0), Bits(t1), Bits(chordHeight)};
  const auto found = table->m_oFound.find(key);
  if (found != table->m_oFound.end()) {
    table->CountTaken();
    QmSharedParameterCurves out = found->second;
    out.m_pBreaks = QmLoopCrossingBreaks::Find(coEdge.GetEdge());
    return out;
  }
  const QmSharedParameterCurves out = FindSharedParameterCurves(coEdge, withOwn, withPartner, t0, t1, chordHeight, pointAt);
  table->m_oFound.emplace(key, out);
  return out;
}
