/*
 * The array member drops its link references when it is destroyed.
 */
#include "markup/QmArrayOfOldMarkupLinkedItem.h"

QmArrayOfOldMarkupLinkedItem::~QmArrayOfOldMarkupLinkedItem() = default;
