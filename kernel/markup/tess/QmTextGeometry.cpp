#include "markup/tess/QmTextGeometry.h"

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
        continue;
      }
      QmCurve* curve = nullptr;
      if (QmCurve::Create(polyline.Get(), nullptr, nullptr, curve) != 0 || curve == nullptr) continue;
      if (characterSet->AddItem(QmCstPtr<QmRepresentationItem>(curve)) != 0) continue;
      AddToResult(result, QmCstPtr<QmRepresentationItem>(characterSet.Get()));
    }
    if (faces && !curves.empty()) {
      QmTArray<QmgCurve*> boundary;
      for (const auto& curve : curves) boundary.Append(curve.Get());
      QmBrepModel* model = nullptr;
      if (CreateBrepModelOnSurface(*plane, &boundary, nullptr, 0, 1, model, nullptr, 0.0) == 0 && model != nullptr)
        AddToResult(result, QmCstPtr<QmRepresentationItem>(model));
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
