/*
 * Defines the three defaulted virtual destructors out of line, outside the class definitions.
 */
#include "tessellation/QmTessDataTriangulated.h"

QmBaseTessDataTriangulated::~QmBaseTessDataTriangulated() = default;
QmTessDataTriangulated::~QmTessDataTriangulated() = default;
QmTessDataTriangulatedNoNormal::~QmTessDataTriangulatedNoNormal() = default;
