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
// so is one of a curve or on a surface the driver did not admit: the
// objects are told by their addresses, which only the body's own curves
// and surfaces keep for the whole pass (a temporary copy's may be taken by
// another).
//
// The table is installed per thread by the object (an inner pass installs
// its own and puts the outer one back).
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgCurve;

class QM_KERNEL_API QmCurveCutTable {
 public:
  QmCurveCutTable();
  ~QmCurveCutTable();
  QmCurveCutTable(const QmCurveCutTable&) = delete;
  QmCurveCutTable& operator=(const QmCurveCutTable&) = delete;

  // This thread's installed table (null when there is none).
  static QmCurveCutTable* Installed();

  // The curve or surface (null: nothing) lives as long as the table.
  void Admit(const void* object) {
    if (object != nullptr) m_oAdmitted.insert(object);
  }
  // Null, or admitted.
  bool Admits(const void* object) const { return object == nullptr || m_oAdmitted.count(object) != 0; }

  // What an earlier cut of the curve with this key gave: true with out
  // filled (emptied first), the second UVs appended to uvList (may be
  // null), the status and the polylines it stopped at its most intervals.
  bool Take(const QmgCurve* curve, const std::vector<uint64_t>& key, QmEdgeTessPointArray& out,
            QmTArray<QmgVector2d>* uvList, uint32_t& status, uint32_t& capped) const;
  // Keeps what a cut gave (the second UVs it appended to uvList from
  // position uvFrom on).
  void Keep(const QmgCurve* curve, std::vector<uint64_t>&& key, const QmEdgeTessPointArray& out,
            const QmTArray<QmgVector2d>* uvList, uint32_t uvFrom, uint32_t status, uint32_t capped);

  // The cuts taken from the table since it was installed.
  uint64_t GetTaken() const { return m_uiTaken; }

 private:
  struct Cut {
    std::vector<uint64_t> m_aKey;
    std::vector<QmEdgeTessPoint> m_aPoints;
    std::vector<QmgVector2d> m_aSecondUVs;
    uint32_t m_uiStatus = 0;
    uint32_t m_uiCapped = 0;
  };
  std::unordered_map<const QmgCurve*, std::vector<Cut>> m_oCuts;
  std::unordered_set<const void*> m_oAdmitted;
  QmCurveCutTable* m_pOuter = nullptr;
  mutable uint64_t m_uiTaken = 0;
};
