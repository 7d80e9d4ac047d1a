#pragma once
// QmMarkupTessData: the graphics of a markup as a tessellation (type id
// 1000230, PRC 176): a stream of 32-bit codes (QmMarkupTessCodes.h) that
// describes polylines, polygons, triangles, texts, colours, fonts, line
// styles and transformation blocks, the floats those entities use (the
// coordinates of the base part, in entity order) and the texts they show.
//
// The writers below append entities; one block of each kind (face view,
// frame draw, fixed size, matrix) can be open at a time. The readers walk
// the stream with QmMarkupTessWalker and never read past its ends.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmObjectArray.h"
#include "core/QmTypeIdentity.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmSharedFloatArray.h"

class QmMatrix;
class QmRgbColor;

class QM_KERNEL_API QmMarkupTessData : public QmBaseTessData {
  QM_IDENTITY(QmMarkupTessData)

 public:
  static constexpr uint32_t kPRCType = 176;

  // Empty stream, no texts, empty label, all counters 0.
  QmMarkupTessData() = default;
  // Copies of the coordinates, codes and texts; the label is shared; the
  // counters and block positions are copied.
  QmMarkupTessData(const QmMarkupTessData& other);
  QmMarkupTessData& operator=(const QmMarkupTessData&) = delete;
  ~QmMarkupTessData() override;

  // A new copy; null when there is no memory.
  QmMarkupTessData* Clone() const;
  // A new copy into out: 0, or 200 (traced, out null) when there is no
  // memory.
  int CloneInto(QmBaseTessData*& out) const;
  // Drops the coordinates and empties the codes and the texts; the label,
  // the behaviour byte and the counters stay.
  void Reset();
  // The copy constructor's work on this object.
  void CopyContent(const QmMarkupTessData& other);
  // Appends the other's coordinates, texts and codes; the text entities
  // copied from it refer to its texts at their new positions. Returns 0.
  int Append(const QmMarkupTessData& other);
  // Checks every entity against the arrays (floats inside the
  // coordinates, integers inside the codes, text indexes below the text
  // count, colour entities with their two integers, no reserved code
  // bits). A stream that fails is emptied (no coordinates, no codes).
  // Returns true.
  bool Validate();

