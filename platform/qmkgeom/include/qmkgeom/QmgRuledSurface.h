#pragma once
// Ruled surface (kind 15042): S(t, s) = (1 - t) C1(s) + t C2(s') in the
// local frame, t in [0, 1] across the rulings (the first own parameter, as
// PRC files have it), s over the first curve's interval and s' its linear
// image on the second curve's interval.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgRuledSurface : public QmgSurface {
 public:
  QmgRuledSurface();
  QmgRuledSurface(const QmgRuledSurface& other);
  ~QmgRuledSurface() override;

  // 200 for a null or 2D curve or an empty interval.
  static uint32_t Create(QmgCurve* first, QmgCurve* second, QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgCountedPtr<QmgCurve>* first, QmgCountedPtr<QmgCurve>* second) const;

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  // Exact when both curves convert to B-splines whose weights agree once
  // they share one structure (the higher degree, the union of the knots):
  // any two non-rational curves, two arcs of the same angles; 22 otherwise.
  // The box over the domain (null or empty: the surface's). Each point is
  // on a segment between the two boundary rulings' curves, so the surface
  // lies in the union of their boxes: exact when it spans the whole range
  // between the curves and their boxes are exact.
  uint32_t ComputeBox(const QmgDomain* domain, QmgBox* box) const override;
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  bool IsOwnDirectionExtensible(int ownDirection) const override;

  QmgCountedPtr<QmgCurve> m_first;
  QmgCountedPtr<QmgCurve> m_second;
};
