#pragma once
// Surface defined from two curves and an origin (PRC surface from curves,
// 91). The record is read, kept and written back as it stands; how the
// two curves and the origin make the surface is not described by any
// source of the format at hand, so evaluation (and with it boxes,
// projection and conversion) answers 22. Own parameters: the first
// curve's parameter, then the second's (a file's parameterisation
// replaces them).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgSurfaceFromCurves : public QmgSurface {
 public:
  QmgSurfaceFromCurves();
  QmgSurfaceFromCurves(const QmgSurfaceFromCurves& other);
  ~QmgSurfaceFromCurves() override;

  // The curves are shared (counted). 200 for a null or 2D curve, a curve
  // with an empty interval or a non-finite origin.
  static uint32_t Create(const QmgVector3d& origin, QmgCurve* first, QmgCurve* second,
                         QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgVector3d* origin, QmgCountedPtr<QmgCurve>* first, QmgCountedPtr<QmgCurve>* second) const;
  const QmgVector3d& GetOrigin() const { return m_origin; }
  QmgCurve* GetFirstCurve() const { return m_first.Get(); }
  QmgCurve* GetSecondCurve() const { return m_second.Get(); }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;

  QmgVector3d m_origin;
  QmgCountedPtr<QmgCurve> m_first;
  QmgCountedPtr<QmgCurve> m_second;
};
