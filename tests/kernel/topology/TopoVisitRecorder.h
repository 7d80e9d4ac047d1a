#pragma once
// A visitor that records, in order, the topology kinds a walk enters and
// leaves through the library's own visit entries. The answer function
// (none: 0) gives the status of each step; it sees the step about to be
// recorded and how many were recorded before it.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmVertex.h"

namespace topotest {

struct TopoVisit {
  bool enter;
  QmTopoVisitKind kind;
  bool operator==(const TopoVisit&) const = default;
};

inline TopoVisit In(QmTopoVisitKind kind) { return {true, kind}; }
inline TopoVisit Out(QmTopoVisitKind kind) { return {false, kind}; }

inline std::ostream& operator<<(std::ostream& out, const TopoVisit& v) {
  return out << (v.enter ? "enter " : "leave ") << static_cast<int>(v.kind);
}

class TopoVisitRecorder : public ZRVQVisitor {
 public:
  std::vector<TopoVisit> visits;
  std::function<uint32_t(const TopoVisit&, size_t before)> answer;

#define QM_TOPO_RECORD(Kind, Class)                                                  \
  uint32_t Enter##Kind(ZRVQVisitArgument<Class>::Type) override {                    \
    return Record({true, QmTopoVisitKind::Kind});                                    \
  }                                                                                  \
  uint32_t Leave##Kind(ZRVQVisitArgument<Class>::Type) override {                    \
    return Record({false, QmTopoVisitKind::Kind});                                   \
  }
  QM_TOPO_RECORD(UniqueVertex, QmUniqueVertex)
  QM_TOPO_RECORD(MultipleVertex, QmMultipleVertex)
  QM_TOPO_RECORD(Edge, QmEdge)
  QM_TOPO_RECORD(CoEdge, QmCoEdge)
  QM_TOPO_RECORD(Loop, QmLoop)
  QM_TOPO_RECORD(Face, QmFace)
  QM_TOPO_RECORD(Shell, QmShell)
  QM_TOPO_RECORD(Connex, QmConnex)
  QM_TOPO_RECORD(BrepData, QmBrepData)
#undef QM_TOPO_RECORD

 private:
  uint32_t Record(const TopoVisit& visit) {
    const uint32_t status = answer ? answer(visit, visits.size()) : 0u;
    visits.push_back(visit);
    return status;
  }
};

}  // namespace topotest
