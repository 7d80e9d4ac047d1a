/*
 * Answers false for every point and loop index, reading no argument.
 */
#include "tessellation/tessinside/IsUVPointInsideLoop.h"

bool IsUVPointInsideLoop(const QmSolidFaceTessData&, int, const QmgVector2d&) { return false; }
