#pragma once
// An axis-aligned box; empty as [1e20, -1e20] on every axis.
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

struct GxExtent3d {
  GxVector3d m_oMin{kGxNoBound, kGxNoBound, kGxNoBound};
  GxVector3d m_oMax{-kGxNoBound, -kGxNoBound, -kGxNoBound};
  bool IsEmpty() const { return !(m_oMin.x <= m_oMax.x && m_oMin.y <= m_oMax.y && m_oMin.z <= m_oMax.z); }
  void Add(const GxVector3d& p) {
    if (p.x < m_oMin.x) m_oMin.x = p.x;
    if (p.y < m_oMin.y) m_oMin.y = p.y;
    if (p.z < m_oMin.z) m_oMin.z = p.z;
    if (p.x > m_oMax.x) m_oMax.x = p.x;
    if (p.y > m_oMax.y) m_oMax.y = p.y;
    if (p.z > m_oMax.z) m_oMax.z = p.z;
  }
  void Enlarge(double d) {
    m_oMin = m_oMin - GxVector3d{d, d, d};
    m_oMax = m_oMax + GxVector3d{d, d, d};
  }
  // The common box of a and b (touching boxes share a flat one);
  // kGxDegenerate, out untouched, when they are apart on some axis.
  static GxStatus Intersect(const GxExtent3d& a, const GxExtent3d& b, GxExtent3d* out) {
    if (a.IsSeparatedFrom(b)) return kGxDegenerate;
    out->m_oMin = {a.m_oMin.x > b.m_oMin.x ? a.m_oMin.x : b.m_oMin.x, a.m_oMin.y > b.m_oMin.y ? a.m_oMin.y : b.m_oMin.y,
                   a.m_oMin.z > b.m_oMin.z ? a.m_oMin.z : b.m_oMin.z};
    out->m_oMax = {a.m_oMax.x < b.m_oMax.x ? a.m_oMax.x : b.m_oMax.x, a.m_oMax.y < b.m_oMax.y ? a.m_oMax.y : b.m_oMax.y,
                   a.m_oMax.z < b.m_oMax.z ? a.m_oMax.z : b.m_oMax.z};
    return kGxSuccess;
  }
  // The middle of the box and the distance from it to the max corner.
  void GetCenterAndRadius(GxVector3d* center, double* radius) const {
    const GxVector3d c = m_oMin + 0.5 * (m_oMax - m_oMin);
    if (center != nullptr) *center = c;
    if (radius != nullptr) *radius = (m_oMax - c).Length();
  }
  // Separated along an axis (strictly).
  bool IsSeparatedFrom(const GxExtent3d& o) const {
    return m_oMax.x < o.m_oMin.x || o.m_oMax.x < m_oMin.x || m_oMax.y < o.m_oMin.y || o.m_oMax.y < m_oMin.y ||
           m_oMax.z < o.m_oMin.z || o.m_oMax.z < m_oMin.z;
  }
};
