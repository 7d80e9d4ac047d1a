#pragma once
// The face records of the compressed B-rep coder: one class per surface
// kind, each with an iso-parameter form (QmVJIso...) and an analytic form
// (QmVJAna...). A record writes the face's kind code, its orientation, its
// loops (co-edges with their edge curves and vertex references) and what
// its kind stores of the surface; on reading, the record rebuilds the
// surface once the whole body is read (RebuildSurface).
//
// The iso extrusion, revolution and sweep forms and the analytic
// extrusion, revolution and sweep records are not written by this coder;
// reading one fails cleanly.
#include <cstdint>
#include <vector>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector3d.h"

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTarget.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "core/QmTypeIdentity.h"

class QmFace;
class QmgCurve;
class QmgSurface;
class QmgBSplineSurface;
class QmVJSerialization;
class QmVJDeserialization;

// The face record of the compressed B-rep coder (type id 1001142).
class QM_KERNEL_API QmVJFace : public QmTarget {
  QM_IDENTITY(QmVJFace)

 public:
  QmVJFace() = default;
  QmVJFace(const QmVJFace&) = default;
  ~QmVJFace() override;

  // Iso kinds (faces bounded by four iso-parameter edges).
  virtual bool IsIso() const { return false; }
  // Sets the kernel face's surface from the stored values and the face's
  // vertices and edge curves; false when no surface could be made.
  virtual bool RebuildSurface(QmFace& face);
  // Iso faces: fits the copy of the opposite side's curve to the far side
  // whose corners are s and e; from and to are the corners that carry the
  // opposite side onto the far one (a translation by to - from on most
  // surfaces; on cones, tori and spheres the copy is fitted to the
  // corners). The holder may be replaced by a straight segment s -> e.
  virtual bool FitFarSide(const QmFace& face, const QmgVector3d& from, const QmgVector3d& to, const QmgVector3d& s,
                          const QmgVector3d& e, QmgCountedPtr<QmgCurve>* curve);
  // The whole record (kind code first). 1 written; 0 on a failure of the
  // loops (the stream then holds the record up to the failure).
  virtual int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state);
  // The record after its kind code. Non-zero on success; 0 with the stream
  // error set.
  virtual int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation);

  // The frame every kind shares: base content place, orientation, loops
  // (for an iso face: its loop orientation, its first two co-edges in full,
  // the other two as edge indexes or rebuilt from the opposite ones, and
  // the far corner when both are rebuilt).
  int32_t WriteBaseRecord(QmFace& face, uint8_t orientation, QmVJSerialization& state);
  int32_t ReadBaseRecord(QmVJDeserialization& state, QmFace& face, bool& orientation);
  int32_t WriteIsoRecord(QmFace& face, QmVJSerialization& state);
  int32_t ReadIsoRecord(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation);

  // Every orientation bit of the record is turned over (the rebuilt surface
  // runs against the kernel face's surface).
  bool m_bReversed = false;
};

// A face on a coded surface of this kind (1001161).
class QM_KERNEL_API QmVJPlane : public QmVJFace {
  QM_IDENTITY(QmVJPlane)

 public:
  QmVJPlane() = default;
  QmVJPlane(const QmVJPlane&) = default;
  ~QmVJPlane() override;

  QmgVector3d m_normal;
};

// A face on a coded surface of this kind (1001162).
class QM_KERNEL_API QmVJCylinder : public QmVJFace {
  QM_IDENTITY(QmVJCylinder)

 public:
  QmVJCylinder() = default;
  QmVJCylinder(const QmVJCylinder&) = default;
  ~QmVJCylinder() override;

  QmgVector3d m_axisPoint;
  QmgVector3d m_axisDirection;
};

// A face on a coded surface of this kind (1001163).
class QM_KERNEL_API QmVJTorus : public QmVJFace {
  QM_IDENTITY(QmVJTorus)

 public:
  QmVJTorus() = default;
  QmVJTorus(const QmVJTorus&) = default;
  ~QmVJTorus() override;

  // Centre, major radius vector A (where u starts), minor radius vector B,
  // both in the mid plane; the axis is along A x B.
  QmgVector3d m_center;
  QmgVector3d m_majorVector;
  QmgVector3d m_minorVector;
  QmgVector3d m_middlePoint;
  bool m_bHasMiddlePoint = false;
};

