// The read report of QmReadLogManager: banners, framed section headers,
// file information, texture messages, sub-part banners, count tables and
// the assembly table.
#include <algorithm>
#include <cstdarg>
#include <string>

#include "base/MessageCatalogue.h"
#include "base/QmStringView.h"
#include "base/TPrintFunctions.h"
#include "qmos/Format.h"
#include "readers/QmReadLogManager.h"

namespace {

void Print(const char16_t* text) {
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"%s", text);
}
void PrintEmpty() {
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"\n");
}
template <class... A>
void PrintFormat(const char16_t* id, const char16_t* format, A... args) {
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(LookUpMessageFormat(id, format), args...);
}

const char16_t* const kRule = u"-------------------------------------------------------------------\n";

void PrintFramedHeader(const char16_t* id, const char16_t* title) {
  const std::u16string text = LookUpMessageText(id, title);
  PrintEmpty();
  Print(LookUpMessageText(u"STEP:2012", kRule));
  PrintFormat(u"STEP:2010", u"---------- %-17s --------------------------------------\n", text.c_str());
  Print(LookUpMessageText(u"STEP:2012", kRule));
  PrintEmpty();
}

void PrintBanner(const char16_t* id, const char16_t* title) {
  const std::u16string text = LookUpMessageText(id, title);
  PrintFormat(u"STEP:2011", u"========== %-22s =================================\n", text.c_str());
}

QmAssemblyReportEntry* Row(std::vector<QmAssemblyReportEntry>& rows, int32_t current, int32_t index) {
  const int32_t at = index == -1 ? current : index;
  if (at < 0 || static_cast<std::size_t>(at) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(at)];
}

struct CountTable {
  const char16_t* headerId;
  const char16_t* header;
  const char16_t* lineId;
  const char16_t* line;
};
const CountTable kCountTables[] = {
    {u"STEP:2100", u"   OUT OF FILTER      SUCCESS          FAIL        NOT TREATED    TYPE\n", u"STEP:2105",
     u"  %8d        %8d        %8d        %8d        %s (%d)\n"},
    {u"STEP:2101", u"   OUT OF FILTER      SUCCESS          FAIL    NOT IMPLEMENTED    TYPE\n", u"STEP:2106",
     u"  %8d        %8d        %8d        %8d        %s\n"},
    {u"STEP:2102", u"   OUT OF FILTER      SUCCESS          FAIL            WARNING    TYPE\n", u"STEP:2107",
     u"  %8d        %8d        %8d        %8d        (%d) %s\n"},
};
const CountTable& TableOf(uint32_t kind) { return kCountTables[kind <= 2 ? kind : 0]; }

}  // namespace

void QmReadLogManager::PrintReaderHeader(const QmString& formatName, const QmString& path,
                                         const QmString& leadingText) const {
  PrintEmpty();
  if (!leadingText.IsEmpty() && g_PrintFunctions.m_message != nullptr)
    g_PrintFunctions.m_message(u"%s\n", leadingText.GetText());
  PrintFormat(u"STEP:2000", u"%s file reader.\n", QmStringTextOrEmpty(formatName));
  if (!m_bNoFilePath) PrintFormat(u"STEP:2001", u"Reading data from file  : %s\n", QmStringTextOrEmpty(path));
  PrintEmpty();
}

void QmReadLogManager::PrintReaderOptionsHeader() const { PrintFramedHeader(u"STEP:2020", u"Reader options"); }

void QmReadLogManager::PrintLoadModelInformationHeader() const {
  PrintFramedHeader(u"STEP:2025", u"Load model information");
}

void QmReadLogManager::PrintFileInformationHeader() const {
  if (!m_bNoFileInformation) PrintFramedHeader(u"STEP:2040", u"File Information");
}

void QmReadLogManager::PrintReadingPhaseHeader() const { PrintFramedHeader(u"STEP:2050", u"Reading phase"); }

void QmReadLogManager::PrintFileInformation(const QmString& modelName, const QmString& version,
                                            double unit) const {
  if (m_bNoFileInformation) return;
  PrintFramedHeader(u"STEP:2040", u"File Information");
  PrintModelName(modelName);
  PrintVersion(version);
  PrintUnit(unit);
  PrintEmpty();
}

