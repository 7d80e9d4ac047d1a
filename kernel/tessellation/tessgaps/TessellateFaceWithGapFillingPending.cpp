/*
 * Returns 0xFFFFFFFF on every call, reads no argument and leaves out as passed.
 */
#include "tessellation/tessgaps/TessellateFaceWithGapFilling.h"

uint32_t TessellateFaceWithGapFilling(QmFace&, QmTopoContext&, QmShell&, uint32_t, QmPoolOfPoints*,
                                      QmGraphicParameters&, QmCstPtr<QmSolidFaceTessData>&, QmBrepData*) {
  return 0xFFFFFFFFu;
}
