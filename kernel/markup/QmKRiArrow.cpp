#include "markup/QmKRiArrow.h"

QmKRiArrow::~QmKRiArrow() = default;
