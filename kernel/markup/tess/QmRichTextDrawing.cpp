#include "markup/tess/QmRichTextDrawing.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "markup/QmBaseRichText.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichText.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/QmTableRichText.h"
#include "markup/tess/QmCustomSymbolTable.h"
#include "markup/tess/QmMarkupLayoutHelpers.h"
#include "markup/tess/QmSymbolGlyphDrawing.h"
#include "markup/tess/QmTableRichTextDrawing.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// Pushes the block's colour and writes it when it is not the colour last
// written; false (nothing pushed) for a block without colour.
bool PushBlockColour(uint32_t packed, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  if (packed == kQmNoColour) return false;
  state.PushColor();
  state.WriteColor(tess, UnpackMarkupColour(packed));
  return true;
}

void PopBlockColour(bool pushed, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  if (!pushed) return;
  state.PopColor();
  if (state.GetColorDepth() > 0) state.WriteColor(tess, state.GetTopColor());
}

bool IsSingleSpace(const QmBaseRichText* block) {
  if (block == nullptr || !block->IsTextRun()) return false;
  const QmString& text = static_cast<const QmRichText*>(block)->GetText();
  const char16_t* t = text.GetText();
  return t != nullptr && t[0] == u' ' && t[1] == 0;
}

uint32_t TextLength(const QmBaseRichText* block) {
  if (block == nullptr || !block->IsTextRun()) return 0;
  const QmString& text = static_cast<const QmRichText*>(block)->GetText();
  return text.IsNull() ? 0u : static_cast<uint32_t>(text.GetLength());
}

// The frame types of a run's frame kinds 1 to 17 (the border the text
// gave it); other kinds draw a frame of type 0, which has no outline.
constexpr uint32_t kRunFrameTypes[17] = {1, 7, 3, 13, 12, 11, 5, 8, 16, 15, 18, 4, 9, 6, 2, 21, 10};

// The run's frame around its measured box, margins of a tenth of its
// height across and a fifth along (the height of its line when it asked
// for none).
void DrawRunFrame(const QmRichText& run, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                  QmMarkupDrawingState& state, const QmTextCursor& cursor, double dy) {
  const uint32_t kind = run.m_uiFrameBorder;
  if (kind == 0) return;
  const float height = run.m_fSize > 0.0f ? run.m_fSize : run.GetAscent() + run.GetDescent();
  const float mx = 0.1f * height, my = 0.2f * height;
  QmKRiFrame frame;
  frame.SetFrameType(kind <= 17 ? kRunFrameTypes[kind - 1] : 0u);
  frame.SetBox(cursor.m_fX - mx, cursor.m_fY + static_cast<float>(dy) - my, run.GetOwnWidth() + 2.0f * mx,
               height + 2.0f * my);
  frame.Draw(tess, state, parameters);
}

// A text in the run's font at the state's origin, scaled to the font
// height: the text entity in a matrix block.
void DrawFontText(const QmString& text, const QmFontKey& key, double sx, double sy, QmMarkupTessData& tess,
                  QmMarkupDrawingState& state) {
  state.PushMatrix();
  state.Scale(sx, sy, 1.0);
  tess.AddFont(key);
  const float floats[2] = {key.GetFontAdvance(text.GetText(), true), static_cast<float>(1.0 / key.GetFontScale())};
  tess.BeginMatrix(state.GetTopMatrixData());
  tess.AddText(text, floats, 2);
  tess.EndMatrix();
  state.PopMatrix();
}

// Walks a text by code points (a surrogate pair taken together): the
// characters without a built-in glyph of the kind gather into font texts,
// given to text() before each glyph and at the end; glyph() gets the code
// point of each glyph.
template <typename Text, typename Glyph>
void WalkSymbolText(const QmString& text, int32_t fontKind, Text&& onText, Glyph&& onGlyph) {
  std::u16string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    onText(QmString(pending.c_str()));
    pending.clear();
  };
  const char16_t* t = text.GetText();
  const int length = text.IsNull() ? 0 : text.GetLength();
  for (int i = 0; i < length;) {
    int32_t code = t[i];
    int units = 1;
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      units = 2;
    }
    if (!HasSymbolGlyph(code, fontKind, nullptr)) {
      pending.append(t + i, static_cast<size_t>(units));
    } else {
      flush();
      onGlyph(code);
    }
    i += units;
  }
  flush();
}

