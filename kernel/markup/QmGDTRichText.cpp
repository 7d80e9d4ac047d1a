#include "markup/QmGDTRichText.h"

QmGDTRichText::~QmGDTRichText() = default;
