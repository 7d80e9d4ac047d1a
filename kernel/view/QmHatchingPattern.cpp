/*
 * Owns a list of hatch lines through plain pointers, so a copy duplicates each line and the
 * destructor deletes them. Lines enter through AddLine, which turns away duplicates and derives
 * the steps; comparison and extraction then work on the lines alone.
 */
#include "view/QmHatchingPattern.h"

#include "graphic/QmFileStructureIdentities.h"
#include "qmkgeom/QmKGeomTrace.h"

QM_CHECK_IDENTITY(QmHatchingPattern, QmPattern);

QmHatchingPattern::QmHatchingPattern(const QmHatchingPattern& other) : QmPattern(other) { CopyLinesFrom(other); }

QmHatchingPattern::~QmHatchingPattern() {
  for (uint32_t i = 0; i < m_apLines.GetCount(); ++i) delete m_apLines[i];
}

// Nothing is cleared first, so the target must be empty to end as a copy. Null entries are
// skipped, and the derived steps come along with each line.
void QmHatchingPattern::CopyLinesFrom(const QmHatchingPattern& other) {
  for (uint32_t i = 0; i < other.m_apLines.GetCount(); ++i)
    if (other.m_apLines[i] != nullptr) m_apLines.Append(new QmHatchingPatternLine(*other.m_apLines[i]));
}

int32_t QmHatchingPattern::Create(QmHatchingPattern*& out) {
  out = new QmHatchingPattern();
  if (out == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patternhatch", __LINE__, 0);
    return 200;
  }
  return 0;
}

int32_t QmHatchingPattern::AddLine(QmHatchingPatternLine* line) {
  if (line == nullptr) {
    QmKGeomTraceError(200, u"wire/patterns/patternhatch", __LINE__, 0);
    return 200;
  }
  // The pointer test keeps one object from being stored, and later deleted, twice. The result is 0
  // here too, so only the line count tells the caller whether the line was taken.
  for (uint32_t i = 0; i < m_apLines.GetCount(); ++i)
    if (m_apLines[i] == line || (m_apLines[i] != nullptr && m_apLines[i]->IsEqual(*line))) return 0;
  m_apLines.Append(line);
  line->ComputeSteps();
  return 0;
}

bool QmHatchingPattern::IsEqual(const QmPattern& other) const {
  // The type must match before the cast below is valid.
  if (other.GetType() != GetType()) return false;
  const auto& o = static_cast<const QmHatchingPattern&>(other);
  if (m_apLines.GetCount() != o.m_apLines.GetCount()) return false;
  // Order matters: lines A, B do not equal lines B, A.
  for (uint32_t i = 0; i < m_apLines.GetCount(); ++i) {
    const QmHatchingPatternLine* a = m_apLines[i];
    const QmHatchingPatternLine* b = o.m_apLines[i];
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
      continue;
    }
    if (!a->IsEqual(*b)) return false;
  }
  return true;
}

int32_t QmHatchingPattern::ExtractIdentity(const uint32_t fileStructureId[4], QmPattern** content,
                                           QmPRCBaseWithFileStructure& record) const {
  if (content != nullptr) {
    // Starting from a default pattern, not the copy constructor, leaves the identity and linked
    // index out.
    auto* copy = new QmHatchingPattern();
    if (copy != nullptr) copy->CopyLinesFrom(*this);
    *content = copy;
  }
  ExtractPRCBaseIdentity(*this, fileStructureId, record);
  return 0;
}

QmPattern* QmHatchingPattern::Clone() const { return new QmHatchingPattern(*this); }
