#pragma once
// Turning a markup text (a text with font, plain or RTF) into laid-out
// rich text: one lines block whose lines are chains of text runs,
// fractions, feature control frames, separators and tables, with fonts
// found through the font manager. Symbol fonts are recognised by name
// ("TTF SYMBOLS", "CATIA Symbols" and its "(ps)" form, "(fnx)" fonts) and
// their codes mapped to Unicode. Each call builds a new chain; the whole
// conversion costs time linear in the text.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmTableRichText.h"
#include "qmfontmgr/QmFontKey.h"

class QmMarkupTessParam;
class QmStringWithFont;
class QmTextRTF;
struct QmRtfRunInfo;

// CreateRichText with a default font key.
QM_KERNEL_API QmCstPtr<QmLinesRichText> MakeRichTextFromString(const QmStringWithFont& text,
                                                               const QmMarkupTessParam& parameters, float sizeFactor,
                                                               float size);
// Null for an empty text; RTF goes to SplitMarkupTextByFont, any other
// text to BuildRichTextFromPlainText.
QM_KERNEL_API QmCstPtr<QmLinesRichText> CreateRichText(const QmStringWithFont& text, const QmFontKey& fontKey,
                                                       const QmMarkupTessParam& parameters, float sizeFactor,
                                                       float size);
// The runs of an RTF text as laid-out rich text; null for a null text, a
// text the reader refuses, or one without runs and table rows. flag set:
// the last line's descent is trimmed.
QM_KERNEL_API QmCstPtr<QmLinesRichText> SplitMarkupTextByFont(const QmString& text,
                                                              const QmMarkupTessParam& parameters, bool flag);
// A plain text with symbol placeholders, line by line.
QM_KERNEL_API QmCstPtr<QmLinesRichText> BuildRichTextFromPlainText(const QmString& text, const QmFontKey& fontKey,
                                                                   const QmMarkupTessParam& parameters,
                                                                   float sizeFactor, float size);
// A table block from the rows the reader found, those from firstRow up
// to endRow (a text with several tables gives each its own rows).
QM_KERNEL_API QmCstPtr<QmTableRichText> CreateTableRichText(const QmTextRTF& reader, const QmFontKey& fontKey,
                                                            bool fontKeyGiven, uint32_t firstRow = 0,
                                                            uint32_t endRow = 0xFFFFFFFFu);
// Appends the reader's rows from firstRow up to endRow to the table.
QM_KERNEL_API void AppendTableRows(QmTableRichText& table, const QmTextRTF& reader, uint32_t firstRow, uint32_t endRow);
// The text font and the symbol font of a run: whether the text font's key
// is valid.
QM_KERNEL_API bool ResolveRunFontKeys(const QmString& fontName, uint8_t attributes,
                                      const QmMarkupTessParam& parameters, QmFontKey& key, QmFontKey& symbolKey);
// Bold 2, italic 4, underline 8, strike 16, overline 32.
QM_KERNEL_API uint8_t GetRunAttributes(const QmRtfRunInfo& info);
// Packed R + (G << 8) + (B << 16); none when a component is not given.
QM_KERNEL_API uint32_t GetRunColor(const QmRtfRunInfo& info);
QM_KERNEL_API uint32_t GetRunLineColor(const QmRtfRunInfo& info);
