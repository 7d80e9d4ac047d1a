#include "markup/QmKRiDimensionCV5.h"

QM_CHECK_IDENTITY(QmKRiDimensionCV5, QmKRiLink);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Angle, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Foreshortened, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Ordinate, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5Linear, QmKRiDimensionCV5);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearDistance, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearLength, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearCurvilinear, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearRadius, QmKRiDimensionCV5Linear);
QM_CHECK_IDENTITY(QmKRiDimensionCV5LinearDiameter, QmKRiDimensionCV5Linear);

QmKRiDimensionCV5::~QmKRiDimensionCV5() = default;
QmKRiDimensionCV5Angle::~QmKRiDimensionCV5Angle() = default;
QmKRiDimensionCV5Foreshortened::~QmKRiDimensionCV5Foreshortened() = default;
QmKRiDimensionCV5Ordinate::~QmKRiDimensionCV5Ordinate() = default;
QmKRiDimensionCV5Linear::~QmKRiDimensionCV5Linear() = default;
QmKRiDimensionCV5LinearDistance::~QmKRiDimensionCV5LinearDistance() = default;
QmKRiDimensionCV5LinearLength::~QmKRiDimensionCV5LinearLength() = default;
QmKRiDimensionCV5LinearCurvilinear::~QmKRiDimensionCV5LinearCurvilinear() = default;
QmKRiDimensionCV5LinearRadius::~QmKRiDimensionCV5LinearRadius() = default;
QmKRiDimensionCV5LinearDiameter::~QmKRiDimensionCV5LinearDiameter() = default;
