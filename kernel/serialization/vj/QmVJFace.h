#pragma once
// The face records of the compressed B-rep coder: one class per surface
// kind, each with an iso-parameter form (QmVJIso...) and an analytic form
// (QmVJAna...). Their content comes with the coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

// The face record of the compressed B-rep coder (type id 1001142).
class QM_KERNEL_API QmVJFace : public QmTarget {
  QM_IDENTITY(QmVJFace)

 public:
  QmVJFace() = default;
  QmVJFace(const QmVJFace&) = default;
  ~QmVJFace() override;
};

// A face on a coded surface of this kind (1001161).
class QM_KERNEL_API QmVJPlane : public QmVJFace {
  QM_IDENTITY(QmVJPlane)

 public:
  QmVJPlane() = default;
  QmVJPlane(const QmVJPlane&) = default;
  ~QmVJPlane() override;
};

// A face on a coded surface of this kind (1001162).
class QM_KERNEL_API QmVJCylinder : public QmVJFace {
  QM_IDENTITY(QmVJCylinder)

 public:
  QmVJCylinder() = default;
  QmVJCylinder(const QmVJCylinder&) = default;
  ~QmVJCylinder() override;
};

// A face on a coded surface of this kind (1001163).
class QM_KERNEL_API QmVJTorus : public QmVJFace {
  QM_IDENTITY(QmVJTorus)

 public:
  QmVJTorus() = default;
  QmVJTorus(const QmVJTorus&) = default;
  ~QmVJTorus() override;
};

// A face on a coded surface of this kind (1001164).
class QM_KERNEL_API QmVJSphere : public QmVJFace {
  QM_IDENTITY(QmVJSphere)

 public:
  QmVJSphere() = default;
  QmVJSphere(const QmVJSphere&) = default;
  ~QmVJSphere() override;
};

// A face on a coded surface of this kind (1001165).
class QM_KERNEL_API QmVJCone : public QmVJFace {
  QM_IDENTITY(QmVJCone)

 public:
  QmVJCone() = default;
  QmVJCone(const QmVJCone&) = default;
  ~QmVJCone() override;
};

// A face on a coded surface of this kind (1001166).
class QM_KERNEL_API QmVJSurfOfExtrusion : public QmVJFace {
  QM_IDENTITY(QmVJSurfOfExtrusion)

 public:
  QmVJSurfOfExtrusion() = default;
  QmVJSurfOfExtrusion(const QmVJSurfOfExtrusion&) = default;
  ~QmVJSurfOfExtrusion() override;
};

// A face on a coded surface of this kind (1001167).
class QM_KERNEL_API QmVJSurfOfRevolution : public QmVJFace {
  QM_IDENTITY(QmVJSurfOfRevolution)

 public:
  QmVJSurfOfRevolution() = default;
  QmVJSurfOfRevolution(const QmVJSurfOfRevolution&) = default;
  ~QmVJSurfOfRevolution() override;
};

// A face on a coded surface of this kind (1001168).
class QM_KERNEL_API QmVJSweep : public QmVJFace {
  QM_IDENTITY(QmVJSweep)

 public:
  QmVJSweep() = default;
  QmVJSweep(const QmVJSweep&) = default;
  ~QmVJSweep() override;
};

// A face on a coded surface of this kind (1001169).
class QM_KERNEL_API QmVJBSplineSurface : public QmVJFace {
  QM_IDENTITY(QmVJBSplineSurface)

 public:
  QmVJBSplineSurface() = default;
  QmVJBSplineSurface(const QmVJBSplineSurface&) = default;
  ~QmVJBSplineSurface() override;
};

// A face whose surface is coded as it is (1001170).
class QM_KERNEL_API QmVJGenericFace : public QmVJFace {
  QM_IDENTITY(QmVJGenericFace)

 public:
  QmVJGenericFace() = default;
  QmVJGenericFace(const QmVJGenericFace&) = default;
  ~QmVJGenericFace() override;
};

// The form coded on the iso-parameter grid (1001111).
class QM_KERNEL_API QmVJIsoPlane : public QmVJPlane {
  QM_IDENTITY(QmVJIsoPlane)

 public:
  QmVJIsoPlane() = default;
  QmVJIsoPlane(const QmVJIsoPlane&) = default;
  ~QmVJIsoPlane() override;
};

// The form coded on the iso-parameter grid (1001112).
class QM_KERNEL_API QmVJIsoCylinder : public QmVJCylinder {
  QM_IDENTITY(QmVJIsoCylinder)

 public:
  QmVJIsoCylinder() = default;
  QmVJIsoCylinder(const QmVJIsoCylinder&) = default;
  ~QmVJIsoCylinder() override;
};

// The form coded on the iso-parameter grid (1001113).
class QM_KERNEL_API QmVJIsoTorus : public QmVJTorus {
  QM_IDENTITY(QmVJIsoTorus)

 public:
  QmVJIsoTorus() = default;
  QmVJIsoTorus(const QmVJIsoTorus&) = default;
  ~QmVJIsoTorus() override;
};

// The form coded on the iso-parameter grid (1001114).
class QM_KERNEL_API QmVJIsoSphere : public QmVJSphere {
  QM_IDENTITY(QmVJIsoSphere)

 public:
  QmVJIsoSphere() = default;
  QmVJIsoSphere(const QmVJIsoSphere&) = default;
  ~QmVJIsoSphere() override;
};

// The form coded on the iso-parameter grid (1001115).
class QM_KERNEL_API QmVJIsoCone : public QmVJCone {
  QM_IDENTITY(QmVJIsoCone)

