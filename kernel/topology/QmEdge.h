#pragma once
// QmEdge: an edge of a B-rep body (type id 1000006, PRC 146): a wire edge
// with its two end vertices, in the curve's parameter direction, and a
// tolerance (0: the body's tolerance applies). Start and end may be the
// same vertex (a closed edge, or the edge of a point loop). Co-edges share
// edges; an edge without 3D curve takes its geometry from the UV curve of
// one of its co-edges, computed on demand and cached in that co-edge.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmVertex.h"
#include "topology/QmWireEdge.h"

class QmBrepData;
class QmCoEdge;
class QmgSurface;
class ZRVQVisitor;

class QM_KERNEL_API QmEdge : public QmWireEdge, public Kernel::Topology::IEdge {
  QM_IDENTITY(QmEdge)

 public:
  // No vertices, no curve, interval [1, -1], tolerance 0.
  QmEdge() = default;
  // Takes a reference on each vertex and on the curve.
  QmEdge(QmVertex* start, QmVertex* end, QmgCurve* curve, const QmgInterval& interval, double tolerance);
  QmEdge(const QmEdge&) = delete;
  QmEdge& operator=(const QmEdge&) = delete;
  // Releases the vertices, then the curve.
  ~QmEdge() override;

  // True when both vertices are set (the reverse of the other items'
  // emptiness tests, which look for a missing child).
  bool IsEmpty() const override;
  // The start vertex when item is it, otherwise the end vertex when item
  // is it, is released and set to null: 0. Otherwise 20.
  uint32_t RemoveChild(QmTopoItem* child) override;

  QmVertex* GetStartVertex() const { return m_pStartVertex.Get(); }
  QmVertex* GetEndVertex() const { return m_pEndVertex.Get(); }
  void SetStartVertex(QmVertex* vertex) { m_pStartVertex = vertex; }
  void SetEndVertex(QmVertex* vertex) { m_pEndVertex = vertex; }
  double GetTolerance() const { return m_dTolerance; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

  // For the edge type id 1000006 only (any other: 20): father becomes this
  // edge when item is this edge or one of its vertices, else null; 0.
  uint32_t FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father) const;
  // The co-edges of the body that use this edge (the body's father map);
  // out is emptied first and receives counted references. 20 without body.
  uint32_t GetCoEdges(QmBrepData* body, QmCountedPtrArray<QmCoEdge>& out) const;
  // The curve, or without one the cached 3D curve of the edge's first
  // co-edge in the body (a plain pointer kept alive by that co-edge, null
  // when it cannot compute one). 20 without curve and without body.
  uint32_t GetOrComputeCurve(QmBrepData* body, QmgCurve*& out) const;
  // For each co-edge of the edge in the body, the surface of the face
  // that holds its loop, in co-edge order, duplicates kept. 20 without
  // body.
  uint32_t GetSurfaces(QmBrepData* body, QmTArray<QmgSurface*>& out) const;
  // Enter edge; the start vertex, then (when the start is set) the end
  // vertex; leave edge. The first non-zero result is returned at once.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // ---- Kernel::Topology::IEdge -------------------------------------------------
  uint32_t GetCoEdges(QmBrepData* body, QmTArray<Kernel::Topology::ICoEdge*>& out) const override;
  QmgCurve* GetCurve() const override { return QmWireEdge::GetCurve(); }
  QmgInterval GetInterval() const override { return QmWireEdge::GetInterval(); }
  QmCstPtr<QmVertex>& GetStartVertexRef() override { return m_pStartVertex; }
  QmCstPtr<QmVertex>& GetEndVertexRef() override { return m_pEndVertex; }

  QmCstPtr<QmVertex> m_pStartVertex;
  QmCstPtr<QmVertex> m_pEndVertex;
  double m_dTolerance = 0.0;
};
