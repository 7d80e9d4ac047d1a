/*
 * Supplies the out-of-line destructor; the measures are plain floats that need no release.
 */
#include "markup/QmKRiFrameParam.h"

QmKRiFrameParam::~QmKRiFrameParam() = default;
