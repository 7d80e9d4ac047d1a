#include "markup/QmKRiPlacement.h"

QmKRiPlacement::~QmKRiPlacement() = default;
