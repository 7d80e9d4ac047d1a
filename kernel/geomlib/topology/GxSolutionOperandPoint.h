#pragma once
// The point a topology solver's record names on one of its operands. The
// record's parameters run operand by operand (none for a vertex, t for an
// edge or a curve, (u, v) for a face) and its entity words name the
// operands in the same order; a record of the point query names only the
// B-rep's entity (the caller's point is not in it).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

struct GxSolution;

// The vertex's point, the edge's curve or the curve at its parameter, or
// the face's surface at its two parameters. kGxBadArgument for an operand
// the record does not name or an entity of another kind; a failing
// evaluation's status. The point is written on success only.
QM_GEOMLIB_API GxStatus GxGetSolutionOperandPoint(const GxSolution& solution, uint32_t operand, GxVector3d* point);
