#pragma once
// QmGeometryCopyMap: the curves and surfaces already copied (or already
// processed) during one operation on topology, so that geometry shared by
// several edges, co-edges or faces of the source is copied once and stays
// shared in the result. The copies of wire bodies, the geometry
// duplication of a B-rep body and the scaling and transforming of topology
// use it.
#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"

class QmgCurve;
class QmgSurface;

class QM_KERNEL_API QmGeometryCopyMap {
 public:
  // Both maps empty, association blocks of 10.
  QmGeometryCopyMap();
  QmGeometryCopyMap(const QmGeometryCopyMap&) = delete;
  QmGeometryCopyMap& operator=(const QmGeometryCopyMap&) = delete;
  ~QmGeometryCopyMap();

  // Empties both maps.
  void Clear();

  // Records copy as the copy of the source curve (replacing an earlier
  // record). Returns 0.
  uint32_t SetCurveCopy(const QmgCurve* source, QmgCurve* copy);
  // The recorded copy of the curve, or null.
  QmgCurve* GetCurveCopy(const QmgCurve* source) const;
  // True and the recorded copy when the surface has one.
  bool LookupSurfaceCopy(const QmgSurface* source, QmgSurface*& copy) const;

  // Source curve -> copy. The scaling and transforming of topology also
  // keep their processed set here (the value is then 1).
  QmMapPtrToPtr m_curveMap;
  // Source surface -> copy; users that own the copies store them here
  // directly.
  QmMapPtrToPtr m_surfaceMap;
};
