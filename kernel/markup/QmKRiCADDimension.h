#pragma once
// QmKRiCADDimension and its nine kinds: dimension drawing items of one source family,
// with the symbol size (two doubles) and one further double.
//
// The nine kinds keep QmKRiCADDimension's type id (4) and kind test, but each has
// its own class name and counts QmKRiCADDimension as one level of depth: the
// depth of 4 is 0, of 13 (QmKRiLink) 2, of 1 (QmKRiMarkup) 3 for every
// kind, the linear ones included.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiCADDimension : public QmKRiLink {
  QM_IDENTITY(QmKRiCADDimension)

 public:
  QmKRiCADDimension() = default;
  QmKRiCADDimension(const QmKRiCADDimension&) = default;
  ~QmKRiCADDimension() override;

  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }

  double m_adSymbolSize[2] = {0.0, 0.0};
  double m_dValue = 0.0;
};

class QM_KERNEL_API QmKRiCADDimensionAngle : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionAngle)

 public:
  QmKRiCADDimensionAngle() = default;
  QmKRiCADDimensionAngle(const QmKRiCADDimensionAngle&) = default;
  ~QmKRiCADDimensionAngle() override;
};

class QM_KERNEL_API QmKRiCADDimensionForeshortened : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionForeshortened)

 public:
  QmKRiCADDimensionForeshortened() = default;
  QmKRiCADDimensionForeshortened(const QmKRiCADDimensionForeshortened&) = default;
  ~QmKRiCADDimensionForeshortened() override;
};

class QM_KERNEL_API QmKRiCADDimensionOrdinate : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionOrdinate)

 public:
  QmKRiCADDimensionOrdinate() = default;
  QmKRiCADDimensionOrdinate(const QmKRiCADDimensionOrdinate&) = default;
  ~QmKRiCADDimensionOrdinate() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinear : public QmKRiCADDimension {
  QM_IDENTITY(QmKRiCADDimensionLinear)

 public:
  QmKRiCADDimensionLinear() = default;
  QmKRiCADDimensionLinear(const QmKRiCADDimensionLinear&) = default;
  ~QmKRiCADDimensionLinear() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearDistance : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearDistance)

 public:
  QmKRiCADDimensionLinearDistance() = default;
  QmKRiCADDimensionLinearDistance(const QmKRiCADDimensionLinearDistance&) = default;
  ~QmKRiCADDimensionLinearDistance() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearLength : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearLength)

 public:
  QmKRiCADDimensionLinearLength() = default;
  QmKRiCADDimensionLinearLength(const QmKRiCADDimensionLinearLength&) = default;
  ~QmKRiCADDimensionLinearLength() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearCurvilinear : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearCurvilinear)

 public:
  QmKRiCADDimensionLinearCurvilinear() = default;
  QmKRiCADDimensionLinearCurvilinear(const QmKRiCADDimensionLinearCurvilinear&) = default;
  ~QmKRiCADDimensionLinearCurvilinear() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearRadius : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearRadius)

 public:
  QmKRiCADDimensionLinearRadius() = default;
  QmKRiCADDimensionLinearRadius(const QmKRiCADDimensionLinearRadius&) = default;
  ~QmKRiCADDimensionLinearRadius() override;
};

class QM_KERNEL_API QmKRiCADDimensionLinearDiameter : public QmKRiCADDimensionLinear {
  QM_IDENTITY(QmKRiCADDimensionLinearDiameter)

 public:
  QmKRiCADDimensionLinearDiameter() = default;
  QmKRiCADDimensionLinearDiameter(const QmKRiCADDimensionLinearDiameter&) = default;
  ~QmKRiCADDimensionLinearDiameter() override;
};
