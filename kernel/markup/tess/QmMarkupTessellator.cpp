#include "markup/tess/QmMarkupTessellator.h"

#include <cmath>
#include <string_view>

#include "core/QmGraphics.h"
#include "graphic/QmRgbColor.h"


#include "markup/QmKRiBalloon.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFastener.h"
#include "markup/QmKRiGraphics.h"
#include "markup/QmKRiGraphicsText.h"
#include "markup/QmKRiGraphicsWithTexts.h"
#include "markup/QmKRiLeaderArrow.h"
#include "markup/QmKRiLineWelding.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiLocator.h"
#include "markup/QmKRiMeasurementPoint.h"
#include "markup/QmKRiNoa.h"
#include "markup/QmKRiNote.h"
#include "markup/QmKRiReference.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmKRiSpotWelding.h"
#include "markup/QmKRiTable.h"
#include "markup/QmKRiTolerance.h"
#include "markup/QmKRiView.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupArrow.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupGraphics.h"
#include "markup/QmMarkupGraphicsWithTexts.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupRichText.h"
#include "markup/QmMarkupRichTextGraphics.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSpotWelding.h"
#include "markup/QmMarkupTextProperties.h"
#include "markup/QmMarkupTable.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/tess/QmDimensionMarkupImport.h"
#include "qmfontmgr/QmFontMgr.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

namespace id = qm::ident;

// Display flags the dispatcher writes into the parameters.
constexpr uint8_t kFlagHasPlacement = 0x01u;
constexpr uint8_t kFlagLineItems = 0x20u;
constexpr uint8_t kFlagBaseLineFont = 0x50u;

// The identity tag of a markup class.
template <class Kind>
bool Is(const QmMarkup& markup) {
  return markup.IsKindOf(qm::ident::TypeOf<Kind>());
}

// A markup whose drawing is finished: it is not drawn again.
bool IsAlreadyDrawn(const QmMarkup& markup) {
  return markup.m_pTessellation && (markup.m_pTessellation->m_ucBehaviour & kQmMarkupDrawingFinished) != 0;
}

bool IsTextMarkup(const QmMarkup& markup) {
  return (Is<id::QmMarkupText>(markup) || Is<id::QmMarkupRichText>(markup)) && !Is<id::QmMarkupNoa>(markup);
}

// Stores a new item of the class (null when the pool has no memory) and lets
// it read the markup: the reading's status, -1 without item.
template <class Item>
int32_t MakeAndRead(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters, QmCstPtr<QmKRiLink>& item) {
  auto* made = new Item;
  item = made;
  if (made == nullptr) return -1;
  QmCstPtr<QmMarkup> held = markup;
  return made->SetFromMarkup(held, parameters) == 0 ? 0 : -1;
}

// The drawing the item converted from its markup's graphics, appended
// after the item's own drawing (graphics, graphics with texts and NOA
// notes only). 0, or the converter's status (nothing appended).
int32_t ConvertGraphics(QmMarkup& markup, const QmMarkupTessParam& parameters, QmKRiLink& item,
                        QmMarkupTessData& tess) {
  QmCstPtr<QmMarkup> held(&markup);
  int32_t status = 0;
  if (Is<id::QmMarkupGraphicsWithTexts>(markup)) {
    auto& graphics = static_cast<QmKRiGraphicsWithTexts&>(item);
    status = graphics.ConvertGraphics(held, parameters);
    if (status == 0) tess.Append(graphics.GetGraphicsTessData());
  } else if (Is<id::QmMarkupGraphics>(markup)) {
    auto& graphics = static_cast<QmKRiGraphics&>(item);
    status = graphics.ConvertGraphics(held, parameters);
    if (status == 0) tess.Append(graphics.GetGraphicsTessData());
  } else if (Is<id::QmMarkupNoa>(markup)) {
    auto& noa = static_cast<QmKRiNoa&>(item);
    status = noa.SetFromNoaMarkup(held, parameters);
    if (status == 0) tess.Append(noa.GetOwnTessData());
  }
  return status;
}

