#include "model/QmServerSerializations.h"

QmServerSerialization::~QmServerSerialization() = default;
QmGeomSerialization::~QmGeomSerialization() = default;
QmTessSerialization::~QmTessSerialization() = default;
