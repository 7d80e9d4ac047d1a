#include "markup/QmFractionRichText.h"

QmFractionRichText::~QmFractionRichText() = default;
