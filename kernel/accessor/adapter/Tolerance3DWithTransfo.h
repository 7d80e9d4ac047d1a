#pragma once
// Tolerance adapters of the accessor tools: a 3D tolerance given in the
// model's frame, scaled for each item by the mean length of the columns of
// its placement (1 for a rigid placement, k for a uniform scale by k), and
// the link a tool keeps to the adapter of its driver.
#include "base/QmKernelExport.h"

struct QmExtractedItem;

namespace QmKernel::Accessor::Adapter {

class QM_KERNEL_API Tolerance3D {
 public:
  double GetBaseTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

 protected:
  double m_dTolerance = 0.0;
};

class QM_KERNEL_API ModelUnit {
 public:
  double GetModelUnit() const { return m_dModelUnit; }
  void SetModelUnit(double unit) { m_dModelUnit = unit; }

 protected:
  double m_dModelUnit = 1.0;
};

class QM_KERNEL_API Tolerance3DWithTransfo : public Tolerance3D, public ModelUnit {
 public:
  virtual ~Tolerance3DWithTransfo() = default;
  // The tolerance times the square root of the mean squared length of the
  // first three columns of the item's placement.
  double GetTolerance(const QmExtractedItem& item) const;
};

class QM_KERNEL_API OverlappingTolerance {
 public:
  explicit OverlappingTolerance(const Tolerance3DWithTransfo* tolerance) : m_pTolerance(tolerance) {}
  const Tolerance3DWithTransfo* GetOverlappingTolerance() const { return m_pTolerance; }

 private:
  const Tolerance3DWithTransfo* m_pTolerance;
};

}  // namespace QmKernel::Accessor::Adapter
