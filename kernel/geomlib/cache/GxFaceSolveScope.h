#pragma once
// GxFaceSolveScope: while one lives, the solves on this thread on the given
// surface keep to the face its trimmed-surface entry stands for: they skip
// the patches outside the face and drop what they find there, and answer
// the nearest or farthest point on the face's trimming when none lies
// inside it. Without one a solve on the surface answers for the whole
// surface, whatever face the surface bears. Scopes nest; the state is per
// thread.
#include "geomlib/base/GxExport.h"

class GxSurface;

class QM_GEOMLIB_API GxFaceSolveScope {
 public:
  // A null surface opens no scope.
  explicit GxFaceSolveScope(const GxSurface* surface);
  GxFaceSolveScope(const GxFaceSolveScope&) = delete;
  GxFaceSolveScope& operator=(const GxFaceSolveScope&) = delete;
  ~GxFaceSolveScope();
  // Whether a scope for the surface lives on this thread.
  static bool Covers(const GxSurface* surface);

 private:
  const GxSurface* m_pSurface;
  bool m_bOpen = false;
};
