#pragma once
// The native records of the legacy items (the classes whose names begin
// with QmOld): pure B-reps with a body, old B-reps and surfaces, solid
// models of a B-rep part, a faceted part or a CSG tree, feature-based
// solids, surface models, old composite curves and poly-lines. They are
// written only below version 6300 (from 6300 every content writer here
// writes nothing) and read by the native entity factory, which converts
// the item read into a current B-rep model, poly B-rep model or curve.
//
// A pure B-rep refers to its body by the pair (context, body) of the file
// write data's topology-context table (QmTopoContextTable) from version
// 3279, and writes the body inline when the body is not in the table; the
// pre-pass registers the bodies.
//
// The rows of the factory are installed when the library loads.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmOldPlane;
class QmPlane;
class QmOldPureBrep;
class QmSerialization;
class QmDeserialization;

// The plane shares the old plane's body; it takes the legacy type id
// 1000055, a copy of the old plane's graphics block, its tessellation, its
// stored tessellation, its placement and a copy of its additional data.
// 0, or 200 (traced) when the old plane has no body.
QM_KERNEL_API uint32_t CopyOldPlaneIntoPlane(QmPlane& plane, QmOldPlane& oldPlane);

class QM_KERNEL_API QmNativeLegacyItems {
 public:
  // The content of a legacy pure B-rep (also of old B-reps and surfaces,
  // which add their own fields behind it): the representation-item
  // content, an unused false, the scale (true for 1.0, else false and the
  // double), the has-body flag and the body (pair or inline record). 1, or
  // 0 with stream error 1. Nothing is written from version 6300 on.
  static uint32_t WritePureBrepContent(QmOldPureBrep& item, QmSerialization& writer);
  static int ReadPureBrepContent(QmOldPureBrep& item, QmDeserialization& reader);
};
