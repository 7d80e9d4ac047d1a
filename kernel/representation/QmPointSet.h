#pragma once
// QmPointSet: a cloud of 3D points (type id 1000068, PRC 236), in insertion
// order, repeats allowed. Its box is the box of its points; it needs no
// tessellation.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmRepresentationItem.h"

class QmPoint;

class QM_KERNEL_API QmPointSet : public QmRepresentationItem {
  QM_IDENTITY(QmPointSet)

 public:
  QmPointSet() = default;
  explicit QmPointSet(const QmTArray<QmgVector3d>& points) { AddPoints(points); }
  // The representation-item copy; the points copied.
  QmPointSet(const QmPointSet& other);
  QmPointSet& operator=(const QmPointSet&) = delete;
  ~QmPointSet() override;

  QmPointSet* Clone() const override;
  QmPointSet* DeepClone() const override { return Clone(); }
  // The box of the points (empty for a set without points). 0.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;
  virtual QmTArray<QmgVector3d>& GetPoints() { return m_aPoints; }
  // Appends one point (growth 5, +5 below 50, +10 % from 50). 0.
  virtual uint32_t AddPoint(const QmgVector3d& point);
  // Appends the points behind the old ones, the storage grown once to
  // exactly the new count when short. 0.
  virtual uint32_t AddPoints(const QmTArray<QmgVector3d>& points);

  // A point item for a set of exactly one point, with the set's graphics,
  // placement and attributes. 20 (200 traced) for any other count, out
  // null.
  static uint32_t ConvertToPoint(const QmPointSet& set, QmCstPtr<QmPoint>& out);

  QmTArray<QmgVector3d> m_aPoints;
};
