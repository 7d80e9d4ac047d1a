#pragma once
// The split of every face of a converted B-rep at the seams of its
// surface, face by face, each under a detached working copy.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class GxBrep;
class GxContext;
class GxFace;

// Splits the faces in the order of the B-rep's face list (GxFace::
// SplitAtSeams with the option as its mode) and appends the faces the
// splits made, face after face. A face whose split fails before cutting
// it stays as it was and the next face is tried. kGxSuccess when every
// face was handled; kGxBadArgument without B-rep, before anything is split
// when a face has no surface or its surface no owner, and at the first
// face whose working copy cannot be made or deleted or whose split failed
// after cutting it (no later face is tried; the B-rep holds that face half
// split, for the caller to abandon).
QM_GEOMLIB_API GxStatus SplitGxBrepFacesAtSeams(GxContext* context, double tolerance, GxBrep* brep,
                                                GxTA<GxFace*>* faces, uint32_t option);
