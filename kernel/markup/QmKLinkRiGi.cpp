#include "markup/QmKLinkRiGi.h"

QmKLinkRiGi::~QmKLinkRiGi() = default;
