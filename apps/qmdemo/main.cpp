// qmdemo: the kernel's demonstration driver. It uses only the kernel's
// public classes and shows what the kernel can do so far: its base
// services (messages, units, logging with nested progress, files).
//
//   qmdemo [model.prc]
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/MessageCatalogue.h"
#include "base/QmString.h"
#include "base/TLogger.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "base/TStdioFile.h"
#include "base/TString.h"
#include "base/UnitsOfMeasure.h"
#include "core/QmCstPtr.h"
#include "QmSampleAssembly.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "representation/QmCoordinateSystem.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace {

std::string Narrow(const QmString& s) {
  if (s.IsNull()) return "(null)";
  char buf[1024];
  if (s.GetLength() * 3 + 1 > static_cast<int>(sizeof buf)) return "(long)";
  s.ToUtf8(buf);
  return buf;
}

// Line feeds shown as "\n", so that a message fits on one line.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// Host progress callbacks: the demo's "progress bar".
int32_t g_progressSize = 0;
void ShowSize(int32_t steps) {
  g_progressSize = steps;
  std::printf("  progress: %d steps in all\n", steps);
}
void ShowPosition(int32_t position) {
  std::printf("  progress: %3d / %d\n", position, g_progressSize);
}
void ShowEnd() { std::printf("  progress: done\n"); }

void ShowMessages() {
  std::printf("Messages (set DULOMSGS and DULOLNG to read a translated catalogue):\n");
  const char16_t* ids[][2] = {
      {u"STEP:2502", u"Data are corrupted\n"},
      {u"STEP:2550", u"Not enough memory to write PRC file\n"},
      {u"GENERAL:17", u"\n  ERROR %d: [%s]\n"},
  };
  for (const auto& id : ids) {
    const QmString text(LookUpMessageText(id[0], id[1]));
    std::printf("  %-12s -> \"%s\"\n", Narrow(QmString(id[0])).c_str(),
                Visible(Narrow(text)).c_str());
  }
}

void ShowUnits() {
  std::printf("\nLength units:\n");
  for (uint32_t id = 0; id < kLengthUnitCount; ++id) {
    const double factor = GetLengthUnitFactor(id);
    std::printf("  %2u %-16s %-7s %.15g mm\n", id, Narrow(GetLengthUnitName(id)).c_str(),
                Narrow(GetLengthUnitAbbreviation(factor)).c_str(), factor);
  }
  const double probes[] = {25.4, 304.8, 25.4000508001016, 2.0};
  for (double f : probes)
    std::printf("  factor %.13g mm is unit %u\n", f, GetLengthUnitFromFactor(f));
}

void ShowProgress() {
  std::printf("\nA job of 100 ticks: a first step of 60 ticks done in 3 parts, then 40 more:\n");
  TPrintFunctions host = g_PrintFunctions;
  host.m_progressSize = &ShowSize;
  host.m_progressPosition = &ShowPosition;
  host.m_progressEnd = &ShowEnd;

  TLogger log(TLogger::kModeStdout, nullptr, nullptr, 2, false);
  TProgress job(host, 100, 0);
  job.SetRange(100);
  log.SetIndentationLevel(1);
  log.Printf("first step\n");
  {
    TProgress step(&job, 60, 0);
    step.SetRange(3);
    log.SetIndentationLevel(2);
    for (int part = 1; part <= 3; ++part) {
      log.Printf("part %d of 3\n", part);
      step.Increment(1);
    }
  }
  log.SetIndentationLevel(1);
  log.Printf("second step\n");
  job.Increment(40);
  job.Finish();
}

QmCstPtr<QmProductOccurrence> NewOccurrence(const char16_t* name) {
  QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
  o->SetNameW(name);
  return o;
}

void PrintTree(const QmProductOccurrence& o, int depth) {
  std::printf("  %*s%-*s %s (type %u, PRC type %u)\n", depth * 2, "", 12 - depth * 2,
              Narrow(QmString(o.GetName())).c_str(), o.GetClassName(), o.GetType(), o.GetPRCType());
  const auto& children = o.GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (const QmProductOccurrence* child = children.GetAt(i)) PrintTree(*child, depth + 1);
}

QmCstPtr<QmCoordinateSystem> NewFrame(double x, double y, double z) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(x, y, z);
  QmCstPtr<QmCoordinateSystem> frame(new QmCoordinateSystem);
  frame->SetTransformation(new QmCartesianTransformation3d(placement, false, 1.0));
  return frame;
}

void ShowModelObjects() {
  std::printf("\nModel objects (kernel started):\n");
  QmKernelStarter kernel;
  QmCstPtr<QmProductOccurrence> root = NewOccurrence(u"Assembly");
  QmCstPtr<QmProductOccurrence> bracket = NewOccurrence(u"Bracket");
  root->AddChild(bracket.Get());
  root->AddChild(NewOccurrence(u"Bolt").Get());
  bracket->AddChild(NewOccurrence(u"Washer").Get());
  PrintTree(*root, 0);

  // Placements equal within 1e-12 are stored once in the session's table.
  QmStepSession* session = GetGlobalSession();
  const int32_t a = session->FindOrAddSharedEntity(NewFrame(10, 0, 0).Get(), 1e-12);
  const int32_t b = session->FindOrAddSharedEntity(NewFrame(10, 1e-14, 0).Get(), 1e-12);
  const int32_t c = session->FindOrAddSharedEntity(NewFrame(0, 25, 0).Get(), 1e-12);
  std::printf("  placements at (10,0,0), (10,1e-14,0), (0,25,0) share entries %d, %d, %d; "
              "the session holds %u\n",
              a, b, c, session->GetSharedEntityCount());
}