bool IsGlyphFontKind(int32_t kind) { return kind == 1 || kind == 2 || kind == 4; }
constexpr int32_t kCustomSymbolKind = 8;

// A run in a symbol font: the characters the built-in glyphs know are
// drawn with them, the others as font text between them.
QmSymbolGlyphScaleInputs GlyphScaleInputs(const QmMarkupTessParam& parameters) {
  QmSymbolGlyphScaleInputs inputs;
  inputs.m_bUseTextSize = (parameters.m_uiTextFlags & kQmTextSizesInModelUnits) != 0;
  inputs.m_fTextHeight = parameters.m_fTextHeight;
  inputs.m_dUnitFactor = parameters.GetEffectiveUnitFactor();
  inputs.m_bApplyScale = parameters.m_bScaleSet;
  inputs.m_dScale = parameters.GetScale();
  return inputs;
}

// The text of a custom-symbol run names its symbol.
std::string CustomSymbolName(const QmString& text) {
  char* utf8 = text.GetUtf8Copy();
  std::string name = utf8 != nullptr ? utf8 : "";
  std::free(utf8);
  return name;
}

// A custom-symbol run: the symbol its text names, at its origin offset;
// false (nothing drawn) when no symbol has that name.
bool DrawCustomSymbolRun(const QmRichText& run, const QmFontKey& key, double textSize,
                         const QmMarkupTessParam& parameters, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  const std::string name = CustomSymbolName(run.GetText());
  double offset[2] = {0.0, 0.0};
  if (!MeasureCustomSymbol(name, nullptr, nullptr, offset)) return false;
  state.Translate(offset[0], offset[1], 0.0);
  double advance = 0.0;
  DrawCustomSymbol(tess, GlyphScaleInputs(parameters), state.GetTopMatrixData(), advance, textSize,
                   run.m_fCharacterScale, 1.0f, key.IsItalic(), key.IsBold(), name);
  state.Translate(-offset[0], -offset[1], 0.0);
  return true;
}

void DrawSymbolRun(const QmRichText& run, const QmFontKey& key, int32_t fontKind, double unit, double textSize,
                   const QmMarkupTessParam& parameters, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  const QmSymbolGlyphScaleInputs inputs = GlyphScaleInputs(parameters);
  const double gap = run.m_fCharacterSpacing * textSize;
  const double sx = unit * run.m_fCharacterScale;
  WalkSymbolText(
      run.GetText(), fontKind,
      [&](const QmString& text) {
        DrawFontText(text, key, sx, unit, tess, state);
        state.Translate(key.GetFontAdvance(text.GetText(), true) * sx + gap, 0.0, 0.0);
      },
      [&](int32_t code) {
        double advance = 0.0;
        if (DrawSymbolGlyph(tess, inputs, state.GetTopMatrixData(), advance, textSize, run.m_fCharacterScale, 1.0f,
                            key.IsItalic(), key.IsBold(), code, fontKind))
          state.Translate(advance, 0.0, 0.0);
      });
}

