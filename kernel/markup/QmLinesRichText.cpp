#include "markup/QmLinesRichText.h"

QmLinesRichText::~QmLinesRichText() = default;
