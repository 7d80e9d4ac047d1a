#pragma once
// QmMarkupTessReader: a cursor that steps through a markup tessellation
// one drawing at a time (a polyline, points, polygon, triangles, quads or
// text entity), keeping the graphic state met on the way: colour, font,
// line width, line pattern and the current matrix (matrix blocks are
// composed onto the starting scale and undone at their ends).
//
// The font is kept as the two words of the font entity until font keys
// can be rebuilt from them.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "graphic/QmRgbColor.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "transformation/QmMatrix.h"

class QmMarkupTessData;
class QmRepresentationItem;

class QM_KERNEL_API QmMarkupTessReader {
 public:
  // A null tessellation or one without codes reads nothing. The matrix
  // starts as the identity scaled by scale (m44 stays 1).
  QmMarkupTessReader(const QmMarkupTessData* tessellation, bool flag, double scale, bool fillPolygons);

  void GetCurrentStyle(QmFontKey& font, QmRgbColor& colour, bool& colourSet, float& lineWidth,
                       uint32_t& linePattern) const;
  void GetCurrentMatrix(QmMatrix& matrix) const { matrix = m_oMatrix; }
  // The words of the last font entity read (0, 0 before any).
  void GetCurrentFontWords(uint32_t& word1, uint32_t& word2) const {
    word1 = m_uiFontWord1;
    word2 = m_uiFontWord2;
  }
  // The first two floats of the last text read.
  void GetTextFloats(float& a, float& b) const {
    a = m_afTextFloats[0];
    b = m_afTextFloats[1];
  }

  // Empties points and clears both flags, then reads entities until one
  // drawing was read: its points (through the current matrix) or its text.
  // False at the end of the stream (or where it cannot be walked).
  bool ReadNextDrawing(std::vector<QmgVector3d>& points, bool& filled, bool& pointsOnly, QmString& text);
  // Reads the next drawing and makes geometry of it, tessellated (chord
  // from the box diagonal / 300, 40 degrees): a set holding a curve along
  // the points of a drawing that is not filled, or a one-face B-rep model
  // on the plane through the points of a filled one, bounded by them; a
  // text becomes its outline in its font and matrix, as curves, or as
  // planar faces when polygons are filled (through the markup text
  // layout). A drawing of points only, or one no geometry can be made of,
  // leaves out null. False at the end of the stream.
  bool CreateRepresentationItem(QmCstPtr<QmRepresentationItem>& out);

 private:
  QmgVector3d ReadPoint(uint32_t floatIndex) const;

  QmFontKey m_oFont;
  bool m_bColourSet = false;
  QmRgbColor m_oColour;
  float m_fLineWidth = 0.1f;
  uint32_t m_uiLinePattern = 0;
  uint32_t m_uiFontWord1 = 0, m_uiFontWord2 = 0;
  float m_afTextFloats[2] = {0.0f, 0.0f};
  bool m_bFlag = false;
  bool m_bFillPolygons = false;
  QmMatrix m_oMatrix;
  std::vector<QmMatrix> m_aSavedMatrices;
  const QmMarkupTessData* m_pTessellation = nullptr;
  QmMarkupTessWalker m_oWalker;
};
