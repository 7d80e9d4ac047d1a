/*
 * Ties the type to its QmCsgPrimitive base and defines its destructor.
 */
#include "representation/QmPrimitiveWithFeatureType.h"

QM_CHECK_IDENTITY(QmPrimitiveWithFeatureType, QmCsgPrimitive);

QmPrimitiveWithFeatureType::~QmPrimitiveWithFeatureType() = default;