void DrawRun(const QmRichText& run, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
             QmMarkupDrawingState& state, QmTextCursor& cursor) {
  const bool justified = cursor.m_fSpaceAdvance != 0.0f || cursor.m_fCharacterAdvance != 0.0f;
  if (justified && run.GetNext() == nullptr && IsSingleSpace(&run)) return;
  const QmFontKey& key = run.m_oLayoutKey;
  const double keySize = key.GetFontSize() != 0 ? key.GetFontSize() : 1.0;
  const double fontScale = key.GetFontScale();
  // Model units per font unit, as the layout measured the run.
  double unit = run.ComputeFontHeight(run.m_fSize, parameters, key) / keySize;
  double dy = 0.0;
  if (run.m_ucVerticalPosition == 1 || run.m_ucVerticalPosition == 2) {
    unit *= 0.5;
    if (run.m_ucVerticalPosition == 2) dy = unit * keySize;
  }
  const bool pushed = PushBlockColour(run.GetColor(parameters), tess, state);
  const QmString& text = run.GetText();
  const int32_t symbolKind =
      GetSymbolFontKind(key, run.m_sFontName.IsNull() ? std::u16string() : std::u16string(run.m_sFontName.GetText()));
  if (fontScale > 0.0 && std::isfinite(unit) && unit > 0.0 && !text.IsNull() && text.GetLength() > 0) {
    state.PushMatrix();
    state.Translate(cursor.m_fX, cursor.m_fY + dy, 0.0);
    if (symbolKind == kCustomSymbolKind && DrawCustomSymbolRun(run, key, unit * keySize, parameters, tess, state)) {
      // drawn as its symbol
    } else if (IsGlyphFontKind(symbolKind) && cursor.m_fCharacterAdvance == 0.0f) {
      DrawSymbolRun(run, key, symbolKind, unit, unit * keySize, parameters, tess, state);
    } else if (cursor.m_fCharacterAdvance == 0.0f && run.m_fCharacterSpacing == 0.0f) {
      DrawFontText(text, key, unit * run.m_fCharacterScale, unit, tess, state);
    } else {
      state.Scale(unit * run.m_fCharacterScale, unit, 1.0);
      tess.AddFont(key);
      const float inverseScale = static_cast<float>(1.0 / fontScale);
      // Character by character with the gap of the spacing or of the
      // justification, in font units.
      const double gap = cursor.m_fCharacterAdvance != 0.0f
                             ? cursor.m_fCharacterAdvance / (unit * run.m_fCharacterScale)
                             : run.m_fCharacterSpacing * run.ComputeFontHeight(run.m_fSize, parameters, key) /
                                   fontScale / (unit * run.m_fCharacterScale);
      const char16_t* t = text.GetText();
      for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t one[2] = {t[i], 0};
        const float floats[2] = {key.GetFontAdvance(one, true), inverseScale};
        tess.BeginMatrix(state.GetTopMatrixData());
        tess.AddText(QmString(one), floats, 2);
        tess.EndMatrix();
        state.Translate(floats[0] + gap, 0.0, 0.0);
      }
    }
    state.PopMatrix();
  }
  DrawRunFrame(run, tess, parameters, state, cursor, dy);
  PopBlockColour(pushed, tess, state);
  cursor.m_fX += run.GetOwnWidth();
  if (cursor.m_fSpaceAdvance != 0.0f && IsSingleSpace(&run))
    cursor.m_fX += cursor.m_fSpaceAdvance;
  else if (cursor.m_fCharacterAdvance != 0.0f)
    cursor.m_fX += static_cast<float>(TextLength(&run)) * cursor.m_fCharacterAdvance;
}

void DrawSeparator(const QmSeparatorRichText& separator, QmMarkupTessData& tess,
                   const QmMarkupTessParam& parameters, QmMarkupDrawingState& state, const QmTextCursor& cursor) {
  uint32_t colour = separator.m_uiColour;
  if (colour == kQmNoColour && separator.m_iSeparatorKind != 0) colour = separator.GetColor(parameters);
  const bool pushed = PushBlockColour(colour, tess, state);
  const double h = separator.m_fHeight;
  const double x = cursor.m_fX;
  const double y = cursor.m_fY;
  auto polygon = [&](std::initializer_list<std::pair<double, double>> points) {
    tess.BeginPolygon();
    for (const auto& p : points) tess.AddPoint(state.TransformPoint(p.first, p.second, 0.0));
    tess.EndEntity();
  };
  switch (separator.m_iSeparatorKind) {
    case 1:  // an arrow to the left
      polygon({{x + h / 2, y + 4 * h / 6}, {x, y + h / 2}, {x + h / 2, y + h / 3}});
      polygon({{x + h / 2, y + 0.49 * h}, {x + h / 2, y + 0.51 * h}, {x + h, y + 0.51 * h}, {x + h, y + 0.49 * h}});
      break;
    case 2:  // a circle
      state.PushMatrix();
      state.Translate(x + 3 * h / 5, y + h / 2, 0.0);
      AddCircle(tess, state, 2 * h / 5, true, 12);
      state.PopMatrix();
      break;
    case 3:
    case 4:  // a chevron pointing left
      AddSegment2d(tess, state, x + h, y, x + h / 2, y + h / 2);
      AddSegment2d(tess, state, x + h / 2, y + h / 2, x + h, y + h);
      break;
    case 5:  // a chevron pointing right
      AddSegment2d(tess, state, x, y, x + h / 2, y + h / 2);
      AddSegment2d(tess, state, x + h / 2, y + h / 2, x, y + h);
      break;
    default:  // a bar
      AddSegment2d(tess, state, x, y, x, y + h);
      break;
  }
  PopBlockColour(pushed, tess, state);
}