// The colour of a line style of the session, packed r + g*256 + b*65536;
// kQmNoPackedColor for none, for an unknown style and for a style without
// colour.
uint32_t LineStyleColour(uint16_t style) {
  if (style == kQmNoStyle) return kQmNoPackedColor;
  QmRgbColor colour;
  if (!QmKRiMarkup::TryGetLineStyleColor(style, colour)) return kQmNoPackedColor;
  const auto byte = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(c * 255.0f)) & 0xFFu; };
  return byte(colour.m_fRed) | (byte(colour.m_fGreen) << 8) | (byte(colour.m_fBlue) << 16);
}

// The colour of the line style a graphics block names; kQmNoPackedColor
// without block.
uint32_t StyleColour(const QmGraphics* graphics) {
  return graphics != nullptr ? LineStyleColour(graphics->m_usStyle) : kQmNoPackedColor;
}

// What the markup's graphics give the new item and its drawing: the item
// is not shown when the graphics hide the markup; the colour of their
// line style colours the lines, the texts and the item; the line style of
// the first leader's graphics (else the markup's own) colours the lines
// last. An item that read a colour of its own from its markup keeps it.
void ApplyGraphicsDisplay(const QmMarkup& markup, QmMarkupTessParam& parameters, QmKRiLink& item) {
  const QmGraphics* graphics = markup.GetGraphics();
  item.SetNotShown(graphics != nullptr && (graphics->m_usBehaviour & kQmGraphicsShow) == 0);
  const uint32_t colour = StyleColour(graphics);
  if (colour != kQmNoPackedColor) {
    parameters.m_uiLineColor = colour;
    parameters.m_uiMarkupColor = colour;
    if (!item.m_pColor) item.SetItemColor(UnpackMarkupColour(colour));
  }
  const QmMarkupLeader* leader = markup.m_aLeaders.GetCount() > 0 ? markup.m_aLeaders.GetAt(0) : nullptr;
  const QmGraphics* leaderGraphics = leader != nullptr && leader->GetGraphics() != nullptr ? leader->GetGraphics()
                                                                                           : graphics;
  const uint32_t leaderColour = StyleColour(leaderGraphics);
  if (leaderColour != kQmNoPackedColor) parameters.m_uiLineColor = leaderColour;
}

// The text properties of the kinds that carry them; null for the others.
const QmMarkupTextProperties* TextPropertiesOf(const QmMarkup& markup) {
  if (const auto* text = dynamic_cast<const QmMarkupText*>(&markup)) return text->m_pTextProperties.Get();
  if (const auto* balloon = dynamic_cast<const QmMarkupBalloon*>(&markup)) return balloon->m_pTextProperties.Get();
  if (const auto* dimension = dynamic_cast<const QmMarkupDimension*>(&markup))
    return dimension->m_pTextProperties.Get();
  if (const auto* gdt = dynamic_cast<const QmMarkupGdt*>(&markup)) return gdt->m_pTextProperties.Get();
  return nullptr;
}

// Texts that name no font are drawn in the font library's default font
// when the parameters name none either (no default, fallback or indexed
// font), at the default size 10 when they give no size: a markup drawn
// with default parameters shows its texts.
void TakeDefaultFont(QmMarkupTessParam& parameters) {
  if (parameters.m_usDefaultTextSize == 0) parameters.m_usDefaultTextSize = 10;
  if (!parameters.m_sDefaultFontName.IsEmpty() || !parameters.m_sSecondFontName.IsEmpty() ||
      parameters.m_uiFontIndex != 0xFFFFFFFFu)
    return;
  parameters.m_sDefaultFontName = QmString(FontLibGetDefaultFontName().c_str());
}

// Whether the markup has texts of its own to show: a note's lines, a rich
// text, a dimension's value, a balloon's or a datum's texts.
bool CarriesTexts(const QmMarkup& markup) {
  if (Is<id::QmMarkupRichText>(markup) || Is<id::QmMarkupDimension>(markup)) return true;
  if (const auto* text = dynamic_cast<const QmMarkupText*>(&markup))
    for (const QmString& line : text->m_aLines)
      if (!line.IsEmpty()) return true;
  if (const auto* balloon = dynamic_cast<const QmMarkupBalloon*>(&markup))
    return !balloon->m_sUpperText.IsEmpty() || !balloon->m_sLowerText.IsEmpty();
  if (const auto* datum = dynamic_cast<const QmMarkupDatum*>(&markup))
    return !datum->m_sFirstText.IsEmpty() || !datum->m_sSecondText.IsEmpty();
  return false;
}