 public:
  QmVJIsoCone() = default;
  QmVJIsoCone(const QmVJIsoCone&) = default;
  ~QmVJIsoCone() override;
};

// The form coded on the iso-parameter grid (1001116).
class QM_KERNEL_API QmVJIsoSurfOfExtrusion : public QmVJSurfOfExtrusion {
  QM_IDENTITY(QmVJIsoSurfOfExtrusion)

 public:
  QmVJIsoSurfOfExtrusion() = default;
  QmVJIsoSurfOfExtrusion(const QmVJIsoSurfOfExtrusion&) = default;
  ~QmVJIsoSurfOfExtrusion() override;
};

// The form coded on the iso-parameter grid (1001117).
class QM_KERNEL_API QmVJIsoSurfOfRevolution : public QmVJSurfOfRevolution {
  QM_IDENTITY(QmVJIsoSurfOfRevolution)

 public:
  QmVJIsoSurfOfRevolution() = default;
  QmVJIsoSurfOfRevolution(const QmVJIsoSurfOfRevolution&) = default;
  ~QmVJIsoSurfOfRevolution() override;
};

// The form coded on the iso-parameter grid (1001118).
class QM_KERNEL_API QmVJIsoSweep : public QmVJSweep {
  QM_IDENTITY(QmVJIsoSweep)

 public:
  QmVJIsoSweep() = default;
  QmVJIsoSweep(const QmVJIsoSweep&) = default;
  ~QmVJIsoSweep() override;
};

// The form coded on the iso-parameter grid (1001119).
class QM_KERNEL_API QmVJIsoBSplineSurface : public QmVJBSplineSurface {
  QM_IDENTITY(QmVJIsoBSplineSurface)

 public:
  QmVJIsoBSplineSurface() = default;
  QmVJIsoBSplineSurface(const QmVJIsoBSplineSurface&) = default;
  ~QmVJIsoBSplineSurface() override;
};

// The analytic form (1001121).
class QM_KERNEL_API QmVJAnaPlane : public QmVJPlane {
  QM_IDENTITY(QmVJAnaPlane)

 public:
  QmVJAnaPlane() = default;
  QmVJAnaPlane(const QmVJAnaPlane&) = default;
  ~QmVJAnaPlane() override;
};

// The analytic form (1001122).
class QM_KERNEL_API QmVJAnaCylinder : public QmVJCylinder {
  QM_IDENTITY(QmVJAnaCylinder)

 public:
  QmVJAnaCylinder() = default;
  QmVJAnaCylinder(const QmVJAnaCylinder&) = default;
  ~QmVJAnaCylinder() override;
};

// The analytic form (1001123).
class QM_KERNEL_API QmVJAnaTorus : public QmVJTorus {
  QM_IDENTITY(QmVJAnaTorus)

 public:
  QmVJAnaTorus() = default;
  QmVJAnaTorus(const QmVJAnaTorus&) = default;
  ~QmVJAnaTorus() override;
};

// The analytic form (1001124).
class QM_KERNEL_API QmVJAnaSphere : public QmVJSphere {
  QM_IDENTITY(QmVJAnaSphere)

 public:
  QmVJAnaSphere() = default;
  QmVJAnaSphere(const QmVJAnaSphere&) = default;
  ~QmVJAnaSphere() override;
};

// The analytic form (1001125).
class QM_KERNEL_API QmVJAnaCone : public QmVJCone {
  QM_IDENTITY(QmVJAnaCone)

 public:
  QmVJAnaCone() = default;
  QmVJAnaCone(const QmVJAnaCone&) = default;
  ~QmVJAnaCone() override;
};

// The analytic form (1001126).
class QM_KERNEL_API QmVJAnaSurfOfExtrusion : public QmVJSurfOfExtrusion {
  QM_IDENTITY(QmVJAnaSurfOfExtrusion)

 public:
  QmVJAnaSurfOfExtrusion() = default;
  QmVJAnaSurfOfExtrusion(const QmVJAnaSurfOfExtrusion&) = default;
  ~QmVJAnaSurfOfExtrusion() override;
};

// The analytic form (1001127).
class QM_KERNEL_API QmVJAnaSurfOfRevolution : public QmVJSurfOfRevolution {
  QM_IDENTITY(QmVJAnaSurfOfRevolution)

 public:
  QmVJAnaSurfOfRevolution() = default;
  QmVJAnaSurfOfRevolution(const QmVJAnaSurfOfRevolution&) = default;
  ~QmVJAnaSurfOfRevolution() override;
};

// The analytic form (1001128).
class QM_KERNEL_API QmVJAnaSweep : public QmVJSweep {
  QM_IDENTITY(QmVJAnaSweep)

 public:
  QmVJAnaSweep() = default;
  QmVJAnaSweep(const QmVJAnaSweep&) = default;
  ~QmVJAnaSweep() override;
};

// The analytic form (1001129).
class QM_KERNEL_API QmVJAnaBSplineSurface : public QmVJBSplineSurface {
  QM_IDENTITY(QmVJAnaBSplineSurface)

 public:
  QmVJAnaBSplineSurface() = default;
  QmVJAnaBSplineSurface(const QmVJAnaBSplineSurface&) = default;
  ~QmVJAnaBSplineSurface() override;
};

// The analytic form of a generic face (1001131).
class QM_KERNEL_API QmVJAnaGenericFace : public QmVJGenericFace {
  QM_IDENTITY(QmVJAnaGenericFace)

 public:
  QmVJAnaGenericFace() = default;
  QmVJAnaGenericFace(const QmVJAnaGenericFace&) = default;
  ~QmVJAnaGenericFace() override;
};
