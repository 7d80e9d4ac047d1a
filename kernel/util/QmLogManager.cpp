#include "util/QmLogManager.h"

#include <algorithm>
#include <string>

#include "base/MessageCatalogue.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "qmos/Format.h"
#include "qmos/Text.h"

QmLogManager::~QmLogManager() = default;

namespace {

void Add(QmLogManager::Count& count, uint32_t entities, int32_t subItems) {
  count.m_uiEntities += entities;
  if (subItems >= 0) {
    count.m_uiSubItems += static_cast<uint32_t>(subItems);
    count.m_bHasSubItems = true;
  }
}

struct KindLabel {
  const char16_t* id;
  const char16_t* text;
};

// The labels of the kinds; kinds 10 to 12 have none, the markup kinds
// share one message id.
constexpr KindLabel kKindLabels[QmLogManager::kKindCount] = {
    {u"STEP:2200", u"Solid"},
    {u"STEP:2201", u"Open shell"},
    {u"STEP:2202", u"Surface"},
    {u"STEP:2203", u"Faceted solid"},
    {u"STEP:2204", u"Faceted surface"},
    {u"STEP:2205", u"Curve"},
    {u"STEP:2206", u"Point"},
    {u"STEP:2207", u"Coordinate system"},
    {u"STEP:2208", u"Plane"},
    {u"STEP:2209", u"3D Note"},
    {nullptr, u""},
    {nullptr, u""},
    {nullptr, u""},
    {u"STEP:22", u"Note"},
    {u"STEP:22", u"Dimension"},
    {u"STEP:22", u"Circle center"},
    {u"STEP:22", u"Measurement point"},
    {u"STEP:22", u"Locator"},
    {u"STEP:22", u"Reference"},
    {u"STEP:22", u"Welding"},
    {u"STEP:22", u"Fastener"},
    {u"STEP:22", u"Roughness"},
    {u"STEP:22", u"Tolerance"},
    {u"STEP:22", u"BooleanOperation"},
};

// The kinds whose label may carry a bracketed count.
bool HasBracketRoom(uint32_t kind) { return kind <= 1 || kind == 3 || kind == 4 || kind == 23; }

enum class Align { Left, Centre, Right };

// Appends a cell of the given width: the text padded by the alignment,
// each border in the place of one space. A text longer than the width
// is appended whole, without padding or borders.
void AppendCell(std::u16string& line, uint32_t width, bool left, bool right, Align align,
                const std::u16string& text) {
  const auto n = static_cast<uint32_t>(text.size());
  if (n > width) {
    line += text;
    return;
  }
  const uint32_t m = width - n;
  uint32_t before = 0;
  uint32_t after = 0;
  switch (align) {
    case Align::Left: after = m; break;
    case Align::Centre:
      before = m / 2;
      after = m - before;
      break;
    case Align::Right:
      // A text that fills the cell gets no padding.
      before = m > 0 ? m - 1 : 0;
      after = m > 0 ? 1 : 0;
      break;
  }
  if (left) {
    line += u'|';
    if (before > 0) --before;
  }
  line.append(before, u' ');
  line += text;
  if (right && after > 0) --after;
  line.append(after, u' ');
  if (right) line += u'|';
}

std::u16string Number(uint64_t value) {
  return qmos::FormatU16String(u"%u", static_cast<uint32_t>(value));
}

void PrintLine(const TPrintFunctions& table, const std::u16string& line) {
  if (table.m_message != nullptr) table.m_message(u"%s", line.c_str());
}

void PrintEmptyLine(const TPrintFunctions& table) {
  if (table.m_message != nullptr) table.m_message(u"\n");
}

}  // namespace

void AppendTableCell(uint32_t width, bool borders, bool leftBorder, bool rightBorder, int32_t alignment,
                     const std::u16string& text, std::u16string& line) {
  const Align align = alignment == 0 ? Align::Left : alignment == 2 ? Align::Right : Align::Centre;
  AppendCell(line, width, borders && leftBorder, borders && rightBorder, align, text);
}

QmString GetNotAvailableText() { return QmString(LookUpMessageText(u"STEP:1998", u"N/A")); }

void QmLogManager::AddCount(uint32_t kind, uint32_t entities, int32_t subItems) {
  Add(m_oCounts[kind], entities, subItems);
}

