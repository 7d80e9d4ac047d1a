#pragma once
// Pure faces of a B-rep model: small counted handles that name one face of
// a QmBrepModel by the model and the face's index. The model (not counted)
// creates and owns them. None has a type identity.
//
//   QmNewPureFace                  a face with a surface
//   QmNewPureVoidFace              a face without surface
//   QmNewPureTrimmedPlanarFace     a trimmed planar face
//   QmNewPureUntrimmedPlanarFace   an untrimmed planar face
//
// GetKindFlags gives the two flags writers store per face: is-planar (out,
// may be null) and the result (void or untrimmed). The face queries reach
// the owner's body; the face's surface comes from the topology through
// BrepDataServices(). Status 200 (traced) marks a missing owner or face.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmBrepModel;
class QmBrepData;
class QmFace;
class QmGraphics;
class QmgSurface;
class QmgCurve;
class QmCurve;
class QmModelFileWriterData;

class QM_KERNEL_API QmNewPureFace : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmNewPureFace)

 public:
  // No owner, face index -1.
  QmNewPureFace() = default;
  QmNewPureFace(QmBrepModel* owner, int32_t faceIndex) : m_pOwner(owner), m_iFaceIndex(faceIndex) {}
  QmNewPureFace(const QmNewPureFace&) = default;
  ~QmNewPureFace() override;

  // The loaded writer module's function for the writer data's format
  // (PureFaceCurveServices().writeByPlugin); -1 when no writer module is
  // loaded.
  virtual int32_t WriteByPlugin(QmModelFileWriterData* writerData);
  // Plain face: not planar, false.
  virtual bool GetKindFlags(uint8_t* isPlanar) const;

  // The owner's scale (1.0 without owner) and tolerance (1e-05 without
  // owner).
  double GetScale() const;
  double GetTolerance() const;
  // The owner's body; null without owner.
  QmBrepData* GetBrepData() const;
  // The body's face at the wrapper's index with its orientation in its
  // shell (orientation may be null). Without owner, body or face: null and
  // orientation 2.
  QmFace* GetFace(uint8_t* orientation) const;
  // The face's surface, not counted. Without owner 200 is traced; without
  // owner, body, face or surface: null.
  QmgSurface* GetFaceSurface() const;
  QmgSurface* GetSurface() const { return GetFaceSurface(); }
  // The face's graphics block, not copied. Without owner, body or face:
  // 200 traced, null.
  QmGraphics* GetFaceGraphics() const;
  QmGraphics* GetFaceGraphicsByHandle() const;
  // A new copy of the face's surface (count 0, the caller owns it); with
  // scaled set and a scale other than 1.0 it is scaled uniformly (a failed
  // scaling destroys it and gives null). Without surface: 200 traced,
  // null.
  QmgSurface* CopyFaceSurface(bool scaled) const;
  // A new one-face model (count 0, legacy type 1000058) on a copy of the
  // face, or, for a face without loops, on the face's whole surface. The
  // new body's context gets the source context's four tolerance values and
  // the model a copy of the face's graphics. 200 (traced) without face,
  // context or a one-face result; builder statuses are traced and
  // returned.
  uint32_t CreateFaceModel(QmBrepModel*& out) const;

  // The face's curves by loop: loop sizes, one new curve per co-edge (the
  // caller owns them; null where a co-edge has none) and same-sense flags.
  // All out arrays start empty. With scaled set and a scale other than 1.0
  // the 3D curves are scaled uniformly (never the UV curves). 200 (traced)
  // without owner or face, 0xFFFFFFFF without body; a failing query or
  // scaling is traced and returned.
  uint32_t GetEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves, QmTArray<uint8_t>& sameSense,
                         bool scaled) const;
  uint32_t GetUVCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                       QmTArray<uint8_t>& sameSense) const;
  uint32_t GetCoEdgeCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                           QmTArray<QmgCurve*>& uvCurves, QmTArray<uint8_t>& sameSense,
                           QmTArray<uint8_t>& uvSameSense, bool scaled) const;
  // Every co-edge's 3D curve by loop (new curves, count 0, the caller owns
  // them): its edge's curve, or, where the edge has none, the image of its
  // B-spline UV curve on the face's surface within the model tolerance
  // (the periodic-surface image when the UV curve leaves the surface's
  // parameter domain). sameSense holds the 3D flag, or the UV flag for a
  // computed curve. With scaled set the curves are scaled by the model's
  // scale. 200 (traced) without surface; 0xFFFFFFFF for a co-edge without
  // 3D curve whose UV curve is missing or not a B-spline, or an image that
  // cannot be computed (the curves already placed stay in curves).
  uint32_t GetCoEdge3DCurves(QmTArray<uint32_t>& loopSizes, QmTArray<QmgCurve*>& curves,
                             QmTArray<uint8_t>& sameSense, bool scaled) const;
  // out := a new curve item (count 0) for co-edge c of loop l, in a new
  // context copied from the body's: a copy of the co-edge's 3D curve, or,
  // where its edge has none, the curve of its B-spline UV curve on the
  // face's surface (onSurface: the curve on the surface itself; otherwise
  // the bridge's 3D curve within the model tolerance). On a face without
  // loops, or for l not below the loop count, the face's B-spline surface
  // gives side c of its parameter domain (0 v = vmin, 1 u = umax, 2 v =
  // vmax, 3 u = umin), approximated within the model tolerance.
  // 0xFFFFFFFF for a negative index, a co-edge or side out of range or an
  // unsuitable geometry; 200 (traced) without surface or curve; builder
  // statuses traced and returned.
  uint32_t BuildCoEdgeCurve(double tolerance, int32_t loop, int32_t coEdge, bool onSurface, QmCurve*& out) const;
  // The curve item of BuildCoEdgeCurve (on the surface) named "Edges 3d
  // <c> Loop <l>": an analytic curve is kept; any other is replaced by its
  // B-spline approximation within the tolerance, then ten times it (at
  // most 0.01) and, failing that, a parameter-space curve (kind 14322) by
  // its own approximation. out receives it with count 0. Failures are
  // traced and returned; 200 when no item, curve or context results.
  uint32_t CreateCoEdgeCurve(double tolerance, int32_t loop, int32_t coEdge, QmCurve*& out) const;

  QmBrepModel* m_pOwner = nullptr;
  int32_t m_iFaceIndex = -1;
};

