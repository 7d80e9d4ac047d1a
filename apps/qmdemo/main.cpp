// qmdemo: the kernel's main job, end to end. It reads a PRC file given on
// the command line (or builds the embedded sample assembly), prints the
// product tree with names, placements, representation items and bounding
// boxes, tessellates the markups that carry no drawing (and counts them
// with their triangles and polylines), writes the model as PRC and as a
// one-page 3D PDF into the output folder, reads the written PRC back and
// reports whether it matches.
//
//   qmdemo [--out DIR] [model.prc]
//
// The output folder is out/ under the current directory unless --out
// gives another. Files are written under a temporary name and renamed
// when complete. Exit codes: 0 done and matching, 1 usage, 2 the input
// could not be read, 3 a write failed, 4 the written PRC does not read
// back with the same facts.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MarkupReport.h"
#include "MeshReport.h"
#include "ModelReport.h"
#include "PropertiesReport.h"
#include "OutputFile.h"
#include "ValidationReport.h"
#include "QmSampleAssembly.h"
#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "base/TString.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgBox.h"
#include "qmos/File.h"
#include "qmos/Format.h"
#include "qmos/Text.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

using qmdemo::Narrow;

// ---- the host's callbacks: progress as a bar of ten steps, errors and
// warnings on one line each.
int32_t g_iSteps = 0;
int g_iShown = 0;
bool g_bBarOpen = false;
void ProgressStart(int32_t) {
  g_iSteps = 0;
  g_iShown = 0;
  g_bBarOpen = true;
  std::printf("    [");
  std::fflush(stdout);
}
// A message ends an open bar's line first.
void CloseBarLine() {
  if (!g_bBarOpen) return;
  std::printf("\n");
  g_bBarOpen = false;
}
void ProgressSize(int32_t steps) { g_iSteps = steps; }
void ProgressPosition(int32_t position) {
  const int tenths = g_iSteps > 0 ? static_cast<int>(10LL * position / g_iSteps) : 0;
  if (!g_bBarOpen) return;
  for (; g_iShown < tenths && g_iShown < 10; ++g_iShown) std::printf("#");
  std::fflush(stdout);
}
void ProgressEnd() {
  if (!g_bBarOpen) return;
  for (; g_iShown < 10; ++g_iShown) std::printf("#");
  std::printf("]\n");
  g_bBarOpen = false;
}
void ProgressTitle(const char16_t*) {}

std::string Format(const char16_t* format, va_list args) {
  const std::u16string text = qmos::VFormatU16String(format, args);
  std::string line = Narrow(text.c_str());
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}
// One line per message: "error" or "warning", the context when there is
// one, the formatted text.
void PrintReport(const char* kind, const char16_t* context, const char16_t* format, va_list args) {
  CloseBarLine();
  const std::string where = Narrow(context);
  std::printf("    %s%s%s: %s\n", kind, where.empty() ? "" : " ", where.c_str(), Format(format, args).c_str());
}
int PrintError(const char16_t* context, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  PrintReport("error", context, format, args);
  va_end(args);
  return 0;
}
int PrintWarning(const char16_t* context, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  PrintReport("warning", context, format, args);
  va_end(args);
  return 0;
}

TPrintFunctions MakeHostTable() {
  TPrintFunctions host = g_PrintFunctions;
  host.m_error = &PrintError;
  host.m_warning = &PrintWarning;
  host.m_progressStart = &ProgressStart;
  host.m_progressSize = &ProgressSize;
  host.m_progressPosition = &ProgressPosition;
  host.m_progressEnd = &ProgressEnd;
  host.m_progressTitle = &ProgressTitle;
  return host;
}

const char* ReadStatusText(int32_t status) {
  switch (status) {
    case 0: return "read";
    case -1002: return "the file cannot be opened or read";
    case -1003: return "not a PRC file (too short or no valid header)";
    case -1004: return "not enough memory";
    case -1006: return "the file's content could not be read (damaged or not understood)";
    case -1007: return "written by a newer version than this library reads";
    case -1016: return "the file is 2 GiB or larger";
    case kPrcLoadContentNotSupported: return "a part of the content is not supported yet";
    default: return "read failure";
  }
}

const char* WriteStatusText(int32_t status) {
  switch (status) {
    case 0: return "written";
    case -2002: return "the file cannot be opened or written";
    case -2004: return "not enough memory";
    default: return "the model could not be written";
  }
}

// The load, which answers the precise status (and puts its text into the
// load record). The parts are read as the file holds them: the read makes
// no product tessellation (the first flag byte of its tessellation settings
// is cleared), so the files written from the model carry the tessellations
// the model has and no others.
int32_t ReadPrc(const std::string& path, QmModelFile& model, std::string& message) {
  QmReadParameters parameters;
  parameters.m_oTessellation.m_usMode = static_cast<uint16_t>(parameters.m_oTessellation.m_usMode & 0xFF00u);
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  const int32_t status = PrcLoad(info, model);
  message = Narrow(info.m_oMessage.GetText());
  return status;
}

