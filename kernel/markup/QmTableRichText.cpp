#include "markup/QmTableRichText.h"

QmTableRichText::~QmTableRichText() = default;
