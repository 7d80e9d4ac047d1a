#pragma once
// GxClassRecord: how one point of a curve lies against a face, as the
// curve classification keeps it: unclassified, inside the face, on an edge
// (with the parameter on that edge) or at a vertex, and the point's
// parameters on the face's surface.
#include <cstdint>

#include "geomlib/base/GxExtent.h"

class GxTopology;

enum GxClassKind : uint32_t {
  kGxClassUnclassified = 100,
  kGxClassOutside = 101,
  kGxClassInside = 102,
  kGxClassOnEdge = 103,
  kGxClassAtVertex = 104,
};

struct GxClassRecord {
  uint32_t m_uiKind = kGxClassUnclassified;
  // The edge (on an edge) or vertex (at a vertex) met, else null.
  GxTopology* m_pTopology = nullptr;
  double m_dValue = 0.0;
  // On an edge: the parameter on the edge met.
  double m_dEdgeParameter = 0.0;
  double m_dU = 0.0;
  double m_dV = 0.0;
  double m_dExtra = 0.0;
};

// One interval of a curve against a face: the parameter interval (empty
// when made) and the classifications at its start, inside it and at its
// end.
struct GxClassInterval {
  GxExtent1d m_oInterval;
  GxClassRecord m_oStart;
  GxClassRecord m_oInside;
  GxClassRecord m_oEnd;
};