// Whether the texts that name no font of their own find one.
bool TextFontFound(const QmMarkupTessParam& parameters) {
  QmFontKey key, symbolKey;
  return ResolveRunFontKeys(QmString(u""), 0, parameters, key, symbolKey);
}

// Before the item reads its markup: the font the text properties name
// becomes the texts' font; a name marked "(fnx)" marks the texts as laid
// on their base line (display flags 0x50).
void TakeTextFont(const QmMarkupTextProperties* properties, QmMarkupTessParam& parameters) {
  if (properties == nullptr || properties->m_sFontName.IsEmpty()) return;
  parameters.m_sDefaultFontName = properties->m_sFontName;
  if (std::u16string_view(properties->m_sFontName.GetText()).find(u"(fnx)") != std::u16string_view::npos)
    parameters.m_ucFlags |= kFlagBaseLineFont;
}

// Once the item has read its markup: a text height the properties give,
// at the drawing's scale; the colour of their line style (else of the
// markup's graphics) colours the texts and the item, and the lines when
// the graphics gave them none.
void ApplyTextProperties(const QmMarkupTextProperties* properties, const QmMarkup& markup,
                         QmMarkupTessParam& parameters, QmKRiLink& item) {
  if (properties == nullptr) return;
  double height = 0.0, second = 0.0, width = 0.0;
  int32_t sizeParameter = 0;
  if (properties->GetTextSize(height, second, width, sizeParameter))
    parameters.m_fTextHeight = static_cast<float>(height * parameters.GetScale());
  const uint32_t graphicsColour = StyleColour(markup.GetGraphics());
  uint32_t colour = LineStyleColour(properties->m_usColor);
  if (colour == kQmNoPackedColor) colour = graphicsColour;
  if (colour == kQmNoPackedColor) return;
  parameters.m_uiMarkupColor = colour;
  if (graphicsColour == kQmNoPackedColor) parameters.m_uiLineColor = colour;
  item.SetItemColor(UnpackMarkupColour(colour));
}

// Leader i takes the per-leader drawing i, while both exist. An angle
// dimension's first leader gives its centre: its two extension lines'
// drawings go to the second and third leader, when it has exactly three and
// a leader has no drawing yet.
void DistributeLeaderDrawings(QmMarkup& markup, const QmMarkupTessParam& parameters) {
  const auto& drawings = parameters.m_aLeaderDrawings;
  if (Is<id::QmMarkupDimension>(markup) && static_cast<const QmMarkupDimension&>(markup).m_uiDimensionType == 4) {
    if (markup.m_aLeaders.GetCount() != 3 || drawings.size() != 2) return;
    for (uint32_t i = 1; i < 3; ++i) {
      QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
      if (leader == nullptr || leader->m_pTessellation || !drawings[i - 1]) return;
      leader->m_pTessellation = drawings[i - 1];
    }
    return;
  }
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount() && i < drawings.size(); ++i)
    if (QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i)) leader->m_pTessellation = drawings[i];
}

// The behaviour byte of a drawing of the item: 0x01 not shown, 0x02 the
// item's markup byte is 1, 0x08 unless the parameters' bit 2 asks for
// their bit 1 and it is clear, 0x10 behaviour bit 8 of the markup, 0x20
// any markup but a NOA note.
uint8_t DrawingBehaviour(const QmKRiLink& item, const QmMarkup* markup, const QmMarkupTessParam& parameters) {
  uint8_t bits = 0;
  if ((item.m_uiItemFlags & kQmKRiNotShown) != 0) bits |= 0x01u;
  if (item.m_ucMarkupByte == 1) bits |= 0x02u;
  if ((parameters.m_ucFlags & 0x04u) == 0 || (parameters.m_ucFlags & 0x02u) != 0) bits |= 0x08u;
  if (markup != nullptr && markup->GetBehaviourBit8()) bits |= 0x10u;
  if (markup == nullptr || !Is<id::QmMarkupNoa>(*markup)) bits |= 0x20u;
  return bits;
}

// The drawing of an item into a new drawing state that starts from the
// parameters' matrix when they carry one.
void DrawItem(QmKRiLink& item, const QmMarkupTessParam& parameters, QmMarkupTessData& tess) {
  QmMarkupDrawingState state;
  if (parameters.m_bMatrixActive && !parameters.m_oMatrix.IsIdentity()) state.MultiplyMatrix(parameters.m_oMatrix);
  item.BuildMarkupTessData(tess, parameters, state);
}

