#include "markup/QmTableRowRichText.h"

QmTableRowRichText::~QmTableRowRichText() = default;
