#pragma once
// The curve records of the compressed B-rep coder, one class per coded
// curve kind. Their content comes with the coder.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTarget.h"
#include "core/QmTypeIdentity.h"

// The curve record of an edge (type id 1001150).
class QM_KERNEL_API QmVJCurve : public QmTarget {
  QM_IDENTITY(QmVJCurve)

 public:
  QmVJCurve() = default;
  QmVJCurve(const QmVJCurve&) = default;
  ~QmVJCurve() override;
};

// A straight edge curve (1001101).
class QM_KERNEL_API QmVJLine : public QmVJCurve {
  QM_IDENTITY(QmVJLine)

 public:
  QmVJLine() = default;
  QmVJLine(const QmVJLine&) = default;
  ~QmVJLine() override;
};

// A circular edge curve (1001102).
class QM_KERNEL_API QmVJCircle : public QmVJCurve {
  QM_IDENTITY(QmVJCircle)

 public:
  QmVJCircle() = default;
  QmVJCircle(const QmVJCircle&) = default;
  ~QmVJCircle() override;
};

// A circle given by centre, axis and radius (1001155).
class QM_KERNEL_API QmVJClassicalCircle : public QmVJCircle {
  QM_IDENTITY(QmVJClassicalCircle)

 public:
  QmVJClassicalCircle() = default;
  QmVJClassicalCircle(const QmVJClassicalCircle&) = default;
  ~QmVJClassicalCircle() override;
};

// A circle through lined-up points (1001156).
class QM_KERNEL_API QmVJLineUpPointsCircle : public QmVJCircle {
  QM_IDENTITY(QmVJLineUpPointsCircle)

 public:
  QmVJLineUpPointsCircle() = default;
  QmVJLineUpPointsCircle(const QmVJLineUpPointsCircle&) = default;
  ~QmVJLineUpPointsCircle() override;
};

// A closed circle whose two vertices are the same (1001157).
class QM_KERNEL_API QmVJSameVerticesCircle : public QmVJClassicalCircle {
  QM_IDENTITY(QmVJSameVerticesCircle)

 public:
  QmVJSameVerticesCircle() = default;
  QmVJSameVerticesCircle(const QmVJSameVerticesCircle&) = default;
  ~QmVJSameVerticesCircle() override;
};

// A curve coded as Hermite B-spline pieces (1001104).
class QM_KERNEL_API QmVJBSplineHermiteCurve : public QmVJCurve {
  QM_IDENTITY(QmVJBSplineHermiteCurve)

 public:
  QmVJBSplineHermiteCurve() = default;
  QmVJBSplineHermiteCurve(const QmVJBSplineHermiteCurve&) = default;
  ~QmVJBSplineHermiteCurve() override;
};

// A curve made of several pieces (1001105).
class QM_KERNEL_API QmVJCompositeCurve : public QmVJCurve {
  QM_IDENTITY(QmVJCompositeCurve)

 public:
  QmVJCompositeCurve() = default;
  QmVJCompositeCurve(const QmVJCompositeCurve&) = default;
  ~QmVJCompositeCurve() override;
};