std::string FormatBox(const QmgBox& box) {
  if (!box.IsValid()) return "empty";
  char text[160];
  std::snprintf(text, sizeof text, "(%g, %g, %g) - (%g, %g, %g)", box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ);
  return text;
}

// The first value of each of the occurrence's own modeller attributes.
std::string FormatAttributes(const QmPRCAllBase& entity) {
  std::string out;
  const QmArrayOfModellerAttributes* attributes = entity.FindAttributes();
  if (attributes == nullptr) return out;
  for (uint32_t i = 0; i < attributes->GetCount(); ++i) {
    const QmModellerAttribute& attribute = attributes->GetAt(i);
    QmString title;
    attribute.GetTitleString(title);
    out += out.empty() ? " [" : ", ";
    out += Narrow(title);
    if (attribute.GetValueCount() != 0) {
      const QmSingleModellerAttribute& value = attribute.GetValue(0);
      char number[32];
      if (const char* text = value.GetString()) {
        out += std::string("=") + text;
      } else if (value.GetValueType() == kQmAttributeReal) {
        std::snprintf(number, sizeof number, "=%g", value.GetReal());
        out += number;
      }
    }
  }
  return out.empty() ? out : out + "]";
}

// Walks the tree through the effective sons: name, placement in the
// father, attributes, part, and the box of the sub-tree in the father's
// frame.
void PrintAssembly(QmProductOccurrence& o, int depth) {
  const QmgVector3d at = LocationOrigin(o);
  QmgBox box = ComputePlacedBox(o);
  QmgBox placed;
  if (box.IsValid()) {
    const QmTransformation3d* location = o.FindLocation()->Get();
    for (int corner = 0; corner < 8; ++corner) {
      QmgVector3d p((corner & 1) ? box.m_max.m_dX : box.m_min.m_dX, (corner & 2) ? box.m_max.m_dY : box.m_min.m_dY,
                    (corner & 4) ? box.m_max.m_dZ : box.m_min.m_dZ);
      if (location != nullptr) location->TransformVector(p, true);
      placed.Extend(p);
    }
  }
  std::string part;
  if (QmPartDefinition* definition = o.FindPartDefinition()->Get())
    part = "part \"" + Narrow(QmString(definition->GetName())) + "\" (" +
           std::to_string(definition->m_aRepresentationItems.GetCount()) + " B-rep model)" +
           FormatAttributes(*definition);
  std::printf("  %*s%s at (%g, %g, %g)%s\n", depth * 2, "", Narrow(QmString(o.FindName())).c_str(), at.m_dX,
              at.m_dY, at.m_dZ, FormatAttributes(o).c_str());
  if (!part.empty()) std::printf("  %*s%s\n", depth * 2 + 2, "", part.c_str());
  std::printf("  %*sbox %s\n", depth * 2 + 2, "", FormatBox(placed).c_str());
  QmCountedPtrArray<QmProductOccurrence> sons;
  o.CollectSons(sons);
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (QmProductOccurrence* son = sons.GetAt(i)) PrintAssembly(*son, depth + 1);
}

void ShowSampleAssembly() {
  std::printf("\nSample assembly (names, placements in the father, boxes in the father's frame):\n");
  QmKernelStarter kernel;
  QmSampleAssembly sample = BuildSampleAssembly();
  PrintAssembly(*sample.m_pRoot, 0);
  QmCountedPtrArray<QmPartDefinition> parts;
  sample.m_pRoot->CollectPartDefinitions(parts);
  QmgBox unscaled;
  sample.m_pRoot->ComputePartBoxes(unscaled);
  std::printf("  %u part definitions for 4 part occurrences; union of the part boxes in metres (no placements): %s\n",
              parts.GetCount(), FormatBox(unscaled).c_str());
  std::printf("  B-rep models %s\n", sample.m_bHasBodies ? "hold real bodies" : "are empty (boxes stored with the parts)");
}

int DescribeFile(const char* path) {
  std::printf("\nModel file %s:\n", path);
  TStdioFile* file = TStdioFile::Open(TString(path), TStdioFile::kBinary);
  if (file == nullptr) {
    std::printf("  cannot open it\n");
    return 1;
  }
  std::printf("  %lld bytes\n", static_cast<long long>(file->GetLength()));
  std::printf("  reading PRC models comes with the PRC reader\n");
  delete file;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("QmKernel demonstration\n\n");
  ShowMessages();
  ShowUnits();
  ShowProgress();
  ShowModelObjects();
  ShowSampleAssembly();
  if (argc > 1) return DescribeFile(argv[1]);
  return 0;
}
