#pragma once
// ZrPartValProps: the validation properties of one product occurrence or
// part definition: optional PMI, view, geometric and attribute
// sub-records and the occurrence's name.
#include <memory>
#include <ostream>
#include <string>

#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrValProps.h"
#include "accessor/validation/ZrViewValProps.h"
#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QmMatrix;
class QmPRCAllBase;

// The sub-record kinds of RemoveSubRecord.
enum EValPropsSubRecord : uint32_t {
  kValPropsGeomRecord = 0,
  kValPropsPMIRecord = 1,
  kValPropsViewRecord = 2,
  kValPropsAttributeRecord = 3,
};

class QM_KERNEL_API ZrPartValProps : public ZrValProps {
 public:
  ZrPartValProps() = default;
  ZrPartValProps(double scale, const QmString& name) : ZrValProps(scale), m_sName(name) {}
  // Every present sub-record is duplicated.
  ZrPartValProps(const ZrPartValProps& other);
  ZrPartValProps& operator=(const ZrPartValProps& other);
  ~ZrPartValProps() override = default;

  bool IsPart() const override { return true; }
  // The sub-records' names, PMI, view, geometric and attribute in this
  // order, each prefixed by "PMI:", "VIEW:", "GEOMETRY:" or "ATTRIBUTES:".
  bool GetErrorNames(std::string& out) const override;
  bool GetCheckedNames(std::string& out) const override;

  // The sub-record of a kind; with create, made on demand with this
  // record's scale (the PMI one not tessellated).
  ZrPMIValProps* GetPMIRecord(bool create);
  ZrViewValProps* GetViewRecord(bool create);
  ZrGeomValProps* GetGeomRecord(bool create);
  ZrAttributeValProps* GetAttributeRecord(bool create);
  const ZrPMIValProps* GetPMIRecord() const { return m_pPMI.get(); }
  const ZrViewValProps* GetViewRecord() const { return m_pView.get(); }
  const ZrGeomValProps* GetGeomRecord() const { return m_pGeom.get(); }
  const ZrAttributeValProps* GetAttributeRecord() const { return m_pAttribute.get(); }
  // Deletes one sub-record; other kinds do nothing.
  void RemoveSubRecord(uint32_t kind);

  // Compares the view, PMI, geometric and attribute sub-records this record
  // has (all of them, so every list is refreshed); one that other lacks
  // makes the result false.
  bool operator==(ZrPartValProps& other);
  bool operator!=(ZrPartValProps& other) { return !(*this == other); }
  // PMI, geometric and attribute sub-records of other are copied where this
  // one has none, else merged; views are not merged.
  ZrPartValProps& operator+=(const ZrPartValProps& other);
  // The same, except that a kind other lacks is removed from this record
  // (the part-definition cache).
  void MergeCached(const ZrPartValProps& other);
  // Applied to the geometric sub-record.
  void Transform(const QmMatrix& matrix);

  // Stored form: PMI and view counts from "pmi validation property" (each
  // kept only when it holds something), the geometric and the attribute
  // records; true when any of these attributes existed.
  bool ReadFromAttributes(const QmPRCAllBase* entity);
  // The geometric, PMI and view sub-records in that order.
  bool WriteToEntity(QmPRCAllBase* entity) const;
  static void RemoveAttributes(QmPRCAllBase* entity);

  // The PART_LEVEL table of this record against other: read, computed and
  // status columns, or this record's values alone when other has neither a
  // geometric nor a view sub-record.
  void Print(const ZrPartValProps& other, std::ostream& out) const;

  QmString m_sName;

 private:
  bool JoinNames(bool (ZrValProps::*names)(std::string&) const, std::string& out) const;

  std::unique_ptr<ZrPMIValProps> m_pPMI;
  std::unique_ptr<ZrViewValProps> m_pView;
  std::unique_ptr<ZrGeomValProps> m_pGeom;
  std::unique_ptr<ZrAttributeValProps> m_pAttribute;
};
