#pragma once
// Curve on a surface (kind 14334, PRC curve on surface 16): the image
// S(uv(t)) of a 2D curve in the parameter plane of a surface, in the
// curve's placement (identity when built here). Own parameter: the UV
// curve's parameter. Derivatives up to order 4 (the surface's maximum) by
// composition of the Taylor series of both.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgCurveOnSurface : public QmgCurve {
 public:
  // Holds the surface and a copy of the UV curve (dimension 2). 200 for a
  // null input or a UV curve that is not 2D.
  static uint32_t Create(QmgSurface* surface, const QmgCurve* uvCurve, QmgCountedPtr<QmgCurve>* out);
  QmgCurveOnSurface(const QmgCurveOnSurface& other);
  ~QmgCurveOnSurface() override;

  uint32_t GetType() const override { return kQmgTypeCurveOnSurface; }
  bool IsKindOf(uint32_t type) const override;
  const char* GetClassName() const override { return "QmgCurveOnSurface"; }
  uint32_t GetKindOfDepth(uint32_t type) const override;
  uint32_t GetPRCType() const override { return 16; }
  QmgCurve* Clone() const override;
  QmgCurve* GetUnderlyingCurve() const override { return m_uvCurve.Get(); }

  QmgSurface* GetSurface() const { return m_surface.Get(); }
  QmgCurve* GetUVCurve() const { return m_uvCurve.Get(); }

  bool SerializePRC(QmgSerialization& writer) const override;
  static bool DeserializePRC(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out);

  uint32_t EvaluateOwn(double s, uint32_t order, QmgVector3d* out, bool fromAbove) const override;
  QmgInterval GetOwnRange() const override;
  void GetOwnBreaks(QmgArray<double>* breaks) const override;
  uint32_t GetSamplesPerSpan() const override { return 16; }
  uint32_t Validate() const override;

  QmgCountedPtr<QmgSurface> m_surface;
  QmgCountedPtr<QmgCurve> m_uvCurve;
  double m_dTolerance = 0.0;  // PRC tolerance, kept for the round trip
  QmgDomain m_domain;         // PRC domain, kept for the round trip

 private:
  QmgCurveOnSurface() : QmgCurve(3) {}
};

// The curve on the surface from a UV curve (kind 14334): 0 and the curve
// in *out. The reserved argument is 0.
QMKGEOM_API uint32_t QmKGeomCombineCountedGeometries(QmgSurface* surface, const QmgCurve* uvCurve,
                                                     QmgCountedPtr<QmgCurve>* out, int reserved = 0);
