#include "markup/QmKRiDimValue.h"

QmKRiDimValue::~QmKRiDimValue() = default;
