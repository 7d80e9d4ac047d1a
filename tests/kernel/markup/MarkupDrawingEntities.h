/*
 * Copies a drawing out of its packed code and float arrays so that a test can pick entities by
 * kind and look at their numbers. ReadEntities makes one pass with the walker and keeps the
 * drawing order, OfKind narrows such a list, and Points groups a record's floats. The int
 * constants at the end are values to compare with a record's kind.
 */
#pragma once
// The entities of a markup drawing as plain records, for the tests of the
// markup items: each entity's kind, its begin flag and its points (three
// floats each).
#include <cmath>
#include <cstdint>
#include <vector>

#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"

namespace qm::test {

struct DrawnPoint {
  double x, y, z;
};

struct DrawnEntity {
  int kind = 0;
  bool begin = false;
  std::vector<float> floats;
  std::vector<uint32_t> ints;
  std::vector<DrawnPoint> Points() const {
    std::vector<DrawnPoint> out;
    // Floats left over after the last full triple are dropped: 7 floats give the points at 0 and
    // 3.
    for (size_t i = 0; i + 2 < floats.size(); i += 3) out.push_back({floats[i], floats[i + 1], floats[i + 2]});
    return out;
  }
};

inline std::vector<DrawnEntity> ReadEntities(const QmMarkupTessData& tess) {
  std::vector<DrawnEntity> out;
  QmMarkupTessWalker walker(tess.GetCodes(), tess.GetCodeCount(), tess.GetFloatCount());
  QmMarkupTessEntity e;
  const float* floats = tess.GetFloats();
  while (walker.Next(e)) {
    DrawnEntity d;
    d.kind = e.m_iKind;
    d.begin = e.m_bBegin;
    // The integers lie among the codes themselves, while the floats have their own array and
    // position.
    for (uint32_t i = 0; i < e.m_uiIntegerCount; ++i) d.ints.push_back(tess.GetCodes()[e.IntegerPos() + i]);
    for (uint32_t i = 0; i < e.m_uiFloatCount && floats != nullptr; ++i) d.floats.push_back(floats[e.m_uiFloatPos + i]);
    out.push_back(d);
  }
  return out;
}

// Only the kind is compared, so begin and end records both match; test begin as well when counting
// blocks.
inline std::vector<DrawnEntity> OfKind(const std::vector<DrawnEntity>& all, int kind) {
  std::vector<DrawnEntity> out;
  for (const auto& e : all)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// Every float of the drawing is finite.
inline bool AllFinite(const QmMarkupTessData& tess) {
  const float* f = tess.GetFloats();
  // A drawing without floats passes, and its pointer is never read.
  for (uint32_t i = 0; i < tess.GetFloatCount(); ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

constexpr int kPolyline = QmMarkupTessEntity::kPolyline;
constexpr int kTriangles = QmMarkupTessCode::kTriangles;
constexpr int kQuads = QmMarkupTessCode::kQuads;
constexpr int kPolygon = QmMarkupTessCode::kPolygon;
constexpr int kColor = QmMarkupTessCode::kColor;
constexpr int kSymbol = QmMarkupTessCode::kSymbol;
constexpr int kLineWidth = QmMarkupTessCode::kLineWidth;
constexpr int kLineStipple = QmMarkupTessCode::kLineStipple;
constexpr int kFixedSize = QmMarkupTessCode::kFixedSize;
constexpr int kCylinder = QmMarkupTessCode::kCylinder;

}  // namespace qm::test
