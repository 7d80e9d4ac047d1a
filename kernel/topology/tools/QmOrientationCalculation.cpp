/*
 * Runs the consistency check on a body and lets the code it returns choose the repair.
 * stCalculateOrientation makes one such attempt, calling itself again after building vertices.
 * CalculateOrientation wraps it and, when the outcome is a vertex mismatch, rebuilds the vertices
 * and makes a second attempt whose result is final.
 */
#include "topology/tools/QmOrientationCalculation.h"

#include "topology/QmBrepData.h"
#include "topology/tools/QmToolDebugEvent.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmVertexRebuild.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/brepdatatools";

// Check flags: check only, and check repairing what it can.
constexpr uint8_t kCheckOnly = 0;
constexpr uint8_t kCheckAndRepair = 4;

// Check codes looked at here.
constexpr uint32_t kMissingVertex = 1;
constexpr uint32_t kVertexMismatch = 2;
constexpr uint32_t kCurvelessEdge = 3;
constexpr uint32_t kUnknownLoopOrientation = 4;
constexpr uint32_t kUnknownFaceOrientation = 5;
constexpr uint32_t kWarningOnly = 6;
constexpr uint32_t kBrokenLink = 0xFFFFFFFFu;

// Hands the status back unchanged, so CalculateOrientation can still recognise kVertexMismatch
// after the event is recorded.
uint32_t Failed(uint32_t status) {
  QmToolDebugEvent("QMKERNEL_CALCULATEORIENTATION", "Failure");
  return status;
}

// Face orientations, then the repairing check.
uint32_t OrientFacesAndCheck(QmBrepData& body) {
  if (const uint32_t s = body.OrientShells(); s != 0) return Failed(s);
  if (const uint32_t e = body.CheckConsistency(kCheckAndRepair, nullptr); e != 0) return Failed(e);
  return 0;
}

// retried is true just in the nested call after ComputeVertices and keeps the recursion to one
// level.
uint32_t stCalculateOrientation(QmBrepData& body, bool retried) {
  const uint32_t c = body.CheckConsistency(kCheckOnly, nullptr);
  switch (c) {
    case 0:
    case kWarningOnly:
      return 0;
    case kBrokenLink:
    case kCurvelessEdge:
      return Failed(c);
    case kMissingVertex: {
      if (const uint32_t s = body.ComputeVertices(); s != 0) return Failed(s);
      if (retried) return 0;
      if (const uint32_t r = stCalculateOrientation(body, true); r != 0) return Failed(r);
      return 0;
    }
    case kVertexMismatch:
    case kUnknownLoopOrientation: {
      // Returned without an event; a vertex mismatch that leaves here still leads to the rebuild
      // in CalculateOrientation.
      if (!body.IsOuterLoopFirst()) return c;
      // The first repairing run can get as far as unknown face orientations, which OrientShells
      // then computes. Its other results are dropped, because the run below gives the verdict.
      if (body.CheckConsistency(kCheckAndRepair, nullptr) == kUnknownFaceOrientation)
        if (const uint32_t s = body.OrientShells(); s != 0) return Failed(s);
      if (const uint32_t e = body.CheckConsistency(kCheckAndRepair, nullptr); e != 0) return Failed(e);
      return 0;
    }
    case kUnknownFaceOrientation:
      return OrientFacesAndCheck(body);
    default:
      return c;
  }
}

}  // namespace

namespace QmBrepDataTools {

uint32_t CalculateOrientation(QmBrepData* body) {
  if (body == nullptr) return QmToolTrace(kQmToolBadArgument, kUnit, __LINE__);
  if (body->GetTopoContext() == nullptr) return QmToolTrace(kQmToolMissing, kUnit, __LINE__);
  const uint32_t r = stCalculateOrientation(*body, false);
  if (r != kVertexMismatch) return r;
  RecomputeVertices(body, 1);
  return stCalculateOrientation(*body, false);
}

}  // namespace QmBrepDataTools