void QmLogManager::AddTypeCount(uint32_t kind, uint32_t type, uint32_t entities, int32_t subItems) {
  Add(m_oTypeCounts[{kind, type}], entities, subItems);
}

void QmLogManager::AddFailCount(uint32_t kind, uint32_t entities) { m_oCounts[kind].m_uiFailed += entities; }

void QmLogManager::AddStatusCount(uint32_t kind, uint32_t status, uint32_t entities) {
  switch (status) {
    case 0: m_oCounts[kind].m_uiEntities += entities; break;
    case 1: m_oCounts[kind].m_uiCreated += entities; break;
    case 2: m_oCounts[kind].m_uiFailed += entities; break;
    default: break;
  }
}

const QmLogManager::Count* QmLogManager::GetCount(uint32_t kind) const {
  const auto it = m_oCounts.find(kind);
  return it != m_oCounts.end() ? &it->second : nullptr;
}

const QmLogManager::Count* QmLogManager::GetTypeCount(uint32_t kind, uint32_t type) const {
  const auto it = m_oTypeCounts.find({kind, type});
  return it != m_oTypeCounts.end() ? &it->second : nullptr;
}

void QmLogManager::CopyCountsFrom(const QmLogManager& other) {
  if (this == &other) return;
  m_oCounts = other.m_oCounts;
  m_oTypeCounts = other.m_oTypeCounts;
  m_uiEntityCount = other.m_uiEntityCount;
  m_uiErrorCount = other.m_uiErrorCount;
  m_uiWarningCount = other.m_uiWarningCount;
  m_ucEnabled = other.m_ucEnabled;
  m_bReportOff = other.m_bReportOff;
}

// ---- the log text -------------------------------------------------------------------

const TPrintFunctions& QmLogManager::Output(const TPrintFunctions* table) {
  return table != nullptr ? *table : g_PrintFunctions;
}

void QmLogManager::PrintTitleLine(const TPrintFunctions& table, const char16_t* title) {
  if (table.m_message == nullptr) return;
  table.m_message(LookUpMessageFormat(u"STEP:2010", u"---------- %-17s --------------------------------------\n"),
                  title);
}

void QmLogManager::PrintSummary(const TPrintFunctions* table) const {
  const TPrintFunctions& out = Output(table);
  if (out.m_message == nullptr) return;
  const std::u16string title = LookUpMessageText(u"STEP:2070", u"Summary");
  const char16_t* const kRule = u"-------------------------------------------------------------------\n";
  PrintEmptyLine(out);
  out.m_message(u"%s", LookUpMessageText(u"STEP:2012", kRule));
  PrintTitleLine(out, title.c_str());
  out.m_message(u"%s", LookUpMessageText(u"STEP:2012", kRule));
  PrintEmptyLine(out);
}

void QmLogManager::PrintDetails(const TPrintFunctions* table) const {
  const TPrintFunctions& out = Output(table);
  if (out.m_message == nullptr) return;
  PrintEmptyLine(out);
  out.m_message(u"%s", LookUpMessageText(u"STEP:2071", u"Details:\n"));
  PrintEmptyLine(out);
}