void QmReadLogManager::PrintModelName(const QmString& modelName) const {
  PrintFormat(u"STEP:2041", u"Model name                    : %s\n", QmStringTextOrEmpty(modelName));
}

void QmReadLogManager::PrintVersion(const QmString& version) const {
  PrintFormat(u"STEP:2042", u"Version/Release               : %s\n", QmStringTextOrEmpty(version));
}

void QmReadLogManager::PrintUnit(double unit) const {
  const std::u16string value =
      unit == -9090.0 ? std::u16string(LookUpMessageText(u"STEP:2016", u"N/A")) : qmos::FormatU16String(u"%g", unit);
  PrintFormat(u"STEP:2043", u"Unit (multiple of mm)         : %s\n", value.c_str());
}

void QmReadLogManager::PrintTextureStatus(const QmString& fileName, bool loaded) const {
  const std::u16string name(QmStringView(fileName));
  if (loaded) {
    if (g_PrintFunctions.m_message != nullptr)
      g_PrintFunctions.m_message(u"Texture file \"%s\" loaded successfully.\n", name.c_str());
  } else if (g_PrintFunctions.m_warning != nullptr) {
    g_PrintFunctions.m_warning(nullptr, u"Wasn't able to find texture file \"%s\"\n", name.c_str());
  }
  PrintEmpty();
}

int32_t QmReadLogManager::StartSubpartAnalysis(const QmString& name, const QmString& path) {
  QmAssemblyReportEntry row;
  row.m_oName = name;
  row.m_oPath = path;
  row.m_uiOccurrences = QmAssemblyReportEntry::kCountUnknown;
  m_aAssemblyEntries.push_back(row);
  ++m_iCurrentEntry;
  PrintEmpty();
  PrintBanner(u"STEP:2059", u"Start subpart analysis");
  PrintEmpty();
  PrintFormat(u"STEP:2061", u"Name                    : %s\n", QmStringTextOrEmpty(name));
  PrintFormat(u"STEP:2062", u"Path                    : %s\n", QmStringTextOrEmpty(path));
  return m_iCurrentEntry;
}

void QmReadLogManager::PrintEndSubpartAnalysis() const {
  PrintEmpty();
  PrintBanner(u"STEP:2060", u"End subpart analysis");
  PrintEmpty();
}

void QmReadLogManager::PrintCountTableHeader(uint32_t kind) {
  const CountTable& table = TableOf(kind);
  Print(LookUpMessageText(table.headerId, table.header));
}

void QmReadLogManager::PrintCountTableLine(uint32_t kind, ...) {
  const CountTable& table = TableOf(kind);
  char16_t buffer[1024];
  va_list args;
  va_start(args, kind);
  const int written = qmos::VFormatU16(buffer, 1024, LookUpMessageFormat(table.lineId, table.line), args);
  va_end(args);
  if (written < 0) buffer[0] = 0;
  Print(buffer);
}

void QmReadLogManager::PrintCountTableTotal(int32_t outOfFilter, int32_t success, int32_t fail, int32_t other) {
  Print(LookUpMessageText(u"STEP:2110", u"  -------------------------------------------------------------------\n"));
  PrintFormat(u"STEP:2111", u"  %8d        %8d        %8d        %8d        TOTAL\n", outOfFilter, success, fail, other);
  PrintEmpty();
}

int32_t QmReadLogManager::AddAssemblyEntry(const QmString& name, const QmString& path, uint32_t status) {
  QmAssemblyReportEntry row;
  row.m_oName = name;
  row.m_oPath = path;
  row.m_uiStatus = status;
  m_aAssemblyEntries.push_back(row);
  return ++m_iCurrentEntry;
}

void QmReadLogManager::IncrementOccurrenceCount(const QmString& name) {
  if (name.IsNull()) return;
  const std::u16string key(QmStringView(name));
  for (QmAssemblyReportEntry& row : m_aAssemblyEntries) {
    if (QmStringView(row.m_oName) != key) continue;
    row.m_uiOccurrences = row.m_uiOccurrences == QmAssemblyReportEntry::kCountUnknown ? 1 : row.m_uiOccurrences + 1;
    return;
  }
}

