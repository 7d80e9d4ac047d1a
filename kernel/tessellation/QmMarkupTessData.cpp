/*
 * Stores a markup drawing as code words, floats and texts, and provides the writers, readers and
 * copies for them. Writers append an entity's code word, its float count and its integer words in
 * that order, while the floats go to the coordinate array; readers step through the result with
 * QmMarkupTessWalker. Because entities find their floats by running position, the order of the
 * codes and of the floats must agree. Blocks are opened with provisional counts and patched by
 * EndBlock from remembered positions. AddColor also consults a process-wide override and the
 * session's colour table.
 */
#include "tessellation/QmMarkupTessData.h"

#include <cmath>
#include <new>

#include "base/QmuMallocException.h"

#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmRgbColor.h"
#include "graphic/QmRgbColors.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "tessellation/QmMarkupTextServices.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmMarkupTessData, QmBaseTessData);

namespace {

constexpr const char16_t* kSource = u"tessellation/QmMarkupTessData.cpp";
constexpr int kNoMemory = 200;
constexpr int kOutOfRange = 20;

using namespace QmMarkupTessCode;

// The colour override of AddColor: process-wide, black and off at load.
struct ColorOverride {
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  bool enabled = false;
};
// A function-local static, so the one shared value is built at its first use, whatever the order
// in which other statics are initialised.
ColorOverride& Override() {
  static ColorOverride value;
  return value;
}

uint8_t ChannelByte(float channel) {
  // Channels are clamped to [0, 1] before the truncation to a byte.
  const double c = channel < 0.0f ? 0.0 : (channel > 1.0f ? 1.0 : static_cast<double>(channel));
  // The fraction is cut off, not rounded: 0.5 gives 127.5 and so the byte 127.
  return static_cast<uint8_t>(c * 255.0);
}

float ByteChannel(uint32_t byte) { return static_cast<float>(byte & 0xFFu) / 255.0f; }

bool IsColorCode(uint32_t code) {
  return (code & kExtraData) != 0 && (code & kMatrix) == 0 && (code & kTypeMask) >> kTypeShift == kColor;
}

}  // namespace

// ---------------------------------------------------------------------
// Lifetime and copies

QmMarkupTessData::QmMarkupTessData(const QmMarkupTessData& other) : QmBaseTessData() { CopyContent(other); }

QmMarkupTessData::~QmMarkupTessData() { ReleaseCoordinates(); }

QmTArray<float>& QmMarkupTessData::CoordinatesForWrite() { return GetCoordinatesForWrite(); }

void QmMarkupTessData::ReleaseCoordinates() { QmBaseTessData::Clear(); }

void QmMarkupTessData::AppendFloat(float value) { CoordinatesForWrite().Append(value); }

