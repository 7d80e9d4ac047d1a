/*
 * Implements a part record that owns up to four sub-records through unique_ptr, a null pointer
 * meaning that kind is absent. Copies duplicate them, while comparison and the joined names are
 * delegated to them. operator== fills the code lists inside this record's sub-records, so it has
 * to run before GetErrorNames or GetCheckedNames can return its outcome. The lists the part itself
 * inherits are not read by those two methods.
 */
#include "accessor/validation/ZrPartValProps.h"

namespace {

template <class T>
std::unique_ptr<T> Duplicate(const std::unique_ptr<T>& p) {
  return p ? std::make_unique<T>(*p) : nullptr;
}

// With other present, own becomes a copy or absorbs it through T's operator+=. With other null,
// own survives unless removeMissing is set.
template <class T>
void MergeInto(std::unique_ptr<T>& own, const std::unique_ptr<T>& other, bool removeMissing) {
  if (other) {
    if (!own)
      own = std::make_unique<T>(*other);
    else
      *own += *other;
  } else if (removeMissing) {
    own.reset();
  }
}

// Appends prefix and the sub-record's names when it yields any.
template <class T, class Names>
void AppendNames(const std::unique_ptr<T>& record, const char* prefix, Names names, std::string& out) {
  std::string text;
  // The member pointer names a virtual method, so the call reaches the sub-record's override if it
  // has one. A false return leaves out the prefix too, which keeps JoinNames' empty test
  // meaningful.
  if (record && ((*record).*names)(text)) out += prefix + text;
}

// Asymmetric: a sub-record that only other has passes unseen, since own decides what gets
// compared.
template <class T>
bool CompareSub(std::unique_ptr<T>& own, std::unique_ptr<T>& other) {
  if (!own) return true;
  if (!other) return false;
  return *own == *other;
}

}  // namespace

ZrPartValProps::ZrPartValProps(const ZrPartValProps& other)
    : ZrValProps(other),
      m_sName(other.m_sName),
      m_pPMI(Duplicate(other.m_pPMI)),
      m_pView(Duplicate(other.m_pView)),
      m_pGeom(Duplicate(other.m_pGeom)),
      m_pAttribute(Duplicate(other.m_pAttribute)) {}

ZrPartValProps& ZrPartValProps::operator=(const ZrPartValProps& other) {
  if (this == &other) return *this;
  ZrValProps::operator=(other);
  m_sName = other.m_sName;
  m_pPMI = Duplicate(other.m_pPMI);
  m_pView = Duplicate(other.m_pView);
  m_pGeom = Duplicate(other.m_pGeom);
  m_pAttribute = Duplicate(other.m_pAttribute);
  return *this;
}

bool ZrPartValProps::JoinNames(bool (ZrValProps::*names)(std::string&) const, std::string& out) const {
  out.clear();
  AppendNames(m_pPMI, "PMI:", names, out);
  AppendNames(m_pView, "VIEW:", names, out);
  AppendNames(m_pGeom, "GEOMETRY:", names, out);
  AppendNames(m_pAttribute, "ATTRIBUTES:", names, out);
  return !out.empty();
}

bool ZrPartValProps::GetErrorNames(std::string& out) const { return JoinNames(&ZrValProps::GetErrorNames, out); }

bool ZrPartValProps::GetCheckedNames(std::string& out) const { return JoinNames(&ZrValProps::GetCheckedNames, out); }

// The record keeps ownership. The returned pointer dies when the sub-record is removed or this
// record is assigned to; without create it may be null.
ZrPMIValProps* ZrPartValProps::GetPMIRecord(bool create) {
  if (!m_pPMI && create) m_pPMI = std::make_unique<ZrPMIValProps>(m_dScale, false);
  return m_pPMI.get();
}

ZrViewValProps* ZrPartValProps::GetViewRecord(bool create) {
  if (!m_pView && create) m_pView = std::make_unique<ZrViewValProps>(m_dScale);
  return m_pView.get();
}

ZrGeomValProps* ZrPartValProps::GetGeomRecord(bool create) {
  if (!m_pGeom && create) m_pGeom = std::make_unique<ZrGeomValProps>(m_dScale);
  return m_pGeom.get();
}

ZrAttributeValProps* ZrPartValProps::GetAttributeRecord(bool create) {
  if (!m_pAttribute && create) m_pAttribute = std::make_unique<ZrAttributeValProps>(m_dScale);
  return m_pAttribute.get();
}

void ZrPartValProps::RemoveSubRecord(uint32_t kind) {
  switch (kind) {
    case kValPropsGeomRecord:
      m_pGeom.reset();
      break;
    case kValPropsPMIRecord:
      m_pPMI.reset();
      break;
    case kValPropsViewRecord:
      m_pView.reset();
      break;
    case kValPropsAttributeRecord:
      m_pAttribute.reset();
      break;
    default:
      break;
  }
}

bool ZrPartValProps::operator==(ZrPartValProps& other) {
  bool ok = CompareSub(m_pView, other.m_pView);
  // &= evaluates its right side even when ok is already false, which && would not do.
  ok &= CompareSub(m_pPMI, other.m_pPMI);
  ok &= CompareSub(m_pGeom, other.m_pGeom);
  ok &= CompareSub(m_pAttribute, other.m_pAttribute);
  return ok;
}

ZrPartValProps& ZrPartValProps::operator+=(const ZrPartValProps& other) {
  MergeInto(m_pPMI, other.m_pPMI, false);
  MergeInto(m_pGeom, other.m_pGeom, false);
  MergeInto(m_pAttribute, other.m_pAttribute, false);
  return *this;
}

// This record's view stays as it is, even when other has none.
void ZrPartValProps::MergeCached(const ZrPartValProps& other) {
  MergeInto(m_pPMI, other.m_pPMI, true);
  MergeInto(m_pGeom, other.m_pGeom, true);
  MergeInto(m_pAttribute, other.m_pAttribute, true);
}

void ZrPartValProps::Transform(const QmMatrix& matrix) {
  if (m_pGeom) m_pGeom->Transform(matrix);
}