class QM_KERNEL_API QmNewPureVoidFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureVoidFace)

 public:
  QmNewPureVoidFace() = default;
  QmNewPureVoidFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureVoidFace(const QmNewPureVoidFace&) = default;
  ~QmNewPureVoidFace() override;
  // Not planar, true.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};

class QM_KERNEL_API QmNewPureTrimmedPlanarFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureTrimmedPlanarFace)

 public:
  QmNewPureTrimmedPlanarFace() = default;
  QmNewPureTrimmedPlanarFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureTrimmedPlanarFace(const QmNewPureTrimmedPlanarFace&) = default;
  ~QmNewPureTrimmedPlanarFace() override;
  // Planar, false.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};

class QM_KERNEL_API QmNewPureUntrimmedPlanarFace : public QmNewPureFace {
  QM_WITHOUT_IDENTITY(QmNewPureUntrimmedPlanarFace)

 public:
  QmNewPureUntrimmedPlanarFace() = default;
  QmNewPureUntrimmedPlanarFace(QmBrepModel* owner, int32_t faceIndex) : QmNewPureFace(owner, faceIndex) {}
  QmNewPureUntrimmedPlanarFace(const QmNewPureUntrimmedPlanarFace&) = default;
  ~QmNewPureUntrimmedPlanarFace() override;
  // Planar, true.
  bool GetKindFlags(uint8_t* isPlanar) const override;
};
