#pragma once
// The drawing of a symbol glyph: a chain of QmSymbolTessellation nodes, each
// holding one outline (a fill outline drawn as a polygon, or a stroke
// outline drawn as a polyline) and a counted reference to the next node.
// QmCustomSymbolTessellation adds the texts of a custom symbol. No type
// identity.
//
// Coordinates are glyph units: flat lists x0, y0, x1, y1, ...; a trailing
// odd value is ignored. Drawing maps each point (x, y, 0) through a 4 x 4
// matrix of rows: p' = x row 0 + y row 1 + z row 2 + row 3.
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmMarkupTessData;

// Slant of italic stroke outlines: tan 15 degrees.
inline constexpr double kQmSymbolItalicSlant = 0.2679491924311227;
// Line width of the stroke outlines of bold text.
inline constexpr float kQmSymbolBoldLineWidth = 2.5f;

// What one node draws with: the output, the current matrix (sixteen
// doubles, rows as above), the text size, the italic and bold flags and the
// glyph's drawing scale (passed on to the texts of custom symbols).
struct QmSymbolDrawContext {
  QmMarkupTessData* m_pTessellation = nullptr;
  double m_aMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double m_dTextSize = 0.0;
  bool m_bItalic = false;
  bool m_bBold = false;
  double m_dScale = 1.0;

  // Point (x, y, 0) through the matrix.
  void Map(double x, double y, double out[3]) const;
};

class QM_KERNEL_API QmSymbolTessellation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmSymbolTessellation)

 public:
  QmSymbolTessellation() = default;
  // A node with the given stroke outline in front of next (the caller's
  // pointer is emptied).
  QmSymbolTessellation(std::vector<double> strokeOutline, QmCstPtr<QmSymbolTessellation>& next);
  QmSymbolTessellation(const QmSymbolTessellation&) = default;
  ~QmSymbolTessellation() override;

  // Draws this node, then the rest of the chain (iteratively: a chain of any
  // length draws without recursion). A stroke outline of at least two
  // values is drawn as one polyline, slanted in italic text and in a line
  // width block of 2.5 in bold text; otherwise a fill outline of at least
  // two values is drawn as one polygon without slant or width.
  void DrawChain(const QmSymbolDrawContext& context) const;
  // This node alone.
  virtual void Draw(const QmSymbolDrawContext& context) const;

  std::vector<double> m_aFillOutline;
  std::vector<double> m_aStrokeOutline;
  QmCstPtr<QmSymbolTessellation> m_pNext;

 protected:
  void DrawStroke(const QmSymbolDrawContext& context) const;
};

// One text of a custom symbol at its position in glyph units.
struct QmCustomSymbolText {
  std::u16string m_sText;
  double m_aPosition[2] = {0.0, 0.0};
};

// A node of a custom symbol: its stroke outline (the fill outline is not
// drawn) and its texts.
class QM_KERNEL_API QmCustomSymbolTessellation : public QmSymbolTessellation {
  QM_WITHOUT_IDENTITY(QmCustomSymbolTessellation)

 public:
  QmCustomSymbolTessellation() = default;
  QmCustomSymbolTessellation(const QmCustomSymbolTessellation&) = default;
  ~QmCustomSymbolTessellation() override;

  void Draw(const QmSymbolDrawContext& context) const override;

  std::vector<QmCustomSymbolText> m_aTexts;
};
