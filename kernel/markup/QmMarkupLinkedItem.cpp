#include "markup/QmMarkupLinkedItem.h"

QM_CHECK_IDENTITY(QmMarkupLinkedItem, QmStepExtendedEntityReference);

QmMarkupLinkedItem::~QmMarkupLinkedItem() = default;
