/*
 * Turns the entity stream of a markup tessellation into drawings and, on request, into
 * representation items. The walker checks each entity against the code and float arrays and hands
 * it over; state entities change the members for colour, font, line and matrix, and a drawing
 * entity ends the read. Points pass through the current matrix as they are read, so a later matrix
 * doesn't affect them. CreateRepresentationItem builds on ReadNextDrawing, so both move the same
 * cursor and share its state.
 */
#include "tessellation/QmMarkupTessReader.h"

#include "core/QmSessionGraphicsTables.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "representation/QmBrepModelOnSurface.h"
#include "representation/QmCurve.h"
#include "representation/QmSet.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmGraphicParameters.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTextServices.h"

namespace {

using namespace QmMarkupTessCode;

// Takes the low byte only, so callers shift the wanted channel down first: 0x80 gives 128 / 255,
// about 0.502.
float Channel(uint32_t byte) {
  const float c = static_cast<float>(byte & 0xFFu) / 255.0f;
  return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

QmMatrix ScaledIdentity(double scale) {
  double m[16];
  QmMatrix().GetCoefficients(m);
  // Stops before the last coefficient, which has to stay 1 for the matrix to scale points.
  for (int k = 0; k < 15; ++k) m[k] *= scale;
  return QmMatrix(m);
}

}  // namespace

QmMarkupTessReader::QmMarkupTessReader(const QmMarkupTessData* tessellation, bool flag, double scale,
                                       bool fillPolygons)
    : m_bFlag(flag),
      m_bFillPolygons(fillPolygons),
      m_oMatrix(ScaledIdentity(scale)),
      m_pTessellation(tessellation),
      m_oWalker(tessellation ? tessellation->GetCodes() : nullptr, tessellation ? tessellation->GetCodeCount() : 0,
                tessellation ? tessellation->GetFloatCount() : 0) {}

// Gives the state as the last read left it, so it describes the drawing just returned. Of the
// colour only the three channels are written.
void QmMarkupTessReader::GetCurrentStyle(QmFontKey& font, QmRgbColor& colour, bool& colourSet, float& lineWidth,
                                         uint32_t& linePattern) const {
  font = m_oFont;
  colour.m_fRed = m_oColour.m_fRed;
  colour.m_fGreen = m_oColour.m_fGreen;
  colour.m_fBlue = m_oColour.m_fBlue;
  colourSet = m_bColourSet;
  lineWidth = m_fLineWidth;
  linePattern = m_uiLinePattern;
}

// Reads three floats without a range check; callers keep to whole triples inside the float range
// that the walker has checked for the entity.
QmgVector3d QmMarkupTessReader::ReadPoint(uint32_t floatIndex) const {
  const float* f = m_pTessellation->GetFloats() + floatIndex;
  QmgVector3d p(f[0], f[1], f[2]);
  if (!m_oMatrix.IsExactIdentity()) {
    QmgVector3d out;
    m_oMatrix.TransformPoint(p, out);
    p = out;
  }
  return p;
}

// State carries over from call to call, since a colour or matrix holds until another entity
// changes it. The text is written only by a text entity with a valid index, so a caller that tells
// texts by a non-empty string has to pass an empty one in.
bool QmMarkupTessReader::ReadNextDrawing(std::vector<QmgVector3d>& points, bool& filled, bool& pointsOnly,
                                         QmString& text) {
  points.clear();
  filled = false;
  pointsOnly = false;
  if (m_pTessellation == nullptr) return false;
  const uint32_t* codes = m_pTessellation->GetCodes();
  const float* floats = m_pTessellation->GetFloats();
  QmMarkupTessEntity e;
  while (m_oWalker.Next(e)) {
    const uint32_t* ints = codes + e.IntegerPos();
    auto readPoints = [&]() {
      for (uint32_t i = 0; i + 3 <= e.m_uiFloatCount; i += 3) points.push_back(ReadPoint(e.m_uiFloatPos + i));
    };
    switch (e.m_iKind) {
      case QmMarkupTessEntity::kPolyline:
        readPoints();
        return true;
      case kPoints:
        readPoints();
        pointsOnly = true;
        return true;
      case kPolygon:
        readPoints();
        filled = m_bFillPolygons;
        return true;
      case kTriangles:
        // Triangles count as filled unless the flag is set and polygons are not to be filled.
        filled = !m_bFlag || m_bFillPolygons;
        for (uint32_t t = 0; t + 9 <= e.m_uiFloatCount; t += 9) {
          for (uint32_t k = 0; k < 3; ++k) points.push_back(ReadPoint(e.m_uiFloatPos + t + 3 * k));
          // Repeats the first corner to close each triangle, giving 4 points. Only when the
          // triangles are filled while polygon filling is off are they left as plain triples of 3.
          if (!(filled && !m_bFillPolygons)) points.push_back(ReadPoint(e.m_uiFloatPos + t));
        }
        return true;
      case kQuads:
        filled = !m_bFlag || m_bFillPolygons;
        for (uint32_t q = 0; q + 12 <= e.m_uiFloatCount; q += 12) {
          QmgVector3d p[4];
          for (uint32_t k = 0; k < 4; ++k) p[k] = ReadPoint(e.m_uiFloatPos + q + 3 * k);
          for (const QmgVector3d& c : p) points.push_back(c);
          points.push_back(p[0]);
          // A filled quad gives 6 points, p0 p1 p2 p3 p0 p2, which also split into the triples p0
          // p1 p2 and p3 p0 p2. An unfilled one gives the closed outline of 5.
          if (filled) points.push_back(p[2]);
        }
        return true;
      case kText:
        // An index past the text table leaves text as it was, yet the entity still counts as a
        // drawing; floats that are absent read as 0.
        if (e.m_uiIntegerCount >= 1 && ints[0] < m_pTessellation->GetTextCount()) text = m_pTessellation->m_aTexts[ints[0]];
        m_afTextFloats[0] = e.m_uiFloatCount >= 1 ? floats[e.m_uiFloatPos] : 0.0f;
        m_afTextFloats[1] = e.m_uiFloatCount >= 2 ? floats[e.m_uiFloatPos + 1] : 0.0f;
        return true;
      case kColor:
        // Red sits in the lowest byte: 0x000080FF gives red 1, green about 0.502 and blue 0. The
        // entity needs two integer words, though only the first is used here.
        if (e.m_uiIntegerCount >= 2) {
          m_oColour.m_fRed = Channel(ints[0]);
          m_oColour.m_fGreen = Channel(ints[0] >> 8);
          m_oColour.m_fBlue = Channel(ints[0] >> 16);
          m_bColourSet = true;
        }
        break;
      case kFont:
        if (e.m_uiIntegerCount >= 2) {
          m_uiFontWord1 = ints[0];
          m_uiFontWord2 = ints[1];
          m_oFont = QmFontKey::FromPackedWords(ints[0], ints[1]);
        }
        break;
      case kLineWidth:
        // The end of a line width block brings back 0.1, the value the reader starts with, not the
        // width of an enclosing block.
        m_fLineWidth = e.m_bBegin && e.m_uiFloatCount >= 1 ? floats[e.m_uiFloatPos] : 0.1f;
        break;
      case kLineStipple: {
        m_uiLinePattern = 0;
        const QmCategory1LineStyles* styles = SessionGraphicsTables().lineStyles;
        // The walker sets the begin mark of a stipple only when it has integer words, so ints[0]
        // is read only if it exists. An end, an unknown style or no style table leaves pattern 0.
        if (e.m_bBegin && styles != nullptr && ints[0] < styles->GetCount())
          if (const QmCategory1LineStyle* style = styles->GetStyle(ints[0]))
            m_uiLinePattern = style->GetStandardLinePatternIndex();
        break;
      }
      case QmMarkupTessEntity::kMatrix:
        if (e.m_bBegin) {
          double m[16];
          // The walker gives a matrix begin exactly 16 floats and has checked that they are there.
          for (int k = 0; k < 16; ++k) m[k] = floats[e.m_uiFloatPos + k];
          // The matrix is saved before the new one is composed, so the matching end restores it
          // exactly, without an inverse. An end with nothing saved is ignored.
          m_aSavedMatrices.push_back(m_oMatrix);
          m_oMatrix = m_oMatrix * QmMatrix(m);
        } else if (!m_aSavedMatrices.empty()) {
          m_oMatrix = m_aSavedMatrices.back();
          m_aSavedMatrices.pop_back();
        }
        break;
      default:
        break;  // blocks are stepped into; patterns, pictures, symbols and cylinders are skipped
    }
  }
  return false;
}

// True with a null out means the drawing was used up but gave no geometry, so a caller keeps going
// until false. Failures on the way return true for that reason.
bool QmMarkupTessReader::CreateRepresentationItem(QmCstPtr<QmRepresentationItem>& out) {
  out = nullptr;
  std::vector<QmgVector3d> points;
  bool filled = false, pointsOnly = false;
  QmString text;
  if (!ReadNextDrawing(points, filled, pointsOnly, text)) return false;
  if (!text.IsEmpty()) {
    // A text is drawn in the units of its font within the current matrix.
    auto* create = MarkupTextServices().createTextItem;
    QmCstPtr<QmRepresentationItem> item;
    if (create == nullptr || !create(m_oFont, text, m_oMatrix, m_bFillPolygons, item) || !item) return true;
    QmTessellationRequest request;
    request.m_oParameters = QmGraphicParameters(300.0, 40.0, 1);
    (void)item->ConvertTessellation(request);
    out = item;
    return true;
  }
  // The upper limit leaves room for the closing point added below: 0xFFFFFFFE points plus one
  // still fit the 32-bit count.
  if (points.size() < 2 || pointsOnly || points.size() > 0xFFFFFFFEu) return true;
  // A face is bounded by a closed outline.
  if (filled && !(points.front() == points.back())) points.push_back(points.front());
  QmgCountedPtr<QmgCurve> polyline;
  if (QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 3, &polyline) != 0 ||
      polyline.Get() == nullptr)
    return true;
  QmCstPtr<QmRepresentationItem> member;
  if (!filled) {
    QmCurve* curve = nullptr;
    // An unfilled drawing becomes a single curve through its points in order, without a closing
    // point added here.
    if (QmCurve::Create(polyline.Get(), nullptr, nullptr, curve) != 0 || curve == nullptr) return true;
    member = curve;
  } else {
    QmTArray<QmgVector3d> outline;
    for (const QmgVector3d& p : points) outline.Append(p);
    QmgCountedPtr<QmgSurface> plane;
    if (CreatePlaneFromPolygon(outline, plane) != 0 || plane.Get() == nullptr) return true;
    QmTArray<QmgCurve*> boundary;
    boundary.Append(polyline.Get());
    QmBrepModel* model = nullptr;
    if (CreateBrepModelOnSurface(*plane, &boundary, nullptr, 0, 1, model, nullptr, 0.0) != 0 || model == nullptr)
      return true;
    member = model;
  }
  // The result of the tessellation is ignored, so a failure there doesn't hold back the geometry.
  QmTessellationRequest request;
  request.m_oParameters = QmGraphicParameters(300.0, 40.0, 1);
  (void)member->ConvertTessellation(request);
  QmCstPtr<QmSet> set(new QmSet);
  // out is set only after the member is in the set, so a failure here leaves it null.
  if (set->AddItem(member) != 0) return true;
  out = set.Get();
  return true;
}