void DrawChainAt(const QmBaseRichText* chain, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                 QmMarkupDrawingState& state, QmTextCursor& cursor, uint32_t depth);

// The rule of line j, when the block's rule mode puts one there and its
// rule position shows no frame: from the position's corner, as long as the
// line (or the block with use-box-width), or as the block under every line
// (the last lowered by the rule ratio in line spacings).
void DrawLineRule(const QmLinesRichText& lines, uint32_t j, QmMarkupTessData& tess, QmMarkupDrawingState& state) {
  const uint32_t mode = lines.m_uiRuleMode;
  const uint32_t n = lines.GetLineCount();
  const bool everyLine = mode == 3 || mode == 4;
  if (!everyLine && !(mode == 1 && j == 0) && !(mode == 2 && j + 1 == n)) return;
  const QmKRiFrame* position = lines.m_pRulePosition.Get();
  if (position == nullptr || position->GetShownFrameType() != 0) return;
  double xr = position->m_fX, yr = position->m_fY, length = lines.GetOwnWidth();
  if (!everyLine) {
    if (lines.m_ucRuleBoxWidth == 0) {
      const QmBaseRichText* line = lines.GetLine(j);
      length = line != nullptr ? line->GetChainWidth() : 0.0;
    }
    if (length <= 0.0) return;
  } else if (lines.m_fRuleRatio != 0.0f && j + 1 == n) {
    yr -= lines.m_fRuleRatio * lines.GetLineSpacing();
    // A first line that opens on a text holding a GD&T frame keeps its
    // rule under the frame's descent.
    const QmBaseRichText* head = lines.GetLine(0);
    if (lines.m_fRuleRatio <= 1.0f && head != nullptr && head->HasGDTFrame() && !head->IsGDT())
      yr += lines.GetDescent();
  }
  AddSegment2d(tess, state, xr, yr, xr + length, yr);
}

void DrawLines(const QmLinesRichText& lines, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
               QmMarkupDrawingState& state, QmTextCursor& cursor, uint32_t depth) {
  const float x0 = cursor.m_fX;
  const float y0 = cursor.m_fY;
  const float boxWidth = lines.GetOwnWidth();
  const uint32_t n = lines.GetLineCount();
  if (cursor.m_uiDrawMode == 2) {
    for (uint32_t k = n; k-- > 0;) DrawLineRule(lines, k, tess, state);
    cursor.m_fY = y0;
    return;
  }
  for (uint32_t k = n; k-- > 0;) {
    const QmBaseRichText* first = lines.GetLine(k);
    cursor.m_fX = x0;
    cursor.m_fSpaceAdvance = cursor.m_fCharacterAdvance = 0.0f;
    if (first != nullptr) {
      const float indent =
          static_cast<float>(first->IsParagraphStart() ? first->m_iFirstLineIndent : first->m_iLeftIndent) / 1000.0f;
      float width = first->GetChainWidth();
      // The trailing space of a line is not stretched.
      const QmBaseRichText* last = first;
      uint32_t spaces = 0, characters = 0;
      for (const QmBaseRichText* b = first; b != nullptr; b = b->GetNext()) {
        if (IsSingleSpace(b)) ++spaces;
        characters += TextLength(b);
        last = b;
      }
      const bool trailing = IsSingleSpace(last);
      switch (first->GetJustification()) {
        case 0: cursor.m_fX += indent; break;
        case 1: cursor.m_fX += (boxWidth - width) * 0.5f; break;
        case 2: cursor.m_fX += boxWidth - width; break;
        case 3:
          cursor.m_fX += indent;
          if (k != n - 1) {  // the last line stays as it is
            if (trailing) {
              width -= last->GetOwnWidth();
              --spaces;
            }
            if (spaces != 0) cursor.m_fSpaceAdvance = (boxWidth - (width + indent)) / static_cast<float>(spaces);
          }
          break;
        case 4:
          cursor.m_fX += indent;
          if (trailing) {
            width -= last->GetOwnWidth();
            --characters;
          }
          if (characters > 1)
            cursor.m_fCharacterAdvance = (boxWidth - (width + indent)) / static_cast<float>(characters - 1);
          break;
        default: break;
      }
    }
    cursor.m_fY += lines.GetLineOffset(k) - lines.GetLineAscent(k);
    cursor.m_fLinesDescent = lines.GetDescent();
    if (!cursor.m_bSkipText && first != nullptr) DrawChainAt(first, tess, parameters, state, cursor, depth + 1);
    if (cursor.m_uiDrawMode == 0) DrawLineRule(lines, k, tess, state);
    cursor.m_fY += lines.GetLineAscent(k);
  }
  cursor.m_fSpaceAdvance = cursor.m_fCharacterAdvance = 0.0f;
  if (lines.m_ucHasFrame != 0) {
    float w = 0.0f, h = 0.0f;
    lines.GetLaidOutSize(w, h);
    DrawFrameBox(tess, state, lines.m_uiColour == kQmNoColour ? -1 : static_cast<int64_t>(lines.m_uiColour),
                 parameters, x0, x0 + boxWidth, y0, h, lines.m_uiFrameType != 0 ? lines.m_uiFrameType : 1u,
                 lines.GetLineSpacing(), lines.m_fFrameMarginFactor);
  }
  cursor.m_fY = y0;
}

