#pragma once
// GxCurveClassState: where one point of a classified curve lies relative
// to the topology of a B-rep: at a vertex, on an edge, inside a face,
// outside every face (in a region), or not yet known.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"

class GxTopology;
struct GxVector3d;

enum GxCurveClassCode : uint32_t {
  kGxCurveUnclassified = 100,
  kGxCurveOutside = 101,
  kGxCurveInFace = 102,
  kGxCurveOnEdge = 103,
  kGxCurveAtVertex = 104,
};

struct QM_GEOMLIB_API GxCurveClassState {
  uint32_t m_uiCode = kGxCurveUnclassified;
  // The region, face, edge or vertex the code names; null when unclassified.
  GxTopology* m_pElement = nullptr;
  // Distance from the curve point to the element when the state was made.
  double m_dDistance = 0.0;
  // The edge's curve parameter of an on-edge state, else 0.
  double m_dElementParameter = 0.0;
  // The surface position of an in-face state made by projection, else 0.
  double m_dU = 0.0;
  double m_dV = 0.0;
  uint64_t m_uiExtra = 0;

  // The tolerance of the element: that of the face, edge or vertex; 0 for
  // the other codes.
  double GetElementTolerance() const;

  // The state that holds for one point classified as stored and then as
  // new: vertex over edge over face over outside over unclassified; between
  // two edges or two vertices the nearer one, the stored one on a tie.
  // Refreshes an on-edge state (distance and edge parameter, from the
  // nearest point of the edge's curve within 100 times the edge tolerance)
  // or an in-face state (distance and (u, v), from the one projection onto
  // the face's surface within the face tolerance, else within 100 times
  // it) from a point; other codes are left alone. kGxBadArgument when no
  // such point is found, kGxOutOfMemory (missing data) without element,
  // curve or surface.
  GxStatus ProjectOntoElement(const GxVector3d& point);

  static GxCurveClassState Combine(const GxCurveClassState& stored, const GxCurveClassState& added);
};
