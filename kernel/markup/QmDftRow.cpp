/*
 * A drawing row shared by copies lasts until its last holder goes.
 */
#include "markup/QmDftRow.h"

QM_CHECK_IDENTITY(QmDftRow, QmRow);

QmDftRow::~QmDftRow() = default;
