// The read report's sections of read options.
#include <string>

#include "base/MessageCatalogue.h"
#include "base/TPrintFunctions.h"
#include "readers/QmAssemblySearchData.h"
#include "readers/QmFormatReadParameters.h"
#include "readers/QmReadParameters.h"

namespace {

void PrintEmpty() {
  if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"\n");
}

void PrintSection(const char16_t* id, const char16_t* title) {
  if (g_PrintFunctions.m_message == nullptr) return;
  const std::u16string text = LookUpMessageText(id, title);
  g_PrintFunctions.m_message(LookUpMessageFormat(u"STEP:2013", u"---- %-37s ------------------------\n"),
                             text.c_str());
}

void PrintValue(const char16_t* id, const char16_t* format, const char16_t* value) {
  if (g_PrintFunctions.m_message == nullptr) return;
  const std::u16string text = value;
  g_PrintFunctions.m_message(LookUpMessageFormat(id, format), text.c_str());
}

const char16_t* YesNo(bool yes) {
  return yes ? LookUpMessageText(u"STEP:1058", u"Yes") : LookUpMessageText(u"STEP:1059", u"No");
}

// A type the filter lists is read unless the filter excludes it; a type it
// does not list is read.
bool TypeRead(const QmReadParameters& p, uint32_t type) {
  for (uint32_t i = 0; i < p.m_aEntityKinds.GetCount(); ++i)
    if (p.m_aEntityKinds[i] == type) return !p.m_bFilterExcludes;
  return true;
}

}  // namespace

void PrintGeneralReadOptions(const QmReadParameters& parameters) {
  PrintSection(u"STEP:1050", u"General read options");
  PrintEmpty();
  PrintValue(u"STEP:1105", u"Reading Mode                  : %s\n",
             parameters.m_iReadingMode < 2 ? LookUpMessageText(u"STEP:1065", u"Brep")
                                           : LookUpMessageText(u"STEP:1066", u"Tessellation"));
}

void PrintStandardReadOptions(const QmReadParameters& parameters) {
  PrintEmpty();
  PrintSection(u"STEP:1100", u"Standard read options");
  PrintEmpty();
  PrintValue(u"STEP:1110", u"Solids                        : %s\n",
             YesNo(TypeRead(parameters, QmReadParameters::kSolidsType)));
  PrintValue(u"STEP:1111", u"Surfaces                      : %s\n",
             YesNo(TypeRead(parameters, QmReadParameters::kSurfacesType)));
  PrintValue(u"STEP:1112", u"Wireframes                    : %s\n",
             YesNo(TypeRead(parameters, QmReadParameters::kWireframesType)));
  PrintValue(u"STEP:1113", u"3D PMI                        : %s\n", YesNo(parameters.m_iPmiMode == 2));
  PrintValue(u"STEP:1114", u"Hidden objects                : %s\n", YesNo(parameters.m_bReadHidden));
  PrintValue(u"STEP:1115", u"Construction & References     : %s\n", YesNo(parameters.m_bReadConstruction));
  PrintValue(u"STEP:1116", u"Active Filter                 : %s\n", YesNo(parameters.m_bReadActiveFilter));
  PrintValue(u"STEP:1124", u"Attributes                    : %s\n", YesNo(parameters.m_bReadAttributes));
}

void PrintGeneralAssemblyReadOptions(const QmReadParameters& parameters, bool printSpecificOptions,
                                     bool printDirectories) {
  PrintEmpty();
  PrintSection(u"STEP:1130", u"General assembly read options");
  PrintEmpty();
  PrintValue(u"STEP:1131", u"Load product structure only   : %s\n", YesNo(!parameters.m_bLoadGeometry));
  PrintSearchOptions(parameters.m_oAssemblySearch.m_oData, printSpecificOptions, printDirectories);
}

namespace {

void PrintSpecificHeader() {
  PrintEmpty();
  PrintSection(u"STEP:1120", u"Specific read options");
  PrintEmpty();
}

}  // namespace

void PrintIfcReadOptions(const QmReadIfcParameters& parameters) { PrintStandardReadOptions(parameters); }

void PrintJtReadOptions(const QmReadJtParameters& parameters) {
  PrintStandardReadOptions(parameters);
  const char16_t* level = u"";
  if (parameters.m_iDetailLevel == 0) level = LookUpMessageText(u"RJT:16", u"Low");
  if (parameters.m_iDetailLevel == 1) level = LookUpMessageText(u"RJT:15", u"Medium");
  if (parameters.m_iDetailLevel == 2) level = LookUpMessageText(u"RJT:14", u"High");
  PrintValue(u"RJT:17", u"Detail level            : %s\n", level);
}

void PrintWrlReadOptions(const QmReadWrlParameters& parameters) {
  PrintStandardReadOptions(parameters);
  const char16_t* level = u"";
  if (parameters.m_iDetailLevel == 0) level = LookUpMessageText(u"RWRL:140", u"High");
  if (parameters.m_iDetailLevel == 1) level = LookUpMessageText(u"RWRL:141", u"Medium");
  if (parameters.m_iDetailLevel == 2) level = LookUpMessageText(u"RWRL:142", u"Low");
  PrintValue(u"RWRL:143", u"Detail level            : %s\n", level);
}

void PrintProReadOptions(const QmReadProParameters& parameters, bool printSpecificOptions, bool printDirectories) {
  PrintGeneralReadOptions(parameters);
  PrintStandardReadOptions(parameters);
  PrintSpecificHeader();
  PrintValue(u"STEP:1121", u"Datum                         : %s\n", YesNo(parameters.m_bDatum));
  if (parameters.m_bDatum)
    PrintValue(u"STEP:1122", u"Display visible datum         : %s\n", YesNo(parameters.m_iVisibleDatumMode == 1));
  PrintGeneralAssemblyReadOptions(parameters, printSpecificOptions, printDirectories);
}

void PrintUgReadOptions(const QmReadUgParameters& parameters) {
  PrintGeneralReadOptions(parameters);
  PrintStandardReadOptions(parameters);
  PrintSpecificHeader();
  PrintValue(u"STEP:1123", u"Drawing reading               : %s\n", YesNo(parameters.m_iReaderValue == 1));
}
