/*
 * Runs the header's stable sort template for 2D value pairs and passes its status on.
 */
#include "geomlib/base/GxSortPairsByKey.h"

GxStatus GxSortPairsByKey(GxTA<double>& keys, GxTA<GxVector2d>& pairs) { return GxSortByKey(keys, pairs); }
