#include "markup/QmSeparatorRichText.h"

QmSeparatorRichText::~QmSeparatorRichText() = default;