// Whether every coordinate of a drawing is a finite number: a position or
// size that is not a number or beyond the float range spoils the drawing,
// which is then refused rather than written into the model.
bool IsFinite(const QmMarkupTessData& tess) {
  const float* f = tess.GetFloats();
  for (uint32_t i = 0; i < tess.GetFloatCount(); ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

// Puts the finished drawing into the caller's slot. A drawing the slot
// alone holds takes the content in place; one that others share too (a
// clone's markup, markups read from a file) stays theirs as it was, and
// the slot gets the new drawing.
void Deliver(QmCstPtr<QmMarkupTessData>& fresh, QmCstPtr<QmMarkupTessData>& out) {
  if (!out || out->GetReferenceCount() != 1) {
    out = fresh;
    return;
  }
  out->Reset();
  out->Append(*fresh);
  out->m_sLabel = fresh->m_sLabel;
  out->m_ucBehaviour = fresh->m_ucBehaviour;
}

}  // namespace

QmKRiLink* NewDimensionItem(uint32_t type, QmDimensionFamily family) {
  if (family == QmDimensionFamily::kCad || type == 4) {
    switch (type) {
      case 4: return new QmKRiCADDimensionAngle;
      case 16: return new QmKRiCADDimensionOrdinate;
      case 0: case 1: case 18: return new QmKRiCADDimensionLinearDistance;
      case 2: return new QmKRiCADDimensionLinearLength;
      case 3: case 17: return new QmKRiCADDimensionLinearCurvilinear;
      case 5: case 6: case 7: case 8: return new QmKRiCADDimensionLinearRadius;
      case 9: case 10: case 11: case 12: case 13: return new QmKRiCADDimensionLinearDiameter;
      default: return new QmKRiCADDimensionLinear;
    }
  }
  switch (type) {
    case 16: return new QmKRiDimensionCV5Ordinate;
    case 0: case 1: case 2: case 10: case 11: case 12: case 18: return new QmKRiDimensionCV5LinearDistance;
    case 3: case 17: return new QmKRiDimensionCV5LinearCurvilinear;
    case 5: case 6: case 7: case 8: return new QmKRiDimensionCV5LinearRadius;
    case 9: case 13: return new QmKRiDimensionCV5LinearDiameter;
    default: return new QmKRiDimensionCV5Linear;
  }
}

int32_t CreateMarkupItem(QmCstPtr<QmMarkup>& held, QmMarkupTessParam& parameters, QmCstPtr<QmKRiLink>& item) {
  if (!held) return -1;
  QmMarkup& markup = *held;
  const QmMarkupTextProperties* textProperties = TextPropertiesOf(markup);
  TakeTextFont(textProperties, parameters);
  TakeDefaultFont(parameters);
  int32_t status = 0;
  if (Is<id::QmMarkupRichTextGraphics>(markup)) {
    status = MakeAndRead<QmKRiGraphicsText>(held, parameters, item);
  } else if (IsTextMarkup(markup)) {
    status = MakeAndRead<QmKRiNote>(held, parameters, item);
  } else if (const int32_t code = QmDimensionMarkupImport::GetDatumDimensionCode(markup);
             Is<id::QmMarkupDatum>(markup) && code >= 5 && code <= 8) {
    // A datum carrying a dimension code is drawn as that dimension.
    static constexpr uint32_t kTypes[4] = {0, 5, 9, 4};
    auto* made = code == 8 ? new QmKRiCADDimensionAngle : new QmKRiCADDimension;
    item = made;
    status = QmDimensionMarkupImport::InitFromDatumMarkup(*made, held, parameters, kTypes[code - 5]) == 0 ? 0 : -1;
  } else if (Is<id::QmMarkupDatum>(markup)) {
    auto* made = new QmKRiReference;
    item = made;
    status = made->InitFromMarkup(held, parameters) == 0 ? 0 : -1;
  } else if (Is<id::QmMarkupGdt>(markup)) {
    auto* made = new QmKRiTolerance;
    item = made;
    status = made != nullptr && made->InitFromMarkup(held, parameters) == 0 ? 0 : -1;
  } else if (Is<id::QmMarkupDimension>(markup)) {
    parameters.m_ucFlags |= kFlagLineItems;
    const auto& dimension = static_cast<const QmMarkupDimension&>(markup);
    if (!dimension.m_pLine) {
      item.Reset();
      return -1;
    }
    const uint32_t type = dimension.m_uiDimensionType;
    const bool cad = !markup.GetBehaviourBit13() || type == 4;
    const QmDimLine::FlagRecord* jog = dimension.m_pLine->m_pFlagRecord.get();
    if (type != 4 && jog != nullptr && std::fabs(jog->m_dValue) >= 1e-12)
      item = cad ? static_cast<QmKRiLink*>(new QmKRiCADDimensionForeshortened)
                 : static_cast<QmKRiLink*>(new QmKRiDimensionCV5Foreshortened);
    else
      item = NewDimensionItem(type, cad ? QmDimensionFamily::kCad : QmDimensionFamily::kCv5);
    double angle = 0.0;
    status = QmDimensionMarkupImport::InitFromMarkup(*item, held, parameters, angle) == 0 ? 0 : -1;
    if (status == 0) item->SetAngle(static_cast<float>(angle));
  } else if (Is<id::QmMarkupRoughness>(markup)) {
    parameters.m_ucFlags |= kFlagLineItems;
    auto* made = new QmKRiRoughness;
    item = made;
    status = made->BuildTextGeometry(held, parameters) == 0 ? 0 : -1;
  } else if (Is<id::QmMarkupBalloon>(markup)) {
    status = MakeAndRead<QmKRiBalloon>(held, parameters, item);
  } else if (Is<id::QmMarkupLocator>(markup)) {
    status = MakeAndRead<QmKRiLocator>(held, parameters, item);
  } else if (Is<id::QmMarkupLineWelding>(markup)) {
    parameters.m_ucFlags |= kFlagLineItems;
    status = MakeAndRead<QmKRiLineWelding>(held, parameters, item);
  } else if (Is<id::QmMarkupSpotWelding>(markup)) {
    status = MakeAndRead<QmKRiSpotWelding>(held, parameters, item);
  } else if (Is<id::QmMarkupFastener>(markup)) {
    status = MakeAndRead<QmKRiFastener>(held, parameters, item);
  } else if (Is<id::QmMarkupMeasurementPoint>(markup)) {
    status = MakeAndRead<QmKRiMeasurementPoint>(held, parameters, item);
  } else if (Is<id::QmMarkupGraphicsWithTexts>(markup)) {
    status = MakeAndRead<QmKRiGraphicsWithTexts>(held, parameters, item);
  } else if (Is<id::QmMarkupGraphics>(markup)) {
    status = MakeAndRead<QmKRiGraphics>(held, parameters, item);
  } else if (Is<id::QmMarkupArrow>(markup)) {
    status = MakeAndRead<QmKRiLeaderArrow>(held, parameters, item);
  } else if (Is<id::QmMarkupTable>(markup)) {
    status = MakeAndRead<QmKRiTable>(held, parameters, item);
  } else if (Is<id::QmMarkupNoa>(markup)) {
    status = MakeAndRead<QmKRiNoa>(held, parameters, item);
  } else if (IsAlreadyDrawn(markup)) {
    auto* made = new QmKRiLink;
    item = made;
    status = made != nullptr ? 0 : -1;
  } else {
    item.Reset();
    return -1;
  }
  if (status != 0) return -1;
  // The item keeps its markup: its drawing reads the parts the item does
  // not copy (a dimension's curve, anchor code and behaviour bits).
  QmCstPtr<QmMarkup> source = held;
  item->SetMarkup(source);
  markup.GetNameString(item->m_sName);
  ApplyGraphicsDisplay(markup, parameters, *item);
  // A markup standing at a point of its plane puts its item there;
  // dimensions and leader arrows place themselves by their leaders.
  if (const QmMarkupPosition* position = markup.GetPosition();
      position != nullptr && !Is<id::QmMarkupDimension>(markup) && !Is<id::QmMarkupArrow>(markup))
    if (const double* point = position->GetUV()) item->SetPosition2d(point);
  ApplyTextProperties(textProperties, markup, parameters, *item);
  if (item->HasPlacement())
    parameters.m_ucFlags |= kFlagHasPlacement;
  else
    parameters.m_ucFlags &= static_cast<uint8_t>(~kFlagHasPlacement);
  return 0;
}

int32_t TessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& given, QmCstPtr<QmMarkupTessData>& out,
                         QmCstPtr<QmKRiLink>& item) {
  if (!markup) return 200;
  QmMarkupTessParam parameters = given;
  const bool alreadyDrawn = IsAlreadyDrawn(*markup);
  if (CreateMarkupItem(markup, parameters, item) != 0) return -1;
  if (alreadyDrawn) {
    out = markup->m_pTessellation;
    return 0;
  }
  if (CarriesTexts(*markup) && !TextFontFound(parameters)) return kQmMarkupTextWithoutFont;
  QmCstPtr<QmMarkupTessData> fresh(new QmMarkupTessData);
  if (!fresh) return -1;
  fresh->m_sLabel = item->m_sName;
  item->SaveAnchor();
  fresh->m_ucBehaviour = DrawingBehaviour(*item, markup.Get(), parameters);
  DrawItem(*item, parameters, *fresh);
  // A graphics drawing too large to convert, or a drawing holding a
  // coordinate that is not a finite number, fails the markup; nothing is
  // delivered.
  if (ConvertGraphics(*markup, parameters, *item, *fresh) != 0 || !IsFinite(*fresh)) return -1;
  if (parameters.m_bPerLeader) DistributeLeaderDrawings(*markup, parameters);
  Deliver(fresh, out);
  return 0;
}

