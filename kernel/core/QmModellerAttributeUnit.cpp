/*
 * Holds the fixed table of physical-unit symbols and the behaviour of units composed from them:
 * symbol building, comparison and the PRC stream form. A unit keeps its basic units as an ordered
 * list, and that order decides the built symbol, equality and the order of the records in the
 * stream. GetSymbols looks up each basic unit's id in the table and joins the results, while the
 * write and read methods mirror each other field by field.
 */
#include "core/QmModellerAttributeUnit.h"

#include <map>

#include "core/QmWideText.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// The physical units and their symbols, in id order. The ring of degrees
// is U+02DA.
constexpr const char16_t* kSymbols[] = {
    u"",   u"A",  u"Bq",  u"cd",  u"A s", u"\u02DA" u"C", u"\u02DA" u"F", u"F",  u"ft",  u"gal US",
    u"g",  u"Gy", u"H",   u"Hz",  u"h",   u"in",  u"J",   u"K",   u"L",   u"lm", u"lx", u"m",
    u"min", u"mol", u"N", u"Ohm", u"Pa",  u"Rad", u"Ra",  u"s",   u"S",   u"Sv", u"sr", u"T",
    u"V",  u"W",  u"Wb",
};
// The loop that fills the map runs to a literal 37, so a symbol added to or dropped from the array
// must change both numbers.
static_assert(sizeof(kSymbols) / sizeof(kSymbols[0]) == 37, "37 physical units");

// Built once when the library loads, never changed.
const std::map<int32_t, const char16_t*>& SymbolTable() {
  static const std::map<int32_t, const char16_t*> table = [] {
    std::map<int32_t, const char16_t*> m;
    for (int32_t id = 0; id < 37; ++id) m.emplace(id, kSymbols[id]);
    return m;
  }();
  return table;
}
// Forces the table to be built at load time. Because the map is a function-local static, a caller
// that runs earlier, from another static initialiser, still gets a complete table.
const bool g_bTableBuilt = (SymbolTable(), true);

// Matches by exact equality, so the factor must be the same double as the literal: 1000.0 gives
// "k", but 0.1 * 0.1 is not the double 0.01 and gives no prefix. 1.0 and every unlisted factor
// also give the empty text.
const char16_t* PrefixOf(double factor) {
  if (factor == 1000.0) return u"k";
  if (factor == 100.0) return u"h";
  if (factor == 10.0) return u"da";
  if (factor == 0.1) return u"d";
  if (factor == 0.01) return u"c";
  if (factor == 0.001) return u"m";
  if (factor == 1e-6) return u"\u00B5";
  return u"";
}

void Append(QmString& text, const char16_t* more) {
  int n = 0;
  while (more[n] != 0) ++n;
  if (n != 0) text.ConcatInPlace(n, more);
}

bool SameText(const QmString& a, const QmString& b) { return WideTextEqual(a.GetText(), b.GetText()); }

}  // namespace

// The result points to a string literal, so it stays valid for the life of the library and must
// not be freed.
const char16_t* GetPhysicalUnitSymbol(int32_t id) {
  const auto& table = SymbolTable();
  auto it = table.find(id);
  return it == table.end() ? nullptr : it->second;
}

QmModellerAttributeUnit::~QmModellerAttributeUnit() = default;

void QmModellerAttributeUnit::AddBasicUnit(int32_t physicalUnit, double prefixFactor, const QmString& name,
                                           int8_t exponent) {
  QmModellerAttributeBasicUnit unit;
  unit.m_iPhysicalUnit = physicalUnit;
  unit.m_dPrefixFactor = prefixFactor;
  unit.m_cExponent = exponent;
  unit.m_sName = name;
  m_aBasicUnits.push_back(unit);
}

bool QmModellerAttributeUnit::GetBasicUnit(uint32_t index, int32_t& physicalUnit, double& prefixFactor,
                                           int8_t& exponent, QmString& name) const {
  // On false the four outputs keep whatever the caller had in them.
  if (index >= m_aBasicUnits.size()) return false;
  const QmModellerAttributeBasicUnit& unit = m_aBasicUnits[index];
  physicalUnit = unit.m_iPhysicalUnit;
  prefixFactor = unit.m_dPrefixFactor;
  exponent = unit.m_cExponent;
  name = unit.m_sName;
  return true;
}

