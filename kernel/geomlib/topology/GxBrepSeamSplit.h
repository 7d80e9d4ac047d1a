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

// What the seam split of a converted B-rep may ask of the body the B-rep
// was made from, face by face (a face's index is its place in the B-rep's
// face list when the split began).
class QM_GEOMLIB_API GxSeamSplitSource {
 public:
  virtual ~GxSeamSplitSource() = default;
  // The tolerance override of the face's split, asked only of a B-rep
  // made from a compressed context: true with the value, false for none.
  virtual bool GetToleranceOverride(uint32_t faceIndex, GxFace* face, double& value) = 0;
  // Splits the face again after its split failed without cutting it; the
  // faces made are appended. kGxSuccess or a status.
  virtual GxStatus RetrySplit(GxContext* context, double tolerance, uint32_t faceIndex, GxFace* face,
                              GxTA<GxFace*>& faces, uint32_t option) = 0;
};

// Splits the faces in the order of the B-rep's face list (GxFace::
// SplitAtSeams with the option as its mode) and appends the faces the
// splits made, face after face. A face whose split fails before cutting
// it stays as it was and the next face is tried; with a source, it is
// handed to the source's retry instead, whose failure fails the call.
// kGxSuccess when every face was handled and the B-rep is valid after
// (GxBrep::Validate); kGxBadArgument without B-rep, before anything is
// split when a face has no surface or its surface no owner, at the first
// face whose working copy cannot be made or deleted, whose split failed
// after cutting it (no later face is tried; the B-rep holds that face half
// split, for the caller to abandon) or whose retry failed, and when the
// B-rep is not valid after the splits (the faces made are listed all the
// same).
QM_GEOMLIB_API GxStatus SplitGxBrepFacesAtSeams(GxContext* context, double tolerance, GxBrep* brep,
                                                GxTA<GxFace*>* faces, uint32_t option,
                                                GxSeamSplitSource* source = nullptr);
