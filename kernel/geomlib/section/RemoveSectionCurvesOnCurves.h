#pragma once
// Removal of section curves that repeat curves already found (a face's
// section running along an edge that lies in the plane).
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxTA.h"

class GxCurve;

// Deletes from the candidates every curve that lies on a curve of the
// first list: an end of each within the larger of the base tolerance and
// that curve's own tolerance, the candidate's middle within it of the
// curve, and its other end too (near the curve's other end, or within the
// tolerance of the curve). The candidates left keep their order.
QM_GEOMLIB_API void RemoveSectionCurvesOnCurves(const GxTA<GxCurve*>& curves, const GxTA<double>& tolerances,
                                                GxTA<GxCurve*>& candidates, double baseTolerance);
