/*
 * Pairs each curve record class with its direct base in an identity check and defines its
 * destructor out of line.
 */
#include "serialization/vj/QmVJCurve.h"

QM_CHECK_IDENTITY(QmVJCurve, QmTarget);
QM_CHECK_IDENTITY(QmVJLine, QmVJCurve);
QM_CHECK_IDENTITY(QmVJCircle, QmVJCurve);
QM_CHECK_IDENTITY(QmVJClassicalCircle, QmVJCircle);
QM_CHECK_IDENTITY(QmVJLineUpPointsCircle, QmVJCircle);
// The base named here is QmVJClassicalCircle, one level deeper than for the other circle kinds,
// matching the class declaration.
QM_CHECK_IDENTITY(QmVJSameVerticesCircle, QmVJClassicalCircle);
QM_CHECK_IDENTITY(QmVJBSplineHermiteCurve, QmVJCurve);
QM_CHECK_IDENTITY(QmVJCompositeCurve, QmVJCurve);

QmVJCurve::~QmVJCurve() = default;
QmVJLine::~QmVJLine() = default;
QmVJCircle::~QmVJCircle() = default;
QmVJClassicalCircle::~QmVJClassicalCircle() = default;
QmVJLineUpPointsCircle::~QmVJLineUpPointsCircle() = default;
QmVJSameVerticesCircle::~QmVJSameVerticesCircle() = default;
QmVJBSplineHermiteCurve::~QmVJBSplineHermiteCurve() = default;
QmVJCompositeCurve::~QmVJCompositeCurve() = default;
