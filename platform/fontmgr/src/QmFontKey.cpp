#include "qmfontmgr/QmFontKey.h"
