#pragma once
// zrvq::bim::ifc: the spatial and element structure of a building model in
// the terms of the IFC schema (projects, sites, buildings, storeys,
// spaces, building elements, openings, furnishings, groups and zones).
//
// Every object carries the identity attributes of an IFC root entity
// (global identifier, name, description) and an entity reference to the
// model entity that represents it. The family lies in the type ids 1001610
// to 1001708; three of its ids equal ids of unrelated classes (1001621,
// 1001651, 1001705), so an id names an IFC class only on an object known
// to be an IFC object. The objects are not PRC entities (PRC type 0) and
// have no serialization of their own.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepEntityReference.h"

class QmPRCAllBase;

namespace zrvq::bim::ifc {

class QM_KERNEL_API QmRoot : public QmMemoryManageableObject {
  QM_IDENTITY(zrvq_bim_ifc_QmRoot)

 public:
  // The global identifier shares the given text; empty name and
  // description, no entity reference.
  explicit QmRoot(const QmString& globalId);
  QmRoot(const QmRoot&) = delete;
  QmRoot& operator=(const QmRoot&) = delete;
  // Releases the entity reference, the description, the name and the
  // global identifier.
  ~QmRoot() override;

  // The IFC entity name of the class ("IfcRoot" ...).
  virtual const char16_t* GetIfcName() const { return u"IfcRoot"; }
  // The name's text, null when it has none.
  virtual const char16_t* GetNameText() const { return m_sName.GetText(); }
  // The name shares the given text.
  virtual void SetName(const QmString& name) { m_sName = name; }
  // A new text copied from the given one (null gives no text).
  virtual void SetNameW(const char16_t* name) { m_sName = QmString(name); }
  // A shared copy of the name.
  virtual QmString GetName() const { return m_sName; }
  // True when the name has text whose first character is not 0.
  virtual bool HasName() const { return !m_sName.IsEmpty(); }

  const QmString& GetGlobalId() const { return m_sGlobalId; }
  const QmString& GetDescription() const { return m_sDescription; }
  QmStepEntityReference* GetEntityReference() const { return m_pEntityReference.Get(); }

  // Both fields share the given texts.
  void SetNameAndDescription(const QmString& name, const QmString& description);
  // A new entity reference to the entity replaces the current one.
  void SetEntity(QmPRCAllBase* entity);

  QmString m_sGlobalId;
  QmString m_sName;
  QmString m_sDescription;
  QmCstPtr<QmStepEntityReference> m_pEntityReference;
};

#define QM_IFC_CLASS(Class, Base, IfcName)                                \
  class QM_KERNEL_API Class : public Base {                               \
    QM_IDENTITY(zrvq_bim_ifc_##Class)                                      \
                                                                          \
   public:                                                                \
    explicit Class(const QmString& globalId) : Base(globalId) {}          \
    ~Class() override;                                                    \
    const char16_t* GetIfcName() const override { return IfcName; }       \
  };
#include "product/QmIfcClasses.def"

// A project: a context with two further texts, empty when it is created.
class QM_KERNEL_API QmProject : public QmContext {
  QM_IDENTITY(zrvq_bim_ifc_QmProject)

 public:
  explicit QmProject(const QmString& globalId) : QmContext(globalId) {}
  // Releases the two texts first, then the root part.
  ~QmProject() override;
  const char16_t* GetIfcName() const override { return u"IfcProject"; }

  QmString m_sFirstText;
  QmString m_sSecondText;
};

}  // namespace zrvq::bim::ifc
