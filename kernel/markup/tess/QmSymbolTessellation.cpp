#include "markup/tess/QmSymbolTessellation.h"

QmSymbolTessellation::~QmSymbolTessellation() = default;
QmCustomSymbolTessellation::~QmCustomSymbolTessellation() = default;
