// The dimension, GD&T, datum and roughness markups with their parts:
// native records at every version gate, PRC markups at 8137, shared parts,
// refusals, and damaged records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "MarkupTestSupport.h"
#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwRow.h"
#include "markup/QmDrwToleranceValue.h"
#include "markup/QmFCFIndicator.h"
#include "markup/QmFeatureFrameControl.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupGdt.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupRoughness.h"
#include "markup/QmMarkupSymbol.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "markup/QmToleranceSize.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmDimensionPartStreams.h"
#include "serialization/markup/QmLeaderTextTables.h"
#include "serialization/markup/QmMarkupNativeStream.h"
#include "serialization/markup/QmMarkupPRCStream.h"
#include "serialization/stream/QmEntityNestingScope.h"

namespace {

using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;
using markuptest::KeepAsSeed;

// The stream's PRC version and kernel version.
struct Versions {
  uint32_t v;
  uint32_t k;
};

// Narrows each UTF-16 unit to one char, which is enough for the ASCII texts of these tests. A null
// text and an empty one both give an empty string, so a description cannot tell them apart.
std::string Text(const QmString& s) {
  std::string out;
  for (const char16_t* c = s.GetText(); c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}
// Six decimals are printed, so 0.05 becomes 0.050000 and two reals that differ by less than about
// a millionth may look equal in a description.
std::string Num(double d) { return std::to_string(d); }
std::string Num(uint64_t u) { return std::to_string(u); }
std::string Num(uint32_t u) { return std::to_string(u); }
std::string Num(int32_t i) { return std::to_string(i); }
std::string Num(uint16_t u) { return std::to_string(u); }
// Prints the number, not a character: a flag of 1 gives the digit 1.
std::string Num(uint8_t u) { return std::to_string(u); }
std::string Num(float f) { return std::to_string(f); }
// A text with font; the font only where it travels.
std::string Font(const QmStringWithFont& t, bool withFont) {
  // With the font, t3 in Sans gives t3@Sans; without it just t3, so a font the version does not
  // carry cannot make two descriptions differ.
  return Text(t) + (withFont ? "@" + Text(t.GetFontName()) : "");
}
QmStringWithFont Fonted(const char16_t* text, const char16_t* font) { return QmStringWithFont(QmString(text), QmString(font)); }

// ---- the model ------------------------------------------------------------------------------

QmDimValue* MakeValue(double value, QmDimValueFormat* format, QmToleranceFormat* tolerance, bool nested) {
  // Gives the fields values unlike one another where it can, so that two fields read in the wrong
  // order show up in the description. The formats may be null; they are shared with the caller and
  // not made here.
  auto* d = new QmDimValue;
  d->m_iValueCode = -4;
  d->m_ucValueFlag = 0;
  d->m_dValue = value;
  // Set for every caller, though streams below 5292 refuse it. Whoever builds a value for such a
  // version has to reset it afterwards.
  d->m_oOptionalReal = 2.25;
  d->m_sMainText = Fonted(u"12.5", u"Mono");
  d->m_dFirstReal = 0.5;
  d->m_dSecondReal = -0.5;
  d->m_sFirstString = QmString(u"+");
  d->m_sSecondString = QmString(u"-");
  // Only index 2 gets the text t3, so a shift of the four texts by one place is noticed.
  for (int i = 0; i < 4; ++i) d->m_asTexts[i] = Fonted(i == 2 ? u"t3" : u"t", u"Sans");
  d->m_usValueWord = 7;
  d->m_pValueFormat = format;
  d->m_pToleranceFormat = tolerance;
  d->m_usSecondWord = 9;
  d->m_dTrailingReal = 4.5;
  // Recurses exactly once, because the inner call passes false: a value of 12.5 holds a nested
  // 6.25, which holds none.
  if (nested) d->m_pNestedValue.Adopt(MakeValue(value / 2, nullptr, nullptr, false));
  return d;
}

QmDrwDatum* MakeDatum(const char16_t* label, uint32_t code, bool nested) {
  auto* d = new QmDrwDatum;
  d->m_sLabel = QmString(label);
  d->m_uiCode = code;
  // The nested datum takes the next code and ends the chain: label A with code 1 holds label N
  // with code 2.
  if (nested) d->m_pNestedDatum = MakeDatum(u"N", code + 1, false);
  return d;
}

QmDrwValue* MakeDrwValue(const char16_t* text, double value) {
  auto* v = new QmDrwValue(value);
  v->m_sText = QmString(text);
  v->m_ucFlag = 1;
  return v;
}

// Everything the tolerance value holds; with full false only what the
// oldest row form carries (its trailing codes and flags).
QmDrwToleranceValue* MakeToleranceValue(bool full, bool nested) {
  auto* t = new QmDrwToleranceValue;
  t->m_uiFirstTrailingCode = 3;
  t->m_uiSecondTrailingCode = 4;
  t->m_ucSecondTrailingFlag = 1;
  // Returning here also skips the nested value, whatever the second argument says. Only the codes
  // and the flag set above are then filled.
  if (!full) return t;
  t->m_sText = QmString(u"0.05");
  t->m_dValue = 0.05;
  t->m_ucFlag = 1;
  auto* unit = new QmDrwTolerancePerUnit;
  unit->m_dUnitReal = 25.0;
  unit->m_oOptionalReal = 1.5;
  unit->m_pUnitValue = MakeDrwValue(u"u", 0.25);
  t->m_pPerUnit = unit;
  auto* zone = new QmDrwProjectedZone;
  zone->m_sText = QmString(u"P");
  zone->m_dValue = 10.0;
  t->m_pProjectedZone = zone;
  // The first extra stays null while the second is set, so a reader that swaps the two is caught.
  t->m_pSecondExtra = MakeDrwValue(u"x", 2.0);
  if (nested) t->m_pNested = MakeToleranceValue(true, false);
  return t;
}

// The base content's scalars, those the version has a field for (the
// others keep their defaults; their refusal is tested at every gate).
void FillBase(QmMarkup& m, uint32_t v) {
  m.SetNameW(u"pmi");
  m.m_ucMarkupFlag = 1;
  // Below these two gates a value here would make the write of every markup fail, so the defaults
  // must stay.
  if (v >= 5124) m.m_uiOptionValue = 77;
  if (v >= 5357) m.m_dMarkupDouble = 1.5;
}

// One set of markups for a given pair of versions, with the parts that several of them share held
// as members. The tests rely on the order in the vector: 0 is the full dimension, 1 the dimension
// that only shares the extension line, 2 the datum, 3 the roughness and 4 the GD&T markup. Insert
// a new kind at the end, or adjust the indexes and the expected PRC types.
struct Model {
  QmCstPtr<QmMarkupTextProperties> properties{new QmMarkupTextProperties};
  QmCstPtr<QmDimExtentionLine> extension{new QmDimExtentionLine};
  QmCstPtr<QmDimLineSymbol> symbol{new QmDimLineSymbol};
  QmCstPtr<QmDimValueFormat> valueFormat{new QmDimValueFormat};
  std::vector<QmCstPtr<QmMarkup>> markups;

  // What the versions cannot carry is left out (each refusal is tested
  // on its own).
  explicit Model(Versions at) {
    const uint32_t v = at.v, k = at.k;
    properties->m_dSize = 2.5;
    properties->m_uiLineCount = 3;
    extension->m_oFirst.m_dFirst = 3.5;
    extension->m_oSecond.m_ucFlag = 0;
    extension->m_dExtensionReal = 1.25;
    extension->m_fExtensionFloat = 0.5f;
    auto* funnel = new QmDimFunnel;
    funnel->m_usKind = 3;
    funnel->m_dHeight = 4.0;
    // The funnel is adopted, not just assigned: the extension line is its sole owner, and the gate
    // test checks that the funnel read back has the exclusive count too.
    extension->m_pFunnel.Adopt(funnel);
    symbol->m_uiKind = 5;
    symbol->m_iColor = 2;
    symbol->m_fSize = 2.0f;
    symbol->m_fSecondValue = 0.75f;
    symbol->m_fAngle = 45.0f;
    valueFormat->m_sName = QmString(u"NUM.DIMM");
    valueFormat->m_aiValues[0] = 2;
    valueFormat->m_aiValues[11] = -3;
    valueFormat->m_adValues[16] = 0.125;
    valueFormat->m_asTexts[1] = QmString(u"mm");

    // Used up to twice: as the tolerance format of the main value, and for the dual value either
    // directly or inside the combined format.
    auto* simple = new QmSimpleToleranceFormat;
    simple->m_sName = QmString(u"TOL_NUM2");
    simple->m_iKind = 3;
    simple->m_aiValues[10] = 6;
    simple->m_adValues[5] = 0.5;

    auto* dim = new QmMarkupDimension;
    FillBase(*dim, v);
    // Mode 1; the other bits travel from 5349.
    dim->m_usBehaviour = v >= 5349 ? 0x0020 | 0x0001 : 0x0020;
    // The same properties object goes to the datum, the roughness and the GD&T markup, which lets
    // a test check that sharing across markups survives.
    dim->m_pTextProperties = properties.Get();
    dim->m_pExtensionLine = extension.Get();
    auto* line = new QmDimLine;
    line->m_fWidth = 0.5f;
    line->m_usLineWord = 11;
    line->m_uiLineValue = 12;
    line->m_dLineReal = 1.75;
    line->m_uiKind = 2;
    line->m_pFlagRecord = std::make_unique<QmDimLine::FlagRecord>();
    line->m_pFlagRecord->m_bSecond = true;
    line->m_pFlagRecord->m_dValue = 3.0;
    line->m_pFlagRecord->m_fValue = 0.25f;
    line->m_pFlagRecord->m_usValue = 8;
    line->m_pValueRecord = std::make_unique<QmDimLine::ValueRecord>();
    line->m_pValueRecord->m_uiCode = 5;
    line->m_pValueRecord->m_dFirst = 6.0;
    line->m_pValueRecord->m_dSecond = 7.0;
    // First and third are one object and the second stays null. After reading, the two must again
    // be one object and not two equal ones.
    line->m_pFirstSymbol = symbol.Get();
    line->m_pThirdSymbol = symbol.Get();
    dim->m_pLine = line;
    dim->m_uiDimensionType = 4;
    dim->m_dDimensionReal = 9.5;
    dim->m_uiCodeA = 1;
    dim->m_uiCodeB = 2;
    dim->m_uiCodeC = 3;
    dim->m_uiCodeD = 4;
    dim->m_sPrefix = QmString(u"R");
    dim->m_sSuffix = QmString(u"mm");
    dim->m_uiVectorCode = 6;
    dim->m_adVector[0] = 1.0;
    dim->m_adVector[1] = 2.0;
    dim->m_usWord = 13;
    dim->m_uiFirstTripleValue = 14;
    dim->m_ausFirstTriple[1] = 15;
    dim->m_uiSecondTripleValue = 16;
    dim->m_ausSecondTriple[0] = 17;
    dim->m_uiValueKind = 5;
    // Below 5357 a combined format is refused, so the dual value falls back to the simple one.
    // From 5357 the combined format wraps it as its first part and leaves the second null, which
    // covers a missing part as well.
    QmToleranceFormat* dual = simple;
    if (v >= 5357) {
      auto* combined = new QmCombinateToleranceFormat;
      combined->m_sName = QmString(u"ISONUM");
      combined->m_iKind = 7;
      combined->m_pFirst = simple;
      combined->m_aiValues[5] = 8;
      combined->m_adValues[0] = 0.75;
      dual = combined;
    }
    // An optional real travels from 5292, a nested value from kernel 16105.
    const bool nestedTravels = v >= 5354 && k >= 16105;
    // Both the version and the kernel must reach their gate: 5354 with kernel 16104 gets no nested
    // value, 5357 with 16105 gets one. The dual value never has one, so an absent nested value is
    // covered at the same versions.
    dim->m_pMainValue.Adopt(MakeValue(12.5, valueFormat.Get(), simple, nestedTravels));
    dim->m_pDualValue.Adopt(MakeValue(0.5, valueFormat.Get(), dual, false));
    if (v < 5292)
      for (QmDimValue* value : {dim->m_pMainValue.Get(), dim->m_pDualValue.Get()}) value->m_oOptionalReal.reset();
    markups.emplace_back(dim);

    // A second dimension sharing the extension line.
    auto* other = new QmMarkupDimension;
    // Everything else keeps its defaults, so this markup also covers a dimension without a line,
    // without text properties and without values.
    other->m_pExtensionLine = extension.Get();
    markups.emplace_back(other);

    auto* datum = new QmMarkupDatum;
    FillBase(*datum, v);
    datum->m_ucDatumFlag = 1;
    datum->m_sFirstText = QmString(u"A");
    datum->m_sSecondText = QmString(u"B");
    datum->m_iDatumMode = 1;
    datum->m_ucSecondFlag = 1;
    datum->m_pTextProperties = properties.Get();
    datum->m_dThirdReal = 3.0;
    datum->m_iDatumCode = -2;
    // Both reals are filled at every version, yet Describe reports the second only from 6300 and
    // the first only from 4343. Below those versions the write succeeds and the comparison does
    // not look at them.
    datum->m_dFirstReal = 1.0;
    datum->m_dSecondReal = 2.0;
    datum->m_asStrings[0] = QmString(u"c");
    datum->m_asStrings[3] = QmString(u"f");
    markups.emplace_back(datum);

    auto* rough = new QmMarkupRoughness;
    FillBase(*rough, v);
    // Text i is a single letter, from a for 0 to j for 9, so each of the ten places can be
    // recognised when the versions carry different ranges of them.
    for (int i = 0; i < 10; ++i)
      rough->m_asTexts[i] = Fonted(std::u16string(1, static_cast<char16_t>(u'a' + i)).c_str(), u"Iso");
    rough->m_ucRoughnessFlag = 1;
    auto* values = new QmRoughnessValues;
    values->m_adValues[8] = 6.3;
    values->m_iLayIndex = 2;
    values->m_dScale = 0.5;
    rough->m_pValues = values;
    rough->m_auiCodes[0] = 1;
    rough->m_auiCodes[2] = 3;
    rough->m_auiCodes[3] = 4;
    rough->m_pTextProperties = properties.Get();
    rough->m_oVector = QmgVector3d(0.0, 1.0, 2.0);
    rough->m_ucTrailingFlag = 1;
    markups.emplace_back(rough);

    auto* gdt = new QmMarkupGdt;
    FillBase(*gdt, v);
    gdt->m_asTexts[0] = QmString(u"one");
    gdt->m_asTexts[3] = QmString(u"four");
    auto* frame = new QmFeatureFrameControl;
    auto* row = new QmDrwRow;
    row->m_uiKind = 6;
    row->m_sText = QmString(u"pos");
    // The nested datum needs kernel 11268. The model leaves it out below that, and DescribeDatum
    // follows nested datums only from the same kernel.
    row->m_pDatum = MakeDatum(u"A", 1, k >= 11268);
    row->m_pSecondDatum = MakeDatum(u"B", 3, false);
    // Below kernel 11268 the value holds just its trailing codes and flags, since the oldest row
    // form refuses more. A case with kernel 6299 takes that form too, however new its stream
    // version is.
    row->m_pToleranceValue = MakeToleranceValue(k >= 11268, k >= 19218);
    frame->m_apRows.Append(row);
    auto* dft = new QmDftRow;
    dft->m_uiKind = 2;
    dft->m_asTexts = {QmString(u"|"), QmString(u"0.1")};
    if (k >= 11268) {
      auto* nestedRow = new QmDrwRow;
      nestedRow->m_uiKind = 1;
      nestedRow->m_sText = QmString(u"in");
      // The full form needs no check here, as the enclosing block already requires kernel 11268.
      nestedRow->m_pToleranceValue = MakeToleranceValue(true, k >= 19218);
      dft->m_pNestedRow = nestedRow;
    }
    if (k >= 20268) {
      auto* indicator = new QmFCFDftIndicator;
      indicator->m_uiCode = 5;
      indicator->m_asTexts = {Fonted(u"CZ", u"Gdt")};
      dft->m_apIndicators.Append(indicator);
    }
    frame->m_apRows.Append(dft);
    if (k >= 11268) {
      auto* inner = new QmFeatureFrameControl;
      auto* innerRow = new QmDrwRow;
      innerRow->m_sText = QmString(u"inner");
      innerRow->m_pToleranceValue = MakeToleranceValue(true, false);
      inner->m_apRows.Append(innerRow);
      frame->m_pNestedFrame = inner;
    }
    if (k >= 19128) {
      auto* indicator = new QmFCFIndicator;
      indicator->m_uiFirstCode = 2;
      indicator->m_uiSecondCode = 9;
      indicator->m_ucFlag = 1;
      indicator->m_pDatum = MakeDatum(u"C", 4, false);
      // DescribeFrame prints this text at every kernel, so it has to stay empty below 20268 for
      // both descriptions to match.
      if (k >= 20268) indicator->m_sText = Fonted(u"ind", u"Gdt");
      frame->m_apIndicators.Append(indicator);
    }
    gdt->m_apTolerances.Append(frame);
    auto* size = new QmToleranceSize;
    auto* sizeValue = new QmToleranceSizeValue;
    sizeValue->m_dValue = 3.0;
    sizeValue->m_pValueFormat = valueFormat.Get();
    sizeValue->m_uiSizeCode = 4;
    sizeValue->m_dSizeReal = 0.2;
    // The inner value is a separate object with its own optional real, so it needs the same reset
    // below 5292 as the main and dual values of the dimension.
    sizeValue->m_pInnerValue = MakeValue(0.1, nullptr, nullptr, false);
    if (v < 5292) sizeValue->m_pInnerValue->m_oOptionalReal.reset();
    sizeValue->m_sSizeText = Fonted(u"h7", u"Sans");
    sizeValue->m_uiClosingCode = 2;
    size->m_apValues.Append(sizeValue);
    gdt->m_apTolerances.Append(size);
    // Describe starts reporting these properties at the same version 4071.
    if (v >= 4071) gdt->m_pTextProperties = properties.Get();
    gdt->m_dFirstReal = 0.5;
    gdt->m_dSecondReal = 0.25;
    markups.emplace_back(gdt);
  }
};

// ---- descriptions ---------------------------------------------------------------------------

struct Out {
  std::string s;
  // Puts a space before each part. It returns nothing, which lets the void functions below leave
  // early with a single return of the call.
  void operator()(const std::string& part) { s += " " + part; }
};

// Width of the description follows the version: the model's symbol gives "sym 2 5 2.000000", and
// from 5319 also its second value 0.750000 and its angle 45.000000.
std::string DescribeSymbol(const QmDimLineSymbol* s, Versions at) {
  if (s == nullptr) return "none";
  std::string out = "sym " + Num(s->m_iColor) + " " + Num(s->m_uiKind) + " " + Num(s->m_fSize);
  if (at.v >= 5319) out += " " + Num(s->m_fSecondValue) + " " + Num(s->m_fAngle);
  return out;
}

// Describes only what the version is expected to carry, since the same call is made for the
// written and the read value. The depth stops at one nested level, which matches what MakeValue
// builds; a change deeper down would go unnoticed.
void DescribeValue(Out& add, const QmDimValue* d, Versions at, int depth = 0) {
  if (d == nullptr) return add("no value");
  add("value " + Num(d->m_iValueCode) + " " + Num(d->m_ucValueFlag) + " " + Num(d->m_dValue) + " " +
      Font(d->m_sMainText, at.v >= 5319) + " " + Num(d->m_usValueWord) + " " + Num(d->m_dFirstReal) + " " +
      Num(d->m_dSecondReal) + " " + Text(d->m_sFirstString) + Text(d->m_sSecondString));
  // The gate for these fonts is 4349, lower than the 5319 of the main text's font, so between the
  // two a stream carries fonts for the four texts only.
  for (const QmStringWithFont& t : d->m_asTexts) add(Font(t, at.v >= 4349));
  // A missing format adds nothing, so a format lost on the way makes the description shorter and
  // the comparison fails. Of its arrays only the slots filled by the model are compared.
  if (const QmDimValueFormat* f = d->m_pValueFormat.Get()) {
    add("vf " + Text(f->m_sName) + " " + Num(f->m_aiValues[0]) + " " + Num(f->m_aiValues[11]) + " " +
        Num(f->m_adValues[16]) + " " + Text(f->m_asTexts[1]));
  }
  // A std::function rather than a plain lambda, because it calls itself for the two parts of a
  // combined format. The type id is part of the text, so a format that comes back as the other
  // kind is noticed even if its name matches.
  std::function<void(const QmToleranceFormat*)> tolerance = [&](const QmToleranceFormat* f) {
    if (f == nullptr) return add("tf none");
    add("tf " + Num(f->GetType()) + " " + Text(f->m_sName) + " " + Num(f->m_iKind));
    if (const auto* s = dynamic_cast<const QmSimpleToleranceFormat*>(f))
      add(Num(s->m_aiValues[10]) + " " + Num(s->m_adValues[5]));
    if (const auto* c = dynamic_cast<const QmCombinateToleranceFormat*>(f)) {
      add(Num(c->m_aiValues[5]) + " " + Num(c->m_adValues[0]));
      tolerance(c->m_pFirst.Get());
      tolerance(c->m_pSecond.Get());
    }
  };
  tolerance(d->m_pToleranceFormat.Get());
  if (at.v >= 5292) add("opt " + (d->m_oOptionalReal ? Num(*d->m_oOptionalReal) : std::string("-")));
  if (at.v >= 5354) add("w2 " + Num(d->m_usSecondWord));
  // The case 5354 with kernel 15235 lies one below this gate, so there the trailing real 4.5 is
  // left out of both descriptions.
  if (at.v >= 5354 && at.k >= 15236) add("tr " + Num(d->m_dTrailingReal));
  if (at.v >= 5354 && at.k >= 16105 && depth == 0) {
    // The marker comes before the nested value even when there is none, which then reads as
    // "nested no value".
    add("nested");
    DescribeValue(add, d->m_pNestedValue.Get(), at, 1);
  }
}

void DescribeProperties(Out& add, const QmMarkupTextProperties* p, Versions at) {
  // Below 4191 the count is replaced by 1 on both sides, so the model's 3 is compared only where
  // the stream has a field for it.
  add(p == nullptr ? "no props" : "props " + Num(p->m_dSize) + " " + Num(at.v >= 4191 ? p->m_uiLineCount : 1u));
}

void DescribeDrwValue(Out& add, const QmDrwValue* d) {
  // The value u of 0.25 with flag 1 gives "u=0.250000/1", and a missing one a dash. The dash keeps
  // the first and the second extra apart when only one is set.
  add(d == nullptr ? "-" : Text(d->m_sText) + "=" + Num(d->m_dValue) + "/" + Num(d->m_ucFlag));
}

void DescribeToleranceValue(Out& add, const QmDrwToleranceValue* t, Versions at) {
  if (t == nullptr) return add("no tv");
  add("trailing " + Num(t->m_uiFirstTrailingCode) + " " + Num(t->m_uiSecondTrailingCode) + " " +
      Num(t->m_ucFirstTrailingFlag) + Num(t->m_ucSecondTrailingFlag));
  // The oldest row form ends with the trailing codes and flags, so nothing below is compared for
  // smaller kernels.
  if (at.k < 11268) return;
  add("tv " + Text(t->m_sText) + " " + Num(t->m_dValue) + " " + Num(t->m_ucFlag));
  if (const QmDrwTolerancePerUnit* u = t->m_pPerUnit.Get()) {
    add("unit " + Num(u->m_dUnitReal) + " " + (u->m_oOptionalReal ? Num(*u->m_oOptionalReal) : std::string("-")));
    DescribeDrwValue(add, u->m_pUnitValue.Get());
  }
  // For the optional real of the zone only its presence is compared, not its value.
  if (const QmDrwProjectedZone* z = t->m_pProjectedZone.Get())
    add("zone " + Text(z->m_sText) + " " + Num(z->m_dValue) + " " + (z->m_oOptionalReal ? "r" : "-"));
  DescribeDrwValue(add, t->m_pFirstExtra.Get());
  DescribeDrwValue(add, t->m_pSecondExtra.Get());
  if (at.k >= 19218 && t->m_pNested.Get() != nullptr) {
    add("nested tv");
    DescribeToleranceValue(add, t->m_pNested.Get(), at);
  }
}

void DescribeDatum(Out& add, const QmDrwDatum* d, Versions at) {
  if (d == nullptr) return add("no datum");
  // A link shows up only as present or absent, so its target is not compared here.
  add("datum " + Text(d->m_sLabel) + " " + Num(d->m_uiCode) + (d->m_pLink != nullptr ? " linked" : ""));
  if (at.k >= 11268 && d->m_pNestedDatum.Get() != nullptr) DescribeDatum(add, d->m_pNestedDatum.Get(), at);
}

// The kind is found by cast and printed as drw or dft, so a row that comes back as the other kind
// differs at once. A row of neither kind adds nothing to the text.
void DescribeRow(Out& add, const QmRow* row, Versions at) {
  if (const auto* r = dynamic_cast<const QmDrwRow*>(row)) {
    add("drw " + Num(r->m_uiKind) + " " + Text(r->m_sText));
    // The row holds its first datum and its tolerance value by a more general type. One that is
    // not of the kind expected here reads as missing.
    DescribeDatum(add, dynamic_cast<const QmDrwDatum*>(r->m_pDatum.Get()), at);
    DescribeDatum(add, r->m_pSecondDatum.Get(), at);
    DescribeDatum(add, r->m_pThirdDatum.Get(), at);
    DescribeToleranceValue(add, dynamic_cast<const QmDrwToleranceValue*>(r->m_pToleranceValue.Get()), at);
  } else if (const auto* d = dynamic_cast<const QmDftRow*>(row)) {
    add("dft " + Num(d->m_uiKind));
    for (const QmString& s : d->m_asTexts) add(Text(s));
    // A nested row is described without a marker of its own, directly after the texts of the row
    // that holds it.
    if (d->m_pNestedRow.Get() != nullptr) DescribeRow(add, d->m_pNestedRow.Get(), at);
    for (uint32_t i = 0; i < d->m_apIndicators.GetCount(); ++i) {
      add("dind " + Num(d->m_apIndicators.GetAt(i)->m_uiCode));
      for (const QmStringWithFont& t : d->m_apIndicators.GetAt(i)->m_asTexts) add(Font(t, true));
    }
  }
}

// The row count comes first, so a lost row is noticed even if its own description would be empty.
// Nested frames are followed to any depth, which ends because the model's frames form a finite
// chain.
void DescribeFrame(Out& add, const QmFeatureFrameControl* f, Versions at) {
  add("frame " + Num(f->m_apRows.GetCount()));
  for (uint32_t i = 0; i < f->m_apRows.GetCount(); ++i) DescribeRow(add, f->m_apRows.GetAt(i), at);
  if (f->m_pNestedFrame.Get() != nullptr) DescribeFrame(add, f->m_pNestedFrame.Get(), at);
  for (uint32_t i = 0; i < f->m_apIndicators.GetCount(); ++i) {
    const auto* ind = dynamic_cast<const QmFCFIndicator*>(f->m_apIndicators.GetAt(i));
    add("ind " + Num(ind->m_uiFirstCode) + " " + Num(ind->m_uiSecondCode) + " " + Num(ind->m_ucFlag) + " " +
        Font(ind->m_sText, true) + " " + Num(static_cast<uint64_t>(ind->m_apLinkedItems.size())));
    DescribeDatum(add, ind->m_pDatum.Get(), at);
  }
}

// Turns a markup into one string that the tests compare for the written and the read object. Both
// calls must get the same versions, since each gate here decides which fields count. A field that
// no line below prints is not checked, so a newly streamed field needs an entry here with its
// gate.
std::string Describe(const QmMarkup& m, Versions at) {
  const uint32_t v = at.v;
  Out add;
  add(Num(m.GetType()) + " " + Text(QmString(m.GetName())) + " " + Num(m.m_ucMarkupFlag));
  if (v >= 5124) add(Num(m.m_uiOptionValue));
  if (v >= 5357) add(Num(m.m_dMarkupDouble));
  if (const auto* d = dynamic_cast<const QmMarkupDimension*>(&m)) {
    DescribeProperties(add, d->m_pTextProperties.Get(), at);
    if (const QmDimExtentionLine* e = d->m_pExtensionLine.Get()) {
      add("ext " + Num(e->m_dExtensionReal) + " " + Num(e->m_fExtensionFloat) + " " + Num(e->m_usStyle));
      for (const auto* r : {&e->m_oFirst, &e->m_oSecond})
        add(Num(r->m_ucFlag) + " " + Num(r->m_dFirst) + " " + Num(r->m_dSecond));
      if (const QmDimFunnel* f = e->m_pFunnel.Get())
        add("funnel " + Num(f->m_usKind) + " " + Num(f->m_ucOption) + " " + Num(f->m_dAngle) + " " +
            Num(f->m_dHeight) + " " + Num(f->m_dWidth));
    }
    if (const QmDimLine* l = d->m_pLine.Get()) {
      add("line " + Num(l->m_fWidth) + " " + Num(l->m_usLineWord) + " " + Num(l->m_uiLineValue) + " " +
          Num(l->m_dLineReal) + " " + Num(l->m_uiKind));
      if (const auto* f = l->m_pFlagRecord.get())
        add("flags " + Num(static_cast<uint8_t>(f->m_bFirst)) + Num(static_cast<uint8_t>(f->m_bSecond)) + " " +
            Num(f->m_dValue) + " " + Num(f->m_fValue) + " " + Num(f->m_usValue));
      if (const auto* r = l->m_pValueRecord.get())
        add("values " + Num(r->m_uiCode) + " " + Num(r->m_dFirst) + " " + Num(v >= 6055 ? r->m_dSecond : 0.0));
      for (const QmDimLineSymbol* s : {l->m_pFirstSymbol.Get(), l->m_pSecondSymbol.Get(), l->m_pThirdSymbol.Get()})
        add(DescribeSymbol(s, at));
    }
    // The mode is taken from bits 5 and 6 of the behaviour word: 0x0021 shifted by five gives 1.
    // The lower bits are not printed here, and the first vector entry counts as 0 below 5349.
    add("dim " + Num(d->m_uiDimensionType) + " " + Num(d->m_dDimensionReal) + " " + Num(d->m_uiCodeA) + " " +
        Num(d->m_uiCodeC) + " " + Num(d->m_uiCodeD) + " " + Text(d->m_sPrefix) + Text(d->m_sSuffix) + " " +
        Num(d->m_uiVectorCode) + " " + Num(v >= 5349 ? d->m_adVector[0] : 0.0) + " " + Num(d->m_adVector[1]) + " " +
        Num(d->m_usWord) + " " + Num(d->m_uiFirstTripleValue) + " " + Num(d->m_ausFirstTriple[0]) + " " +
        Num(d->m_ausFirstTriple[1]) + " " + Num(d->m_uiSecondTripleValue) + " " + Num(d->m_ausSecondTriple[0]) +
        " " + Num(d->m_ausSecondTriple[1]) + " mode " + Num(static_cast<uint32_t>((d->m_usBehaviour >> 5) & 3)));
    // Code B and the value kind are set in the model at every version but are compared only from
    // 4324.
    if (v >= 4324) add("b " + Num(d->m_uiCodeB) + " kind " + Num(d->m_uiValueKind));
    DescribeValue(add, d->m_pMainValue.Get(), at);
    DescribeValue(add, d->m_pDualValue.Get(), at);
  }
  if (const auto* d = dynamic_cast<const QmMarkupDatum*>(&m)) {
    add("datum " + Text(d->m_sFirstText) + Text(d->m_sSecondText) + " " + Num(d->m_ucDatumFlag) + " " +
        Num(d->m_iDatumMode) + " " + Num(d->m_ucSecondFlag));
    if (v >= 4071) DescribeProperties(add, d->m_pTextProperties.Get(), at);
    if (v >= 4343) add(Num(d->m_iDatumCode) + " " + Num(d->m_dFirstReal) + " " + Num(d->m_dThirdReal));
    if (v >= 6300) add(Num(d->m_dSecondReal));
    // This gate depends on the kernel, not on the stream version. The strings at 1 and 2 are left
    // at their defaults by the model, so a shift among the four places shows.
    if (at.k >= 19126)
      for (const QmString& s : d->m_asStrings) add("s " + Text(s));
  }
  if (const auto* r = dynamic_cast<const QmMarkupRoughness*>(&m)) {
    add("rough " + Num(r->m_auiCodes[0]) + Num(r->m_auiCodes[1]) + Num(r->m_auiCodes[2]));
    // The ten texts come in three groups: 0 to 5 at every version, 6 from 4324 and 7 to 9 from
    // 5094. Each group has its own version from which the font counts as well: 5094, 4349 and
    // 5319.
    for (int i = 0; i < 6; ++i) add(Font(r->m_asTexts[i], v >= 5094));
    if (v >= 4071) DescribeProperties(add, r->m_pTextProperties.Get(), at);
    if (v >= 4324)
      add(Num(r->m_auiCodes[3]) + " " + Font(r->m_asTexts[6], v >= 4349) + " " + Num(r->m_oVector.m_dY) + " " +
          Num(r->m_oVector.m_dZ));
    if (v >= 4343) {
      add("flag " + Num(r->m_ucRoughnessFlag));
      if (const QmRoughnessValues* values = r->m_pValues.Get())
        add("values " + Num(values->m_iLayIndex) + " " + Num(values->m_dScale) + " " + Num(values->m_adValues[8]));
    }
    if (v >= 5094)
      for (int i = 7; i < 10; ++i) add(Font(r->m_asTexts[i], v >= 5319));
    if (v >= 6014) add("trailing " + Num(r->m_ucTrailingFlag));
  }
  if (const auto* g = dynamic_cast<const QmMarkupGdt*>(&m)) {
    for (const QmString& s : g->m_asTexts) add("t " + Text(s));
    for (uint32_t i = 0; i < g->m_apTolerances.GetCount(); ++i) {
      const QmTolerance* t = g->m_apTolerances.GetAt(i);
      // A null tolerance leaves its own mark, so its place in the list is compared too. The casts
      // that follow give null for it and add nothing.
      if (t == nullptr) add("null tolerance");
      if (const auto* f = dynamic_cast<const QmFeatureFrameControl*>(t)) DescribeFrame(add, f, at);
      if (const auto* s = dynamic_cast<const QmToleranceSize*>(t)) {
        for (uint32_t j = 0; j < s->m_apValues.GetCount(); ++j) {
          const QmToleranceSizeValue* sv = s->m_apValues.GetAt(j);
          // A size value is itself a dimension value, so its base part goes through the same
          // function. Its own fields and then its inner value follow.
          DescribeValue(add, sv, at);
          add("size " + Num(sv->m_uiSizeCode) + " " + Num(sv->m_dSizeReal) + " " + Font(sv->m_sSizeText, true) + " " +
              Num(sv->m_uiClosingCode));
          DescribeValue(add, sv->m_pInnerValue.Get(), at);
        }
      }
    }
    if (v >= 4071) DescribeProperties(add, g->m_pTextProperties.Get(), at);
    if (v >= 4191) add(Num(g->m_dFirstReal) + " " + Num(g->m_dSecondReal));
  }
  return add.s;
}

// Native records with the file's tables in front (the tables of the
// version), read back.
std::vector<QmCstPtr<QmMarkup>> NativeRoundTrip(Model& model, Versions at, Written* written = nullptr) {
  // The flag for the tables must be the same for writing and reading, or the reader would take
  // table data for a markup. Below 4071 neither side uses them.
  const Written w = markuptest::WriteMarkups(model.markups, at.v, false, at.k, at.v >= 4071);
  if (written != nullptr) *written = w;
  return markuptest::ReadMarkups(w, at.v, false, model.markups.size(), at.k, at.v >= 4071);
}

class DimensionRecordsTest : public gfxtest::SessionTest {};

}  // namespace

// Every markup at the gates of its fields: what the version carries comes
// back whole, shared parts stay shared.
TEST_F(DimensionRecordsTest, NativeRecordsAtEveryGate) {
  // The kernel numbers mostly come in neighbours around a gate, such as 16104 and 16105 or 20267
  // and 20268, so that a gate moved by one fails. The last pair has a kernel of 6299, which is
  // below 11268 and so takes the oldest row form at a recent stream version.
  const Versions cases[] = {{4071, 0},     {4191, 0},     {4324, 0},     {4343, 0},     {4349, 0},
                            {5094, 0},     {5292, 0},     {5319, 0},     {5349, 0},     {5354, 15235},
                            {5354, 16104}, {5357, 16105}, {6014, 11267}, {6055, 11268}, {6184, 17193},
                            {6185, 19077}, {6278, 19127}, {6299, 19128}, {6299, 19217}, {6299, 19218},
                            {6299, 20267}, {6299, 20268}, {6299, 6299}};
  for (const Versions at : cases) {
    SCOPED_TRACE(std::to_string(at.v) + "/" + std::to_string(at.k));
    // Each case builds its own model, because the contents depend on the versions and the refusal
    // checks further down change fields for a while.
    Model model(at);
    Written w;
    const auto back = NativeRoundTrip(model, at, &w);
    ASSERT_EQ(back.size(), model.markups.size());
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Describe(*back[i], at), Describe(*model.markups[i], at));
    // The static casts trust the order of the model; the type id at the start of each description
    // is what checks it.
    const auto* first = static_cast<QmMarkupDimension*>(back[0].Get());
    const auto* second = static_cast<QmMarkupDimension*>(back[1].Get());
    EXPECT_EQ(first->m_pExtensionLine.Get(), second->m_pExtensionLine.Get()) << "a shared extension line stays shared";
    EXPECT_EQ(first->m_pTextProperties.Get(), back[2].Get() != nullptr
                                                  ? static_cast<QmMarkupDatum*>(back[2].Get())->m_pTextProperties.Get()
                                                  : nullptr);
    EXPECT_EQ(first->m_pLine->m_pFirstSymbol.Get(), first->m_pLine->m_pThirdSymbol.Get());
    // The funnel read must be a new object, not the one of the model, and must be owned by its
    // extension line alone. A plain assignment in the reader instead of an adoption would change
    // the count.
    EXPECT_NE(first->m_pExtensionLine->m_pFunnel.Get(), model.extension->m_pFunnel.Get());
    EXPECT_EQ(first->m_pExtensionLine->m_pFunnel->GetReferenceCount(), kQmgExclusiveCount);
    // The fuzz target reads native streams at their own kernel version.
    if (at.v == 6299 && at.k == 6299) KeepAsSeed(w, 4 << 4 | 4, "dimension_native_6299");
    // A scalar of the base content the version has no field for is
    // refused in every kind (a dimension's mode travels in its own record).
    for (std::size_t i = 0; i < model.markups.size(); ++i) {
      if (model.markups[i].Get() == nullptr) continue;
      QmMarkup& m = *model.markups[i];
      // The three values are saved so that each refusal below comes from one field alone. Without
      // putting them back, a later check would pass because of an earlier change.
      const double real = m.m_dMarkupDouble;
      const uint32_t value = m.m_uiOptionValue;
      const uint16_t behaviour = m.m_usBehaviour;
      if (at.v < 5357) {
        m.m_dMarkupDouble = 1.5;
        markuptest::ExpectNativeWriteRefusedAmong(model.markups, i, at.v, at.k, at.v >= 4071);
        m.m_dMarkupDouble = real;
      }
      if (at.v < 5124) {
        m.m_uiOptionValue = 77;
        markuptest::ExpectNativeWriteRefusedAmong(model.markups, i, at.v, at.k, at.v >= 4071);
        m.m_uiOptionValue = value;
      }
      if (at.v < 5349) {
        // Sets bit 0, which lies outside the mode in bits 5 and 6, and leaves the mode as it was.
        m.m_usBehaviour = static_cast<uint16_t>(behaviour | 0x0001);
        markuptest::ExpectNativeWriteRefusedAmong(model.markups, i, at.v, at.k, at.v >= 4071);
        m.m_usBehaviour = behaviour;
      }
    }
  }
}

