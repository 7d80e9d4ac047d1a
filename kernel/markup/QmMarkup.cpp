#include "markup/QmMarkup.h"

#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition.h"

QM_CHECK_IDENTITY(QmMarkup, QmStep);

QmMarkup::~QmMarkup() = default;
