/*
 * Supplies the destructor and copy constructor of the root of drawing items, which adds no state
 * to QmRepresentationItem.
 */
#include "view/QmDrawingRepresentationItem.h"

QM_CHECK_IDENTITY(QmDrawingRepresentationItem, QmRepresentationItem);

QmDrawingRepresentationItem::~QmDrawingRepresentationItem() = default;

QmDrawingRepresentationItem::QmDrawingRepresentationItem(const QmDrawingRepresentationItem& other)
    : QmRepresentationItem(other) {}
