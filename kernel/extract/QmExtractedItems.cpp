/*
 * Turns geometry into representation items and appends them to a result array. The point and plane
 * builders name their item through SetExtractedName, give it a coordinate system and hand it to
 * AppendExtracted, while a curve item is left for the caller to name. A label is looked up by
 * message id, then expanded into a fixed buffer on the stack. The segment, circle and placement
 * helpers refuse unusable input with null or false, so callers must test their answers.
 */
#include "extract/QmExtractedItems.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/MessageCatalogue.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"

namespace {

// Counts characters without the terminator; buffers are declared one longer for it.
constexpr int kLabelCapacity = 80;

// Copies text into buffer, each "%i" replaced by the next counter.
void FormatLabel(const char16_t* text, int counter1, int counter2, char16_t (&buffer)[kLabelCapacity + 1]) {
  const int counters[2] = {counter1, counter2};
  int next = 0, n = 0;
  for (const char16_t* c = text; *c != 0 && n < kLabelCapacity; ++c) {
    // Looking at c[1] stays inside the text because c[0] is not the terminator. Once both counters
    // are used, a further mark is copied as plain text. "Sub-curve %i" with counter 12 becomes
    // "Sub-curve 12".
    if (c[0] == u'%' && (c[1] == u'i' || c[1] == u'd') && next < 2) {
      char digits[16];
      const int len = std::snprintf(digits, sizeof digits, "%d", counters[next++]);
      for (int i = 0; i < len && n < kLabelCapacity; ++i) buffer[n++] = static_cast<char16_t>(digits[i]);
      // Passes the letter of the mark; the loop's own step then moves on to the next character.
      ++c;
    } else {
      buffer[n++] = *c;
    }
  }
  buffer[n] = 0;
}

constexpr int kValueLabelCapacity = 255;

// Copies text into buffer, each "%lf" replaced by the next value.
void FormatValueLabel(const char16_t* text, const double* values, int count,
                      char16_t (&buffer)[kValueLabelCapacity + 1]) {
  int next = 0, n = 0;
  for (const char16_t* c = text; *c != 0 && n < kValueLabelCapacity; ++c) {
    // The tests run left to right and stop at the first mismatch, so a text ending in "%" or "%l"
    // is not read past its terminator. Marks beyond count are copied as they stand.
    if (c[0] == u'%' && c[1] == u'l' && c[2] == u'f' && next < count) {
      char digits[64];
      const int len = std::snprintf(digits, sizeof digits, "%f", values[next++]);
      for (int i = 0; i < len && n < kValueLabelCapacity; ++i) buffer[n++] = static_cast<char16_t>(digits[i]);
      // With the loop's own step this passes all three characters of the mark.
      c += 2;
    } else {
      buffer[n++] = *c;
    }
  }
  buffer[n] = 0;
}

}  // namespace

void SetExtractedNameWithValues(QmRepresentationItem& item, const char16_t* id, const char16_t* defaultText,
                                const double* values, int count) {
  const char16_t* text = id != nullptr ? LookUpMessageText(id, defaultText) : defaultText;
  char16_t buffer[kValueLabelCapacity + 1];
  FormatValueLabel(text != nullptr ? text : defaultText, values, count, buffer);
  item.SetNameW(buffer);
}

void SetExtractedName(QmRepresentationItem& item, const char16_t* id, const char16_t* defaultText, int counter1,
                      int counter2) {
  const char16_t* text = id != nullptr ? LookUpMessageText(id, defaultText) : defaultText;
  char16_t buffer[kLabelCapacity + 1];
  // A lookup that answers null falls back to the default text, which must therefore not be null:
  // FormatLabel reads it unchecked.
  FormatLabel(text != nullptr ? text : defaultText, counter1, counter2, buffer);
  item.SetNameW(buffer);
}

void NameExtractedIfUnnamed(QmRepresentationItem& item, const char16_t* id, const char16_t* defaultText,
                            int counter1, int counter2) {
  if (!item.HasName()) SetExtractedName(item, id, defaultText, counter1, counter2);
}

// The answered pointer is borrowed and stays valid only while the array or another owner holds the
// item. A null item is not appended.
QmRepresentationItem* AppendExtracted(QmExtractedItems& out, QmRepresentationItem* item) {
  if (item == nullptr) return nullptr;
  out.Append(item);
  return item;
}

uint32_t AddExtractedPoint(const QmgVector3d& p, const char16_t* id, const char16_t* defaultText,
                           const QmCoordinateSystem* cs, QmExtractedItems& out) {
  // The block goes to the point's constructor and is not freed here, so do not swap it for a local
  // array without checking what that constructor does with it.
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (coordinates == nullptr) return kQmExtractWrongItem;
  coordinates[0] = p.m_dX;
  coordinates[1] = p.m_dY;
  coordinates[2] = p.m_dZ;
  auto* point = new QmPoint(coordinates);
  SetExtractedName(*point, id, defaultText);
  point->SetCoordinateSystem(cs);
  AppendExtracted(out, point);
  return 0;
}

