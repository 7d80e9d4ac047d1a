#pragma once
// The curves and basis surfaces a surface is built on: the curve of an
// extrusion, the generatrix of a revolution, the two curves of a ruled
// surface, the spine and rail of a pipe, the basis of an offset, a
// transformed or a cylindrical surface (in that order per kind; none for the
// other kinds).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"

class QmgCurve;
class QmgSurface;

// The defining curves and surfaces (borrowed pointers, no reference taken;
// the arrays are emptied first). 0; 200 for a null argument or no memory.
QMKGEOM_API uint32_t QmKGeomGetDefiningGeometry(const QmgSurface* surface, QmgArray<QmgCurve*>* curves,
                                                QmgArray<QmgSurface*>* surfaces);
// Gives the surface (usually a copy the caller made) these defining curves
// and surfaces, as many of each as QmKGeomGetDefiningGeometry lists, in its
// order (each counted by the surface). A direction whose own range changes
// with the new geometry takes the whole new range through its parameter
// map, whose scale and offset are kept: a point of the surface keeps its
// parameters. 0; 200 for a null argument, other counts, a 2D or empty
// curve (the surface unchanged).
QMKGEOM_API uint32_t QmKGeomReplaceDefiningGeometry(QmgSurface* surface, QmgCurve* const* curves, uint32_t curveCount,
                                                    QmgSurface* const* surfaces, uint32_t surfaceCount);