// PRC markups at 8137: each kind comes back from its user data.
TEST_F(DimensionRecordsTest, PRCMarkupsCarryEveryField) {
  // The kernel is the current one here, so the gates in the model and in Describe follow what the
  // library reports and not a fixed number.
  const Versions at{8137, QmKGeomGetCurrentKernelVersion()};
  Model model(at);
  const Written w = markuptest::WriteMarkups(model.markups, at.v, true, at.k);
  KeepAsSeed(w, 5 << 4 | 5, "dimension_prc_8137");
  const markuptest::Markups back = markuptest::ReadMarkups(w, at.v, true, model.markups.size(), at.k);
  ASSERT_EQ(back.size(), model.markups.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(Describe(*back[i], at), Describe(*model.markups[i], at));
  struct Pair {
    uint32_t type, subtype;
  };
  // The dimensions give the subtypes of their kinds (angle 19, distance
  // 1), the datum is a target (subtype 2) and the GD&T holds a frame
  // (subtype 1).
  const Pair expected[] = {{2, 19}, {2, 1}, {7, 2}, {12, 0}, {9, 1}};
  // Both outputs start at 99, a value not in the expected list, so a call that leaves one of them
  // unset fails the comparison.
  for (std::size_t i = 0; i < model.markups.size(); ++i) {
    uint32_t type = 99, subtype = 99;
    QmMarkupPRCStream::GetPRCTypeAndSubType(*model.markups[i], type, subtype);
    EXPECT_EQ(type, expected[i].type);
    EXPECT_EQ(subtype, expected[i].subtype);
  }
}

// Values that older streams carry in another form; a mode 3 below 6185
// has none and is refused.
TEST_F(DimensionRecordsTest, OlderFormsMapValues) {
  struct Case {
    Versions at;
    // The mode is set in the dimension and the datum mode in the datum of the same model. The want
    // fields say what must come back for each.
    uint32_t mode, wantMode;
    int32_t datumMode, wantDatumMode;
    bool refused = false;
  };
  // At 6184 a datum mode of 2 comes back as 0 while mode 1 is kept. At 6185 with kernel 17194
  // dimension mode 3 and datum mode 2 both survive. For the refused case the want values are not
  // used.
  for (const Case c : {Case{{6184, 0}, 1, 1, 2, 0}, Case{{6184, 0}, 3, 0, 1, 1, true}, Case{{6184, 0}, 2, 2, 1, 1},
                       Case{{6185, 17194}, 3, 3, 2, 2}, Case{{5348, 0}, 2, 2, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.at.v) + " mode " + std::to_string(c.mode));
    Model model(c.at);
    auto* dim = static_cast<QmMarkupDimension*>(model.markups[0].Get());
    // Clears bits 5 and 6 before setting the mode, so that the old mode 1 is not mixed in. For
    // mode 2 the word 0x0021 becomes 0x0001 and then 0x0041.
    dim->m_usBehaviour = static_cast<uint16_t>((dim->m_usBehaviour & ~0x60) | (c.mode << 5));
    static_cast<QmMarkupDatum*>(model.markups[2].Get())->m_iDatumMode = c.datumMode;
    if (c.refused) {
      markuptest::ExpectNativeWriteRefusedAmong(model.markups, 0, c.at.v, c.at.k, true);
      continue;
    }
    const auto back = NativeRoundTrip(model, c.at);
    ASSERT_EQ(back.size(), model.markups.size());
    const auto* d = static_cast<QmMarkupDimension*>(back[0].Get());
    EXPECT_EQ(static_cast<uint32_t>((d->m_usBehaviour >> 5) & 3), c.wantMode);
    // Below 5349 the model leaves bit 0 unset, as the write would be refused, so there is nothing
    // to check.
    if (c.at.v >= 5349) {
      EXPECT_EQ(d->m_usBehaviour & 1, 1) << "the other behaviour bits stay";
    }
    // Unlike those bits, the first vector entry does not stop the write at 5348: the model holds
    // 1.0 and the stream gives back 0.
    EXPECT_EQ(d->m_adVector[0], c.at.v >= 5349 ? 1.0 : 0.0);
    EXPECT_EQ(static_cast<QmMarkupDatum*>(back[2].Get())->m_iDatumMode, c.wantDatumMode);
  }
}

// A datum of an older stream with flag 0 gives each leader a symbol of
// kind 25, its own: a symbol another markup holds is not changed.
TEST_F(DimensionRecordsTest, OldDatumLeadersGetTheirSymbol) {
  // The change needs both an old version and flag 0: 6278 with flag 1 and 6279 with flag 0 each
  // miss one condition and must come back as written.
  for (const auto& [version, flag, changed] : {std::tuple{6278u, 0, true}, std::tuple{6278u, 1, false},
                                               std::tuple{6279u, 0, false}}) {
    SCOPED_TRACE(std::to_string(version) + " flag " + std::to_string(flag));
    QmCstPtr<QmLeaderSymbol> shared(new QmLeaderSymbol);
    shared->m_iKind = 3;
    shared->m_dSize = 2.0;
    auto* datum = new QmMarkupDatum;
    datum->m_ucDatumFlag = static_cast<uint8_t>(flag);
    auto* withSymbol = new QmMarkupLeader;
    withSymbol->m_pSymbol = shared.Get();
    datum->m_aLeaders.Append(withSymbol);
    // A leader with no symbol at all, for the case where the reader has to make one and cannot
    // start from an existing one.
    datum->m_aLeaders.Append(new QmMarkupLeader);
    auto* other = new QmMarkupSymbol;
    auto* otherLeader = new QmMarkupLeader;
    otherLeader->m_pSymbol = shared.Get();
    other->m_aLeaders.Append(otherLeader);
    Model model({version, 0});
    // The model is used only for its shared parts here; its own markups are replaced. The symbol
    // markup stands first, so its leader is read before the datum and already holds the shared
    // symbol when the datum changes its own.
    model.markups = {QmCstPtr<QmMarkup>(other), QmCstPtr<QmMarkup>(datum)};
    const auto back = NativeRoundTrip(model, {version, 0});
    ASSERT_EQ(back.size(), 2u);
    const QmLeaderSymbol* kept = back[0]->m_aLeaders.GetAt(0)->m_pSymbol.Get();
    const QmLeaderSymbol* first = back[1]->m_aLeaders.GetAt(0)->m_pSymbol.Get();
    const QmLeaderSymbol* second = back[1]->m_aLeaders.GetAt(1)->m_pSymbol.Get();
    EXPECT_EQ(kept->m_iKind, 3) << "the other markup's symbol is untouched";
    EXPECT_EQ(first->m_iKind, changed ? 25 : 3);
    // Only the kind changes: the size 2.0 of the symbol that was there is kept. The symbol made
    // for the second leader has size 0 and angle 30 instead.
    EXPECT_EQ(first->m_dSize, 2.0);
    if (changed) {
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(second->m_iKind, 25);
      EXPECT_EQ(second->m_dSize, 0.0);
      EXPECT_EQ(second->m_dAngle, 30.0);
    } else {
      EXPECT_EQ(second, nullptr);
    }
  }
}

TEST_F(DimensionRecordsTest, KindsAreWritableFromTheirVersion) {
  struct Case {
    QmMarkup* markup;
    uint32_t first;
  };
  // Each kind is tried one version below its first and at it, for example 4036 and 4037 for the
  // datum.
  for (const Case c : {Case{new QmMarkupDatum, 4037}, Case{new QmMarkupGdt, 4037}, Case{new QmMarkupRoughness, 4281},
                       Case{new QmMarkupDimension, 4281}}) {
    // Takes ownership of the bare pointer from the list, so each markup is released at the end of
    // its turn.
    QmCstPtr<QmMarkup> m(c.markup);
    EXPECT_FALSE(QmMarkupNativeStream::IsMarkupKindWritableInVersion(*m, c.first - 1)) << m->GetType();
    EXPECT_TRUE(QmMarkupNativeStream::IsMarkupKindWritableInVersion(*m, c.first)) << m->GetType();
  }
}

// What a version cannot carry fails the write, never dropped silently.
TEST_F(DimensionRecordsTest, WhatCannotTravelIsRefused) {
  struct Case {
    const char* what;
    Versions at;
    // A function and not a finished markup, so that each object is made only when its case runs
    // and then goes straight into an owning pointer.
    std::function<QmMarkup*()> make;
  };
  // Lets a case name just the one thing that is wrong with the frame. The frame is filled before
  // it joins the GD&T markup, and everything else keeps its defaults.
  auto gdtWith = [](const std::function<void(QmFeatureFrameControl&)>& fill) {
    auto* gdt = new QmMarkupGdt;
    auto* frame = new QmFeatureFrameControl;
    fill(*frame);
    gdt->m_apTolerances.Append(frame);
    return gdt;
  };
  const std::vector<Case> cases = {
      {"a dimension below 4071", {4070, 0}, [] { return new QmMarkupDimension; }},
      {"a combined tolerance format below 5357",
       {5356, 0},
       [] {
         auto* d = new QmMarkupDimension;
         auto* value = new QmDimValue;
         value->m_pToleranceFormat = new QmCombinateToleranceFormat;
         d->m_pMainValue.Adopt(value);
         return d;
       }},
      {"a nested frame below 11268", {6299, 11267},
       [&] { return gdtWith([](QmFeatureFrameControl& f) { f.m_pNestedFrame = new QmFeatureFrameControl; }); }},
      {"indicators below 19128", {6299, 19127},
       [&] { return gdtWith([](QmFeatureFrameControl& f) { f.m_apIndicators.Append(new QmFCFIndicator); }); }},
      {"a frame's datum reference", {6299, 20268},
       [&] { return gdtWith([](QmFeatureFrameControl& f) { f.m_pDatumReference = new QmDrwDatum; }); }},
      {"a plain row", {6299, 20268}, [&] { return gdtWith([](QmFeatureFrameControl& f) { f.m_apRows.Append(new QmRow); }); }},
      {"a tolerance value in the oldest row form", {6299, 11267},
       [&] {
         return gdtWith([](QmFeatureFrameControl& f) {
           auto* row = new QmDrwRow;
           // The full value has a text, a per-unit part and more, for which the oldest form has no
           // place. The same call with false in the model passes at this kernel.
           row->m_pToleranceValue = MakeToleranceValue(true, false);
           f.m_apRows.Append(row);
         });
       }},
      {"a third datum after a missing second in the oldest row form", {6299, 11267},
       [&] {
         return gdtWith([](QmFeatureFrameControl& f) {
           auto* row = new QmDrwRow;
           // The first and second datums stay null, so the third has a gap before it. The write
           // must fail here and not move the third datum forward.
           row->m_pThirdDatum = MakeDatum(u"C", 1, false);
           f.m_apRows.Append(row);
         });
       }},
      {"a nested tolerance value below 19218", {6299, 19217},
       [&] {
         return gdtWith([](QmFeatureFrameControl& f) {
           auto* row = new QmDrwRow;
           row->m_pToleranceValue = MakeToleranceValue(true, true);
           f.m_apRows.Append(row);
         });
       }},
      {"a nested value below kernel 16105", {6299, 16104},
       [] {
         auto* d = new QmMarkupDimension;
         d->m_pMainValue.Adopt(MakeValue(12.5, nullptr, nullptr, true));
         return d;
       }},
      {"an optional real below 5292", {5291, 0},
       [] {
         auto* d = new QmMarkupDimension;
         auto* value = new QmDimValue;
         // One version below the gate. The model avoids this same refusal by resetting the
         // optional real for such versions.
         value->m_oOptionalReal = 4.5;
         d->m_pMainValue.Adopt(value);
         return d;
       }},
      {"the curve of a curvilinear dimension line", {6299, 20268},
       [] {
         auto* d = new QmMarkupDimension;
         d->m_uiDimensionType = 3;
         d->m_pLine = new QmDimLine;
         d->m_pLine->m_pCurve = new QmCurve;
         return d;
       }},
      {"a null tolerance from 4028", {6299, 20268},
       [] {
         auto* gdt = new QmMarkupGdt;
         // The cast gives the null a type, so the list receives an empty tolerance pointer. Older
         // streams can tell such an entry by a flag, which the next test covers.
         gdt->m_apTolerances.Append(static_cast<QmTolerance*>(nullptr));
         return gdt;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmMarkup> m(c.make());
    markuptest::ExpectNativeWriteRefused(*m, c.at.v, c.at.k);
  }
}

// Below 4028 a GD&T markup tells a missing tolerance by a flag.
TEST_F(DimensionRecordsTest, OldestGdtKeepsMissingTolerances) {
  auto* gdt = new QmMarkupGdt;
  // The missing tolerance comes first, so the test also shows that the frame after it keeps its
  // place at index 1.
  gdt->m_apTolerances.Append(static_cast<QmTolerance*>(nullptr));
  gdt->m_apTolerances.Append(new QmFeatureFrameControl);
  Model model({4027, 0});
  model.markups = {QmCstPtr<QmMarkup>(gdt)};
  // At 4027 the helper uses no tables, as that version is below 4071.
  const auto back = NativeRoundTrip(model, {4027, 0});
  ASSERT_EQ(back.size(), 1u);
  const auto* g = static_cast<QmMarkupGdt*>(back[0].Get());
  ASSERT_EQ(g->m_apTolerances.GetCount(), 2u);
  EXPECT_EQ(g->m_apTolerances.GetAt(0), nullptr);
  EXPECT_NE(dynamic_cast<QmFeatureFrameControl*>(g->m_apTolerances.GetAt(1)), nullptr);
}

// Damaged records: every truncation, lying counts, unknown kinds of
// parts, table indexes past the tables and nesting past the bound.
TEST_F(DimensionRecordsTest, DamagedRecordsFail) {
  const Versions at{6299, 20268};
  Model model(at);
  // Returns the reader's result and drops the markup, so whatever was built before a failure is
  // released on return.
  auto read = [](QmDeserialization& r) {
    QmCstPtr<QmMarkup> m;
    return QmMarkupNativeStream::ReadNativeMarkup(r, m);
  };
  // Index 0 is the full dimension and 4 the GD&T markup, the two with the most nested parts.
  for (std::size_t i : {std::size_t{0}, std::size_t{4}}) {
    QmSerializationHelper writeData(at.v);
    writeData.GetOptions().m_uiKernelVersion = at.k;
    const Written w = Write(
        writeData, [&](QmSerialization& s) { ASSERT_EQ(QmMarkupNativeStream::Write(*model.markups[i], s), 1u); }, false);
    int accepted = 0;
    // Rounds the bit length up to bytes, so 13 bits count as 2 bytes.
    const std::size_t whole = static_cast<std::size_t>((w.bits + 7) / 8);
    // Tries each prefix from no bytes up to two less than the whole: for a record of 10 bytes,
    // lengths 0 to 8.
    for (std::size_t n = 0; n + 1 < whole; ++n) {
      // Each prefix gets new read data, so no state from one failed read reaches the next.
      QmDeserializationHelper readData(at.v);
      readData.GetOptions().m_uiKernelVersion = at.k;
      QmgMemoryInputStream stream(w.bytes.data(), n);
      QmDeserialization r(&stream, 0, false);
      r.SetFileReadData(&readData);
      if (read(r) != 0) ++accepted;
    }
    EXPECT_EQ(accepted, 0) << "markup " << i;
  }

  // Writes a record by hand, reads it with the same versions and expects two things: the reader
  // returns 0, and the stream has its error set. Records written this way follow the field order
  // of version 6299 with kernel 20268 and have to be adapted if these versions change.
  auto expectFailure = [&](const char* what, const std::function<void(QmSerialization&)>& write) {
    SCOPED_TRACE(what);
    QmSerializationHelper data(at.v);
    data.GetOptions().m_uiKernelVersion = at.k;
    // Zeros after the damage: a reader that took the damage would read on
    // and succeed.
    const Written bad = Write(
        data,
        [&](QmSerialization& s) {
          write(s);
          for (int i = 0; i < 64; ++i) s.WriteUnsignedInteger(0);
        },
        false);
    QmDeserializationHelper readData(at.v);
    readData.GetOptions().m_uiKernelVersion = at.k;
    gfxtest::Reader reader(bad, readData);
    EXPECT_EQ(read(reader.reader), 0);
    EXPECT_NE(reader.reader.GetError(), 0u);
  };
  // The base content of a symbol markup stands in for the kind's.
  auto gdtHead = [](QmSerialization& s) {
    QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
    s.WriteTypeId(1000615);
    QmMarkupNativeStream::WriteBody(*base, s);
    // These are the four texts of the GD&T markup. After them the next thing the reader expects is
    // the number of tolerances, where the cases go on.
    for (int i = 0; i < 4; ++i) s.WriteQmString(QmString(u"t"));
  };
  expectFailure("a tolerance count of two billion", [&](QmSerialization& s) {
    gdtHead(s);
    // Only one tolerance follows. The reader must stop with an error and not take the count at its
    // word.
    s.WriteUnsignedInteger(2000000000);
    s.WriteTypeId(1000658);
    s.WriteUnsignedInteger(0);
  });
  expectFailure("a tolerance of no kind", [&](QmSerialization& s) {
    gdtHead(s);
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000999);
  });
  expectFailure("a row that is neither kind", [&](QmSerialization& s) {
    gdtHead(s);
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000631);
    s.WriteUnsignedInteger(1);
    // Two bits tell the kind of a row. Both false names neither kind, while the next case sets the
    // first one to get a row with a text and datums.
    s.WriteBit(false);
    s.WriteBit(false);
    s.WriteUnsignedInteger(0);
  });
  expectFailure("a datum link past the markup's linked items", [&](QmSerialization& s) {
    gdtHead(s);
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000631);
    s.WriteUnsignedInteger(1);
    s.WriteBit(true);
    s.WriteBit(false);
    s.WriteUnsignedInteger(0);
    s.WriteQmString(QmString(u"row"));
    s.WriteBoolean(true);  // first datum
    s.WriteUnsignedInteger(1);
    s.WriteQmString(QmString(u"A"));
    s.WriteBoolean(false);  // nested
    s.WriteBoolean(true);   // inside a markup
    s.WriteBoolean(true);   // linked
    // The base content comes from an empty symbol markup, so there are no linked items and index 3
    // points past the end.
    s.WriteInteger(3);
  });
  expectFailure("frames nested past the bound", [&](QmSerialization& s) {
    gdtHead(s);
    s.WriteUnsignedInteger(1);
    // Each turn opens one more frame with no rows and announces another inside it, five levels
    // past the bound. The zeros written afterwards would let the innermost frame end normally, so
    // only the nesting check can refuse this record.
    for (uint32_t i = 0; i < QmEntityNestingScope::kMaxNesting + 5; ++i) {
      s.WriteTypeId(1000631);
      s.WriteUnsignedInteger(0);  // rows
      s.WriteBoolean(true);       // nested frame
    }
  });
  expectFailure("a dimension line naming entry 7 of an empty table", [&](QmSerialization& s) {
    QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
    s.WriteTypeId(1000617);
    QmMarkupNativeStream::WriteBody(*base, s);
    s.WriteBoolean(false);  // text properties
    s.WriteBoolean(false);  // extension line
    s.WriteBoolean(true);
    // No tables are written in front of this record, so the reader's tables are empty and there is
    // no entry 7.
    s.WriteInteger(7);
  });
  expectFailure("values nested past the bound", [&](QmSerialization& s) {
    QmCstPtr<QmMarkupSymbol> base(new QmMarkupSymbol);
    s.WriteTypeId(1000617);
    QmMarkupNativeStream::WriteBody(*base, s);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    s.WriteBoolean(false);
    s.WriteUnsignedInteger(0);  // type
    s.WriteDouble(0.0);
    s.WriteUnsignedInteger(0);  // code A
    s.WriteQmString(QmString(u""));
    s.WriteQmString(QmString(u""));
    s.WriteUnsignedInteger(0);  // code D
    s.WriteUnsignedInteger(0);  // vector code
    s.WriteDouble(0.0);
    s.WriteDouble(0.0);
    // Nine zeros make up three for each triple, six in all, and one each for the word, the mode
    // and code C.
    for (int i = 0; i < 9; ++i) s.WriteUnsignedInteger(0);  // triples, word, mode, code C
    s.WriteBoolean(true);  // main value
    // Only lends its empty texts, whose own Serialize keeps their form in step with what the
    // reader expects.
    QmCstPtr<QmDimValue> value(new QmDimValue);
    value->m_oOptionalReal.reset();
    // Each turn writes one complete value in the order of the fields and ends by announcing a
    // nested one. One field too few would shift all that follows and make the read fail for
    // another reason than the depth.
    for (uint32_t i = 0; i < QmEntityNestingScope::kMaxNesting + 5; ++i) {
      s.WriteInteger(0);
      s.WriteBit(false);
      s.WriteDouble(0.0);
      value->m_sMainText.Serialize(s);
      s.WriteUnsignedInteger(0);
      s.WriteDouble(0.0);
      s.WriteDouble(0.0);
      s.WriteQmString(QmString(u""));
      s.WriteQmString(QmString(u""));
      for (int t = 0; t < 4; ++t) value->m_asTexts[t].Serialize(s);
      s.WriteBoolean(false);  // value format
      s.WriteBoolean(false);  // tolerance format
      s.WriteBoolean(false);  // optional real
      s.WriteUnsignedInteger(0);
      s.WriteDouble(0.0);
      s.WriteBoolean(true);  // nested value
    }
  });
}

