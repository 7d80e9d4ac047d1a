#pragma once
// QmProjectPointCloudResult: the answer of a point-cloud projection for one
// point: the item and face it lies nearest, the nearest point on the
// tessellation, and with B-rep data the exact surface point, whether it
// lies inside the trimmed face and the boundary edge when it falls beside
// the face. While a projection runs, records for the other faces near the
// point hang behind the point's record in a chain ordered by level.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

struct QmProjectPointCloudResult {
  QmProjectPointCloudResult* m_pPrevious = nullptr;
  QmProjectPointCloudResult* m_pNext = nullptr;
  QmgVector3d m_point{0.0, 0.0, 0.0};
  uint8_t m_bHasNormal = 0;
  QmgVector3d m_normal{0.0, 0.0, 0.0};
  // From the point to its projection.
  double m_dDistance = DBL_MAX;
  // The nearest point on the tessellation, replaced by the surface point
  // when it lies inside the face, or by the edge point.
  QmgVector3d m_projectedPoint{0.0, 0.0, 0.0};
  double m_dSurfaceDistance = DBL_MAX;
  double m_dOffset = 0.0;
  QmgVector3d m_surfacePoint{0.0, 0.0, 0.0};
  QmgVector2d m_uv{0.0, 0.0};
  uint8_t m_bHasSurfaceNormal = 0;
  // In the face's orientation.
  QmgVector3d m_surfaceNormal{0.0, 0.0, 0.0};
  // The point lies on the side opposite to the face normal.
  uint8_t m_bBehind = 0;
  // How the point faces the face (see GetSideClass).
  double m_dSide = std::numeric_limits<double>::quiet_NaN();
  uint8_t m_bFinal = 0;
  uint32_t m_uiItem = 0xFFFFFFFFu;
  uint32_t m_uiLocalFace = 0xFFFFFFFFu;
  // A co-edge index of the face (a wire index for faces without B-rep).
  uint32_t m_uiEdge = 0xFFFFFFFFu;
  double m_dEdgeParameter = DBL_MAX;
  // The position in the chain at creation (0 for the point's own record);
  // all ones takes a record out of the passes.
  uint32_t m_uiLevel = 0xFFFFFFFFu;
  uint32_t m_uiChosenLevel = 0xFFFFFFFFu;
  uint32_t m_uiGlobalFace = 0xFFFFFFFFu;
  uint32_t m_uiTriangle = 0xFFFFFFFFu;
  uint32_t m_uiPointIndex = 0xFFFFFFFFu;
  // The surface point came from the projection started at the triangle's
  // parameters (0: from the projection over the whole surface).
  uint8_t m_bLocalProjection = 0;
  uint8_t m_bInsideFace = 0;
  uint8_t m_bOnEdge = 0;

  // 0 without side value, 1 for a side value of about 0, 3 for a negative
  // one, 2 for a positive one.
  int GetSideClass() const {
    if (std::isnan(m_dSide)) return 0;
    if (std::fabs(m_dSide) < 1e-12) return 1;
    return m_dSide < 0.0 ? 3 : 2;
  }
  // How far the point lies from where it was expected (the offset).
  double GetDistanceError() const { return std::fabs(m_dDistance - m_dOffset); }
};
