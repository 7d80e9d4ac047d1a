#pragma once
// Offset of a surface (kind 15037, PRC 84): S(s, t) = B(s, t) + d N(s, t)
// in the local frame, N the unit normal Bu x Bv / |Bu x Bv| of the basis B.
// Own parameters: the basis surface's parameters (u, v), over its domain,
// periodic where the basis is. Partials of order m need the basis's of
// order m + 1: orders up to 3 (an offset of an offset up to 2). Where the
// basis normal is degenerate (poles, apexes) the point uses the basis's
// limit normal and the partials are taken just inside the domain.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"

class QMKGEOM_API QmgOffsetSurface : public QmgSurface {
 public:
  QmgOffsetSurface();
  QmgOffsetSurface(const QmgOffsetSurface& other);
  ~QmgOffsetSurface() override;

  // The basis is shared (counted). 200 for a null basis or a non-finite
  // distance.
  static uint32_t Create(QmgSurface* basis, double distance, QmgCountedPtr<QmgSurface>* out);
  uint32_t GetDefinition(QmgCountedPtr<QmgSurface>* basis, double* distance) const;
  QmgSurface* GetBasisSurface() const { return m_basis.Get(); }
  double GetOffsetDistance() const { return m_dDistance; }

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  // The critical points of the distance are those of the basis (the two
  // share their normal lines): the basis's projections are candidates,
  // with the general search over the domain.
  uint32_t ProjectPoint(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                        int allowOutside, QmgArray<QmgSurfacePointResult>* results,
                        int reserved = 0) const override;
  uint32_t ProjectPointKept(const QmgVector3d& point, bool nearestOnly, const double* bound, const double* tolerance,
                            int allowOutside, QmgProjectionSamples* kept,
                            QmgArray<QmgSurfacePointResult>* results) const override;

  // The offset of a plane, cylinder, cone, sphere or torus is a surface of
  // the same kind with the same parameters (a moved plane, a changed
  // radius, a cone moved along its axis): that surface's exact form. Other
  // bases have no exact rational offset: 22 (Approximate fits them).
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  double GetOwnPeriod(int ownDirection) const override;
  void GetSampleCounts(int* nu, int* nv) const override;

  QmgCountedPtr<QmgSurface> m_basis;
  double m_dDistance = 0.0;

 private:
  uint32_t EvaluateRegular(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide,
                           bool* degenerate) const;
};
