#include "view/QmPatterns.h"

QmPatterns::~QmPatterns() = default;
