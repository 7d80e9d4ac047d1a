#pragma once
// QmCurveCutTable: the polylines TessellateCurve cut, kept for the rounds
// of one body's face pass.
//
// A round after loop-crossing breaks cuts every edge again, while only the
// edges with breaks get other points. A cut asked again with the same
// arguments (the same curve and surface objects, interval, tolerances and
// the tessellator's granularity, the same faces sharing the points and no
// breaks) takes the polyline, the second UVs and the status the earlier
// cut gave, and counts a polyline stopped at its most intervals again: the
// cut is a function of these alone. A cut with breaks is always made, and
// so is one of a curve or on a surface the driver did not admit (a
// temporary copy's address may be taken by another; see QmFacePassTable,
// which also installs the table per thread).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/QmFacePassTable.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgCurve;

class QM_KERNEL_API QmCurveCutTable : public QmFacePassTable<QmCurveCutTable> {
 public:
  QmCurveCutTable() = default;

  // Null, or admitted.
  bool Admits(const void* object) const { return object == nullptr || IsAdmitted(object); }

  // What an earlier cut of the curve with this key gave: true with out
  // filled (emptied first), the second UVs appended to uvList (may be
  // null), the status and the polylines it stopped at its most intervals.
  bool Take(const QmgCurve* curve, const std::vector<uint64_t>& key, QmEdgeTessPointArray& out,
            QmTArray<QmgVector2d>* uvList, uint32_t& status, uint32_t& capped) const;
  // Keeps what a cut gave (the second UVs it appended to uvList from
  // position uvFrom on).
  void Keep(const QmgCurve* curve, std::vector<uint64_t>&& key, const QmEdgeTessPointArray& out,
            const QmTArray<QmgVector2d>* uvList, uint32_t uvFrom, uint32_t status, uint32_t capped);

 private:
  friend class QmFacePassTable<QmCurveCutTable>;
  static QmCurveCutTable*& ThreadSlot();

  struct Cut {
    std::vector<uint64_t> m_aKey;
    std::vector<QmEdgeTessPoint> m_aPoints;
    std::vector<QmgVector2d> m_aSecondUVs;
    uint32_t m_uiStatus = 0;
    uint32_t m_uiCapped = 0;
  };
  std::unordered_map<const QmgCurve*, std::vector<Cut>> m_oCuts;
};
