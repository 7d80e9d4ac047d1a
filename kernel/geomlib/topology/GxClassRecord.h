#pragma once
// GxClassRecord: how one point of a curve lies against the topology of a
// B-rep, as the curve classification keeps it: unclassified, outside every
// face (in a region), inside a face, on an edge (with the parameter on
// that edge) or at a vertex, and the point's parameters on the face's
// surface.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class GxEdge;
class GxTopology;
class GxVertex;
struct GxVector3d;

enum GxClassKind : uint32_t {
  kGxClassUnclassified = 100,
  kGxClassOutside = 101,
  kGxClassInside = 102,
  kGxClassOnEdge = 103,
  kGxClassAtVertex = 104,
};

struct QM_GEOMLIB_API GxClassRecord {
  uint32_t m_uiKind = kGxClassUnclassified;
  // The region, face, edge or vertex the kind names; null when
  // unclassified.
  GxTopology* m_pTopology = nullptr;
  // The distance from the curve point to that element when the record was
  // made.
  double m_dValue = 0.0;
  // On an edge: the parameter on the edge met.
  double m_dEdgeParameter = 0.0;
  // Inside a face, when made by projection: the surface position.
  double m_dU = 0.0;
  double m_dV = 0.0;
  double m_dExtra = 0.0;

  // The tolerance of the element: that of the face, edge or vertex; 0 for
  // the other kinds.
  double GetElementTolerance() const;

  // Refreshes an on-edge record (distance and edge parameter, from the
  // nearest point of the edge's curve within 100 times the edge tolerance)
  // or an inside record (distance and (u, v), from the one projection onto
  // the face's surface within the face tolerance, else within 100 times
  // it) from a point; other kinds are left alone. kGxBadArgument when no
  // such point is found, kGxOutOfMemory (missing data) without element,
  // curve or surface.
  GxStatus ProjectOntoElement(const GxVector3d& point);

  // The record that holds for one point classified as stored and then as
  // new: vertex over edge over face over outside over unclassified; between
  // two edges or two vertices the nearer one, the stored one on a tie.
  static GxClassRecord Combine(const GxClassRecord& stored, const GxClassRecord& added);

  // Turns the record into an at-vertex record of a vertex for the curve
  // point: the vertex it names (its tolerance raised to cover the point),
  // a vertex splitting the edge at the edge parameter (the edge's end
  // vertex when the parameter falls on an end), a vertex loop in the face
  // or a free vertex in the region. New vertices go to vertices, the two
  // halves of a split edge to edges and to halves when given (either may
  // be null). kGxBadArgument for an unclassified record or an edge that
  // can be split neither there nor at an end; kGxOutOfMemory without
  // element or B-rep; the status of a failing B-rep operation.
  GxStatus MakeVertex(const GxVector3d& point, double tolerance, GxTA<GxEdge*>* edges, GxTA<GxVertex*>* vertices,
                      GxEdge** halves);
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
