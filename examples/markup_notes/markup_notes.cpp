// markup_notes: puts a note of two lines and a linear dimension on a part,
// draws both, writes the model as PRC, reads the file back with the
// default read parameters and checks what came back: the note's lines,
// the dimension's kind and shown value.
//
//   markup_notes out-folder
//
// Exit codes: 0 done, 1 usage, 2 the file could not be written or read,
// 3 the markups read back differ from those written.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ExampleSupport.h"
#include "base/QmString.h"
#include "base/QmStatusText.h"
#include "core/QmCstPtr.h"
#include "markup/QmDimLine.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmMarkupText.h"
#include "markup/QmMarkupTextProperties.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "view/QmAnnotationItem.h"

namespace {

// [markup]
// The dimension type of a linear distance (0, 1 and 18 are distances, 4
// an angle). The value a dimension shows is m_dDimensionReal, set by the
// caller: it is not measured from the leaders.
constexpr uint32_t kLinearDistance = 1;

// A point (x, y) of the plane z = 0: markups are laid out in the plane of
// their position.
QmMarkupPosition2d* InPlane(double x, double y) {
  QmgCountedPtr<QmgSurface> plane;
  QmgPlane::Create(QmgAxis2Placement(), &plane);
  auto* position = new QmMarkupPosition2d;
  position->m_pPlane = plane;
  position->m_adPoint[0] = x;
  position->m_adPoint[1] = y;
  return position;
}

QmMarkupLeader* Leader(double fromX, double fromY, double toX, double toY) {
  auto* leader = new QmMarkupLeader;
  leader->m_aPositions.Append(InPlane(fromX, fromY));
  leader->m_aPositions.Append(InPlane(toX, toY));
  return leader;
}

// A note of two lines at (20, 12) with a leader to the origin.
QmMarkupText* Note() {
  auto* note = new QmMarkupText;
  note->SetNameW(u"edge note");
  note->m_aLines = {QmString(u"BREAK ALL EDGES"), QmString(u"R0.5 MAX")};
  QmCstPtr<QmMarkupTextProperties> properties(new QmMarkupTextProperties);
  properties->m_dSize = 3.0;
  note->m_pTextProperties = properties.Get();
  note->m_pPosition = InPlane(20, 12);
  note->m_aLeaders.Append(Leader(20, 12, 0, 0));
  return note;
}

// The distance 30 from (0, 0) to (30, 0), its line at y = 8: a leader from
// the line to each end.
QmMarkupDimension* Dimension() {
  auto* dimension = new QmMarkupDimension;
  dimension->SetNameW(u"width");
  dimension->m_uiDimensionType = kLinearDistance;
  dimension->m_dDimensionReal = 30.0;
  dimension->m_pLine = new QmDimLine;
  dimension->m_pPosition = InPlane(15, 8);
  dimension->m_aLeaders.Append(Leader(0, 8, 0, 0));
  dimension->m_aLeaders.Append(Leader(30, 8, 30, 0));
  return dimension;
}

// Each markup goes on the part in an annotation item of its own.
void Annotate(QmPartDefinition& part, QmMarkup* markup) {
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = markup;
  part.AddAnnotationEntity(item.Get());
}
// [markup]

// [draw]
// Draws the markup with the default parameters and prints the status and
// what the drawing holds.
void Draw(QmMarkup& markup) {
  const uint32_t status = markup.Tessellate(QmMarkupTessParam(), false);
  uint32_t polylines = 0, triangles = 0, texts = 0;
  if (const QmMarkupTessData* drawing = markup.m_pTessellation.Get()) {
    QmMarkupTessWalker walker(drawing->GetCodes(), drawing->GetCodeCount(), drawing->GetFloatCount());
    QmMarkupTessEntity entity;
    while (walker.Next(entity)) {
      if (entity.m_iKind == QmMarkupTessEntity::kPolyline) ++polylines;
      if (entity.IsType(QmMarkupTessCode::kTriangles)) triangles += entity.m_uiFloatCount / 9;
      if (entity.IsType(QmMarkupTessCode::kText)) ++texts;
    }
  }
  std::printf("%s drawn: status %u (%s), %u polylines, %u triangles, %u texts\n",
              example::Narrow(markup.GetName()).c_str(), status, QmStatusText(static_cast<int32_t>(status)),
              polylines, triangles, texts);
}
// [draw]

// [check]
// The markups of the part read back, in order, as the kinds written.
bool CheckReadBack(QmModelFile& model) {
  if (model.GetRootOccurrences().GetCount() != 1) return false;
  QmCstPtr<QmPartDefinition>* held = model.GetRootOccurrences().GetAt(0)->FindPartDefinition();
  if (held == nullptr || held->Get() == nullptr) return false;
  std::vector<QmMarkup*> markups;
  const auto& entities = (*held)->m_aAnnotationEntities;
  for (uint32_t i = 0; i < entities.GetCount(); ++i) {
    QmAnnotationEntity* entity = entities.GetAt(i);
    if (entity != nullptr && entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmAnnotationItem>()))
      markups.push_back(static_cast<QmAnnotationItem*>(entity)->GetMarkup());
  }
  if (markups.size() != 2 || markups[0] == nullptr || markups[1] == nullptr) return false;
  // A file of another application keeps its markups as graphics; the
  // kernel's own file gives back the kinds it wrote.
  if (!markups[0]->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupText>()) ||
      !markups[1]->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupDimension>())) {
    std::printf("read back as %s and %s\n", markups[0]->GetClassName(), markups[1]->GetClassName());
    return false;
  }
  const auto& note = static_cast<const QmMarkupText&>(*markups[0]);
  const auto& dimension = static_cast<const QmMarkupDimension&>(*markups[1]);
  std::printf("read back: note");
  for (const QmString& line : note.m_aLines) std::printf(" \"%s\"", example::Narrow(line.GetText()).c_str());
  std::printf(", dimension type %u value %g\n", dimension.m_uiDimensionType, dimension.m_dDimensionReal);
  return note.m_aLines.size() == 2 && std::u16string(note.m_aLines[0].GetText()) == u"BREAK ALL EDGES" &&
         std::u16string(note.m_aLines[1].GetText()) == u"R0.5 MAX" &&
         dimension.m_uiDimensionType == kLinearDistance && dimension.m_dDimensionReal == 30.0;
}
// [check]

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: markup_notes out-folder\n");
    return 1;
  }
  QmKernelStarter kernel;
  const std::string path = std::string(argv[1]) + "/markup_notes.prc";
  {
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    part->SetNameW(u"plate");
    QmCstPtr<QmMarkup> note(Note()), dimension(Dimension());
    Draw(*note);
    Draw(*dimension);
    Annotate(*part, note.Get());
    Annotate(*part, dimension.Get());
    QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
    root->SetNameW(u"plate");
    root->SetPartDefinition(part.Get());
    QmModelFile model;
    model.AddRootOccurrence(root.Get(), false);
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writer;
    writer.m_pFileWriteData = &data;
    Utf8ToQmString(path.c_str(), writer.m_oOutputPath);
    if (const int32_t status = QmWriteModelFilePRC(model, writer); status != 0) {
      std::fprintf(stderr, "%s: write status %d: %s\n", path.c_str(), status, QmStatusText(status));
      return 2;
    }
  }
  QmModelFile model;
  std::string message;
  if (const int32_t status = example::ReadPrcFile(path.c_str(), model, false, message); status != 0) {
    std::fprintf(stderr, "%s: read status %d: %s\n", path.c_str(), status, message.c_str());
    return 2;
  }
  if (!CheckReadBack(model)) {
    std::fprintf(stderr, "%s: the markups read back differ from those written\n", path.c_str());
    return 3;
  }
  return 0;
}
