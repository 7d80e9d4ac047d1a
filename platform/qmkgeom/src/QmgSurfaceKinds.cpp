#include "qmkgeom/QmgSurfaceKinds.h"

#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"

QmgSurface* QmgNewProceduralSurfaceOfPRCType(uint32_t prcType) {
  switch (prcType) {
    case 87: return new QmgRuledSurface();
    case 89: return new QmgSurfOfRevolution();
    case 90: return new QmgSurfOfExtrusion();
    default: return nullptr;  // offset, pipe, blends and the rest: a later stage
  }
}
