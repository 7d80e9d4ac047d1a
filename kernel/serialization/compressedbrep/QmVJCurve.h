#pragma once
// The curve records of the compressed B-rep coder, one class per coded
// curve kind. A record is written as a presence bit (0: a reference to an
// edge already written, by index), the kind code, the two end points (as
// vertex references inside a face) and the body of its kind; on reading it
// rebuilds the kernel curve from its body and the two end points.
#include <cstdint>
#include <vector>

#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgVector3d.h"

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

class QmCoEdge;
class QmgCurve;
class QmgAxis2Placement;
class QmgInterval;
class QmVJSerialization;
class QmVJDeserialization;

// The curve record of an edge (type id 1001150).
class QM_KERNEL_API QmVJCurve : public QmTarget {
  QM_IDENTITY(QmVJCurve)

 public:
  QmVJCurve() = default;
  QmVJCurve(const QmVJCurve&) = default;
  ~QmVJCurve() override;

  // Rebuilds the kernel curve from the record and the end points read
  // before its body; false when the record describes no curve.
  virtual bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const;
  // The whole record; with a co-edge the end points go out as the vertex
  // references of its edge. The base record is the reference form (bit 0
  // and the edge index); 0 when it has no index.
  virtual int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const;
  // The body of the record after its end points.
  virtual int32_t Read(QmVJDeserialization& state);
  // Stores the co-edge that first used the record read; false (nothing
  // changed) when one is stored already.
  bool SetFirstCoEdge(QmCoEdge* coEdge);

  QmCoEdge* m_pFirstCoEdge = nullptr;
  QmgVector3d m_start;
  QmgVector3d m_end;
  uint32_t m_uiIndex = 0xFFFFFFFFu;
};

// A straight edge curve (1001101).
class QM_KERNEL_API QmVJLine : public QmVJCurve {
  QM_IDENTITY(QmVJLine)

 public:
  QmVJLine() = default;
  QmVJLine(const QmVJLine&) = default;
  ~QmVJLine() override;

  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;
};

// A circular edge curve (1001102).
class QM_KERNEL_API QmVJCircle : public QmVJCurve {
  QM_IDENTITY(QmVJCircle)

 public:
  QmVJCircle() = default;
  QmVJCircle(const QmVJCircle&) = default;
  ~QmVJCircle() override;

  // With the header flag the record writes its presence bit, kind code and
  // end points itself.
  uint8_t m_ucHeader = 1;
};

// A circle given by centre, axis and radius (1001155).
class QM_KERNEL_API QmVJClassicalCircle : public QmVJCircle {
  QM_IDENTITY(QmVJClassicalCircle)

 public:
  QmVJClassicalCircle() = default;
  QmVJClassicalCircle(const QmVJClassicalCircle&) = default;
  ~QmVJClassicalCircle() override;

  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;
  QmgVector3d m_center;
  uint8_t m_ucLargeArc = 0;
};

// A circle through lined-up points (1001156).
class QM_KERNEL_API QmVJLineUpPointsCircle : public QmVJCircle {
  QM_IDENTITY(QmVJLineUpPointsCircle)

 public:
  QmVJLineUpPointsCircle() = default;
  QmVJLineUpPointsCircle(const QmVJLineUpPointsCircle&) = default;
  ~QmVJLineUpPointsCircle() override;

  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;
  QmgVector3d m_middle;
};

// A closed circle whose two vertices are the same (1001157).
class QM_KERNEL_API QmVJSameVerticesCircle : public QmVJClassicalCircle {
  QM_IDENTITY(QmVJSameVerticesCircle)

 public:
  QmVJSameVerticesCircle() = default;
  QmVJSameVerticesCircle(const QmVJSameVerticesCircle&) = default;
  ~QmVJSameVerticesCircle() override;

  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;
  QmgVector3d m_normal;
};

// A curve coded as Hermite B-spline pieces (1001104).
class QM_KERNEL_API QmVJBSplineHermiteCurve : public QmVJCurve {
  QM_IDENTITY(QmVJBSplineHermiteCurve)

 public:
  QmVJBSplineHermiteCurve() = default;
  QmVJBSplineHermiteCurve(const QmVJBSplineHermiteCurve&) = default;
  ~QmVJBSplineHermiteCurve() override;

  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;

  // The chain's differences d_i = P_i - P_(i-1) at entries 1 to n - 2 (the
  // record's end points stand for P_0 and P_(n-1)) and one tangent per
  // point, quantised on T / 2 with the two widths (31: raw doubles).
  std::vector<QmgVector3d> m_aPoints;
  std::vector<QmgVector3d> m_aTangents;
  uint32_t m_uiPointWidth = 0;
  uint32_t m_uiTangentWidth = 0;
};

// A curve made of several pieces (1001105): the dimension, the closed
// flag and the count in the stream's own integer and bit forms, then one
// stand-alone record per piece (presence bit, kind code, the piece's own
// end points, its body), in the travel direction of the composite.
class QM_KERNEL_API QmVJCompositeCurve : public QmVJCurve {
  QM_IDENTITY(QmVJCompositeCurve)

 public:
  QmVJCompositeCurve() = default;
  QmVJCompositeCurve(const QmVJCompositeCurve&) = default;
  ~QmVJCompositeCurve() override;

  // The composite of copies of the pieces read (the end points passed in
  // are not used: each piece has its own); false without pieces.
  bool BuildCurve(const QmgVector3d& start, const QmgVector3d& end, QmgCountedPtr<QmgCurve>* out) const override;
  int32_t Write(QmVJSerialization& state, QmCoEdge* coEdge) const override;
  int32_t Read(QmVJDeserialization& state) override;

  // Writer side: the records of the pieces; reader side: the rebuilt
  // pieces.
  std::vector<QmCstPtr<QmVJCurve>> m_aSubRecords;
  std::vector<QmgCountedPtr<QmgCurve>> m_aSubCurves;
  uint32_t m_uiDimension = 3;
  uint8_t m_ucClosed = 0;
};

// The composite record of a composite curve over the range, running from
// s to e (against: the curve runs from e to s); null when the curve is no
// composite or a piece cannot be coded.
QM_KERNEL_API QmVJCompositeCurve* BuildVJCompositeCurve(const QmgCurve& curve, const QmgInterval& range,
                                                        const QmgVector3d& s, const QmgVector3d& e, bool against);