void QmReadLogManager::SetAssemblyEntryStatus(uint32_t status, int32_t index) {
  if (QmAssemblyReportEntry* row = Row(m_aAssemblyEntries, m_iCurrentEntry, index)) row->m_uiStatus = status;
}

void QmReadLogManager::SetAssemblyEntryStatus(bool loaded, int32_t index) {
  SetAssemblyEntryStatus(loaded ? 1u : 0u, index);
}

void QmReadLogManager::SetAssemblyEntryOccurrenceCount(uint32_t count, int32_t index) {
  if (QmAssemblyReportEntry* row = Row(m_aAssemblyEntries, m_iCurrentEntry, index)) row->m_uiOccurrences = count;
}

void QmReadLogManager::SetAssemblyEntryDepth(uint32_t depth, int32_t index) {
  if (QmAssemblyReportEntry* row = Row(m_aAssemblyEntries, m_iCurrentEntry, index)) row->m_uiDepth = depth;
}

void QmReadLogManager::PrintAssemblyReport() const {
  if (m_bReportOff) return;
  PrintStandardTable();
  if (m_aAssemblyEntries.empty()) return;
  const std::u16string name = LookUpMessageText(u"STEP:2092", u"Name");
  const std::u16string status = LookUpMessageText(u"STEP:2093", u"Status");
  const std::u16string occurrence = LookUpMessageText(u"STEP:2094", u"Occurrence");
  const std::u16string path = LookUpMessageText(u"STEP:2095", u"Path");
  // By status code: file not found, loaded, not loaded, empty configuration.
  const std::u16string texts[4] = {LookUpMessageText(u"STEP:2064", u"File not found"),
                                   LookUpMessageText(u"STEP:2063", u"Loaded"),
                                   LookUpMessageText(u"STEP:2066", u"Not loaded"),
                                   LookUpMessageText(u"STEP:2065", u"Empty Config.")};
  std::size_t nameWidth = name.size();
  for (const QmAssemblyReportEntry& row : m_aAssemblyEntries)
    nameWidth = std::max(nameWidth, QmStringView(row.m_oName).size());
  const auto wName = static_cast<uint32_t>(nameWidth + 2);
  const auto wStatus = static_cast<uint32_t>(std::max({texts[1].size(), texts[0].size(), texts[3].size()}) + 2);
  const auto wOccurrence = static_cast<uint32_t>(occurrence.size() + 4);
  const uint32_t wPath = 2;

  PrintEmpty();
  Print(LookUpMessageText(u"STEP:2073", u"Assembly:\n"));
  PrintEmpty();
  std::u16string line = u"  ";
  AppendTableCell(wName, false, false, false, 0, name, line);
  AppendTableCell(wStatus, false, false, false, 0, status, line);
  AppendTableCell(wOccurrence, false, false, false, 1, occurrence, line);
  AppendTableCell(wPath, false, false, false, 0, path, line);
  line += u"\n";
  Print(line.c_str());
  PrintEmpty();
  uint32_t counts[4] = {0, 0, 0, 0};
  for (const QmAssemblyReportEntry& row : m_aAssemblyEntries) {
    const uint32_t code = row.m_uiStatus <= 3 ? row.m_uiStatus : 0;
    ++counts[code];
    const std::u16string count = row.m_uiOccurrences == QmAssemblyReportEntry::kCountUnknown
                                     ? std::u16string(u"?")
                                     : qmos::FormatU16String(u"%d", static_cast<int>(row.m_uiOccurrences));
    line = u"  ";
    line.append(std::min<uint32_t>(row.m_uiDepth, 4096), u' ');
    AppendTableCell(wName, false, false, false, 0, QmStringTextOrEmpty(row.m_oName), line);
    AppendTableCell(wStatus, false, false, false, 0, texts[code], line);
    AppendTableCell(wOccurrence, false, false, false, 1, count, line);
    AppendTableCell(wPath, false, false, false, 0, QmStringTextOrEmpty(row.m_oPath), line);
    line += u"\n";
    Print(line.c_str());
  }
  PrintEmpty();
  for (const uint32_t code : {1u, 2u, 0u, 3u})
    if (counts[code] != 0 && g_PrintFunctions.m_message != nullptr)
      g_PrintFunctions.m_message(u"  %s: %d\n", texts[code].c_str(), static_cast<int>(counts[code]));
  PrintEmpty();
}
