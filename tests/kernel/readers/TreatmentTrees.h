#pragma once
// Small product trees as readers deliver them, for the tests of the
// product-tree treatments: named occurrences with a product information
// (and a file path), prototypes, external data, a model file with its
// modeller type.
#include <string>
#include <vector>

#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "model/QmModellerInformation.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"

namespace treatment_trees {

using Occurrence = QmCstPtr<QmProductOccurrence>;

inline std::string NameOf(const QmProductOccurrence* o) {
  if (o == nullptr) return "(none)";
  const char16_t* name = o->FindName();
  std::string out;
  for (; name != nullptr && *name != 0; ++name) out += static_cast<char>(*name);
  return out;
}

inline std::string Narrow(const QmString& s) {
  std::string out;
  for (const char16_t* p = s.GetText(); p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
  return out;
}

inline QmString Wide(const std::string& s) {
  std::u16string w(s.begin(), s.end());
  return QmString(w.c_str());
}

// An occurrence with a name and, when path is given, its own product
// information with that path (assigned, not looked up on disk).
inline Occurrence Node(const std::string& name, const char* path = nullptr) {
  Occurrence o(new QmProductOccurrence);
  o->SetNameW(Wide(name).GetText());
  if (path != nullptr) {
    auto* information = new QmProductInformationGeneric;
    information->AssignFilePath(Wide(path));
    o->SetProductInformation(information);
  }
  return o;
}

inline std::vector<std::string> ChildNames(const QmProductOccurrence* o) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) out.push_back(NameOf(o->GetChildren().GetAt(i)));
  return out;
}

inline QmProductOccurrence* Child(const QmProductOccurrence* o, uint32_t i) { return o->GetChildren().GetAt(i); }

// A model file of one modeller type (none for 0) with the given roots.
inline QmCstPtr<QmModelFile> Model(int32_t type, std::vector<Occurrence> roots = {}) {
  auto* modeller = new QmModellerInformation;
  if (type != 0) modeller->m_aModellerTypes.Append(static_cast<EModellerType>(type));
  QmCstPtr<QmModelFile> model(new QmModelFile(QmString(u"model"), modeller, nullptr));
  for (Occurrence& root : roots) model->AddRootOccurrence(root.Get(), false);
  return model;
}

inline void SetBehaviour(QmProductOccurrence* o, uint16_t behaviour) {
  o->GetOrCreateGraphics()->m_usBehaviour = behaviour;
}

// A part holding one B-rep model whose body has the faces, in one shell.
inline QmCstPtr<QmPartDefinition> PartOfFaces(const std::vector<QmCstPtr<QmFace>>& faces) {
  QmCstPtr<QmShell> shell(new QmShell(0));
  for (const QmCstPtr<QmFace>& face : faces) shell->AddFace(face, 1);
  QmCstPtr<QmConnex> connex(new QmConnex);
  connex->AddShell(shell);
  QmCstPtr<QmBrepData> body(new QmBrepData);
  body->AddConnex(connex);
  QmCstPtr<QmBrepModel> brep(new QmBrepModel);
  brep->SetBrepData(body.Get());
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  part->AddRepresentationItem(brep.Get());
  return part;
}

}  // namespace treatment_trees
