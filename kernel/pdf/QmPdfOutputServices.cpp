/*
 * Builds the table on first call, so registration during static initialisation finds it ready.
 */
#include "pdf/QmPdfOutputServices.h"

QmPdfOutputServices& PdfOutputServices() {
  static QmPdfOutputServices services;
  return services;
}