// Writes the model as PRC (pdfBox null) or as 3D PDF into the file.
int32_t WriteModel(QmModelFile& model, const std::string& path, TPrintFunctions& host, const double* pdfBox) {
  QmSerializationHelper data;
  // The model's attributes travel (names, user data, validation properties).
  data.GetOptions().SetSaveAttributes(true);
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_pProgress = &host;
  writerData.m_pPdfParameters = pdfBox;
  Utf8ToQmString(path.c_str(), writerData.m_oOutputPath);
  return pdfBox != nullptr ? QmWriteModelFilePDF(model, writerData) : QmWriteModelFilePRC(model, writerData);
}

std::string StemOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name.empty() ? "model" : name;
}

int Usage() {
  std::fprintf(stderr, "usage: qmdemo [--out DIR] [model.prc]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, outDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out") {
      if (++i >= argc) return Usage();
      outDir = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage();
    }
  }
  if (outDir.empty()) outDir = qmos::CurrentDirectory() + "/out";
  while (outDir.size() > 1 && outDir.back() == '/') outDir.pop_back();

  QmKernelStarter kernel;
  TPrintFunctions host = MakeHostTable();
  ReplacePrintFunctions(&host);

  std::printf("QmKernel: read, print, write PRC and 3D PDF, read back\n\n");
  QmModelFile model;
  std::string stem = "sample_assembly";
  if (!input.empty()) {
    std::printf("Reading %s\n", input.c_str());
    std::string message;
    const int32_t status = ReadPrc(input, model, message);
    CloseBarLine();
    if (status != 0) {
      std::printf("Read status %d: %s%s%s\n", status, ReadStatusText(status), message.empty() ? "" : ": ",
                  message.c_str());
      return 2;
    }
    stem = StemOf(input);
  } else {
    std::printf("No file given: the embedded sample assembly\n");
    const QmSampleAssembly sample = BuildSampleAssembly();
    model.SetName(QmString(u"Bench"));
    model.AddRootOccurrence(sample.m_pRoot.Get(), true);
  }
  std::printf("\n");
  // The model's box, walked once for the print and the facts.
  QmgBox modelBox;
  const bool boxed = qmdemo::ModelBox(model, modelBox);
  qmdemo::PrintModel(model, boxed ? &modelBox : nullptr);
  const std::vector<std::string> facts = qmdemo::CollectFacts(model, boxed ? &modelBox : nullptr);
  // Markups without a drawing get one, which the files written carry.
  qmdemo::TessellateAndReportMarkups(model);

  if (!qmdemo::MakeFolders(outDir)) {
    std::printf("Cannot use the output folder %s\n", outDir.c_str());
    return 3;
  }

  QmgBox box;
  double pdfBox[6] = {0, 0, 0, 0, 0, 0};
  if (qmdemo::ModelBox(model, box) && box.IsValid()) {
    const double values[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                              box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    for (int k = 0; k < 6; ++k) pdfBox[k] = values[k];
  }

  qmdemo::OutputFile prc(outDir + "/" + stem + ".prc");
  qmdemo::OutputFile pdf(outDir + "/" + stem + ".pdf");
  std::printf("\nWriting PRC\n");
  int32_t status = WriteModel(model, prc.TemporaryPath(), host, nullptr);
  CloseBarLine();
  if (status != 0 || !prc.Commit()) {
    std::printf("Write status %d: %s\n", status, WriteStatusText(status != 0 ? status : -2002));
    return 3;
  }
  std::printf("  %s\n", prc.FinalPath().c_str());
  std::printf("Writing 3D PDF\n");
  status = WriteModel(model, pdf.TemporaryPath(), host, pdfBox);
  CloseBarLine();
  if (status != 0 || !pdf.Commit()) {
    std::printf("Write status %d: %s\n", status, WriteStatusText(status != 0 ? status : -2002));
    return 3;
  }
  std::printf("  %s\n", pdf.FinalPath().c_str());

  std::printf("\nReading %s back\n", prc.FinalPath().c_str());
  QmModelFile back;
  std::string message;
  status = ReadPrc(prc.FinalPath(), back, message);
  CloseBarLine();
  if (status != 0) {
    std::printf("Read status %d: %s%s%s\n", status, ReadStatusText(status), message.empty() ? "" : ": ",
                message.c_str());
    return 4;
  }
  QmgBox backBox;
  const bool backBoxed = qmdemo::ModelBox(back, backBox);
  const std::vector<std::string> again = qmdemo::CollectFacts(back, backBoxed ? &backBox : nullptr);
  if (again != facts) {
    std::printf("The written model does not match:\n");
    for (std::size_t i = 0; i < facts.size() || i < again.size(); ++i) {
      const std::string a = i < facts.size() ? facts[i] : "(nothing)";
      const std::string b = i < again.size() ? again[i] : "(nothing)";
      if (a != b) std::printf("  written: %s\n  read:    %s\n", a.c_str(), b.c_str());
    }
    return 4;
  }
  std::printf("The written PRC reads back with the same tree (%zu facts match)\n", facts.size());
  // Meshed after the files are written: they hold what the model holds.
  std::printf("\n");
  qmdemo::PrintMeshReport(model);
  std::printf("\n");
  qmdemo::PrintPropertiesReport(model);
  qmdemo::PrintValidationReport(model, input);
  return 0;
}