// A face on a coded surface of this kind (1001164).
class QM_KERNEL_API QmVJSphere : public QmVJFace {
  QM_IDENTITY(QmVJSphere)

 public:
  QmVJSphere() = default;
  QmVJSphere(const QmVJSphere&) = default;
  ~QmVJSphere() override;

  void SetCenter(const QmgVector3d& center) { m_center = center; }
  QmgVector3d m_center;
};

// A face on a coded surface of this kind (1001165).
class QM_KERNEL_API QmVJCone : public QmVJFace {
  QM_IDENTITY(QmVJCone)

 public:
  QmVJCone() = default;
  QmVJCone(const QmVJCone&) = default;
  ~QmVJCone() override;

  QmgVector3d m_axisPointA;
  QmgVector3d m_axisPointB;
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

  // The record of the surface (prediction-coded control net, run-length
  // multiplicities, knot-vector kinds, quantised weights). Prepares from a
  // surface; false when the surface cannot be coded.
  bool PrepareFromSurface(const QmgBSplineSurface& surface);
  // 1 written; 0 on a stream or data failure; -1 for a degree above 31.
  int32_t WriteRecord(QmVJSerialization& state);
  int32_t ReadRecord(QmVJDeserialization& state);
  // The surface the reader will decode from the prepared or read fields.
  bool BuildDecodedSurface(QmgCountedPtr<QmgBSplineSurface>* out) const;
  // Writer side: codes the distinct knots of one direction (0: u, 1: v)
  // whose multiplicities m_aMultiplicities[dir] holds, with the relative
  // knot tolerance s / rho x smallest relative span / (degreeProduct x
  // degree); close knots are merged first. False when the knots cannot be
  // coded.
  bool PrepareKnotVector(int dir, uint32_t degree, double degreeProduct, double relativeStep,
                         std::vector<double>& knots);
  bool RebuildSurface(QmFace& face) override;

  uint32_t m_uiDegreeU = 0;
  uint32_t m_uiDegreeV = 0;
  // Coded values on the writer side, decoded points on the reader side;
  // point (i, j) at i * cols + j.
  std::vector<QmgVector3d> m_aPoints;
  std::vector<uint32_t> m_aPointCodes;
  double m_dLargestEdgeDelta = 0.0;
  double m_dLargestInterior = 0.0;
  uint32_t m_uiRows = 0;
  uint32_t m_uiCols = 0;
  // Per direction (0: u, 1: v): the multiplicity of every distinct knot,
  // the same-as-previous flags, the knot-vector kind (0 uniform, 1
  // general, 2 uniform with special end spans), the knot bit count and
  // step, and the coded (writer) or decoded normalised (reader) knots.
  std::vector<uint32_t> m_aMultiplicities[2];
  std::vector<uint8_t> m_aSameMultiplicity[2];
  uint8_t m_ucKnotKind[2] = {0, 0};
  uint32_t m_uiKnotBits[2] = {0, 0};
  double m_dKnotStep[2] = {0.0, 0.0};
  std::vector<double> m_aKnots[2];
  std::vector<double> m_aWeights;
  double m_dWeightStep = 0.0;
  uint32_t m_uiWeightBits = 0;
  uint8_t m_ucClosed[2] = {0, 0};
  // Writer side: the net and the normalised knots the reader will decode.
  std::vector<QmgVector3d> m_aDecodedPoints;
  std::vector<double> m_aDecodedKnots[2];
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

  bool IsIso() const override { return true; }
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001112).
class QM_KERNEL_API QmVJIsoCylinder : public QmVJCylinder {
  QM_IDENTITY(QmVJIsoCylinder)

 public:
  QmVJIsoCylinder() = default;
  QmVJIsoCylinder(const QmVJIsoCylinder&) = default;
  ~QmVJIsoCylinder() override;

  bool IsIso() const override { return true; }
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001113).
class QM_KERNEL_API QmVJIsoTorus : public QmVJTorus {
  QM_IDENTITY(QmVJIsoTorus)

