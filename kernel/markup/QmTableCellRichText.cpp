#include "markup/QmTableCellRichText.h"

#include "markup/QmBaseRichText.h"

QmTableCellRichText::QmTableCellRichText() = default;

QmTableCellRichText::~QmTableCellRichText() = default;
