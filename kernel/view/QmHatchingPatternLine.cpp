#include "view/QmHatchingPatternLine.h"

QmHatchingPatternLine::~QmHatchingPatternLine() = default;
