/*
 * Wraps one font file as a FreeType face and answers glyph questions about it in unscaled font
 * units. Open takes the bytes, rejects faces the rest of the library could not use and records
 * names, style flags, type and metrics; the query methods then go through GlyphIndex to the
 * charmap Open selected. Contours lets FreeType walk a glyph and call the four outline callbacks,
 * which share an OutlineSink and append flat x, y pairs. Faces from Internal have no FreeType
 * face, so each query has its own answer for that case.
 */
#include "QmFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <cstring>

namespace {

// Widens byte by byte. The step through unsigned char keeps bytes above 0x7F positive: 0xE9
// becomes U+00E9, where a signed char would give U+FFE9.
std::u16string Latin1(const char* s) {
  std::u16string out;
  if (s == nullptr) return out;
  for (; *s != '\0'; ++s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return out;
}

FT_Face AsFace(void* p) { return static_cast<FT_Face>(p); }

// A style of only the words of the regular, bold and italic faces.
bool IsPlainStyleName(const std::u16string& style) {
  // Every word has to be in this list: "Bold Oblique" is plain, "Condensed Bold" fails at its
  // first word. An empty style is plain, and so is the empty word between two spaces.
  static const char16_t* const kPlainWords[] = {u"Regular", u"Book", u"Normal", u"Roman", u"Bold", u"Italic", u"Oblique"};
  size_t start = 0;
  while (start < style.size()) {
    size_t end = style.find(u' ', start);
    if (end == std::u16string::npos) end = style.size();
    const std::u16string word = style.substr(start, end - start);
    bool plain = word.empty();
    for (const char16_t* w : kPlainWords) plain = plain || word == w;
    if (!plain) return false;
    start = end + 1;
  }
  return true;
}

// Curves are flattened into this many segments each, whatever their size,
// so that outlines do not depend on any scale.
constexpr int kCurveSteps = 8;

// State passed through FreeType's user pointer. The curve callbacks receive only control and end
// points, so x and y keep the last point added as the start of the next segment.
struct OutlineSink {
  QmFontContours* contours;
  double x = 0, y = 0;
  void Add(double px, double py) {
    contours->back().push_back(px);
    contours->back().push_back(py);
    x = px;
    y = py;
  }
};

// Opens a new contour; the other callbacks add to the last one. Returning 0 tells FreeType to go
// on, any other value would stop the walk.
int MoveTo(const FT_Vector* to, void* user) {
  OutlineSink& s = *static_cast<OutlineSink*>(user);
  s.contours->emplace_back();
  s.Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  OutlineSink& s = *static_cast<OutlineSink*>(user);
  if (s.contours->empty()) s.contours->emplace_back();
  s.Add(static_cast<double>(to->x), static_cast<double>(to->y));
  return 0;
}

// Quadratic curve. The start point is copied first because Add overwrites x and y in the loop. It
// is already in the contour, so steps run from 1; the last has t = 1 and lands exactly on the end
// point. From (0,0) with control (50,100) to (100,0), step 4 (t = 0.5) adds (50,50).
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  OutlineSink& s = *static_cast<OutlineSink*>(user);
  if (s.contours->empty()) s.contours->emplace_back();
  const double x0 = s.x, y0 = s.y;
  const double cx = static_cast<double>(control->x), cy = static_cast<double>(control->y);
  const double x1 = static_cast<double>(to->x), y1 = static_cast<double>(to->y);
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1.0 - t;
    s.Add(u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * cy + t * t * y1);
  }
  return 0;
}

// Cubic curve, stepped like the quadratic one. The four weights sum to 1; at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  OutlineSink& s = *static_cast<OutlineSink*>(user);
  if (s.contours->empty()) s.contours->emplace_back();
  const double x0 = s.x, y0 = s.y;
  const double ax = static_cast<double>(c1->x), ay = static_cast<double>(c1->y);
  const double bx = static_cast<double>(c2->x), by = static_cast<double>(c2->y);
  const double x1 = static_cast<double>(to->x), y1 = static_cast<double>(to->y);
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = static_cast<double>(i) / kCurveSteps, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    s.Add(a * x0 + b * ax + c * bx + d * x1, a * y0 + b * ay + c * by + d * y1);
  }
  return 0;
}

}  // namespace

// The face must be closed while its library still exists. This body runs before m_aBytes is
// destroyed, so FreeType still has its data here.
QmFontFace::~QmFontFace() {
  if (m_pFace != nullptr) FT_Done_Face(AsFace(m_pFace));
}

