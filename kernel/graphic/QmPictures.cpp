#include "graphic/QmPictures.h"

QmPictures::~QmPictures() = default;
