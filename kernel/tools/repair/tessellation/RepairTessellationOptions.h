#pragma once
// RepairTessellationOptions: which repairs the tessellation repair driver
// runs (duplicated vertices merged, T-junctions removed; both off after
// construction) and their base tolerance (0.001), scaled per item by its
// placement.
#include <cstdint>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Repair::Tessellation {

class QM_KERNEL_API RepairTessellationOptions {
 public:
  bool GetRepairTJunctions() const { return m_bRepairTJunctions; }
  void SetRepairTJunctions(bool on) { m_bRepairTJunctions = on; }
  bool GetRemoveDuplicatedVertices() const { return m_bRemoveDuplicatedVertices; }
  void SetRemoveDuplicatedVertices(bool on) { m_bRemoveDuplicatedVertices = on; }
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

 private:
  bool m_bRepairTJunctions = false;
  bool m_bRemoveDuplicatedVertices = false;
  uint8_t m_ucReserved[6] = {};
  double m_dTolerance = 0.001;
};

}  // namespace QmKernelTools::Repair::Tessellation
