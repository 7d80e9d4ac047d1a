#pragma once
// The abstract views of edges and co-edges that client code (readers,
// writers, the compressed B-rep coder) uses without the concrete classes:
// Kernel::Topology::IEdge (second base of QmEdge) and
// Kernel::Topology::ICoEdge (second base of QmCoEdge).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgInterval.h"

class QmBrepData;
class QmVertex;
class QmgCurve;
class QmgSurface;

namespace Kernel::Topology {

class ICoEdge;

class QM_KERNEL_API IEdge {
 public:
  virtual ~IEdge();
  // The co-edges of the body that use this edge (null entries skipped);
  // the array is emptied first. 20 without body.
  virtual uint32_t GetCoEdges(QmBrepData* body, QmTArray<ICoEdge*>& out) const = 0;
  // The edge's curve (not counted), null without one.
  virtual QmgCurve* GetCurve() const = 0;
  // The curve's own interval when the stored one stands for the whole
  // curve, otherwise the stored interval.
  virtual QmgInterval GetInterval() const = 0;
  virtual QmCstPtr<QmVertex>& GetStartVertexRef() = 0;
  virtual QmCstPtr<QmVertex>& GetEndVertexRef() = 0;

 protected:
  IEdge() = default;
  IEdge(const IEdge&) = default;
  IEdge& operator=(const IEdge&) = default;
};

class QM_KERNEL_API ICoEdge {
 public:
  virtual ~ICoEdge();
  // The curve in the face's parameter space (not counted), or null.
  virtual QmgCurve* GetUVCurve() const = 0;
  // The surface the co-edge's loop keeps for its face; null without loop.
  virtual QmgSurface* GetSurface() const = 0;
  // The edge's interface, null without edge.
  virtual IEdge* GetEdge() const = 0;
  // 1 along the edge, 0 against it, 2 unknown.
  virtual uint8_t GetOrientation() const = 0;
  // 1 the UV curve runs with the co-edge, 0 against it, 2 unknown.
  virtual uint8_t GetUVOrientation() const = 0;

 protected:
  ICoEdge() = default;
  ICoEdge(const ICoEdge&) = default;
  ICoEdge& operator=(const ICoEdge&) = default;
};

}  // namespace Kernel::Topology
