/*
 * Flattens a walk into a list of enter and leave steps that a test can compare with an expected
 * sequence built from In and Out. The overrides generated by the macro all go through Record,
 * which asks the answer function for a status, stores the step and returns the status to the walk.
 */
#pragma once
// A visitor that records, in order, the representation-item kinds a walk
// enters and leaves through the library's own visit entries. The answer
// function (none: 0) gives the status of each step.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmRepresentationItemServices.h"
#include "representation/QmSet.h"

namespace itemtest {

struct ItemVisit {
  bool enter;
  QmItemVisitKind kind;
  bool operator==(const ItemVisit&) const = default;
};

inline ItemVisit In(QmItemVisitKind kind) { return {true, kind}; }
inline ItemVisit Out(QmItemVisitKind kind) { return {false, kind}; }

inline std::ostream& operator<<(std::ostream& out, const ItemVisit& v) {
  return out << (v.enter ? "enter " : "leave ") << static_cast<int>(v.kind);
}

class ItemVisitRecorder : public ZRVQVisitor {
 public:
  std::vector<ItemVisit> visits;
  std::function<uint32_t(const ItemVisit&)> answer;

// Kind is pasted into the method names and also used as the enumerator, so both must share one
// spelling. The override keyword turns a kind without matching visitor entries into a compile
// error.
#define QM_ITEM_RECORD(Kind, Class)                                                  \
  uint32_t Enter##Kind(ZRVQVisitArgument<Class>::Type) override {                    \
    return Record({true, QmItemVisitKind::Kind});                                    \
  }                                                                                  \
  uint32_t Leave##Kind(ZRVQVisitArgument<Class>::Type) override {                    \
    return Record({false, QmItemVisitKind::Kind});                                   \
  }
  QM_ITEM_RECORD(RepresentationItem, QmRepresentationItem)
  QM_ITEM_RECORD(Curve, QmCurve)
  QM_ITEM_RECORD(Point, QmPoint)
  QM_ITEM_RECORD(Set, QmSet)
  QM_ITEM_RECORD(PolyBrepModel, QmPolyBrepModel)
  QM_ITEM_RECORD(BrepModel, QmBrepModel)
#undef QM_ITEM_RECORD

 private:
  // The answer is asked before the step is stored, so an answer function that reads visits sees
  // only the earlier steps. A step with a nonzero status is still recorded.
  uint32_t Record(const ItemVisit& visit) {
    const uint32_t status = answer ? answer(visit) : 0u;
    visits.push_back(visit);
    return status;
  }
};

}  // namespace itemtest
