#include "markup/QmKRiFrame.h"

QmKRiFrame::~QmKRiFrame() = default;
