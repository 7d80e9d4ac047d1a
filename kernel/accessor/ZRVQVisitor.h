#pragma once
// ZRVQVisitor: the root of the visitors that walk a model. An entity's
// Accept calls the Enter operation of its kind, the Accept of its children
// in a fixed order, then the Leave operation of its kind.
//
// Every Enter and Leave operation (except the face-record pair, which gets
// a plain pointer to one record of a 3D tessellation) takes a counted
// handle to the entity by value: the caller makes a fresh reference, the
// operation releases it before it returns. The result is a status: 0 goes
// on, kQmVisitStop (300) ends the walk early without an error, error codes
// end it with that error. The default bodies release the handle and
// return 0.
//
// Walks hand Accept a ZRVQVisitorContainer, never a single working visitor:
// the container forwards every call to its children and keeps the
// traversal context (accessor/visitor/ZRVQVisitorContainer.h).
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmStepEntityReference;
class QmPolyBrepModel;
struct QmFaceTessData;
class Qm3DTessData;
class QmMultipleVertex;
class QmUniqueVertex;
class QmEdge;
class QmCoEdge;
class QmLoop;
class QmFace;
class QmShell;
class QmConnex;
class QmBrepData;
class QmView;
class QmAnnotationItem;
class QmAnnotationTolSet;
class QmAnnotationViewSet;
class QmAnnotationSet;
class QmAnnotationTreeElement;
class QmMarkup;
class QmFeatureBasedEntity;
class QmPoint;
class QmCurve;
class QmSet;
class QmBrepModel;
class QmRepresentationItem;
class QmPartDefinition;
class QmProductOccurrence;
class QmModelFile;
class ZRVQVisitorContainer;

// The status with which a visitor ends a walk early without an error.
inline constexpr uint32_t kQmVisitStop = 300;
// A missing sibling visitor or another refusal of a visitor.
inline constexpr uint32_t kQmVisitRefused = 0xFFFFFFFFu;
// The error with which a walk ends at a son that would nest occurrences
// deeper than kQmMaxOccurrenceDepth (the walk recurses once per level).
inline constexpr uint32_t kQmVisitTooDeep = 201;
inline constexpr uint32_t kQmMaxOccurrenceDepth = 1000;
// The error with which a walk ends once it has met more occurrences along
// its paths than its budget allows: a tree that shares sub-assemblies level
// after level has far more paths than occurrences (thirty levels of two
// sons, a billion). The budget of a walk without a container is
// kQmMaxOccurrenceVisits; a container sets its own.
inline constexpr uint32_t kQmVisitTooMany = 202;
inline constexpr uint64_t kQmMaxOccurrenceVisits = uint64_t{1} << 22;

// The argument types of the Enter and Leave operations.
template <class T>
struct ZRVQVisitArgument {
  using Type = QmCstPtr<T>;
};
template <>
struct ZRVQVisitArgument<QmFaceTessData> {
  using Type = QmFaceTessData*;
};

class QM_KERNEL_API ZRVQVisitor {
 public:
  // Empty name, no parent container.
  ZRVQVisitor() = default;
  ZRVQVisitor(std::string name, ZRVQVisitorContainer* parent);
  ZRVQVisitor(const ZRVQVisitor&) = delete;
  ZRVQVisitor& operator=(const ZRVQVisitor&) = delete;
  virtual ~ZRVQVisitor();

  virtual std::string GetName() const;

#define QM_VISIT_KIND(Kind, Class, Context) \
  virtual uint32_t Enter##Kind(ZRVQVisitArgument<Class>::Type handle);
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND
#define QM_VISIT_KIND(Kind, Class, Context) \
  virtual uint32_t Leave##Kind(ZRVQVisitArgument<Class>::Type handle);
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND

  // The container that owns this visitor (null for a container itself and
  // for a visitor built without one).
  ZRVQVisitorContainer* GetContainer() const { return m_pParent; }

 protected:
  ZRVQVisitorContainer* m_pParent = nullptr;
  std::string m_sName;
};
