#include "markup/QmTableMaker.h"

QmTableMaker::~QmTableMaker() {
  m_afColumnWidths.SetCapacity(0);
  delete[] m_pRows;
  m_pRows = nullptr;
  m_uiRowCount = 0;
}
