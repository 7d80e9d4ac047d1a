#pragma once
// GxTopoLocalSolver: the geometric work of the topology solver on one pair
// of tree items. Each side turns its item into geometry (a vertex into its
// point, an edge item into the edges of its curve, a face item into the
// faces of its surface, each over its own interval or parameter box), the
// pair of geometries is handed to the point, curve or surface solve of
// its kind, and each result is recorded in the solver with its parameters
// in A, B order and the entities of the two sides.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxCurve;
class GxTopologySolver;

// What a side's items stand for.
enum GxTopoSide : uint32_t {
  kGxTopoPoint = 0,   // the caller's point (no item entity)
  kGxTopoVertex = 1,  // a vertex item
  kGxTopoCurve = 2,   // the caller's curve over its interval
  kGxTopoEdge = 3,    // an edge item (its payload the edges' curve)
  kGxTopoFace = 4,    // a face item (its payload the faces' surface)
};

class QM_GEOMLIB_API GxTopoLocalSolver {
 public:
  GxTopoLocalSolver(GxTopologySolver* solver, GxTopoSide sideA, GxTopoSide sideB)
      : m_pSolver(solver), m_eSideA(sideA), m_eSideB(sideB) {}
  GxTopoLocalSolver(const GxTopoLocalSolver&) = delete;
  GxTopoLocalSolver& operator=(const GxTopoLocalSolver&) = delete;

  // The caller's operand of side A.
  void SetPoint(const GxVector3d& point) { m_oPoint = point; }
  void SetCurve(const GxCurve* curve, const GxExtent1d& interval) {
    m_pCurve = curve;
    m_oInterval = interval;
  }

  // Solves every pair of the entities the two items stand for. 1006 for a
  // vertex item without vertex, 1001 for a face of a B-rep being torn
  // down, else the first failing status of a solve or a classification.
  GxStatus Solve(void* payloadA, void* payloadB);

 private:
  GxTopologySolver* m_pSolver;
  GxTopoSide m_eSideA;
  GxTopoSide m_eSideB;
  GxVector3d m_oPoint{0, 0, 0};
  const GxCurve* m_pCurve = nullptr;
  GxExtent1d m_oInterval;
};
