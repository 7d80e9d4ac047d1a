#include "markup/QmKRiDimValueCV5.h"

QmKRiDimValueCV5::~QmKRiDimValueCV5() = default;
