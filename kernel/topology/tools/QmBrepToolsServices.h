#pragma once
// The B-rep tools (healing, loop clean-up and the conversion's treatments)
// that code below them calls.
// The tools register their functions here; an entry nobody registered
// answers as noted, so callers go on without the clean-up.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;
class QmFace;
class QmLoop;
class QmgSurface;

struct QmBrepToolsServices {
  // CleanLoopWithTolerance (loop, tolerance): merges what lies within the
  // tolerance in the loop (tiny co-edges, coincident vertices). 0 or a
  // status. Unregistered: 0xFFFFFFFF, the loop unchanged.
  uint32_t (*cleanLoopWithTolerance)(QmLoop& loop, double tolerance) = nullptr;

  // The treatments of the conversion to NURBS. Unregistered entries are
  // not called: the conversion goes on without the step.
  // CreateBoundedFaceFromSurface (surface, tolerance, in/out face, with
  // vertices): *face null gets a new face of the surface bounded by its
  // parameter domain; a given face gets the loop over its own domain.
  uint32_t (*createBoundedFaceFromSurface)(QmgSurface& surface, double tolerance, QmFace** face,
                                           uint8_t withVertices) = nullptr;
  // ComputePreciseTolerances (body, allow decrease, samples per curve):
  // the edge and vertex tolerances measured anew.
  uint32_t (*computePreciseTolerances)(QmBrepData& body, uint8_t allowDecrease, uint32_t samples) = nullptr;
  // ReparametrizeFaceSurfaces (body): the parameter maps of the face
  // surfaces folded into the faces' domains and UV curves.
  uint32_t (*reparametrizeFaceSurfaces)(QmBrepData& body) = nullptr;
  // SplitFaces (body): the faces split at the seams and along the
  // boundaries of their surfaces' pieces.
  uint32_t (*splitFaces)(QmBrepData& body) = nullptr;
};

// The process-wide table (entries null until the tools register).
QM_KERNEL_API QmBrepToolsServices& BrepToolsServices();
