/*
 * Turns the two ends of a conic's interval into angles in degrees.
 */
#include "qmkgeom/QmgConic.h"

#include "QmgCurveUtil.h"

QmgConic::~QmgConic() = default;

double QmgConic::GetFirstAngle() const { return ToOwn(GetInterval().m_dMin) / qmg_curve::kDegree; }
double QmgConic::GetSecondAngle() const { return ToOwn(GetInterval().m_dMax) / qmg_curve::kDegree; }
