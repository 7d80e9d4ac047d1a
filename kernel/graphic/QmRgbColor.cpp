#include "graphic/QmRgbColor.h"

QmRgbColor::~QmRgbColor() = default;