 public:
  QmVJIsoTorus() = default;
  QmVJIsoTorus(const QmVJIsoTorus&) = default;
  ~QmVJIsoTorus() override;

  bool IsIso() const override { return true; }
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;

  // 1: the first side is a parallel of the torus (a circle about its
  // axis) and the second a meridian; 0: the other way round.
  uint8_t m_ucTorusFlag = 0;
};

// The form coded on the iso-parameter grid (1001114).
class QM_KERNEL_API QmVJIsoSphere : public QmVJSphere {
  QM_IDENTITY(QmVJIsoSphere)

 public:
  QmVJIsoSphere() = default;
  QmVJIsoSphere(const QmVJIsoSphere&) = default;
  ~QmVJIsoSphere() override;

  bool IsIso() const override { return true; }
  bool RebuildSurface(QmFace& face) override;
  bool FitFarSide(const QmFace& face, const QmgVector3d& from, const QmgVector3d& to, const QmgVector3d& s,
                  const QmgVector3d& e, QmgCountedPtr<QmgCurve>* curve) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001115).
class QM_KERNEL_API QmVJIsoCone : public QmVJCone {
  QM_IDENTITY(QmVJIsoCone)

 public:
  QmVJIsoCone() = default;
  QmVJIsoCone(const QmVJIsoCone&) = default;
  ~QmVJIsoCone() override;

  bool IsIso() const override { return true; }
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001116).
class QM_KERNEL_API QmVJIsoSurfOfExtrusion : public QmVJSurfOfExtrusion {
  QM_IDENTITY(QmVJIsoSurfOfExtrusion)

 public:
  QmVJIsoSurfOfExtrusion() = default;
  QmVJIsoSurfOfExtrusion(const QmVJIsoSurfOfExtrusion&) = default;
  ~QmVJIsoSurfOfExtrusion() override;

  bool IsIso() const override { return true; }
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001117).
class QM_KERNEL_API QmVJIsoSurfOfRevolution : public QmVJSurfOfRevolution {
  QM_IDENTITY(QmVJIsoSurfOfRevolution)

 public:
  QmVJIsoSurfOfRevolution() = default;
  QmVJIsoSurfOfRevolution(const QmVJIsoSurfOfRevolution&) = default;
  ~QmVJIsoSurfOfRevolution() override;

  bool IsIso() const override { return true; }
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001118).
class QM_KERNEL_API QmVJIsoSweep : public QmVJSweep {
  QM_IDENTITY(QmVJIsoSweep)

 public:
  QmVJIsoSweep() = default;
  QmVJIsoSweep(const QmVJIsoSweep&) = default;
  ~QmVJIsoSweep() override;

  bool IsIso() const override { return true; }
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The form coded on the iso-parameter grid (1001119).
class QM_KERNEL_API QmVJIsoBSplineSurface : public QmVJBSplineSurface {
  QM_IDENTITY(QmVJIsoBSplineSurface)

 public:
  QmVJIsoBSplineSurface() = default;
  QmVJIsoBSplineSurface(const QmVJIsoBSplineSurface&) = default;
  ~QmVJIsoBSplineSurface() override;

  bool IsIso() const override { return true; }
  // The face's own record: orientation, loop orientation, the three side
  // bits, the surface record, then per side an edge index or how the
  // reader rebuilds the side (the surface's iso curve, a straight segment
  // or a circle record), then the corners between two rebuilt sides.
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
  // The surface is set while the face is read.
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  // How the reader rebuilds each side the face writes: 0 straight, 1 the
  // surface's iso curve, 2 a circle (its record kept here).
  uint16_t m_usSideKinds[4] = {1, 1, 1, 1};
  QmCstPtr<QmVJCurve> m_pSideCircles[4];

  // Side of co-edge 0: a + 2 b (0 u = umin, 1 v = vmin, 2 u = umax,
  // 3 v = vmax); d: the next co-edge lies on the next side.
  uint8_t m_ucSideA = 0;
  uint8_t m_ucSideB = 0;
  uint8_t m_ucSideD = 1;
};

// The analytic form (1001121).
class QM_KERNEL_API QmVJAnaPlane : public QmVJPlane {
  QM_IDENTITY(QmVJAnaPlane)