// A part written in place that equals an entry of the file's tables comes
// back as that entry; a tolerance format kind outside 0 to 7 reads as 0.
TEST_F(DimensionRecordsTest, InlinePartsShareEqualTableEntries) {
  const Versions at{6299, 6299};
  QmCstPtr<QmDimExtentionLine> entry(new QmDimExtentionLine);
  entry->m_dExtensionReal = 2.5;
  QmCstPtr<QmDimValueFormat> format(new QmDimValueFormat);
  format->m_sName = QmString(u"ANGLEDMS");
  QmCstPtr<QmMarkupDimension> dim(new QmMarkupDimension);
  // Equal in content to the entry above but a separate object, so the writer does not find it in
  // the tables and the reader has to match it by content.
  dim->m_pExtensionLine = new QmDimExtentionLine;
  dim->m_pExtensionLine->m_dExtensionReal = 2.5;
  auto* value = new QmDimValue;
  value->m_pValueFormat = new QmDimValueFormat;
  value->m_pValueFormat->m_sName = QmString(u"ANGLEDMS");
  dim->m_pMainValue.Adopt(value);
  QmSerializationHelper writeData(at.v);
  writeData.GetOptions().m_uiKernelVersion = at.k;
  writeData.GetDimensionFormatTables().FindOrAddExtensionLine(entry.Get());
  writeData.GetDimensionFormatTables().FindOrAddValueFormat(format.Get());
  const Written w = Write(writeData, [&](QmSerialization& s) {
    // The tables must come before the markup, as the reader below takes them in the same order and
    // needs them filled when it meets the parts.
    ASSERT_EQ(writeData.GetDimensionFormatTables().Write(s), 1u);
    ASSERT_EQ(QmMarkupNativeStream::Write(*dim, s), 1u);  // its parts are not in the tables: in place
  });
  QmDeserializationHelper readData(at.v);
  readData.GetOptions().m_uiKernelVersion = at.k;
  QmCstPtr<QmMarkup> back;
  ASSERT_EQ(Read(w, readData,
                 [&](QmDeserialization& r) {
                   return readData.GetDimensionFormatTables().Read(r) && QmMarkupNativeStream::ReadNativeMarkup(r, back);
                 }),
            1);
  const auto* d = static_cast<QmMarkupDimension*>(back.Get());
  // Compares addresses, not contents: an equal copy would not do, the part must be the table entry
  // itself.
  EXPECT_EQ(d->m_pExtensionLine.Get(), readData.GetDimensionFormatTables().GetExtensionLine(0).Get());
  EXPECT_EQ(d->m_pMainValue->m_pValueFormat.Get(), readData.GetDimensionFormatTables().GetValueFormat(0).Get());

  // Values on both sides of the range, 9 and -1, and its upper end 7, which must still be kept.
  // The write succeeds for each of them, so the mapping happens without a refusal.
  for (const auto& [kind, want] : {std::pair{9, 0}, std::pair{-1, 0}, std::pair{7, 7}}) {
    QmCstPtr<QmSimpleToleranceFormat> f(new QmSimpleToleranceFormat);
    f->m_iKind = kind;
    QmCstPtr<QmToleranceFormat> read;
    ASSERT_EQ(gfxtest::RoundTrip(
                  at.v, [&](QmSerialization& s) { ASSERT_EQ(QmDimensionPartStreams::WriteToleranceFormat(*f, s), 1u); },
                  [&](QmDeserialization& r) { return QmDimensionPartStreams::ReadToleranceFormat(r, read); }),
              1);
    EXPECT_EQ(read->m_iKind, want) << kind;
  }
}
