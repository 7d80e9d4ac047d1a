#pragma once
// Insertion of one point into a polyline of edge points.
#include <cstdint>

#include "tessellation/tessellationi/QmEdgeTessPoint.h"

// Inserts the point at the index (appends at or past the end), shifting
// the later points.
void InsertEdgeTessPoint(QmEdgeTessPointArray& points, uint32_t index, const QmEdgeTessPoint& point);