 public:
  QmVJAnaPlane() = default;
  QmVJAnaPlane(const QmVJAnaPlane&) = default;
  ~QmVJAnaPlane() override;

  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001122).
class QM_KERNEL_API QmVJAnaCylinder : public QmVJCylinder {
  QM_IDENTITY(QmVJAnaCylinder)

 public:
  QmVJAnaCylinder() = default;
  QmVJAnaCylinder(const QmVJAnaCylinder&) = default;
  ~QmVJAnaCylinder() override;

  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001123).
class QM_KERNEL_API QmVJAnaTorus : public QmVJTorus {
  QM_IDENTITY(QmVJAnaTorus)

 public:
  QmVJAnaTorus() = default;
  QmVJAnaTorus(const QmVJAnaTorus&) = default;
  ~QmVJAnaTorus() override;

  // The seam meridian: data of authoring versions from 5298 on put it
  // along the major vector; older data turn it away from the co-edges'
  // start vertices and edge middles (a face whose only co-edge has no edge
  // curve cannot be rebuilt then).
  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  // Also records the stream's authoring version for RebuildSurface.
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;

  // The authoring version of the data the record was read from (0xFFFFFFFF:
  // the library's own).
  uint32_t m_uiAuthoringVersion = 0xFFFFFFFFu;
};

// The analytic form (1001124).
class QM_KERNEL_API QmVJAnaSphere : public QmVJSphere {
  QM_IDENTITY(QmVJAnaSphere)

 public:
  QmVJAnaSphere() = default;
  QmVJAnaSphere(const QmVJAnaSphere&) = default;
  ~QmVJAnaSphere() override;

  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001125).
class QM_KERNEL_API QmVJAnaCone : public QmVJCone {
  QM_IDENTITY(QmVJAnaCone)

 public:
  QmVJAnaCone() = default;
  QmVJAnaCone(const QmVJAnaCone&) = default;
  ~QmVJAnaCone() override;

  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001126).
class QM_KERNEL_API QmVJAnaSurfOfExtrusion : public QmVJSurfOfExtrusion {
  QM_IDENTITY(QmVJAnaSurfOfExtrusion)

 public:
  QmVJAnaSurfOfExtrusion() = default;
  QmVJAnaSurfOfExtrusion(const QmVJAnaSurfOfExtrusion&) = default;
  ~QmVJAnaSurfOfExtrusion() override;

  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001127).
class QM_KERNEL_API QmVJAnaSurfOfRevolution : public QmVJSurfOfRevolution {
  QM_IDENTITY(QmVJAnaSurfOfRevolution)

 public:
  QmVJAnaSurfOfRevolution() = default;
  QmVJAnaSurfOfRevolution(const QmVJAnaSurfOfRevolution&) = default;
  ~QmVJAnaSurfOfRevolution() override;

  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001128).
class QM_KERNEL_API QmVJAnaSweep : public QmVJSweep {
  QM_IDENTITY(QmVJAnaSweep)

 public:
  QmVJAnaSweep() = default;
  QmVJAnaSweep(const QmVJAnaSweep&) = default;
  ~QmVJAnaSweep() override;

  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form (1001129).
class QM_KERNEL_API QmVJAnaBSplineSurface : public QmVJBSplineSurface {
  QM_IDENTITY(QmVJAnaBSplineSurface)

 public:
  QmVJAnaBSplineSurface() = default;
  QmVJAnaBSplineSurface(const QmVJAnaBSplineSurface&) = default;
  ~QmVJAnaBSplineSurface() override;

  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
};

// The analytic form of a generic face (1001131).
class QM_KERNEL_API QmVJAnaGenericFace : public QmVJGenericFace {
  QM_IDENTITY(QmVJAnaGenericFace)

 public:
  QmVJAnaGenericFace() = default;
  QmVJAnaGenericFace(const QmVJAnaGenericFace&) = default;
  ~QmVJAnaGenericFace() override;

  bool RebuildSurface(QmFace& face) override;
  int32_t Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) override;
  int32_t Read(QmVJDeserialization& state, QmFace& face, bool& orientation) override;
  // The surface in the stream's own form (counted).
  QmgCountedPtr<QmgSurface> m_pSurface;
};