uint32_t AddExtractedPlane(const QmgAxis2Placement& placement, const char16_t* id, const char16_t* defaultText,
                           const QmCoordinateSystem* cs, QmExtractedItems& out) {
  QmgCountedPtr<QmgSurface> surface;
  // Checked before the item is made, so a refused placement leaves the array unchanged.
  if (QmgPlane::Create(placement, &surface) != 0 || surface.Get() == nullptr) return kQmExtractWrongItem;
  auto* plane = new QmPlane(*surface);
  SetExtractedName(*plane, id, defaultText);
  plane->SetCoordinateSystem(cs);
  AppendExtracted(out, plane);
  return 0;
}

QmRepresentationItem* AddExtractedCurve(const QmgCountedPtr<QmgCurve>& curve, QmCoordinateSystem* cs,
                                        QmExtractedItems& out) {
  if (curve.Get() == nullptr) return nullptr;
  auto* item = new QmCurve(curve.Get(), nullptr);
  item->SetCoordinateSystemPointer(cs);
  return AppendExtracted(out, item);
}

QmgCountedPtr<QmgCurve> MakeExtractedSegment(const QmgVector3d& a, const QmgVector3d& b) {
  QmgCountedPtr<QmgCurve> curve;
  if (!IsFiniteVector(a) || !IsFiniteVector(b) || QmKGeomCreateSegmentCurve(a, b, 3, &curve) != 0) {
    return QmgCountedPtr<QmgCurve>();
  }
  return curve;
}

QmgCountedPtr<QmgCurve> MakeExtractedCircle(const QmgAxis2Placement& placement, double radius) {
  QmgCountedPtr<QmgCurve> curve;
  // The negated comparison rejects zero, negative and NaN radii; the finite test adds infinity.
  if (!(radius > 0.0) || !std::isfinite(radius) || !IsFiniteVector(placement.m_origin) ||
      QmKGeomCreateCircleCurve(placement, radius, &curve, 0.0, 360.0, 3) != 0) {
    return QmgCountedPtr<QmgCurve>();
  }
  return curve;
}

bool MakePlacementFromDirection(const QmgVector3d& origin, const QmgVector3d& direction, QmgAxis2Placement& out) {
  // Normalising serves only as a test for a usable direction; the vector is passed on with its own
  // length. The output is written on success only.
  if (!IsFiniteVector(origin) || NormalizedOrZero(direction).SquaredLength() == 0.0) return false;
  QmgTransformation frame;
  if (frame.InitFromDirection(origin, direction) != 0) return false;
  out = frame.GetPlacement();
  return true;
}

int32_t ComputeBoxCorners(const double box[6], QmgVector3d corners[8]) {
  for (int i = 0; i < 3; ++i) {
    // Written as a negated comparison so that NaN fails too. Equal bounds pass, so a flat box is
    // valid.
    if (!(box[i + 3] >= box[i])) return -1;
  }
  const double x0 = box[0], y0 = box[1], z0 = box[2], x1 = box[3], y1 = box[4], z1 = box[5];
  const QmgVector3d c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  for (int i = 0; i < 8; ++i) corners[i] = c[i];
  return 0;
}

void ProjectBoxCornersOnLine(const double box[6], const QmgVector3d& point, const QmgVector3d& direction,
                             QmgVector3d& nearest, QmgVector3d& farthest) {
  QmgVector3d corners[8];
  if (ComputeBoxCorners(box, corners) != 0) {
    for (auto& c : corners) c = QmgVector3d(0.0, 0.0, 0.0);
  }
  const double length2 = direction.SquaredLength();
  if (!(length2 > 1e-24) || !std::isfinite(length2)) return;
  double nearestDistance = 9e99, farthestDistance = 0.0;
  for (const auto& corner : corners) {
    // Dividing by the squared length lets the direction have any usable length. For a box from (0,
    // 0, 0) to (1, 2, 3), the origin as point and direction (0, 0, 2), a top corner gives t = 6 /
    // 4 = 1.5 and q = (0, 0, 3); bottom corners give t = 0, so nearest is the origin and farthest
    // is (0, 0, 3).
    const double t = (corner - point).Dot(direction) / length2;
    const QmgVector3d q = point + direction * t;
    const double e = (q - point).SquaredLength();
    if (!std::isfinite(e)) continue;
    // Strict comparisons keep the first of equal corners. When every corner projects onto the
    // point itself, farthest is not written, so callers should initialise it.
    if (e > farthestDistance) {
      farthestDistance = e;
      farthest = q;
    }
    if (e < nearestDistance) {
      nearestDistance = e;
      nearest = q;
    }
  }
}

QmgVector3d NormalizedOrZero(const QmgVector3d& v) {
  const double l2 = v.SquaredLength();
  // The limit is on the square, so it means a length of 1e-12. A finite vector whose squared
  // length overflows also gives zero. (3, 0, 4) has square 25 and gives (0.6, 0, 0.8).
  if (!(l2 > 1e-24) || !std::isfinite(l2)) return QmgVector3d(0.0, 0.0, 0.0);
  return v * (1.0 / std::sqrt(l2));
}

bool IsFiniteVector(const QmgVector3d& v) {
  return std::isfinite(v.m_dX) && std::isfinite(v.m_dY) && std::isfinite(v.m_dZ);
}