int32_t TessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& parameters,
                         QmCstPtr<QmMarkupTessData>& out) {
  QmCstPtr<QmKRiLink> item;
  return TessellateMarkup(std::move(markup), parameters, out, item);
}

int32_t RetessellateMarkup(QmCstPtr<QmMarkup> markup, const QmMarkupTessParam& given,
                           QmCstPtr<QmMarkupTessData>& out, QmCstPtr<QmKRiLink>& item) {
  if (!markup || !out) return 200;
  if (!IsTextMarkup(*markup)) return 0;
  QmMarkupTessParam parameters = given;
  const int32_t status = Is<id::QmMarkupRichTextGraphics>(*markup)
                             ? MakeAndRead<QmKRiGraphicsText>(markup, parameters, item)
                             : MakeAndRead<QmKRiNote>(markup, parameters, item);
  if (status != 0) return -1;
  markup->GetNameString(item->m_sName);
  return 0;
}

int32_t TessellateMarkupViewItem(QmCstPtr<QmKRiView> view, const QmArrayBase<QmCstPtr<QmMarkup>>& markups,
                                 const QmMarkupTessParam& parameters, QmCstPtr<QmMarkupTessData>& out) {
  if (!view) return 200;
  for (uint32_t i = 0; i < markups.m_uiCount; ++i)
    if (!markups.m_pData[i] || !markups.m_pData[i]->m_pTessellation) return 200;
  QmCstPtr<QmMarkupTessData> fresh(new QmMarkupTessData);
  if (!fresh) return -1;
  fresh->m_sLabel = view->m_sName;
  if ((view->m_uiItemFlags & kQmKRiNotShown) != 0) fresh->m_ucBehaviour |= 0x01u;
  const bool matrix = parameters.m_bMatrixActive && !parameters.m_oMatrix.IsIdentity();
  if (matrix) {
    double coefficients[16];
    for (int k = 0; k < 16; ++k) coefficients[k] = parameters.m_oMatrix[k];
    fresh->BeginMatrix(coefficients);
  }
  for (uint32_t i = 0; i < markups.m_uiCount; ++i) fresh->Append(*markups.m_pData[i]->m_pTessellation);
  if (matrix) fresh->EndMatrix();
  Deliver(fresh, out);
  return 0;
}

int32_t TessellateMarkupItem(QmCstPtr<QmKRiLink> item, const QmMarkupTessParam& parameters,
                             QmCstPtr<QmMarkupTessData>& out) {
  if (!item) return 200;
  QmCstPtr<QmMarkupTessData> fresh(new QmMarkupTessData);
  if (!fresh) return -1;
  fresh->m_sLabel = item->m_sName;
  fresh->m_ucBehaviour = DrawingBehaviour(*item, nullptr, parameters);
  DrawItem(*item, parameters, *fresh);
  if (!IsFinite(*fresh)) return -1;
  Deliver(fresh, out);
  return 0;
}
