#pragma once
// The text dump of a C-level curve: the last control-point index, the
// degree, 1 or 0 for rational, 3 or 2 for the dimension, one line per
// control point with its stored (weighted) values and one line per knot.
#include <cstdio>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

// 0 written; 1 without a file (kGwErrorNoFile), for an empty curve
// (kGwErrorBadCurve) or when the file refuses the text.
QM_GEOMLIB_API int GwDumpCurve(const GwCurve* curve, std::FILE* file);