  // Grows box by the points of the polyline, polygon, points and
  // triangles entities and by the boxes of the texts: a text's box comes
  // from the font manager for the current font (the last font entity) and
  // grows the open text box, whose two corners the current matrix (the
  // last matrix block begun) places when its matrix block ends (or at the
  // end of the stream). 0 when the box is then valid and none of its
  // minimum x, minimum z, maximum x, maximum z is -1e20; -1 otherwise or
  // when the stream cannot be walked. The matrix is not used.
  int ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix = nullptr) const;
  // The same with the text boxes only.
  int ComputeTextBoundingBox(QmgBox& box) const;
  // The first font of the stream that is not a TrueType symbol font (or,
  // when every font is one, the last font) and the colour in force at it.
  // True when the stream has a font.
  bool GetFirstFont(QmFontKey& font, QmRgbColor& colour) const;
  // The family name and size of the first font, and its style flags (4
  // italic, 2 bold, attribute bits 8, 16 and 32 as they are). False when
  // there is no font or the font manager does not know its key.
  bool GetFontDescription(QmString& family, uint32_t& size, uint32_t& flags) const;
  // The origin of the first frame-draw block that has one.
  bool GetFrameDrawOrigin(QmgVector3d& origin) const;
  // A new tessellation in which the matrix blocks, composed onto start,
  // are applied to the points (Reset copy rewritten entity by entity):
  // polylines, polygons, points and triangles with transformed points,
  // colours, fonts, texts (without their floats), line widths, line
  // stipples and the three mode blocks as they are, cylinders as cones of
  // triangles; pictures, patterns, quads, symbols and other types are left
  // out, and so are matrix blocks. Null (traced) when the copy fails.
  QmMarkupTessData* BakeMatrices(const QmMatrix& start) const;

  // --- Entity writers ------------------------------------------------
  void BeginPolyline();
  void BeginPolygon();
  void BeginPoints();
  void BeginTriangles();
  void BeginQuads();
  void AppendPoint(const double point[3]);
  // The float index of the point's x.
  uint32_t AddPoint(const double point[3]);
  uint32_t AddPointFloats(float x, float y, float z);
  void AppendTriangle(const double a[3], const double b[3], const double c[3]);
  void AppendQuad(const double a[3], const double b[3], const double c[3], const double d[3]);
  // Coordinate capacity := float count + 9 x count.
  void ReserveTriangles(uint32_t count);
  // Coordinate capacity := at least count floats.
  void ReserveFloats(uint32_t count);
  // Coordinate capacity := the float count.
  void ShrinkCoordinates();
  // Writes the floats written since the entity began as its count word.
  void EndEntity();
  // Writes count, or the floats since the entity began when count is 0.
  void EndEntityWithCount(uint32_t count);
  void AddPolyline(const std::vector<QmgVector3d>& points);
  void AddPolygon(const std::vector<QmgVector3d>& points);

  // --- State and block writers ---------------------------------------
  void BeginFaceViewMode(float x, float y, float z);
  void EndFaceViewMode();
  void BeginFrameDrawMode(float x, float y, float z);
  void EndFrameDrawMode();
  void BeginFixedSizeMode(float x, float y, float z);
  void EndFixedSizeMode();
  // 16 coefficients in the order of the stream (translation at 12 to 14).
  void BeginMatrixFloats(const float coefficients[16]);
  void BeginMatrix(const double coefficients[16]);
  void EndMatrix();
  void BeginLineWidth(float width);
  void EndLineWidth();
  void BeginLineStipple(uint16_t lineStyleIndex);
  void EndLineStipple();
  // A colour entity for the colour (or the override colour when it is
  // enabled), found or added in the session's colour table; returns its
  // colour index (the index of its red float), 0xFFFFFFFF when the session
  // has no colour table. A colour right after a colour replaces it.
  uint32_t AddColor(uint8_t red, uint8_t green, uint8_t blue);
  // A colour entity for a colour of the session table; an index that is
  // negative, past the table or not a multiple of 3 writes nothing.
  void AddColorIndex(int64_t colourIndex);
  void AddFont(const QmFontKey& key);
  // The text's new index. floats may be null (count word 0).
  uint32_t AddText(const QmString& text, const float* floats, uint32_t floatCount);
  // Lays the RTF text out in the font named (for the runs that name none)
  // at the text height in model units and draws it here, through the
  // matrix when one is given; flag trims the last line's descent. 0; 200
  // when the text gives no rich text; 0xFFFFFFFF without the markup text
  // layout.
  uint32_t AddRichText(const QmString& text, const QmString& fontName, const QmMatrix* matrix, float textHeight,
                       bool flag);
  void AddPicture(uint32_t pictureIndex);
  // A pattern entity of the loops (points of each loop in order) with the
  // three pattern values: 0, or 20 (traced, nothing written) for more
  // loops than a code word can count.
  int AddPattern(uint32_t value1, uint32_t value2, uint32_t value3, std::vector<std::vector<QmgVector3d>> loops);
  void AddCylinder(float baseRadius, float topRadius, float height);
  // A symbol entity at the position showing the built-in sign of the kind
  // (1 plus, 2 star, 3 cross, any other the filled octagon), found or added
  // as a fill pattern in the session's table (QmMarkupSymbols.h). Returns
  // the index of the last code word appended.
  uint32_t AddSymbol(float x, float y, float z, int32_t kind);

  // The process-wide colour override of AddColor (black and off at load).
  static void SetColorOverride(const QmRgbColor& colour);
  static void EnableColorOverride(bool enable);
  static bool IsColorOverrideEnabled();
  static void GetColorOverride(QmRgbColor& colour);

  // --- Drawing helpers -----------------------------------------------
  // (m0 x + m4 y + m8 z + m12, ...): the stream's row-vector form.
  static void TransformPoint(const QmMatrix& matrix, double& x, double& y, double& z);
  // An arc of the xy plane about centre from start to end (counter-
  // clockwise; equal directions give a full circle), as a polyline or a
  // polygon, with the centre before and after when withCentre.
  void AddArc(const double centre[2], const double start[2], const double end[2], const QmMatrix* matrix,
              bool polyline, bool withCentre, double stepDegrees);
  // An arc about the normal from start to end, as a polyline or as a fan
  // of triangles.
  void AddArc3D(const double centre[3], const double start[3], const double end[3], const double normal[3],
                bool polyline, double stepDegrees);
  // A cone through the matrix: mode 0 triangles (returns their number),
  // 1 a wire frame, 2 an outline (return the number of 2-point polylines);
  // any other mode writes nothing and returns 0.
  uint32_t AddCone(const QmMatrix& matrix, float baseRadius, float topRadius, float height, int segments,
                   int slices, int mode);
  // A marker of the given kind (1 to 32; see the source for the kinds
  // drawn); other kinds write nothing.
  void AddMarker(uint8_t kind, float size, float angle, const QmMatrix* matrix);

  // --- Read access ---------------------------------------------------
  uint32_t GetCodeCount() const { return m_aCodes.GetCount(); }
  const uint32_t* GetCodes() const { return m_aCodes.GetData(); }
  uint32_t GetFloatCount() const { return GetNumberOfCoordinates(); }
  const float* GetFloats() const { return m_pCoordinates ? m_pCoordinates->m_aValues.GetData() : nullptr; }
  uint32_t GetTextCount() const { return m_aTexts.GetCount(); }

  QmTArray<unsigned> m_aCodes;
  QmObjectArray<QmString> m_aTexts;
  QmString m_sLabel{u""};
  uint8_t m_ucBehaviour = 0;
  uint64_t m_aTransient[5] = {};
  uint32_t m_uiEntityFloats = 0;
  uint32_t m_uiFaceViewCode = 0, m_uiFaceViewFloat = 0;
  uint32_t m_uiFrameDrawCode = 0, m_uiFrameDrawFloat = 0;
  uint32_t m_uiFixedSizeCode = 0, m_uiFixedSizeFloat = 0;
  uint32_t m_uiMatrixCode = 0, m_uiMatrixFloat = 0;

 private:
  // The coordinates, created empty when there are none. This class owns
  // the coordinate array it creates.
  QmTArray<float>& CoordinatesForWrite();
  void ReleaseCoordinates();
  void AppendFloat(float value);
  void BeginBlock(uint32_t code, const float* floats, uint32_t floatCount, uint32_t& codePos, uint32_t& floatPos);
  void EndBlock(uint32_t code, uint32_t beginFloats, uint32_t codePos, uint32_t floatPos);
  void WriteColor(uint32_t packed, uint32_t index);
  void AddFontWords(uint32_t word1, uint32_t word2);
};
