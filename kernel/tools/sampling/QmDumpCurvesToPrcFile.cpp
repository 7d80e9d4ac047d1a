/*
 * Wraps curves as named items, gathers them in one set, flat or with a sub-set per group, and
 * writes that set to a PRC file when a path is given. The set is built completely before the dump,
 * so a bad index stops the work before any output.
 */
#include "tools/sampling/QmDumpCurvesToPrcFile.h"

#include <cstdio>

#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "topology/tools/QmBrepDataDumps.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolStatus.h"

namespace QmBrepDataTools {

namespace {

constexpr const char16_t* kUnit = u"tools/sampling/curvedump";

QmString stIndexedName(const char* format, uint32_t index) {
  char text[32];
  std::snprintf(text, sizeof text, format, index);
  return QmString(text);
}

// A curve item over the whole curve, in no topology context, named.
QmCstPtr<QmRepresentationItem> stCurveItem(QmgCurve* curve, uint32_t index) {
  QmCstPtr<QmRepresentationItem> item(new QmCurve(curve, nullptr));
  item->SetName(stIndexedName("Curve %u", index));
  return item;
}

uint32_t stDumpCurves(const QmTArray<QmgCurve*>& curves, const QmString& path,
                      const std::deque<std::vector<uint32_t>>* groups, QmCstPtr<QmSet>* outSet) {
  QmCstPtr<QmSet> set(new QmSet());
  if (groups == nullptr) {
    for (uint32_t i = 0; i < curves.GetCount(); ++i)
      if (curves[i] != nullptr) set->AddItem(stCurveItem(curves[i], i));
  } else {
    uint32_t number = 0;
    for (const std::vector<uint32_t>& indices : *groups) {
      QmCstPtr<QmSet> group(new QmSet());
      // The number advances for every group, so an empty group still gets its own named sub-set.
      group->SetName(stIndexedName("Curves %u", number++));
      for (uint32_t index : indices) {
        // Returning here leaves outSet as the caller passed it.
        if (index >= curves.GetCount()) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
        // Null curves are skipped without renumbering: for a curve, a null and a curve the names
        // are "Curve 0" and "Curve 2".
        if (curves[index] != nullptr) group->AddItem(stCurveItem(curves[index], index));
      }
      set->AddItem(QmCstPtr<QmRepresentationItem>(group.Get()));
    }
  }
  uint32_t status = 0;
  if (!path.IsEmpty()) status = DumpToPrcFile(set.Get(), path, nullptr, true);
  // Handed over whatever the dump's status, so a failed write still yields the set.
  if (outSet != nullptr) *outSet = set;
  return status;
}

}  // namespace

uint32_t DumpCurvesToPrcFile(const QmTArray<QmgCurve*>& curves, const QmString& path,
                             const std::deque<std::vector<uint32_t>>* groups, QmCstPtr<QmSet>* outSet) {
  return QmToolGuarded(kUnit, __LINE__, [&] { return stDumpCurves(curves, path, groups, outSet); });
}

}  // namespace QmBrepDataTools