// The caller owns the returned face. The bytes are moved into the object before FreeType sees
// them, because FreeType keeps the pointer instead of copying; m_aBytes must not be changed
// afterwards.
QmFontFace* QmFontFace::Open(void* library, std::vector<uint8_t> bytes, const std::u16string& path) {
  if (library == nullptr || bytes.empty()) return nullptr;
  auto* face = new QmFontFace();
  face->m_aBytes = std::move(bytes);
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(static_cast<FT_Library>(library), face->m_aBytes.data(),
                         static_cast<FT_Long>(face->m_aBytes.size()), 0, &ft) != 0) {
    delete face;
    return nullptr;
  }
  face->m_pFace = ft;
  // Scales divide by units_per_EM and lookups compare the family name, so a face without either is
  // refused. m_pFace is already set, so the delete also closes the FreeType face.
  if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0 || ft->family_name == nullptr) {
    delete face;
    return nullptr;
  }
  face->m_sPath = path;
  face->m_sFamily = Latin1(ft->family_name);
  const std::u16string style = Latin1(ft->style_name);
  face->m_sFullName = face->m_sFamily;
  // "DejaVu Sans" with style "Bold" becomes "DejaVu Sans Bold"; with "Book" it stays "DejaVu
  // Sans".
  if (!style.empty() && style != u"Regular" && style != u"Book") face->m_sFullName += u" " + style;
  face->m_bBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  face->m_bItalic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  face->m_bPlainStyle = IsPlainStyleName(style);
  const char* format = FT_Get_Font_Format(ft);
  // The type follows the outline format FreeType reports, not the file extension: an .otf file
  // with TrueType outlines counts as TrueType.
  if (format != nullptr && std::strcmp(format, "TrueType") == 0)
    face->m_eType = kFontTypeTrueType;
  else if (format != nullptr && std::strcmp(format, "CFF") == 0)
    face->m_eType = kFontTypeOpenType;
  else
    face->m_eType = kFontTypeOther;
  for (FT_Int i = 0; i < ft->num_charmaps; ++i)
    if (ft->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) face->m_bSymbolMap = true;
  // Unicode is preferred, and the symbol map is selected only when there is no Unicode one.
  // m_bSymbolMap stays true in both cases.
  if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0 && face->m_bSymbolMap)
    FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL);
  face->m_dUnitsPerEm = ft->units_per_EM;
  // FreeType normally gives the descender as a negative number; both values are stored as
  // magnitudes, so -483 becomes 483.
  face->m_dAscender = ft->ascender >= 0 ? ft->ascender : -ft->ascender;
  face->m_dDescender = ft->descender >= 0 ? ft->descender : -ft->descender;
  return face;
}

// m_pFace stays null and the metrics keep their defaults: 1000 units per em, ascender 800,
// descender 200.
QmFontFace* QmFontFace::Internal(const std::u16string& name) {
  auto* face = new QmFontFace();
  face->m_sFamily = name;
  face->m_sFullName = name;
  face->m_eType = kFontTypeFnxSymbol;
  return face;
}

// 0 means no glyph. With a symbol charmap active, a failed lookup below 0x100 is tried again in
// the private range: 'A' (0x41) as 0xF041.
uint32_t QmFontFace::GlyphIndex(char32_t c) const {
  if (m_pFace == nullptr) return 0;
  FT_Face ft = AsFace(m_pFace);
  FT_UInt gi = FT_Get_Char_Index(ft, c);
  // Symbol fonts place their characters at U+F000 and up.
  if (gi == 0 && ft->charmap != nullptr && ft->charmap->encoding == FT_ENCODING_MS_SYMBOL && c < 0x100)
    gi = FT_Get_Char_Index(ft, 0xF000u | c);
  return gi;
}

bool QmFontFace::HasGlyph(char32_t c) const {
  if (m_eType == kFontTypeFnxSymbol) return true;
  return GlyphIndex(c) != 0;
}

double QmFontFace::Advance(char32_t c) const {
  if (m_pFace == nullptr) return 0.6 * m_dUnitsPerEm;  // built-in fonts: a nominal advance
  FT_Face ft = AsFace(m_pFace);
  // A character without glyph has index 0, which loads the font's missing-glyph shape and so gives
  // its advance. FT_LOAD_NO_SCALE keeps the numbers in font units.
  if (FT_Load_Glyph(ft, GlyphIndex(c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return 0.0;
  return static_cast<double>(ft->glyph->advance.x);
}

bool QmFontFace::Contours(char32_t c, QmFontContours& out) const {
  out.clear();
  if (m_pFace == nullptr) return false;
  const uint32_t gi = GlyphIndex(c);
  if (gi == 0) return false;
  FT_Face ft = AsFace(m_pFace);
  // Loading fills the face's one glyph slot, so the outline has to be consumed before the next
  // load, even though this method is const.
  if (FT_Load_Glyph(ft, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
  if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Zero initialisation also clears shift and delta, so FreeType hands over the coordinates
  // unchanged.
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  OutlineSink sink{&out};
  if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &sink) != 0) {
    out.clear();
    return false;
  }
  // Close every contour on its first point.
  for (QmFontContour& contour : out) {
    // Exact comparison works because the end points are whole font units. A triangle 0,0, 10,0,
    // 5,8 gets 0,0 appended; a contour that already ends on its first point stays as it is.
    if (contour.size() >= 2 &&
        (contour[contour.size() - 2] != contour[0] || contour[contour.size() - 1] != contour[1])) {
      contour.push_back(contour[0]);
      contour.push_back(contour[1]);
    }
  }
  return true;
}

std::u32string QmFontCodePoints(const char16_t* text) {
  std::u32string out;
  if (text == nullptr) return out;
  for (const char16_t* p = text; *p != 0; ++p) {
    const char32_t u = *p;
    // Reading p[1] is fine at the end of the text, where it is the terminator and fails the range
    // test. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    if (u >= 0xD800 && u < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(p[1]) - 0xDC00));
      ++p;
    } else if (u >= 0xD800 && u < 0xE000) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(u);
    }
  }
  return out;
}

// Only A to Z are folded, so names that differ in the case of an accented letter are different
// names.
bool QmFontNamesEqual(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}
