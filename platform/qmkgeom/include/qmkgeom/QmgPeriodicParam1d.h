#pragma once
// Periodic parameter map (kind 14411): a linear map whose own parameter
// repeats every own period (2 pi for an angle); the period in map
// parameters is own period / |scale|.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgParam1d.h"

class QMKGEOM_API QmgPeriodicParam1d : public QmgParam1d {
 public:
  QmgPeriodicParam1d() = default;
  QmgPeriodicParam1d(const QmgInterval& interval, double scale, double offset, double ownPeriod)
      : QmgParam1d(interval, scale, offset), m_dOwnPeriod(ownPeriod) {}
  ~QmgPeriodicParam1d() override;

  uint32_t GetType() const override;
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;
  QmgParam1d* Clone() const override;
  double GetPeriod() const override;

  double GetOwnPeriod() const { return m_dOwnPeriod; }

  double m_dOwnPeriod = 6.283185307179586;
};
