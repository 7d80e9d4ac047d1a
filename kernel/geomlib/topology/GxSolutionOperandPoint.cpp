/*
 * Finds where an operand's parameters start by adding up what the operands before it take, then
 * evaluates that operand's geometry there. Only the record's end a is read, so a range record
 * gives the point of that end.
 */
#include "geomlib/topology/GxSolutionOperandPoint.h"

#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"

namespace {

// The entity words hold library objects (vertices, edges, faces and the
// caller's curve), each a single-inheritance descendant of GxObject.
const GxObject* EntityOf(const void* word) { return static_cast<const GxObject*>(word); }

// The number of parameters the entity takes in a record; 3 for an entity
// of no known kind.
uint32_t ParameterCount(const GxObject* entity) {
  if (entity->IsKindOf(kGxClassVertex)) return 0;
  if (entity->IsKindOf(kGxClassEdge) || entity->IsKindOf(kGxClassCurve)) return 1;
  if (entity->IsKindOf(kGxClassFace)) return 2;
  return 3;
}

}  // namespace

GxStatus GxGetSolutionOperandPoint(const GxSolution& solution, uint32_t operand, GxVector3d* point) {
  const void* words[2] = {solution.curve1, solution.curve2};
  // The separate test against 2 keeps the index inside the two entity words whatever curveCount
  // says.
  if (point == nullptr || operand >= solution.curveCount || operand >= 2) return kGxBadArgument;
  uint32_t first = 0;
  // For an edge and a face, operand 1 starts at first = 1: its u is parameter 1 and its v
  // parameter 2. A null word before the operand leaves that start unknown, so it is refused.
  for (uint32_t i = 0; i < operand; ++i) {
    if (words[i] == nullptr) return kGxBadArgument;
    first += ParameterCount(EntityOf(words[i]));
  }
  const GxObject* entity = words[operand] != nullptr ? EntityOf(words[operand]) : nullptr;
  // Checked before any parameter is read; for a face it covers first + 1 as well.
  if (entity == nullptr || first + ParameterCount(entity) > kGxSolutionMaxParams) return kGxBadArgument;
  const double t = GxSolutionParam(solution.a, first);
  if (entity->IsKindOf(kGxClassVertex)) {
    *point = static_cast<const GxVertex*>(entity)->GetPoint();
    return kGxSuccess;
  }
  if (entity->IsKindOf(kGxClassCurve)) return static_cast<const GxCurve*>(entity)->EvaluatePoint(t, point);
  if (entity->IsKindOf(kGxClassEdge)) {
    const GxCurve* curve = static_cast<const GxEdge*>(entity)->GetCurve();
    // An edge may have no curve, which is reported rather than evaluated.
    return curve != nullptr ? curve->EvaluatePoint(t, point) : kGxBadArgument;
  }
  if (entity->IsKindOf(kGxClassFace)) {
    const GxSurface* surface = static_cast<const GxFace*>(entity)->GetSurface();
    return surface != nullptr ? surface->EvaluatePoint(t, GxSolutionParam(solution.a, first + 1), point)
                              : kGxBadArgument;
  }
  return kGxBadArgument;
}
