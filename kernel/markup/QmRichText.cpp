#include "markup/QmRichText.h"

QmRichText::~QmRichText() = default;
