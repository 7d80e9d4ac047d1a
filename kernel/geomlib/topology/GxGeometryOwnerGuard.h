#pragma once
// GxGeometryOwnerGuard: parks the owner of a curve or surface for the
// length of a scope and writes it back on every way out, so that an
// operation may ask the geometry as a free one meanwhile.
#include "geomlib/base/GxObject.h"
#include "geomlib/topology/GxTopology.h"

class GxGeometryOwnerGuard {
 public:
  explicit GxGeometryOwnerGuard(GxGeometry* geometry)
      : m_pGeometry(geometry), m_pOwner(GxGetGeometryOwner(geometry)) {}
  GxGeometryOwnerGuard(const GxGeometryOwnerGuard&) = delete;
  GxGeometryOwnerGuard& operator=(const GxGeometryOwnerGuard&) = delete;
  ~GxGeometryOwnerGuard() { GxSetGeometryOwner(m_pGeometry, m_pOwner); }

 private:
  GxGeometry* m_pGeometry;
  GxObject* m_pOwner;
};
