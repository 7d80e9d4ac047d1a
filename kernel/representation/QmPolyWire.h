#pragma once
// QmPolyWire: polylines without exact curve (type id 1000069, PRC 238),
// kept only as a 3D wire tessellation (counted). Its index list holds, per
// polyline, the point count followed by the offsets of the points' first
// floats; an empty list with coordinates stands for one polyline through
// all points (the implicit polyline). No box of its own, no tessellation
// step.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DWireTessData.h"

class QmgCurve;

class QM_KERNEL_API QmPolyWire : public QmRepresentationItem {
  QM_IDENTITY(QmPolyWire)

 public:
  QmPolyWire() = default;
  explicit QmPolyWire(const QmCstPtr<Qm3DWireTessData>& wire) : m_pWire(wire) {}
  // The representation-item copy; the wire tessellation shared.
  QmPolyWire(const QmPolyWire& other) : QmRepresentationItem(other), m_pWire(other.m_pWire) {}
  QmPolyWire& operator=(const QmPolyWire&) = delete;
  ~QmPolyWire() override;

  bool HasNoGeometry() const override { return true; }
  QmPolyWire* Clone() const override;
  QmPolyWire* DeepClone() const override { return Clone(); }
  // Null: RemoveTessellation (not forced). Anything but a wire
  // tessellation: 200 (traced). 0.
  uint32_t SetTessellation(QmBaseTessData* tessellation) override;
  // Unless forced, refuses (200, traced) to leave the item without any
  // tessellation. 0.
  uint32_t RemoveTessellation(bool force) override;
  QmBaseTessData* GetTessellation() const override { return m_pWire.Get(); }
  virtual QmCstPtr<Qm3DWireTessData>& GetWireTessData() { return m_pWire; }

  // Appends a polyline of the points (reserve: the storage made exactly
  // large enough first). 200 (traced) without wire tessellation or points.
  static uint32_t AddPolyline(QmPolyWire& wire, const QmTArray<QmgVector3d>& points, bool reserve);
  // A new poly wire whose tessellation holds the points as its implicit
  // polyline. 200 (traced) without points or coordinates.
  static uint32_t CreateFromPoints(const QmTArray<QmgVector3d>& points, QmCstPtr<QmPolyWire>& out);
  // The curve discretised at the parameters, then CreateFromPoints.
  static uint32_t CreateFromCurve(const QmgCurve& curve, const double* parameters, uint32_t count,
                                  QmCstPtr<QmPolyWire>& out);

  QmCstPtr<Qm3DWireTessData> m_pWire;
};
