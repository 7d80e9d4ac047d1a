#include "markup/QmKRiCADDimension.h"

QM_CHECK_IDENTITY(QmKRiCADDimension, QmKRiLink);
QM_CHECK_IDENTITY(QmKRiCADDimensionAngle, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionForeshortened, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionOrdinate, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinear, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearDistance, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearLength, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearCurvilinear, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearRadius, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearDiameter, QmKRiCADDimensionLinear);

QmKRiCADDimension::~QmKRiCADDimension() = default;
QmKRiCADDimensionAngle::~QmKRiCADDimensionAngle() = default;
QmKRiCADDimensionForeshortened::~QmKRiCADDimensionForeshortened() = default;
QmKRiCADDimensionOrdinate::~QmKRiCADDimensionOrdinate() = default;
QmKRiCADDimensionLinear::~QmKRiCADDimensionLinear() = default;
QmKRiCADDimensionLinearDistance::~QmKRiCADDimensionLinearDistance() = default;
QmKRiCADDimensionLinearLength::~QmKRiCADDimensionLinearLength() = default;
QmKRiCADDimensionLinearCurvilinear::~QmKRiCADDimensionLinearCurvilinear() = default;
QmKRiCADDimensionLinearRadius::~QmKRiCADDimensionLinearRadius() = default;
QmKRiCADDimensionLinearDiameter::~QmKRiCADDimensionLinearDiameter() = default;
