#include "markup/QmMarkupTessParam.h"

QmMarkupTessParam::~QmMarkupTessParam() = default;
