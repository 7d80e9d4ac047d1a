/*
 * Defines the defaulted destructor out of line, in one translation unit.
 */
#include "extract/QmCanonicFaceAxe.h"

QmCanonicFaceAxe::~QmCanonicFaceAxe() = default;