void QmLogManager::PrintStandardTable(const TPrintFunctions* table) const {
  if (m_bReportOff) return;
  const TPrintFunctions& out = Output(table);
  if (out.m_message == nullptr) return;
  out.m_message(u"%s", LookUpMessageText(u"STEP:2072", u"Standard:\n"));
  PrintEmptyLine(out);

  // The texts are copied: a looked-up text lives only until some further
  // lookups.
  const std::u16string toProcess = LookUpMessageText(u"STEP:2084", u"TO BE PROCESSED");
  const std::u16string fail = LookUpMessageText(u"STEP:2085", u"FAIL");
  const std::u16string created = LookUpMessageText(u"STEP:2086", u"CREATED");
  const std::u16string type = LookUpMessageText(u"STEP:2087", u"TYPE");
  const std::u16string total = LookUpMessageText(u"STEP:2083", u"TOTAL");
  std::u16string labels[kKindCount];
  for (uint32_t k = 0; k < kKindCount; ++k)
    labels[k] = kKindLabels[k].id != nullptr ? LookUpMessageText(kKindLabels[k].id, kKindLabels[k].text) : u"";

  std::size_t widest = std::max({toProcess.size(), fail.size(), created.size(), type.size()});
  for (uint32_t k = 0; k < kKindCount; ++k) {
    if (k >= 10 && k <= 12) continue;
    widest = std::max(widest, labels[k].size() + (HasBracketRoom(k) ? 7 : 0));
  }
  const auto W = static_cast<uint32_t>(widest);
  const auto F = static_cast<uint32_t>(std::max<std::size_t>(fail.size(), 8));

  std::u16string header = u"  ";
  AppendCell(header, W + 10, false, true, Align::Centre, toProcess);
  AppendCell(header, F + 2, false, true, Align::Centre, fail);
  AppendCell(header, 9, false, false, Align::Centre, u"");
  AppendCell(header, W + 1, false, false, Align::Left, created);
  header += u'\n';
  PrintLine(out, header);
  const std::u16string separator = u"  " + std::u16string(header.size() - 3, u'-') + u"\n";
  PrintLine(out, separator);

  auto label = [&](uint32_t kind, bool bracket, uint64_t extra) {
    return bracket ? qmos::FormatU16String(u"%ls [%u]", labels[kind].c_str(), static_cast<uint32_t>(extra))
                   : labels[kind];
  };
  bool separatorLast = true;
  bool anyRow = false;
  uint64_t totalToProcess = 0;
  uint64_t totalFailed = 0;
  uint64_t totalCreated = 0;
  for (uint32_t k = 0; k < kKindCount; ++k) {
    const Count* count = GetCount(k);
    if (count == nullptr || count->m_uiEntities == 0) continue;
    anyRow = true;
    std::u16string row = u"  ";
    AppendCell(row, 9, true, false, Align::Right, Number(count->m_uiEntities));
    AppendCell(row, W + 1, false, true, Align::Left, label(k, count->m_bHasSubItems, count->m_uiSubItems));
    AppendCell(row, F + 2, false, true, Align::Centre, Number(count->m_uiFailed));
    totalToProcess += count->m_uiEntities;
    totalFailed += count->m_uiFailed;

    uint32_t createdAs = 0;
    for (uint32_t t = 0; t < kKindCount; ++t) {
      const Count* c = GetTypeCount(k, t);
      if (c != nullptr && c->m_uiEntities != 0) ++createdAs;
    }
    if (createdAs == 0) {
      if (count->m_uiCreated != 0) {
        AppendCell(row, 9, false, false, Align::Right, Number(count->m_uiCreated));
        AppendCell(row, W + 1, false, true, Align::Left, labels[k]);
      } else {
        AppendCell(row, W + 10, false, true, Align::Centre, u"");
      }
      totalCreated += count->m_uiCreated;
      row += u'\n';
      PrintLine(out, row);
      separatorLast = false;
      continue;
    }
    uint32_t lines = 0;
    for (uint32_t t = 0; t < kKindCount; ++t) {
      const Count* c = GetTypeCount(k, t);
      if (c == nullptr || c->m_uiEntities == 0) continue;
      if (lines == 0) {
        if (createdAs > 1 && !separatorLast) PrintLine(out, separator);
      } else {
        row = u"  ";
        AppendCell(row, W + F + 12, true, true, Align::Centre, u"");
      }
      AppendCell(row, 9, false, false, Align::Right, Number(c->m_uiEntities));
      AppendCell(row, W + 1, false, true, Align::Left, label(t, c->m_uiSubItems != 0, c->m_uiSubItems));
      totalCreated += c->m_uiEntities;
      row += u'\n';
      PrintLine(out, row);
      ++lines;
    }
    if (lines > 1) PrintLine(out, separator);
    separatorLast = lines > 1;
  }
  if (!(anyRow && separatorLast)) PrintLine(out, separator);

  std::u16string totals = u"  ";
  AppendCell(totals, 9, false, false, Align::Right, Number(totalToProcess));
  AppendCell(totals, W + 1, false, true, Align::Centre, u"");
  AppendCell(totals, F + 2, false, true, Align::Centre, Number(totalFailed));
  AppendCell(totals, 9, false, false, Align::Right, Number(totalCreated));
  AppendCell(totals, W + 1, false, false, Align::Left, total);
  totals += u'\n';
  PrintLine(out, totals);
  PrintEmptyLine(out);
}
