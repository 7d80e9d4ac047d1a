/*
 * Keeps the destructors out of line; destroying either object also destroys its entity array.
 */
#include "serialization/vj/QmVJSerialization.h"

QmVJSerialization::~QmVJSerialization() = default;
QmVJDeserialization::~QmVJDeserialization() = default;
