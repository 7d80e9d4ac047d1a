/*
 * Turns a walk over a model into a list of text lines that a test can compare with an expected
 * order. Each generated Enter or Leave override takes the entity's name through NameOf and hands
 * it to Note, which builds the line, appends it to the log and picks the return code. Recorders
 * given the same log interleave their lines in call order, and tags tell them apart.
 */
#pragma once
// A visitor that writes every call it gets into a shared log ("EnterKind
// name") and answers a chosen code for one chosen call.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "feature/QmFeatureBasedEntity.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

namespace visit_test {

// Null gives an empty string. Each unit is cut to one char, so only ASCII names come through
// unchanged.
inline std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// The branches are chosen at compile time because raw pointers have no Get() and not every entity
// type has GetName(). Raw pointers, null handles and entities not derived from QmPRCAllBase give
// "".
template <class H>
std::string NameOf(const H& handle) {
  if constexpr (std::is_pointer_v<H>) {
    return "";
  } else {
    auto* entity = handle.Get();
    if constexpr (std::is_convertible_v<decltype(entity), const QmPRCAllBase*>)
      return entity != nullptr ? Narrow(entity->GetName()) : "";
    else
      return "";
  }
}

using Log = std::vector<std::string>;

class Recorder : public ZRVQVisitor {
 public:
  Recorder(std::string name, ZRVQVisitorContainer* parent, std::shared_ptr<Log> log)
      : ZRVQVisitor(std::move(name), parent), m_pLog(std::move(log)) {}

  // The call (as logged) that answers code.
  std::string m_sStopAt;
  // Returned on every call whose line matches, not just the first.
  uint32_t m_uiCode = 0;
  // Prefix the log lines with the visitor's name.
  bool m_bTagged = false;

#define QM_VISIT_KIND(Kind, Class, Context)                                   \
  uint32_t Enter##Kind(ZRVQVisitArgument<Class>::Type handle) override {     \
    return Note("Enter" #Kind, NameOf(handle));                               \
  }                                                                           \
  uint32_t Leave##Kind(ZRVQVisitArgument<Class>::Type handle) override {     \
    return Note("Leave" #Kind, NameOf(handle));                               \
  }
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND

 private:
  // The line is logged before the code is chosen, so a stopping call is itself in the log. The
  // match is on the whole line, tag included: with tags on, visitor B needs "B:EnterPartDefinition
  // P".
  uint32_t Note(const char* call, const std::string& name) {
    std::string line = name.empty() ? std::string(call) : std::string(call) + " " + name;
    if (m_bTagged) line = m_sName + ":" + line;
    m_pLog->push_back(line);
    return line == m_sStopAt ? m_uiCode : 0;
  }
  std::shared_ptr<Log> m_pLog;
};

}  // namespace visit_test
