#pragma once
// Parameter map of the third kind (14412): a linear map placed over a
// stored reference map, recomputed from it at each use:
// own = reference.Map(scale * t + offset). Periodic when the reference is
// (the period scaled back through this map).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgParam1d.h"

class QMKGEOM_API QmgReferenceParam1d : public QmgParam1d {
 public:
  QmgReferenceParam1d() = default;
  QmgReferenceParam1d(const QmgInterval& interval, double scale, double offset, QmgParam1d* reference)
      : QmgParam1d(interval, scale, offset), m_reference(reference) {}
  ~QmgReferenceParam1d() override;

  uint32_t GetType() const override;
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override;
  uint32_t GetKindOfDepth(uint32_t type) const override;
  QmgParam1d* Clone() const override;
  double GetPeriod() const override;

  // The composed own parameter.
  double MapThrough(double t) const;
  double ToOwn(double t) const override { return MapThrough(t); }
  double FromOwn(double s) const override;
  double GetOwnScale() const override;
  QmgParam1d* GetReference() const { return m_reference.Get(); }

  QmgCountedPtr<QmgParam1d> m_reference;
};
