/*
 * Answers every call with the nonzero status 0xFFFFFFFF and leaves all its arguments untouched.
 */
#include "tessellation/tessnogaps/TessellateFaceFromLoopStripes.h"

uint32_t TessellateFaceFromLoopStripes(QmFace&, QmTopoContext&, QmShell&, uint32_t, QmPoolOfPoints*,
                                       QmGraphicParameters&, QmCstPtr<QmSolidFaceTessData>&) {
  return 0xFFFFFFFFu;
}
