#include "graphic/QmTextureDefinitions.h"

QmTextureDefinitions::~QmTextureDefinitions() = default;