QmMarkupTessData* QmMarkupTessData::Clone() const {
  try {
    // Memory failure in the copy constructor becomes null, which CloneInto turns into a traced
    // error code.
    return new QmMarkupTessData(*this);
  } catch (const QmuMallocException&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int QmMarkupTessData::CloneInto(QmBaseTessData*& out) const {
  out = Clone();
  if (out == nullptr) {
    QmKGeomTraceError(kNoMemory, kSource, __LINE__, 0);
    return kNoMemory;
  }
  return 0;
}

// Empties codes, floats and texts but does not reset the remembered block positions here; EndBlock
// checks them before it patches.
void QmMarkupTessData::Reset() {
  ReleaseCoordinates();
  m_aCodes = QmTArray<unsigned>();
  m_aTexts.Release();
}

void QmMarkupTessData::CopyContent(const QmMarkupTessData& other) {
  // Without this test Reset would empty the source before it is read.
  if (&other == this) return;
  Reset();
  if (other.m_pCoordinates != nullptr) CoordinatesForWrite() = other.m_pCoordinates->m_aValues;
  m_aCodes = other.m_aCodes;
  m_aTexts = other.m_aTexts;
  m_sLabel = other.m_sLabel;
  m_ucBehaviour = other.m_ucBehaviour;
  for (int i = 0; i < 5; ++i) m_aTransient[i] = other.m_aTransient[i];
  // The running float count and the open blocks' positions come along, so an entity or block begun
  // in the source can be ended in the copy.
  m_uiEntityFloats = other.m_uiEntityFloats;
  m_uiFaceViewCode = other.m_uiFaceViewCode;
  m_uiFaceViewFloat = other.m_uiFaceViewFloat;
  m_uiFrameDrawCode = other.m_uiFrameDrawCode;
  m_uiFrameDrawFloat = other.m_uiFrameDrawFloat;
  m_uiFixedSizeCode = other.m_uiFixedSizeCode;
  m_uiFixedSizeFloat = other.m_uiFixedSizeFloat;
  m_uiMatrixCode = other.m_uiMatrixCode;
  m_uiMatrixFloat = other.m_uiMatrixFloat;
  m_usFlags = other.m_usFlags;
  m_uiValue = other.m_uiValue;
}

int QmMarkupTessData::Append(const QmMarkupTessData& other) {
  // Copies first, so that a tessellation can be appended to itself.
  const QmTArray<unsigned> codes = other.m_aCodes;
  const QmObjectArray<QmString> texts = other.m_aTexts;
  const uint32_t otherFloats = other.GetFloatCount();
  QmTArray<float> floats;
  if (otherFloats != 0) floats = other.m_pCoordinates->m_aValues;

  const uint32_t codeBase = m_aCodes.GetCount();
  const uint32_t textBase = m_aTexts.GetCount();
  // Floats are appended in their old order and block words hold spans, not positions, so neither
  // needs shifting; text words are indexes into m_aTexts and do.
  for (uint32_t i = 0; i < floats.GetCount(); ++i) AppendFloat(floats[i]);
  for (uint32_t i = 0; i < texts.GetCount(); ++i) m_aTexts.Append(texts[i]);
  for (uint32_t i = 0; i < codes.GetCount(); ++i) m_aCodes.Append(codes[i]);

  QmMarkupTessWalker walker(codes.GetData(), codes.GetCount(), otherFloats);
  QmMarkupTessEntity e;
  // The walk runs over the copied words, hence the added codeBase. With 3 texts here before, an
  // appended text word 0 becomes 3.
  while (walker.Next(e))
    if (e.IsType(kText) && e.m_uiIntegerCount >= 1) m_aCodes[codeBase + e.IntegerPos()] += textBase;
  return 0;
}

// ---------------------------------------------------------------------
// Readers

bool QmMarkupTessData::Validate() {
  // Checks the codes against the floats and texts; an unsound drawing loses its coordinates and
  // codes and so becomes an empty one, and the result is true in either case.
  QmMarkupTessWalker walker(m_aCodes.GetData(), m_aCodes.GetCount(), GetFloatCount());
  QmMarkupTessEntity e;
  bool sound = true;
  while (sound && walker.Next(e)) {
    if (e.IsType(kText)) {
      sound = e.m_uiIntegerCount >= 1 && m_aCodes[e.IntegerPos()] < m_aTexts.GetCount();
    } else if (e.IsType(kColor)) {
      sound = e.m_uiIntegerCount >= 2;
    }
  }
  if (!sound || walker.GetStatus() != 0) {
    // Traced for a walk that failed; a bad text or colour word empties the drawing without a
    // trace.
    if (sound) QmKGeomTraceError(kOutOfRange, kSource, __LINE__, 0);
    ReleaseCoordinates();
    m_aCodes = QmTArray<unsigned>();
  }
  return true;
}

namespace {

// The box of the points and (or only) of the texts of a markup drawing.
int MarkupBox(const QmMarkupTessData& tessellation, const unsigned* codes, uint32_t codeCount, const float* f,
              uint32_t floatCount, bool withPoints, QmgBox& box) {
  // Walks the drawing once while keeping the current font and matrix. Point entities extend the
  // box as stored; text rectangles gather in textBox in their own plane and are put into the box
  // through the matrix when the matrix block ends.
  QmMarkupTessWalker walker(codes, codeCount, floatCount);
  QmMarkupTessEntity e;
  QmMatrix current;
  QmFontKey font;
  QmgBox textBox;
  bool textOpen = false;
  auto placeTextBox = [&] {
    // Without text the empty box must not be placed, as its unset corners would spoil the result.
    if (!textOpen) return;
    QmgVector3d corner;
    box.Extend(current.TransformPoint(textBox.m_min, corner));
    box.Extend(current.TransformPoint(textBox.m_max, corner));
    textBox = QmgBox();
    textOpen = false;
  };
  while (walker.Next(e)) {
    const unsigned* ints = e.m_uiIntegerCount > 0 ? codes + e.IntegerPos() : nullptr;
    if (e.IsType(kFont)) {
      if (e.m_uiIntegerCount >= 2) font = QmFontKey::FromPackedWords(ints[0], ints[1]);
      continue;
    }
    if (e.m_iKind == QmMarkupTessEntity::kMatrix) {
      if (e.m_bBegin && e.m_uiFloatCount >= 16) {
        double m[16];
        for (int k = 0; k < 16; ++k) m[k] = f[e.m_uiFloatPos + k];
        current = QmMatrix(m);
      } else if (!e.m_bBegin) {
        placeTextBox();
      }
      continue;
    }
    if (e.IsType(kText)) {
      if (e.m_uiIntegerCount >= 1 && ints[0] < tessellation.GetTextCount()) {
        double b[4];
        // A text whose font yields no box is skipped; otherwise b holds two corners as x, y pairs.
        if (font.GetTextBox(tessellation.m_aTexts[ints[0]].GetText(), b)) {
          textBox.Extend(QmgVector3d(b[0], b[1], 0.0));
          textBox.Extend(QmgVector3d(b[2], b[3], 0.0));
          textOpen = true;
        }
      }
      continue;
    }
    const bool drawn = e.m_iKind == QmMarkupTessEntity::kPolyline || e.IsType(kPolygon) || e.IsType(kPoints) ||
                       e.IsType(kTriangles);
    if (!drawn || !withPoints) continue;
    // Takes whole points: 7 floats give two points and the last float is ignored.
    for (uint32_t i = 0; i + 3 <= e.m_uiFloatCount; i += 3) {
      const float* p = f + e.m_uiFloatPos + i;
      box.Extend(QmgVector3d(p[0], p[1], p[2]));
    }
  }
  // Texts outside a matrix block, or in one without an end, are still waiting here.
  placeTextBox();
  // A damaged stream or a box that stayed unset gives -1, though the caller's box may have been
  // extended by then.
  if (walker.GetStatus() != 0) return -1;
  const double unset = -1e20;
  if (!box.IsValid() || box.m_min.m_dX == unset || box.m_min.m_dZ == unset || box.m_max.m_dX == unset ||
      box.m_max.m_dZ == unset)
    return -1;
  return 0;
}

}  // namespace

int QmMarkupTessData::ComputeBoundingBox(QmgBox& box, const QmMatrix* /*matrix*/) const {
  return MarkupBox(*this, m_aCodes.GetData(), m_aCodes.GetCount(), GetFloats(), GetFloatCount(), true, box);
}

int QmMarkupTessData::ComputeTextBoundingBox(QmgBox& box) const {
  return MarkupBox(*this, m_aCodes.GetData(), m_aCodes.GetCount(), GetFloats(), GetFloatCount(), false, box);
}

bool QmMarkupTessData::GetFirstFont(QmFontKey& font, QmRgbColor& colour) const {
  // Colours are noted on the way, so the caller gets the last colour before the font that ends the
  // search. It may be set even when no font is found.
  QmMarkupTessWalker walker(m_aCodes.GetData(), m_aCodes.GetCount(), GetFloatCount());
  QmMarkupTessEntity e;
  bool found = false;
  while (walker.Next(e)) {
    if (e.m_uiIntegerCount == 0) continue;
    const unsigned* ints = m_aCodes.GetData() + e.IntegerPos();
    if (e.IsType(kColor) && e.m_uiIntegerCount >= 2) {
      auto channel = [](unsigned v) { return static_cast<float>(v & 0xFFu) / 255.0f; };
      colour.m_fRed = channel(ints[0]);
      colour.m_fGreen = channel(ints[0] >> 8);
      colour.m_fBlue = channel(ints[0] >> 16);
    } else if (e.IsType(kFont) && e.m_uiIntegerCount >= 2) {
      font = QmFontKey::FromPackedWords(ints[0], ints[1]);
      found = true;
      // A symbol font is kept as a fallback while the search goes on; if just symbol fonts follow,
      // the last one is returned.
      if (!font.IsTTFSymbols()) break;
    }
  }
  return found;
}

bool QmMarkupTessData::GetFontDescription(QmString& family, uint32_t& size, uint32_t& flags) const {
  QmFontKey font;
  QmRgbColor colour;
  if (!GetFirstFont(font, colour) || !font.IsValid()) return false;
  family = QmString(font.GetFontFamilyName().c_str());
  size = font.GetFontSize();
  // Italic sets 4 and bold sets 2, so a bold italic font gives 6; attribute bits 8, 16 and 32 are
  // passed on at their own places.
  flags = (font.IsItalic() ? 4u : 0u) | (font.IsBold() ? 2u : 0u) | (font.GetAttributes() & (8u | 16u | 32u));
  return true;
}

bool QmMarkupTessData::GetFrameDrawOrigin(QmgVector3d& origin) const {
  const float* f = GetFloats();
  QmMarkupTessWalker walker(m_aCodes.GetData(), m_aCodes.GetCount(), GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e)) {
    if (e.IsType(kFrameDraw) && e.m_bBegin) {
      const float* p = f + e.m_uiFloatPos;
      origin = QmgVector3d(p[0], p[1], p[2]);
      return true;
    }
  }
  return false;
}

QmMarkupTessData* QmMarkupTessData::BakeMatrices(const QmMatrix& start) const {
  QmBaseTessData* copyBase = nullptr;
  if (CloneInto(copyBase) != 0) {
    QmKGeomTraceError(kNoMemory, kSource, __LINE__, 0);
    return nullptr;
  }
  QmMarkupTessData* out = static_cast<QmMarkupTessData*>(copyBase);
  // The clone is made for the members outside the streams; codes, floats and texts are emptied and
  // written anew below.
  out->Reset();

  // The start matrix stays at the bottom because a pop needs more than one element, so back() is
  // valid throughout.
  std::vector<QmMatrix> stack{start};
  const float* f = GetFloats();
  QmMarkupTessWalker walker(m_aCodes.GetData(), m_aCodes.GetCount(), GetFloatCount());
  QmMarkupTessEntity e;
  auto writePoints = [&](const QmMarkupTessEntity& entity) {
    for (uint32_t i = 0; i + 3 <= entity.m_uiFloatCount; i += 3) {
      const float* p = f + entity.m_uiFloatPos + i;
      double x = p[0], y = p[1], z = p[2];
      TransformPoint(stack.back(), x, y, z);
      out->AddPointFloats(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
  };
  while (walker.Next(e)) {
    const uint32_t* ints = m_aCodes.GetData() + e.IntegerPos();
    const float* floats = f ? f + e.m_uiFloatPos : nullptr;
    switch (e.m_iKind) {
      case QmMarkupTessEntity::kPolyline:
        out->BeginPolyline();
        writePoints(e);
        out->EndEntity();
        break;
      case QmMarkupTessEntity::kMatrix:
        if (e.m_bBegin) {
          double m[16];
          for (int k = 0; k < 16; ++k) m[k] = floats[k];
          // A nested matrix is combined with the one around it, so points need a single transform
          // by the top of the stack.
          stack.push_back(stack.back() * QmMatrix(m));
        } else if (stack.size() > 1) {
          stack.pop_back();  // an end without its begin changes nothing
        }
        break;
      case kPolygon:
      case kPoints:
        e.IsType(kPolygon) ? out->BeginPolygon() : out->BeginPoints();
        writePoints(e);
        out->EndEntity();
        break;
      case kTriangles:
        out->BeginTriangles();
        writePoints(e);
        out->EndEntityWithCount(0);
        break;
      case kColor:
        // Written through AddColor, so an enabled override applies and the table index is looked
        // up anew.
        if (e.m_uiIntegerCount >= 2)
          out->AddColor(static_cast<uint8_t>(ints[0]), static_cast<uint8_t>(ints[0] >> 8),
                        static_cast<uint8_t>(ints[0] >> 16));
        break;
      case kFont:
        // The key a reader rebuilds keeps the low 8 attribute bits.
        if (e.m_uiIntegerCount >= 2) out->AddFontWords(ints[0], ints[1] & 0xFFFFF0FFu);
        break;
      case kText:
        if (e.m_uiIntegerCount >= 1 && ints[0] < m_aTexts.GetCount()) out->AddText(m_aTexts[ints[0]], nullptr, 0);
        break;
      case kLineStipple:
        if (e.m_bBegin)
          out->BeginLineStipple(static_cast<uint16_t>(ints[0]));
        else
          out->EndLineStipple();
        break;
      case kLineWidth:
        if (e.m_bBegin && e.m_uiFloatCount >= 1)
          out->BeginLineWidth(floats[0]);
        else
          out->EndLineWidth();
        break;
      case kFaceView:
        e.m_bBegin ? out->BeginFaceViewMode(floats[0], floats[1], floats[2]) : out->EndFaceViewMode();
        break;
      case kFrameDraw:
        e.m_bBegin ? out->BeginFrameDrawMode(floats[0], floats[1], floats[2]) : out->EndFrameDrawMode();
        break;
      case kFixedSize:
        e.m_bBegin ? out->BeginFixedSizeMode(floats[0], floats[1], floats[2]) : out->EndFixedSizeMode();
        break;
      case kCylinder:
        if (e.m_uiFloatCount >= 3) out->AddCone(stack.back(), floats[0], floats[1], floats[2], 4, 4, 0);
        break;
      default:
        break;  // pictures, patterns, quads, symbols and other types are left out
    }
  }
  return out;
}

// ---------------------------------------------------------------------
// Entity writers

void QmMarkupTessData::BeginPolyline() {
  // Opens the entity and restarts the float count. Until EndEntity writes that count no other code
  // word may be appended, since readers expect the count right after the code.
  m_aCodes.Append(kPolylineCode);
  m_uiEntityFloats = 0;
}
void QmMarkupTessData::BeginPolygon() {
  m_aCodes.Append(TypedCode(kPolygon));
  m_uiEntityFloats = 0;
}
void QmMarkupTessData::BeginPoints() {
  m_aCodes.Append(TypedCode(kPoints));
  m_uiEntityFloats = 0;
}
void QmMarkupTessData::BeginTriangles() {
  m_aCodes.Append(TypedCode(kTriangles));
  m_uiEntityFloats = 0;
}
void QmMarkupTessData::BeginQuads() {
  m_aCodes.Append(TypedCode(kQuads));
  m_uiEntityFloats = 0;
}

uint32_t QmMarkupTessData::AddPointFloats(float x, float y, float z) {
  // The returned index counts floats, not points: after two points the third gets 6.
  const uint32_t index = GetFloatCount();
  QmTArray<float>& c = CoordinatesForWrite();
  c.Append(x);
  c.Append(y);
  c.Append(z);
  m_uiEntityFloats += 3;
  return index;
}

uint32_t QmMarkupTessData::AddPoint(const double point[3]) {
  return AddPointFloats(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
}

void QmMarkupTessData::AppendPoint(const double point[3]) { AddPoint(point); }

void QmMarkupTessData::AppendTriangle(const double a[3], const double b[3], const double c[3]) {
  AppendPoint(a);
  AppendPoint(b);
  AppendPoint(c);
}

void QmMarkupTessData::AppendQuad(const double a[3], const double b[3], const double c[3], const double d[3]) {
  // Adds 12 floats, the four corners once each, so it suits a quad entity and not a triangle one.
  AppendTriangle(a, b, c);
  AppendPoint(d);
}

void QmMarkupTessData::ReserveTriangles(uint32_t count) {
  // Nine floats per triangle on top of those present, in 64 bits so that the test sees an
  // overflow: 477218589 triangles would need 4294967301 floats.
  const uint64_t wanted = uint64_t{GetFloatCount()} + uint64_t{9} * count;
  if (wanted > 0xFFFFFFFFu) {
    QmKGeomTraceError(kOutOfRange, kSource, __LINE__, 0);
    return;
  }
  CoordinatesForWrite().SetCapacity(static_cast<uint32_t>(wanted));
}

void QmMarkupTessData::ReserveFloats(uint32_t count) {
  QmTArray<float>& c = CoordinatesForWrite();
  // Unlike ReserveTriangles, the count is a total, not an addition, and a smaller one does not
  // shrink the array.
  if (count > c.GetCapacity()) c.SetCapacity(count);
}

void QmMarkupTessData::ShrinkCoordinates() {
  if (m_pCoordinates != nullptr) m_pCoordinates->m_aValues.SetCapacity(m_pCoordinates->m_aValues.GetCount());
}

void QmMarkupTessData::EndEntity() {
  m_aCodes.Append(m_uiEntityFloats);
  m_uiEntityFloats = 0;
}

void QmMarkupTessData::EndEntityWithCount(uint32_t count) {
  // A count of 0 stands for the floats gathered since the begin; any other value is written as
  // given.
  m_aCodes.Append(count != 0 ? count : m_uiEntityFloats);
  m_uiEntityFloats = 0;
}

void QmMarkupTessData::AddPolyline(const std::vector<QmgVector3d>& points) {
  BeginPolyline();
  for (const QmgVector3d& p : points) {
    const double xyz[3] = {p.m_dX, p.m_dY, p.m_dZ};
    AddPoint(xyz);
  }
  EndEntity();
}

void QmMarkupTessData::AddPolygon(const std::vector<QmgVector3d>& points) {
  BeginPolygon();
  for (const QmgVector3d& p : points) {
    const double xyz[3] = {p.m_dX, p.m_dY, p.m_dZ};
    AppendPoint(xyz);
  }
  EndEntity();
}

// ---------------------------------------------------------------------
// Blocks

void QmMarkupTessData::BeginBlock(uint32_t code, const float* floats, uint32_t floatCount, uint32_t& codePos,
                                  uint32_t& floatPos) {
  // The positions go into the caller's members for EndBlock. There is one pair per kind of block,
  // so a later begin of the same kind replaces the earlier one.
  codePos = m_aCodes.GetCount();
  floatPos = GetFloatCount();
  m_aCodes.Append(code);
  for (uint32_t i = 0; i < floatCount; ++i) AppendFloat(floats[i]);
  m_uiEntityFloats += floatCount;
  m_aCodes.Append(floatCount);
}

void QmMarkupTessData::EndBlock(uint32_t code, uint32_t beginFloats, uint32_t codePos, uint32_t floatPos) {
  // The end repeats the bare code with a float count of 0 and is written before the patch, because
  // the span includes it.
  m_aCodes.Append(code);
  m_aCodes.Append(0);
  // Patch the begin with the block's span: the words after its two words,
  // the end included, and the floats from its own on. A remembered
  // position that does not hold an unpatched begin of this kind (an end
  // without its begin, a second end, a begin emptied by Reset) is left
  // alone, so that no other entity's words are changed.
  const uint32_t count = m_aCodes.GetCount();
  // Begin and end take two words each, so fewer than four words from the position on cannot hold
  // both. The 64-bit sum cannot wrap.
  if (uint64_t{codePos} + 4 > count) return;
  if (m_aCodes[codePos] != code || m_aCodes[codePos + 1] != beginFloats) return;
  // A begin at 10, a polyline at 12 and the end at 14 give 16 words and a span of 4; with 3 floats
  // of its own and 6 in the polyline, the float word becomes 9.
  const uint32_t span = count - codePos - 2;
  // A span above 0xFFFFF would run into the higher bits of the code word.
  if (span > kIntegerCountMask || floatPos > GetFloatCount()) {
    QmKGeomTraceError(kOutOfRange, kSource, __LINE__, 0);
    return;
  }
  // The count bits are still 0 here, so adding sets them; the changed word also makes a second end
  // fail the test above.
  m_aCodes[codePos] += span;
  m_aCodes[codePos + 1] = GetFloatCount() - floatPos;
}

void QmMarkupTessData::BeginFaceViewMode(float x, float y, float z) {
  const float o[3] = {x, y, z};
  BeginBlock(TypedCode(kFaceView), o, 3, m_uiFaceViewCode, m_uiFaceViewFloat);
}
void QmMarkupTessData::EndFaceViewMode() { EndBlock(TypedCode(kFaceView), 3, m_uiFaceViewCode, m_uiFaceViewFloat); }

void QmMarkupTessData::BeginFrameDrawMode(float x, float y, float z) {
  const float o[3] = {x, y, z};
  BeginBlock(TypedCode(kFrameDraw), o, 3, m_uiFrameDrawCode, m_uiFrameDrawFloat);
}
void QmMarkupTessData::EndFrameDrawMode() {
  EndBlock(TypedCode(kFrameDraw), 3, m_uiFrameDrawCode, m_uiFrameDrawFloat);
}

void QmMarkupTessData::BeginFixedSizeMode(float x, float y, float z) {
  const float o[3] = {x, y, z};
  BeginBlock(TypedCode(kFixedSize), o, 3, m_uiFixedSizeCode, m_uiFixedSizeFloat);
}
void QmMarkupTessData::EndFixedSizeMode() {
  EndBlock(TypedCode(kFixedSize), 3, m_uiFixedSizeCode, m_uiFixedSizeFloat);
}

void QmMarkupTessData::BeginMatrixFloats(const float coefficients[16]) {
  BeginBlock(kMatrixCode, coefficients, 16, m_uiMatrixCode, m_uiMatrixFloat);
}

void QmMarkupTessData::BeginMatrix(const double coefficients[16]) {
  float f[16];
  for (int k = 0; k < 16; ++k) f[k] = static_cast<float>(coefficients[k]);
  BeginMatrixFloats(f);
}

void QmMarkupTessData::EndMatrix() { EndBlock(kMatrixCode, 16, m_uiMatrixCode, m_uiMatrixFloat); }

// ---------------------------------------------------------------------
// State entities

void QmMarkupTessData::BeginLineWidth(float width) {
  // Begin and end share one code word and differ in the float count, 1 against 0; nothing is
  // patched, so these need no remembered position.
  m_aCodes.Append(TypedCode(kLineWidth));
  AppendFloat(width);
  m_uiEntityFloats += 1;
  m_aCodes.Append(1);
}

void QmMarkupTessData::EndLineWidth() {
  m_aCodes.Append(TypedCode(kLineWidth));
  m_aCodes.Append(0);
}

void QmMarkupTessData::BeginLineStipple(uint16_t lineStyleIndex) {
  // The begin carries one integer word, the line style; EndLineStipple writes the same type with
  // none.
  m_aCodes.Append(TypedCode(kLineStipple) | 1u);
  m_aCodes.Append(0);
  m_aCodes.Append(lineStyleIndex);
}

void QmMarkupTessData::EndLineStipple() {
  m_aCodes.Append(TypedCode(kLineStipple));
  m_aCodes.Append(0);
}

void QmMarkupTessData::WriteColor(uint32_t packed, uint32_t index) {
  const uint32_t count = m_aCodes.GetCount();
  // Four words back must be a colour entity with no floats and two integers. Red followed at once
  // by green leaves four words, holding green.
  if (count > 3 && IsColorCode(m_aCodes[count - 4]) && m_aCodes[count - 3] == 0 &&
      (m_aCodes[count - 4] & kIntegerCountMask) == 2) {
    // A colour right after a colour: the later one stands alone.
    m_aCodes[count - 2] = packed;
    m_aCodes[count - 1] = index;
    return;
  }
  m_aCodes.Append(TypedCode(kColor) | 2u);
  m_aCodes.Append(0);
  m_aCodes.Append(packed);
  m_aCodes.Append(index);
}

uint32_t QmMarkupTessData::AddColor(uint8_t red, uint8_t green, uint8_t blue) {
  const ColorOverride& o = Override();
  if (o.enabled) {
    red = ChannelByte(o.red);
    green = ChannelByte(o.green);
    blue = ChannelByte(o.blue);
  }
  // Red takes the low byte: 255, 128, 0 packs to 0x000080FF.
  const uint32_t packed = (uint32_t{blue} << 16) | (uint32_t{green} << 8) | red;
  // Without a session table the packed colour is still written, with this value as its index.
  uint32_t index = 0xFFFFFFFFu;
  if (QmRgbColors* table = SessionGraphicsTables().colours) {
    const float rgb[3] = {ByteChannel(red), ByteChannel(green), ByteChannel(blue)};
    index = table->AddColorComponents(rgb);
  }
  WriteColor(packed, index);
  return index;
}

void QmMarkupTessData::AddColorIndex(int64_t colourIndex) {
  const QmRgbColors* table = SessionGraphicsTables().colours;
  // 0xFFFFFFFF is refused too; it is the index AddColor writes for a colour without a table.
  if (table == nullptr || colourIndex < 0 || colourIndex > 0xFFFFFFFE) return;
  const uint32_t i = static_cast<uint32_t>(colourIndex);
  float rgb[3];
  if (!table->GetColor(i, rgb)) return;  // not a red index of the table
  // The bytes come from the table itself; the override of AddColor is not applied here.
  const uint32_t packed =
      (uint32_t{ChannelByte(rgb[2])} << 16) | (uint32_t{ChannelByte(rgb[1])} << 8) | ChannelByte(rgb[0]);
  WriteColor(packed, i);
}

void QmMarkupTessData::AddFontWords(uint32_t word1, uint32_t word2) {
  m_aCodes.Append(TypedCode(kFont) | 2u);
  m_aCodes.Append(0);
  m_aCodes.Append(word1);
  m_aCodes.Append(word2);
}

void QmMarkupTessData::AddFont(const QmFontKey& key) { AddFontWords(key.PackedWord1(), key.PackedWord2()); }

uint32_t QmMarkupTessData::AddRichText(const QmString& text, const QmString& fontName, const QmMatrix* matrix,
                                       float textHeight, bool flag) {
  auto* add = MarkupTextServices().addRichText;
  if (add == nullptr) return 0xFFFFFFFFu;
  return add(*this, text, fontName, matrix, textHeight, flag);
}

uint32_t QmMarkupTessData::AddText(const QmString& text, const float* floats, uint32_t floatCount) {
  // The words go in as code, float count, text index; the floats go to the coordinate array and
  // the string to m_aTexts.
  m_aCodes.Append(TypedCode(kText) | 1u);
  if (floats == nullptr || floatCount == 0) {
    m_aCodes.Append(0);
  } else {
    m_aCodes.Append(floatCount);
    for (uint32_t i = 0; i < floatCount; ++i) AppendFloat(floats[i]);
    m_uiEntityFloats += floatCount;
  }
  const uint32_t index = m_aTexts.Append(text);
  m_aCodes.Append(index);
  return index;
}

void QmMarkupTessData::AddPicture(uint32_t pictureIndex) {
  m_aCodes.Append(TypedCode(kPicture) | 1u);
  m_aCodes.Append(0);
  m_aCodes.Append(pictureIndex);
}

int QmMarkupTessData::AddPattern(uint32_t value1, uint32_t value2, uint32_t value3,
                                 std::vector<std::vector<QmgVector3d>> loops) {
  // Sums in 64 bits and tests before the first append, so a refused pattern leaves the drawing
  // unchanged.
  uint64_t points = 0;
  for (const auto& loop : loops) points += loop.size();
  if (loops.size() + 3 > kIntegerCountMask || 3 * points > 0xFFFFFFFFu) {
    QmKGeomTraceError(kOutOfRange, kSource, __LINE__, 0);
    return kOutOfRange;
  }
  // Loops of 4 and 3 points give 5 integer words (three values, then 4 and 3) and 21 floats,
  // stored loop after loop.
  m_aCodes.Append(TypedCode(kPattern) | static_cast<uint32_t>(3 + loops.size()));
  m_aCodes.Append(static_cast<uint32_t>(3 * points));
  m_aCodes.Append(value1);
  m_aCodes.Append(value2);
  m_aCodes.Append(value3);
  for (const auto& loop : loops) m_aCodes.Append(static_cast<uint32_t>(loop.size()));
  for (const auto& loop : loops)
    for (const QmgVector3d& p : loop) {
      AppendFloat(static_cast<float>(p.m_dX));
      AppendFloat(static_cast<float>(p.m_dY));
      AppendFloat(static_cast<float>(p.m_dZ));
    }
  m_uiEntityFloats += static_cast<uint32_t>(3 * points);
  return 0;
}

void QmMarkupTessData::AddCylinder(float baseRadius, float topRadius, float height) {
  m_aCodes.Append(TypedCode(kCylinder));
  AppendFloat(baseRadius);
  AppendFloat(topRadius);
  AppendFloat(height);
  m_uiEntityFloats += 3;
  m_aCodes.Append(3);
}

void QmMarkupTessData::SetColorOverride(const QmRgbColor& colour) {
  // Sets the colour alone; EnableColorOverride decides whether AddColor uses it.
  ColorOverride& o = Override();
  o.red = colour.m_fRed;
  o.green = colour.m_fGreen;
  o.blue = colour.m_fBlue;
}

void QmMarkupTessData::EnableColorOverride(bool enable) { Override().enabled = enable; }

bool QmMarkupTessData::IsColorOverrideEnabled() { return Override().enabled; }

void QmMarkupTessData::GetColorOverride(QmRgbColor& colour) {
  const ColorOverride& o = Override();
  colour.m_fRed = o.red;
  colour.m_fGreen = o.green;
  colour.m_fBlue = o.blue;
}

void QmMarkupTessData::TransformPoint(const QmMatrix& matrix, double& x, double& y, double& z) {
  double m[16];
  matrix.GetCoefficients(m);
  // The inputs are copied because x is overwritten before y and z are computed from it.
  const double px = x, py = y, pz = z;
  // The point is a row vector and elements 12 to 14 are the translation: with an identity matrix
  // whose m[12] is 5, (1, 2, 3) becomes (6, 2, 3).
  x = px * m[0] + py * m[4] + pz * m[8] + m[12];
  y = px * m[1] + py * m[5] + pz * m[9] + m[13];
  z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}
