#pragma once
// Marks the NURBS library's public classes and functions; everything else
// stays inside libQmGeomLib.so.
#define QM_GEOMLIB_API __attribute__((visibility("default")))
