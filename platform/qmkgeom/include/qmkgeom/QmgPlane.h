#pragma once
// Plane (kind 15011): S(s, t) = (s, t, 0) in the local frame, unbounded
// in both directions (domain +-12345, the PRC marker of an infinite
// plane). The normal is the placement's z axis (x cross y).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"

class QMKGEOM_API QmgPlane : public QmgSurface {
 public:
  QmgPlane();
  QmgPlane(const QmgPlane& other) = default;
  ~QmgPlane() override;

  // The plane of the placement (its xy plane); 200 for a placement with a
  // null or non-finite axis.
  static uint32_t Create(const QmgAxis2Placement& placement, QmgCountedPtr<QmgSurface>* out);
  static uint32_t Create(const QmgTransformation& placement, QmgCountedPtr<QmgSurface>* out) {
    return Create(placement.GetPlacement(), out);
  }
  // Origin and unit normal (placement origin and z axis).
  uint32_t GetDefinition(QmgVector3d* origin, QmgVector3d* normal) const;

  uint32_t GetType() const override;
  const char* GetClassName() const override;
  uint32_t GetPRCType() const override;
  bool IsAnalytic() const override { return true; }
  QmgSurface* Clone() const override;
  using QmgSurface::Clone;
  uint32_t ComputeBox(const QmgDomain* domain, QmgBox* box) const override;
  uint32_t ConvertToNurbs(const QmgDomain* domain, const QmgApproximation* settings,
                          QmgCountedPtr<QmgBSplineSurface>* out) const override;
  bool SerializePRC(QmgSerialization& writer) const override;
  bool ReadPRCFields(QmgDeserialization& reader) override;

  uint32_t EvaluateOwn(double s, double t, uint32_t order, QmgVector3d* out, bool sSide, bool tSide) const override;
  QmgInterval GetOwnRange(int ownDirection) const override;
  bool IsOwnDirectionExtensible(int ownDirection) const override;
  bool GetAnalyticProjections(const QmgVector3d& localPoint, QmgArray<QmgVector2d>* own) const override;
};
