/*
 * Folds status codes pairwise: the first nonzero one stays, unless a later error follows a
 * non-error.
 */
#include "qmkgeom/QmKGeomStatus.h"

bool QmKGeomIsErrorCode(uint32_t status) { return status >= 200 && status != 300; }

uint32_t QmKGeomCombineStatus(uint32_t soFar, uint32_t status) {
  if (soFar == 0) return status;
  if (status == 0) return soFar;
  // An error outranks a milder code: 20 then 305 gives 305, while 305 then 200 keeps 305.
  if (QmKGeomIsErrorCode(status) && !QmKGeomIsErrorCode(soFar)) return status;
  return soFar;
}
