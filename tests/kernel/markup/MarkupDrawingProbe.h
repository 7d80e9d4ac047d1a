/*
 * Sorts a drawing's entities, in one walk, into point lists and counters that a test can compare
 * with the expected geometry. Read fills a Drawing and takes the points through ReadPoints; Near
 * then compares single points. Order is kept among the polylines and among the polygons, but not
 * between the two.
 */
#pragma once
// Reads back what a markup item drew: the polylines and polygons of a
// markup tessellation as lists of points, and the count of each entity
// kind.
#include <array>
#include <cmath>
#include <vector>

#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"

namespace markup_probe {

using Point = std::array<double, 3>;
using Line = std::vector<Point>;

struct Drawing {
  std::vector<Line> polylines;
  std::vector<Line> polygons;
  int colours = 0;
  int texts = 0;
  int frameDrawBlocks = 0;
  int faceViewBlocks = 0;
  bool walked = true;
};

inline Line ReadPoints(const QmMarkupTessData& tess, const QmMarkupTessEntity& e) {
  Line line;
  const float* f = tess.GetFloats();
  for (uint32_t i = 0; i + 2 < e.m_uiFloatCount; i += 3)
    line.push_back({f[e.m_uiFloatPos + i], f[e.m_uiFloatPos + i + 1], f[e.m_uiFloatPos + i + 2]});
  return line;
}

inline Drawing Read(const QmMarkupTessData& tess) {
  Drawing d;
  QmMarkupTessWalker walker(tess.GetCodes(), tess.GetCodeCount(), tess.GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e)) {
    if (e.m_iKind == QmMarkupTessEntity::kPolyline) {
      d.polylines.push_back(ReadPoints(tess, e));
    } else if (e.IsType(QmMarkupTessCode::kPolygon)) {
      d.polygons.push_back(ReadPoints(tess, e));
    } else if (e.IsType(QmMarkupTessCode::kColor)) {
      ++d.colours;
    } else if (e.IsType(QmMarkupTessCode::kText)) {
      ++d.texts;
    } else if (e.IsType(QmMarkupTessCode::kFrameDraw) && e.m_bBegin) {
      // Only the begin entity counts, so a block with a begin and an end adds one, not two.
      ++d.frameDrawBlocks;
    } else if (e.IsType(QmMarkupTessCode::kFaceView) && e.m_bBegin) {
      ++d.faceViewBlocks;
    }
  }
  // The loop ends whenever Next gives false, so it takes the status to tell a complete walk from a
  // broken one.
  d.walked = walker.GetStatus() == 0;
  return d;
}

// Each axis has its own strict bound, so a NaN coordinate is never near. Floats from 128 up lie at
// least 1.5e-5 apart, wider than the default tolerance; pass a larger tol there.
inline bool Near(const Point& p, double x, double y, double z = 0.0, double tol = 1e-5) {
  return std::fabs(p[0] - x) < tol && std::fabs(p[1] - y) < tol && std::fabs(p[2] - z) < tol;
}

inline bool AllFinite(const QmMarkupTessData& tess) {
  const float* f = tess.GetFloats();
  for (uint32_t i = 0; i < tess.GetFloatCount(); ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

}  // namespace markup_probe
