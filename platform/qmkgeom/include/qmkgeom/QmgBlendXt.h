#pragma once
// Rolling-ball blend (kind 15039, PRC blend 01, 77): a band swept along a
// spine (the centre curve), held with its origin curve and its optional
// tangent curve. The record is read, kept and written back as it stands;
// the band's own evaluation model is not built in this version of the
// library: evaluation (and with it boxes, projection and conversion)
// answers 22. Own parameters: the spine's parameter, then [0, 1] across
// the band (a file's parameterisation replaces them).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgBlendXt : public QmgSurface {
 public:
  QmgBlendXt();
  QmgBlendXt(const QmgBlendXt& other);
  ~QmgBlendXt() override;

  // The curves are shared (counted); the tangent curve may be null. 200
  // for a null or 2D centre or origin curve, or a 2D tangent curve.
  static uint32_t Create(QmgCurve* centre, QmgCurve* origin, QmgCurve* tangent, QmgCountedPtr<QmgSurface>* out);
  QmgCurve* GetSpineCurve() const { return m_centre.Get(); }
  QmgCurve* GetOriginCurve() const { return m_origin.Get(); }
  QmgCurve* GetTangentCurve() const { return m_tangent.Get(); }
  // The radius of the rolling ball: the distance from the start of the
  // centre curve to the start of the origin curve, which the band starts
  // from (flag reserved, 0). 22 when either point cannot be had or they
  // coincide.
  uint32_t GetBlendRadius(uint32_t flag, double* radius) const;

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  // Across the band: the ball's circle goes on past the band's ends, so a
  // face may reach beyond [0, 1] there.
  bool IsOwnDirectionExtensible(int ownDirection) const override { return ownDirection == 1; }

  QmgCountedPtr<QmgCurve> m_centre;
  QmgCountedPtr<QmgCurve> m_origin;
  QmgCountedPtr<QmgCurve> m_tangent;
};
