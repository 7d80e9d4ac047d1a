#pragma once
// The vertices of the B-rep topology: the abstract QmVertex (type id
// 1000002, PRC 140), the single-point QmUniqueVertex (1000004, PRC 144),
// the QmMultipleVertex that keeps several points (1000003, PRC 143) and
// QmMultipleParamVertex (1000005, PRC 143), which also keeps the topology
// items and parameters its points lie on.
//
// Every other topology operation reads a vertex only through the virtual
// operations of QmVertex (point, tolerance, points), so the kinds are
// interchangeable. A tolerance of 0 means "none of its own": comparisons
// use the larger of it and the topology context's tolerance.
//
// Scale and Transform of the vertex kinds are defined in QmVertex.cpp.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"

class ZRVQVisitor;
class QmgAxis2Placement;

// The points of a multiple vertex: three doubles per point in the kernel's
// array layout (data, count, capacity), storage from the sibling library's
// allocator, growth 5, then +5 up to 50, then +10 %.
class QM_KERNEL_API QmVertexPointBlock {
 public:
  QmVertexPointBlock() = default;
  // A new block with the source's capacity holding its points (none when
  // the source has no storage).
  QmVertexPointBlock(const QmVertexPointBlock& other);
  QmVertexPointBlock& operator=(const QmVertexPointBlock&) = delete;
  ~QmVertexPointBlock();

  uint32_t GetCount() const { return m_uiPointCount; }
  // Point i; an index at or past the count is a strong assertion failure.
  QmgVector3d GetAt(uint32_t index) const;
  void SetAt(uint32_t index, const QmgVector3d& point);
  // Appends the point and gives its index.
  uint32_t Append(const QmgVector3d& point);
  // Removes point i, the later points moving down one place.
  void RemoveAt(uint32_t index);
  // No point left; the storage is freed.
  void RemoveAll();

  double* m_pPoints = nullptr;  // x, y, z per point (QmKGeomAllocate)
  uint32_t m_uiPointCount = 0;
  uint32_t m_uiPointCapacity = 0;
};

class QM_KERNEL_API QmVertex : public QmTopoItem {
  QM_IDENTITY(QmVertex)

 public:
  ~QmVertex() override;

  // A vertex has no children: never empty, RemoveChild 22.
  bool IsEmpty() const override;
  uint32_t RemoveChild(QmTopoItem* child) override;

  // A new vertex of the object's own class (count 0, a plain pointer the
  // caller takes a reference on), with a copy of the graphics block when
  // this vertex has one. 0, or 200 when the allocation fails (out null).
  virtual uint32_t Clone(QmVertex*& out) const = 0;
  // The representative point; returns out.
  virtual QmgVector3d& GetPoint(QmgVector3d& out) const = 0;
  virtual double GetToleranceSquared() const = 0;
  // Square root of GetToleranceSquared.
  virtual double GetTolerance() const;
  // The stored point and tolerance (a multiple vertex keeps them in a
  // cache that it computes when it is invalid).
  virtual QmgVector3d& GetStoredPoint() = 0;
  virtual double& GetStoredTolerance() = 0;
  // The editable points; an always empty block of the calling thread for
  // kinds without points.
  virtual QmVertexPointBlock& GetPoints();
  // All lengths multiplied by the factor. 0.
  virtual uint32_t Scale(double factor) = 0;
  // First multiplied by the factor (when it is not 1.0, or not a number),
  // then moved by the placement. 0.
  virtual uint32_t Transform(const QmgAxis2Placement& placement, double factor) = 0;
  // Enter / leave of the vertex's visitor kind. The root visits nothing: 0.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

 protected:
  QmVertex() = default;
  QmVertex(const QmVertex& other) = default;
  QmVertex& operator=(const QmVertex&) = delete;
};

class QM_KERNEL_API QmUniqueVertex : public QmVertex {
  QM_IDENTITY(QmUniqueVertex)

 public:
  // Origin, tolerance 0.
  QmUniqueVertex() = default;
  QmUniqueVertex(const QmgVector3d& point, double tolerance);
  // Point and tolerance (and the QmStep part: attributes and graphics).
  QmUniqueVertex(const QmUniqueVertex& other);
  QmUniqueVertex& operator=(const QmUniqueVertex&) = delete;
  ~QmUniqueVertex() override;

  uint32_t Clone(QmVertex*& out) const override;
  QmgVector3d& GetPoint(QmgVector3d& out) const override;
  double GetToleranceSquared() const override;
  double GetTolerance() const override;
  QmgVector3d& GetStoredPoint() override { return m_point; }
  double& GetStoredTolerance() override { return m_dTolerance; }
  uint32_t Scale(double factor) override;
  uint32_t Transform(const QmgAxis2Placement& placement, double factor) override;
  uint32_t Accept(ZRVQVisitor& visitor) override;

  // Direct setters for readers and tests.
  void SetPoint(const QmgVector3d& point) { m_point = point; }
  void SetTolerance(double tolerance) { m_dTolerance = tolerance; }

  QmgVector3d m_point{0.0, 0.0, 0.0};
  // 0: no own tolerance.
  double m_dTolerance = 0.0;
};

class QM_KERNEL_API QmMultipleVertex : public QmVertex, public QmVertexPointBlock {
  QM_IDENTITY(QmMultipleVertex)

 public:
  // No points, cached point at the origin, cache invalid, cached
  // tolerance 0.
  QmMultipleVertex() = default;
  // Copies the points, the cached point, the flag and the cached tolerance.
  QmMultipleVertex(const QmMultipleVertex& other);
  QmMultipleVertex& operator=(const QmMultipleVertex&) = delete;
  // Frees the point block (sibling-library memory).
  ~QmMultipleVertex() override;

  uint32_t Clone(QmVertex*& out) const override;
  // Centre of the points' bounding box (the origin without points).
  QmgVector3d& GetPoint(QmgVector3d& out) const override;
  // Largest squared distance from GetPoint to a point (0 without points).
  double GetToleranceSquared() const override;
  // Computes and caches the point and the tolerance when the cache is
  // invalid, then marks it valid.
  QmgVector3d& GetStoredPoint() override;
  // Recomputes the cached tolerance when the cache is invalid (the cache
  // stays invalid).
  double& GetStoredTolerance() override;
  // The editable points; marks the cache invalid.
  QmVertexPointBlock& GetPoints() override;
  uint32_t Scale(double factor) override;
  uint32_t Transform(const QmgAxis2Placement& placement, double factor) override;
  uint32_t Accept(ZRVQVisitor& visitor) override;
  // Largest distance from GetPoint to a point.
  double ComputeTolerance() const;
  bool IsCacheValid() const { return m_ucFlags != 0; }

  QmgVector3d m_cachedPoint{0.0, 0.0, 0.0};
  // Cache valid flag: 1 when the cached point and tolerance are current.
  uint8_t m_ucFlags = 0;
  double m_dTolerance = 0.0;  // the cached tolerance
};

class QM_KERNEL_API QmMultipleParamVertex : public QmMultipleVertex {
  QM_IDENTITY(QmMultipleParamVertex)

 public:
  QmMultipleParamVertex() = default;
  // As the multiple vertex, with the items and parameters copied element
  // by element.
  QmMultipleParamVertex(const QmMultipleParamVertex& other);
  QmMultipleParamVertex& operator=(const QmMultipleParamVertex&) = delete;
  ~QmMultipleParamVertex() override;

  uint32_t Clone(QmVertex*& out) const override;

  // The topology items the points lie on (not counted) and their
  // parameters; written to no stream.
  QmTArray<const QmTopoItem*> m_aItems;
  QmTArray<double> m_aParameters;
};