// Example: g with factor 1000 and power 1 gives "kg", m with factor 1 and power 1 adds "-m", and s
// with power -2 adds "/s2", so the symbol is "kg-m/s2".
void QmModellerAttributeUnit::GetSymbols(QmString& name, QmString& symbol) const {
  name = m_sName;
  QmString built(u"");
  for (const QmModellerAttributeBasicUnit& unit : m_aBasicUnits) {
    const char16_t* physical = GetPhysicalUnitSymbol(unit.m_iPhysicalUnit);
    // An unknown id is skipped before any separator is written. Id 0 is in the table with an empty
    // symbol, so it is not skipped here.
    if (physical == nullptr) continue;
    // The slash does not depend on earlier text: a lone s with power -2 gives "/s2". The dash is
    // written just between symbols, never at the start.
    if (unit.m_cExponent < 0)
      Append(built, u"/");
    else if (!built.IsEmpty())
      Append(built, u"-");
    Append(built, PrefixOf(unit.m_dPrefixFactor));
    Append(built, physical);
    if (unit.m_cExponent != 1) {
      // The slash already shows the sign, so the magnitude alone is printed. It is computed as int
      // because the magnitude of -128 does not fit an int8_t.
      const int power = unit.m_cExponent < 0 ? -static_cast<int>(unit.m_cExponent) : unit.m_cExponent;
      QmString digits;
      digits.Format(u"%d", power);
      Append(built, digits.GetText());
    }
  }
  symbol = built;
}

// Doubles are compared without tolerance, so factors that differ in the last bit make two units
// unequal, and a NaN makes a unit unequal even to itself.
bool QmModellerAttributeUnit::operator==(const QmModellerAttributeUnit& other) const {
  if (m_bFlag != other.m_bFlag || !SameText(m_sName, other.m_sName) ||
      !SameText(m_sSecondText, other.m_sSecondText) || m_dValue != other.m_dValue ||
      m_aBasicUnits.size() != other.m_aBasicUnits.size())
    return false;
  for (std::size_t i = 0; i < m_aBasicUnits.size(); ++i) {
    const QmModellerAttributeBasicUnit& a = m_aBasicUnits[i];
    const QmModellerAttributeBasicUnit& b = other.m_aBasicUnits[i];
    if (a.m_dPrefixFactor != b.m_dPrefixFactor || !SameText(a.m_sName, b.m_sName) || a.m_cExponent != b.m_cExponent ||
        a.m_iPhysicalUnit != b.m_iPhysicalUnit)
      return false;
  }
  return true;
}

// ---- PRC form --------------------------------------------------------------------

uint32_t QmModellerAttributeUnit::PrepareSerializationPRC(QmSerialization&) const { return 0; }

// The order and types of these writes must match DeserializePRC, so a change here needs the same
// change there. The second flag is not written and therefore does not survive a round trip.
uint32_t QmModellerAttributeUnit::SerializePRC(QmSerialization& writer) const {
  writer.WriteWideString(m_sName.GetText());
  writer.WriteWideString(m_sSecondText.GetText());
  writer.WriteDouble(m_dValue);
  writer.WriteBit(m_bFlag);
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aBasicUnits.size()));
  for (const QmModellerAttributeBasicUnit& unit : m_aBasicUnits) {
    writer.WriteUnsignedInteger(static_cast<uint32_t>(unit.m_iPhysicalUnit));
    writer.WriteDouble(unit.m_dPrefixFactor);
    writer.WriteWideString(unit.m_sName.GetText());
    writer.WriteInteger(unit.m_cExponent);
  }
  return 0;
}

uint32_t QmModellerAttributeUnit::DeserializePRC(QmDeserialization& reader) {
  // Records the error on the reader as well as returning it, so the failure shows in both places.
  auto fail = [&reader]() -> uint32_t {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return kQmgStreamCorrupt;
  };
  if (reader.ReadWideString(m_sName) == 0 || reader.ReadWideString(m_sSecondText) == 0) return fail();
  if (!reader.ReadDouble(&m_dValue) || !reader.ReadBit(&m_bFlag)) return fail();
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return fail();
  // Old basic units are dropped once the count has been read. A failure before this point leaves
  // them beside fields that may already be replaced; a later one keeps the complete records read
  // so far.
  m_aBasicUnits.clear();
  // Grown one record at a time: a corrupt count ends at the end of the data
  // instead of allocating it up front.
  for (uint32_t i = 0; i < count; ++i) {
    QmModellerAttributeBasicUnit unit;
    uint32_t id = 0;
    int32_t exponent = 0;
    if (!reader.ReadUnsignedInteger(&id) || !reader.ReadDouble(&unit.m_dPrefixFactor) ||
        reader.ReadWideString(unit.m_sName) == 0 || !reader.ReadInteger(&exponent))
      return fail();
    unit.m_iPhysicalUnit = static_cast<int32_t>(id);
    unit.m_cExponent = static_cast<int8_t>(exponent);
    m_aBasicUnits.push_back(unit);
  }
  return 0;
}