void DrawChainAt(const QmBaseRichText* chain, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                 QmMarkupDrawingState& state, QmTextCursor& cursor, uint32_t depth) {
  if (depth > kQmMaxRichTextDrawDepth) return;
  for (const QmBaseRichText* block = chain; block != nullptr; block = block->GetNext()) {
    if (block->IsTextRun())
      DrawRun(*static_cast<const QmRichText*>(block), tess, parameters, state, cursor);
    else if (const auto* lines = dynamic_cast<const QmLinesRichText*>(block))
      DrawLines(*lines, tess, parameters, state, cursor, depth);
    else if (const auto* separator = dynamic_cast<const QmSeparatorRichText*>(block))
      DrawSeparator(*separator, tess, parameters, state, cursor);
    else if (const auto* table = dynamic_cast<const QmTableRichText*>(block)) {
      // A table ends the chain it stands in: the blocks after it are not
      // drawn.
      DrawTableRichText(*table, tess, state, cursor, [&](const QmLinesRichText& content, QmTextCursor& at) {
        DrawChainAt(&content, tess, parameters, state, at, depth + 1);
      });
      return;
    }
  }
}

}  // namespace

bool MeasureSymbolRun(const QmFontKey& key, const QmString& fontName, const QmString& text, double unit,
                      double textSize, float characterScale, float characterSpacing, double& width) {
  const int32_t kind =
      GetSymbolFontKind(key, fontName.IsNull() ? std::u16string() : std::u16string(fontName.GetText()));
  if (kind == kCustomSymbolKind) {
    // As wide as the symbol's advance at the run's height.
    double advance = 0.0;
    const double scale = key.GetFontScale();
    if (!MeasureCustomSymbol(CustomSymbolName(text), &advance, nullptr, nullptr) || scale <= 0.0) return false;
    width = advance * characterScale * textSize / scale;
    return true;
  }
  if (!IsGlyphFontKind(kind)) return false;
  const double gap = characterSpacing * textSize;
  const double sx = unit * characterScale;
  double sum = 0.0;
  WalkSymbolText(
      text, kind, [&](const QmString& part) { sum += key.GetFontAdvance(part.GetText(), true) * sx + gap; },
      [&](int32_t code) {
        double advance = 0.0;
        HasSymbolGlyph(code, kind, &advance);
        sum += advance * textSize;
      });
  width = sum;
  return true;
}

void DrawRichTextChain(const QmBaseRichText* chain, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                       QmMarkupDrawingState& state, QmTextCursor& cursor) {
  DrawChainAt(chain, tess, parameters, state, cursor, 0);
}

void DrawRichTextChainFromOrigin(const QmBaseRichText* chain, QmMarkupTessData& tess,
                                 const QmMarkupTessParam& parameters, QmMarkupDrawingState& state) {
  QmTextCursor cursor;
  DrawRichTextChain(chain, tess, parameters, state, cursor);
}
