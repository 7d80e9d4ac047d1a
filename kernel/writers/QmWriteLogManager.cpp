#include "writers/QmWriteLogManager.h"

#include <string>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"

QmWriteLogManager::~QmWriteLogManager() = default;

namespace {

const char16_t* TextOrEmpty(const QmString& text) { return text.IsNull() ? u"" : text.GetText(); }

}  // namespace

void QmWriteLogManager::PrintWriterHeader(const QmString& formatName, const QmString& modelName,
                                          const QmString& fileName, const TPrintFunctions* table) const {
  const TPrintFunctions& out = Output(table);
  if (out.m_message == nullptr) return;
  out.m_message(u"\n");
  out.m_message(LookUpMessageFormat(u"STEP:2400", u"%s file writer\n"), TextOrEmpty(formatName));
  out.m_message(LookUpMessageFormat(u"STEP:2401", u"Exporting model : %s\n"), TextOrEmpty(modelName));
  out.m_message(LookUpMessageFormat(u"STEP:2402", u"In file         : %s\n"), TextOrEmpty(fileName));
  out.m_message(u"\n");
}

void QmWriteLogManager::PrintWriterOptions(const TPrintFunctions* table) const {
  PrintSection(Output(table), u"STEP:2410", u"Writer options");
}

void QmWriteLogManager::PrintWriterReport(const TPrintFunctions* table) const {
  if (!m_bReportOff) PrintStandardTable(table);
}

void QmWriteLogManager::PrintWritingPhase(const TPrintFunctions* table) const {
  PrintSection(Output(table), u"STEP:2411", u"Writing phase");
}

void QmWriteLogManager::PrintSection(const TPrintFunctions& table, const char16_t* id, const char16_t* title) {
  if (table.m_message == nullptr) return;
  const std::u16string text = LookUpMessageText(id, title);
  table.m_message(u"\n");
  PrintTitleLine(table, text.c_str());
  table.m_message(u"\n");
}
