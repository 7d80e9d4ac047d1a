#pragma once
// Helpers of the surfaces built on curves: the exact rational form of a
// curve over a range, and the PtrCurve fields of their PRC records.
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "QmgSurfaceForms.h"

namespace qmg_surface {

// The curve's exact B-spline form over [t0, t1] (its parameter), with the
// knots mapped onto [t0, t1]: 22 when the curve has no exact form.
uint32_t CurveToRational(const QmgCurve& curve, double t0, double t1, RationalCurve* out);
// PtrCurve: bit 0 (not stored before), then the curve's record (type 0
// for none).
void WritePtrCurve(QmgSerialization& writer, const QmgCurve* curve);
// Reads a PtrCurve; references to stored curves are refused. A 3D curve
// is required unless allowNone and the type is 0.
bool ReadPtrCurve(QmgDeserialization& reader, QmgCountedPtr<QmgCurve>* out, bool allowNone = false);

}  // namespace qmg_surface
