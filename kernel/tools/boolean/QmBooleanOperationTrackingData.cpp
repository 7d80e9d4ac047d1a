/*
 * Gives the tracking data's virtual destructor its one out-of-line definition.
 */
#include "tools/boolean/QmBooleanOperationTrackingData.h"

QmBooleanOperationTrackingData::~QmBooleanOperationTrackingData() = default;
