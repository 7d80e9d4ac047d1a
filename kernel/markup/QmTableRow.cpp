/*
 * Holds the cells of one table row in a single block and writes the row as RTF. SetCellCount
 * replaces the block, and copying goes through it, so that two rows do not share cells. WriteRtf
 * makes two passes over the cells: the first defines them by their right boundaries, the second
 * writes their texts, and the merge flags steer both.
 */
#include "markup/QmTableRow.h"

#include <algorithm>
#include <string>

#include "core/QmCountedArrays.h"

QM_CHECK_IDENTITY(QmTableRow, QmMemoryManageableObject);

namespace {

void AppendAscii(QmString& text, const std::string& ascii) {
  std::u16string wide(ascii.begin(), ascii.end());
  if (!wide.empty()) text.ConcatInPlace(static_cast<int>(wide.size()), wide.data());
}

void AppendText(QmString& text, const QmString& more) {
  if (!more.IsEmpty()) text.ConcatInPlace(more.GetLength(), more.GetText());
}

}  // namespace

QmTableRow::QmTableRow(const QmTableRow& other) : QmMemoryManageableObject(other) {
  SetCellCount(other.m_uiCellCount);
  for (uint32_t i = 0; i < m_uiCellCount; ++i) m_pCells[i] = other.m_pCells[i];
}

QmTableRow& QmTableRow::operator=(const QmTableRow& other) {
  // Without this test SetCellCount would free the very cells that are about to be copied.
  if (this == &other) return *this;
  SetCellCount(other.m_uiCellCount);
  for (uint32_t i = 0; i < m_uiCellCount; ++i) m_pCells[i] = other.m_pCells[i];
  return *this;
}

QmTableRow::~QmTableRow() { ReleaseCells(); }

void QmTableRow::ReleaseCells() {
  if (m_ucOwnsCells != 0) delete[] m_pCells;
  m_pCells = nullptr;
  m_uiCellCount = 0;
  m_ucOwnsCells = 0;
}

void QmTableRow::SetCellCount(uint32_t count) {
  ReleaseCells();
  if (count == 0) return;
  m_pCells = NewObjectArrayBlock<QmTableCell>(count);
  m_uiCellCount = count;
  m_ucOwnsCells = 1;
}

int32_t QmTableRow::WriteRtf(const QmTArray<float>& columnBoundaries, QmString& text) const {
  AppendAscii(text, "\\trowd");
  const uint32_t n = std::min(columnBoundaries.GetCount(), m_uiCellCount);
  if (n < 1) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (i == 0) AppendAscii(text, "\\tscfirstrow");
    if (i == n - 1 && n > 1) AppendAscii(text, "\\tsclastrow");
    const uint16_t flags = m_pCells[i].m_usFlags;
    // A horizontal merge takes the following cells that continue it, and
    // the boundary of the last of them.
    if ((flags & QmTableCell::kMergeStart) != 0) {
      // Boundaries 1, 2 and 3 with the first two cells merged give \cellx100 and \cellx150: the
      // loop moves i to the second cell before the boundary is read.
      while (i + 1 < n && (m_pCells[i + 1].m_usFlags & QmTableCell::kMergeRight) != 0) {
        ++i;
        if (i == n - 1 && n > 1) AppendAscii(text, "\\tsclastrow");
      }
    }
    const int boundary = static_cast<int>(columnBoundaries[i] * 50.0);
    // The flags are still those of the cell that starts the horizontal merge, though i may have
    // moved on.
    const char* prefix = (flags & QmTableCell::kMergeDownStart) != 0 ? "\\clvmgf"
                         : (flags & QmTableCell::kMergeDown) != 0     ? "\\clvmrg"
                                                                      : "";
    AppendAscii(text, std::string(prefix) + "\\cellx" + std::to_string(boundary));
  }
  for (uint32_t i = 0; i < m_uiCellCount; ++i) {
    const QmTableCell& cell = m_pCells[i];
    // A cell that continues a merge writes neither its text nor a \cell.
    if ((cell.m_usFlags & (QmTableCell::kMergeRight | QmTableCell::kMergeDown)) != 0) continue;
    AppendAscii(text, i == 0 ? "\\plain " : "\\cell\\plain ");
    AppendText(text, cell.m_sText);
  }
  AppendAscii(text, "\\row");
  return 0;
}
