/*
 * Maps a PRC type number to a new, default-constructed surface object of the matching class.
 */
#include "qmkgeom/QmgSurfaceKinds.h"

#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgGenericFilletCatia.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPipeSurface.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurfaceFromCurves.h"
#include "qmkgeom/QmgTransformSurface.h"

// The caller owns the result, and null stands for a number that has no case here. The object still
// lacks its data: a QmgSurfaceFromCurves, for one, has no curves until ReadPRCFields succeeds.
QmgSurface* QmgNewProceduralSurfaceOfPRCType(uint32_t prcType) {
  switch (prcType) {
    case 77: return new QmgBlendXt();
    case 78: return new QmgBlendProeNeu();
    case 79: return new QmgGenericFilletCatia();
    case 83: return new QmgCylindricalSurface();
    case 84: return new QmgOffsetSurface();
    case 85: return new QmgPipeSurface();
    case 87: return new QmgRuledSurface();
    case 89: return new QmgSurfOfRevolution();
    case 90: return new QmgSurfOfExtrusion();
    // Must stay equal to QmgSurfaceFromCurves::GetPRCType and to the number SerializePRC writes.
    case 91: return new QmgSurfaceFromCurves();
    case 93: return new QmgTransformSurface();
    default: return nullptr;  // the rest: a later stage
  }
}
