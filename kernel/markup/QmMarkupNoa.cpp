/*
 * Gives the note markup its identity check and its destructor.
 */
#include "markup/QmMarkupNoa.h"

QM_CHECK_IDENTITY(QmMarkupNoa, QmMarkupRichText);

QmMarkupNoa::~QmMarkupNoa() = default;
