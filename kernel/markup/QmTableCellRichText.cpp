#include "markup/QmTableCellRichText.h"

QmTableCellRichText::~QmTableCellRichText() = default;
