// Fills, when the library loads, the entries through which the topology
// and the compression preparation ask the standard tessellator about a
// face's loops: the loop step of the body's outer-loop passes (the face's
// loops tessellated at a chord tolerance, which tells its outer loop) and
// the edge tessellation that settles undetermined loop orientations.
#include <algorithm>
#include <cmath>

#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

constexpr uint8_t kUnknownOrientation = 2;

// The shell at the position counted over every connex, or null.
QmShell* ShellAt(QmBrepData& body, uint32_t position) {
  auto& connexes = body.GetConnexes();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (connex == nullptr) continue;
    if (position < connex->m_aShells.m_uiCount) return connex->m_aShells.m_pData[position].Get();
    position -= connex->m_aShells.m_uiCount;
  }
  return nullptr;
}

// The face's loops tessellated at the chord tolerance (the request's other
// values kept), which fixes its outer loop. 200 for a chord that is no
// distance or a face not in the shell at the position.
uint32_t TessellateFaceLoops(QmFace& face, QmBrepData& body, uint32_t shellPosition, uint32_t faceCounter,
                             double chordTolerance, QmGraphicParameters& parameters) {
  if (!std::isfinite(chordTolerance) || chordTolerance < 0.0) return 200;
  QmShell* shell = ShellAt(body, shellPosition);
  if (shell == nullptr) return 200;
  QmGraphicParameters request(parameters);
  request.m_dChordHeight = chordTolerance;
  return TessellateSingleFace(face, faceCounter, *shell, body, request);
}

// Every loop of unknown orientation tessellated alone on the face's
// surface and domain: the orientation its UV polygon gives. A loop that
// cannot be tessellated keeps its unknown orientation (the caller checks),
// and so do the loops of a face with several loops on a closed surface:
// there a loop alone need not bound anything (the sphere's seam loop is
// closed by its pole loops), and its polygon could tell the wrong sense.
// 0, or 200 for a face without surface.
uint32_t SettleLoopOrientations(QmFace& face, QmTopoContext& context) {
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr) return 200;
  if (face.GetNumberOfLoops() > 1 && (surface->IsPeriodic(true) || surface->IsPeriodic(false))) return 0;
  if (!context.AreTolerancesSet()) context.SetTolerancesFromSession();
  SetTessGranularity(context.GetScaledGranularity());
  SetTessSmallestFaceThickness(context.GetScaledSmallestFaceThickness());
  QmGraphicParameters parameters;
  parameters.m_dChordHeight = 100.0 * std::max(face.GetTolerance(), context.GetTolerance());
  parameters.m_dAngle = 10.0;
  QmgDomain domain;
  face.GetUVDomain(domain);
  const int16_t outer = face.GetOuterLoopIndexSigned();
  for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i) {
    QmLoop* loop = face.GetLoop(i);
    if (loop == nullptr || loop->GetOrientation() != kUnknownOrientation) continue;
    uint8_t orientation = kUnknownOrientation;
    double area = 0.0;
    const bool isOuter = outer >= 0 ? static_cast<uint32_t>(outer) == i : i == 0;
    if (loop->TessellateLoop(context, *surface, domain, parameters, isOuter, orientation, area) != 0) continue;
    if (orientation != kUnknownOrientation) loop->SetOrientation(orientation);
  }
  return 0;
}

void RegisterFaceLoopServices() {
  FaceGeometryServices().tessellateFaceLoops = &TessellateFaceLoops;
  CompressionPreparationServices().computeEdgeTessellation = &SettleLoopOrientations;
}

const bool g_bFaceLoopServicesRegistered = (RegisterFaceLoopServices(), true);

}  // namespace
