/*
 * Defines the virtual destructors of the three request classes.
 */
#include "extract/QmExtractParameters.h"

QmExtractParameters::~QmExtractParameters() = default;
QmBrepExtractParameters::~QmBrepExtractParameters() = default;
QmFeatureExtractParameters::~QmFeatureExtractParameters() = default;
