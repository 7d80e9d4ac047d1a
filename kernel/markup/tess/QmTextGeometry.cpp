#include "markup/tess/QmTextGeometry.h"

#include <array>
#include <new>
#include <vector>

#include "base/QmString.h"
#include "base/QmTArray.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "transformation/QmMatrix.h"

namespace {

QmgVector3d MapPoint(const QmMatrix* frame, double x, double y) {
  if (frame == nullptr) return QmgVector3d(x, y, 0.0);
  return QmgVector3d(x * (*frame)[0] + y * (*frame)[4] + (*frame)[12], x * (*frame)[1] + y * (*frame)[5] + (*frame)[13],
                     x * (*frame)[2] + y * (*frame)[6] + (*frame)[14]);
}

bool AddToResult(QmSet*& result, const QmCstPtr<QmRepresentationItem>& item) {
  if (result == nullptr) result = new QmSet;
  return result->AddItem(item) == 0;
}

using Outline = std::vector<std::array<double, 2>>;

// Whether the point lies inside the closed outline (even-odd rule).
bool Inside(const Outline& outline, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const double xi = outline[i][0], yi = outline[i][1], xj = outline[j][0], yj = outline[j][1];
    if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) inside = !inside;
  }
  return inside;
}

// A character's contours as pieces: a contour enclosed by an even number of
// the others bounds a piece (the first of its list), one enclosed by an odd
// number is a hole of the innermost contour around it. Contours of a font
// do not cross, so one point of a contour tells which others enclose it.
std::vector<std::vector<size_t>> GroupPieces(const std::vector<Outline>& outlines) {
  const size_t n = outlines.size();
  std::vector<size_t> depth(n, 0);
  std::vector<size_t> parent(n, n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (j != i && Inside(outlines[j], outlines[i][0][0], outlines[i][0][1])) ++depth[i];
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      if (j != i && depth[j] + 1 == depth[i] && Inside(outlines[j], outlines[i][0][0], outlines[i][0][1])) parent[i] = j;
  std::vector<std::vector<size_t>> pieces;
  std::vector<size_t> pieceOf(n, n);
  for (size_t i = 0; i < n; ++i)
    if (depth[i] % 2 == 0) {
      pieceOf[i] = pieces.size();
      pieces.push_back({i});
    }
  for (size_t i = 0; i < n; ++i)
    if (depth[i] % 2 == 1 && parent[i] < n && pieceOf[parent[i]] < n) pieces[pieceOf[parent[i]]].push_back(i);
  return pieces;
}

}  // namespace

namespace {

void BuildTextGeometry(const QmFontKey& fontKey, const char16_t* text, QmSet*& result, double& pen,
                       const QmMatrix* frame, bool faces) {
  QmgCountedPtr<QmgSurface> plane;
  if (faces) {
    const QmgVector3d origin = frame ? QmgVector3d((*frame)[12], (*frame)[13], (*frame)[14]) : QmgVector3d(0, 0, 0);
    const QmgVector3d first = frame ? QmgVector3d((*frame)[0], (*frame)[1], (*frame)[2]) : QmgVector3d(1, 0, 0);
    const QmgVector3d second = frame ? QmgVector3d((*frame)[4], (*frame)[5], (*frame)[6]) : QmgVector3d(0, 1, 0);
    QmgTransformation axes;
    if (axes.Init(origin, first, second) != 0 || QmgPlane::Create(axes, &plane) != 0 || plane.Get() == nullptr)
      faces = false;
  }

  // Contours come per unit of character height; the advances are brought
  // to the same unit.
  const double perEm = fontKey.GetFontSize() > 0 ? fontKey.GetFontScale() / fontKey.GetFontSize() : 0.0;
  for (const char16_t* c = text; *c != u'\0'; ++c) {
    // A surrogate pair is one character.
    char32_t character = *c;
    const bool pair = *c >= 0xD800 && *c < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000;
    if (pair) character = 0x10000 + ((static_cast<char32_t>(*c) - 0xD800) << 10) + (c[1] - 0xDC00);
    QmFontContours contours;
    fontKey.GetFontContours(character, contours, true);
    QmCstPtr<QmSet> characterSet;
    if (!faces) {
      characterSet = new QmSet;
      characterSet->SetNameW(c);
    }
    std::vector<QmgCountedPtr<QmgCurve>> curves;
    std::vector<Outline> outlines;
    for (const QmFontContour& contour : contours) {
      std::vector<QmgVector3d> points;
      points.reserve(contour.size() / 2);
      for (size_t i = 0; i + 1 < contour.size(); i += 2) points.push_back(MapPoint(frame, pen + contour[i], contour[i + 1]));
      if (points.size() < 2) continue;
      QmgCountedPtr<QmgCurve> polyline;
      if (QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 3, &polyline) != 0 ||
          polyline.Get() == nullptr)
        continue;
      if (faces) {
        curves.push_back(polyline);
        Outline& outline = outlines.emplace_back();
        for (size_t i = 0; i + 1 < contour.size(); i += 2) outline.push_back({contour[i], contour[i + 1]});
        continue;
      }
      QmCurve* curve = nullptr;
      if (QmCurve::Create(polyline.Get(), nullptr, nullptr, curve) != 0 || curve == nullptr) continue;
      if (characterSet->AddItem(QmCstPtr<QmRepresentationItem>(curve)) != 0) continue;
      AddToResult(result, QmCstPtr<QmRepresentationItem>(characterSet.Get()));
    }
    // One planar model per piece of the character: its outer contour is
    // the face's outer loop, its holes the inner loops.
    if (faces && !curves.empty()) {
      for (const std::vector<size_t>& piece : GroupPieces(outlines)) {
        QmTArray<QmgCurve*> boundary;
        for (size_t k : piece) boundary.Append(curves[k].Get());
        QmBrepModel* model = nullptr;
        if (CreateBrepModelOnSurface(*plane, &boundary, nullptr, 0, 1, model, nullptr, 0.0) == 0 && model != nullptr)
          AddToResult(result, QmCstPtr<QmRepresentationItem>(model));
      }
    }
    const char16_t single[3] = {*c, pair ? c[1] : u'\0', u'\0'};
    pen += fontKey.GetFontAdvance(single, true) * perEm;
    if (pair) ++c;
  }
}

}  // namespace

int32_t CreateTextGeometry(const QmFontKey& fontKey, const char16_t* text, QmSet*& result, double& pen,
                           const QmMatrix* frame, bool faces) {
  result = nullptr;
  pen = 0.0;
  if (text == nullptr || *text == u'\0') return 0;
  try {
    BuildTextGeometry(fontKey, text, result, pen, frame, faces);
  } catch (const std::bad_alloc&) {
    if (result != nullptr) {
      QmCstPtr<QmSet> release(result);  // the last reference frees what was made
    }
    result = nullptr;
    pen = 0.0;
    return -4901;
  }
  return 0;
}
