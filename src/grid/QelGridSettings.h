/// @file
/// The plain settings of TQelStringGrid, grouped by concern: how cells look and are
/// measured, how files are written and read, and how the in-place editor and the hints
/// behave. The grid derives from each of these classes, so every setting is called on the
/// grid itself (Grid.SelectionColor(), Grid.SetDelimiter(';')). The classes hold values
/// only; the grid reads them where it paints, measures, loads, saves and edits.
#pragma once

#include "BaseGrid.h"
#include "QelGridLook.h"

#include <QString>

#include <cstdint>

/// How the grid's cells look (selection, active cell and row, hover row, margins, bands,
/// number colours) and the limits of auto-sizing and the wheel. Setters of settings that
/// change the picture call LookChanged(), which the grid answers with a repaint.
class TQelGridLookSettings {
public:
    /// Whether the grid is enabled (a disabled grid can draw its text in DisabledFontColor()).
    bool Enabled() const { return FEnabled; }
    /// Sets Enabled().
    void SetEnabled(bool value);
    /// Lay texts out right to left.
    bool RightToLeft() const { return FRightToLeft; }
    /// Sets RightToLeft().
    void SetRightToLeft(bool value);
    /// The font of fixed cells.
    TFont& FixedFont() { return FFixedFont; }
    /// The font of fixed cells (read only).
    const TFont& FixedFont() const { return FFixedFont; }
    /// Fixed cells are drawn flat (no gradient or raised edge).
    bool Flat() const { return FFlat; }
    /// Sets Flat().
    void SetFlat(bool value);
    /// The background colour of selected cells.
    TColor SelectionColor() const { return FSelectionColor; }
    /// Sets SelectionColor().
    void SetSelectionColor(TColor value);
    /// The text colour of selected cells (clNone: unchanged).
    TColor SelectionTextColor() const { return FSelectionTextColor; }
    /// Sets SelectionTextColor().
    void SetSelectionTextColor(TColor value);
    /// The end colour of a gradient selection (clNone: plain).
    TColor SelectionColorTo() const { return FSelectionColorTo; }
    /// Sets SelectionColorTo().
    void SetSelectionColorTo(TColor value);
    /// The start colour of the lower half of a mirrored selection gradient.
    TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
    /// Sets SelectionMirrorColor().
    void SetSelectionMirrorColor(TColor value);
    /// The end colour of the lower half of a mirrored selection gradient.
    TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
    /// Sets SelectionMirrorColorTo().
    void SetSelectionMirrorColorTo(TColor value);
    /// Mix the selection colour into a cell's own background instead of replacing it.
    bool SelectionColorMixer() const { return FSelectionColorMixer; }
    /// Sets SelectionColorMixer().
    void SetSelectionColorMixer(bool value);
    /// How much of the selection colour the mix takes (see SelectionColorMixer()).
    int SelectionColorMixerFactor() const { return FSelectionColorMixerFactor; }
    /// Sets SelectionColorMixerFactor().
    void SetSelectionColorMixerFactor(int value);
    /// Show selected cells in the selection colours.
    bool ShowSelection() const { return FShowSelection; }
    /// Sets ShowSelection().
    void SetShowSelection(bool value);
    /// Show the selection colours only while the grid has the focus.
    bool AutoHideSelection() const { return FAutoHideSelection; }
    /// Sets AutoHideSelection().
    void SetAutoHideSelection(bool value);
    /// Draw a frame around the selection.
    bool SelectionRectangle() const { return FSelectionRectangle; }
    /// Sets SelectionRectangle().
    void SetSelectionRectangle(bool value);
    /// The colour of the selection frame.
    TColor SelectionRectangleColor() const { return FSelectionRectangleColor; }
    /// Sets SelectionRectangleColor().
    void SetSelectionRectangleColor(TColor value);
    /// A styled selection (gradients of a named look) or the plain colours.
    TGridSelectionStyle SelectionStyle() const { return FSelectionStyle; }
    /// Sets SelectionStyle().
    void SetSelectionStyle(TGridSelectionStyle value);
    /// Highlight the fixed cells in the current cell's row and column.
    bool ActiveCellShow() const { return FActiveCellShow; }
    /// Sets ActiveCellShow().
    void SetActiveCellShow(bool value);
    /// The font of the highlighted fixed cells (see ActiveCellShow()).
    TFont& ActiveCellFont() { return FActiveCellFont; }
    /// The font of the highlighted fixed cells (read only).
    const TFont& ActiveCellFont() const { return FActiveCellFont; }
    /// The background of the highlighted fixed cells.
    TColor ActiveCellColor() const { return FActiveCellColor; }
    /// Sets ActiveCellColor().
    void SetActiveCellColor(TColor value);
    /// The end colour of their gradient (clNone: plain).
    TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
    /// Sets ActiveCellColorTo().
    void SetActiveCellColorTo(TColor value);
    /// Show the current row's scrollable cells in ActiveRowColor().
    bool ActiveRowShow() const { return FActiveRowShow; }
    /// Sets ActiveRowShow().
    void SetActiveRowShow(bool value);
    /// The background of the current row.
    TColor ActiveRowColor() const { return FActiveRowColor; }
    /// Sets ActiveRowColor().
    void SetActiveRowColor(TColor value);
    /// The end colour of the current row's gradient.
    TColor ActiveRowColorTo() const { return FActiveRowColorTo; }
    /// Sets ActiveRowColorTo().
    void SetActiveRowColorTo(TColor value);
    /// The start colour of the lower half of the current row's gradient.
    TColor ActiveRowMirrorColor() const { return FActiveRowMirrorColor; }
    /// Sets ActiveRowMirrorColor().
    void SetActiveRowMirrorColor(TColor value);
    /// The end colour of the lower half of the current row's gradient.
    TColor ActiveRowMirrorColorTo() const { return FActiveRowMirrorColorTo; }
    /// Sets ActiveRowMirrorColorTo().
    void SetActiveRowMirrorColorTo(TColor value);
    /// Tint the row under the mouse.
    bool HoverRow() const { return FHoverRow; }
    /// Sets HoverRow().
    void SetHoverRow(bool value);
    /// The tint of the row under the mouse.
    TColor HoverRowColor() const { return FHoverRowColor; }
    /// Sets HoverRowColor().
    void SetHoverRowColor(TColor value) { FHoverRowColor = value; }
    /// The end colour of the hover row's gradient.
    TColor HoverRowColorTo() const { return FHoverRowColorTo; }
    /// Sets HoverRowColorTo().
    void SetHoverRowColorTo(TColor value) { FHoverRowColorTo = value; }
    /// Which cells of the row under the mouse are tinted.
    THoverRowCells HoverRowCells() const { return FHoverRowCells; }
    /// Sets HoverRowCells().
    void SetHoverRowCells(THoverRowCells value) { FHoverRowCells = value; }
    /// Which fixed cells show the hover gradient.
    THoverFixedCells HoverFixedCells() const { return FHoverFixedCells; }
    /// Sets HoverFixedCells().
    void SetHoverFixedCells(THoverFixedCells value) { FHoverFixedCells = value; }
    /// Draw no focus frame on the current cell.
    bool HideFocusRect() const { return FHideFocusRect; }
    /// Sets HideFocusRect().
    void SetHideFocusRect(bool value);
    /// Draw the text of a disabled grid or row in DisabledFontColor().
    bool UseDisabledFont() const { return FUseDisabledFont; }
    /// Sets UseDisabledFont().
    void SetUseDisabledFont(bool value) { FUseDisabledFont = value; }
    /// The text colour of a disabled grid or row.
    TColor DisabledFontColor() const { return FDisabledFontColor; }
    /// Sets DisabledFontColor().
    void SetDisabledFontColor(TColor value) { FDisabledFontColor = value; }
    /// Text margins: X left and right (right only without XYOffsetTopLeftOnly), Y top.
    TPoint XYOffset() const { return FXYOffset; }
    /// Sets XYOffset().
    void SetXYOffset(TPoint value);
    /// The X margin applies on the left only.
    bool XYOffsetTopLeftOnly() const { return FXYOffsetTopLeftOnly; }
    /// Sets XYOffsetTopLeftOnly().
    void SetXYOffsetTopLeftOnly(bool value);
    /// Banded row colours.
    TBands& Bands() { return FBands; }
    /// Banded row colours (read only).
    const TBands& Bands() const { return FBands; }
    /// Colours of numbers by their sign.
    TAutoColor& AutoColor() { return FAutoColor; }
    /// Colours of numbers by their sign (read only).
    const TAutoColor& AutoColor() const { return FAutoColor; }

    // ---- Measuring, auto-sizing and the wheel ----
    /// The smallest width auto-sizing gives a column (0: none).
    int MinColWidth() const { return FMinColWidth; }
    /// Sets MinColWidth().
    void SetMinColWidth(int value) { FMinColWidth = value; }
    /// The largest width auto-sizing gives a column (0: none).
    int MaxColWidth() const { return FMaxColWidth; }
    /// Sets MaxColWidth().
    void SetMaxColWidth(int value) { FMaxColWidth = value; }
    /// The smallest height auto-sizing gives a row (0: none).
    int MinRowHeight() const { return FMinRowHeight; }
    /// Sets MinRowHeight().
    void SetMinRowHeight(int value) { FMinRowHeight = value; }
    /// The largest height auto-sizing gives a row (0: none).
    int MaxRowHeight() const { return FMaxRowHeight; }
    /// Sets MaxRowHeight().
    void SetMaxRowHeight(int value) { FMaxRowHeight = value; }
    /// Auto-sizing only widens columns and heightens rows.
    bool SizeGrowOnly() const { return FSizeGrowOnly; }
    /// Sets SizeGrowOnly().
    void SetSizeGrowOnly(bool value) { FSizeGrowOnly = value; }
    /// Size the normal columns after every load (see SizeAfterLoad()).
    bool AutoSize() const { return FAutoSize; }
    /// Sets AutoSize().
    void SetAutoSize(bool value) { FAutoSize = value; }
    /// Which rows column auto-sizing measures.
    TColumnSize& ColumnSize() { return FColumnSize; }
    /// Which rows column auto-sizing measures (read only).
    const TColumnSize& ColumnSize() const { return FColumnSize; }
    /// Resize the edited cell's row or column while typing.
    TSizeWhileTyping& SizeWhileTyping() { return FSizeWhileTyping; }
    /// Resize while typing (read only).
    const TSizeWhileTyping& SizeWhileTyping() const { return FSizeWhileTyping; }
    /// Control and the wheel zoom the grid.
    bool IntelliZoom() const { return FIntelliZoom; }
    /// Sets IntelliZoom().
    void SetIntelliZoom(bool value) { FIntelliZoom = value; }
    /// The wheel moves or scrolls the grid.
    bool EnableWheel() const { return FEnableWheel; }
    /// Sets EnableWheel().
    void SetEnableWheel(bool value) { FEnableWheel = value; }

protected:
    TQelGridLookSettings() = default;
    ~TQelGridLookSettings() = default;
    TQelGridLookSettings(const TQelGridLookSettings&) = delete;
    TQelGridLookSettings& operator=(const TQelGridLookSettings&) = delete;
    // A setting that changes the picture was set; the grid repaints.
    virtual void LookChanged() {}

    bool FEnabled = true;
    bool FRightToLeft = false;
    TFont FFixedFont;
    bool FFlat = false;
    TColor FSelectionColor = RGBColor(182, 202, 234);
    TColor FSelectionTextColor = RGBColor(0, 0, 0);
    TColor FSelectionColorTo = clNone;
    TColor FSelectionMirrorColor = clNone;
    TColor FSelectionMirrorColorTo = clNone;
    bool FSelectionColorMixer = false;
    int FSelectionColorMixerFactor = 50;
    bool FShowSelection = true;
    bool FAutoHideSelection = false;
    bool FSelectionRectangle = false;
    TColor FSelectionRectangleColor = RGBColor(0, 0, 0);
    TGridSelectionStyle FSelectionStyle = ssDefault;
    bool FActiveCellShow = false;
    TFont FActiveCellFont;
    TColor FActiveCellColor = RGBColor(128, 128, 128);
    TColor FActiveCellColorTo = clNone;
    bool FActiveRowShow = false;
    TColor FActiveRowColor = clInfoBk;
    TColor FActiveRowColorTo = clNone;
    TColor FActiveRowMirrorColor = clNone;
    TColor FActiveRowMirrorColorTo = clNone;
    bool FHoverRow = false;
    TColor FHoverRowColor = clInfoBk;
    TColor FHoverRowColorTo = clNone;
    THoverRowCells FHoverRowCells{hcNormal, hcSelected};
    THoverFixedCells FHoverFixedCells = hfNone;
    bool FHideFocusRect = false;
    bool FUseDisabledFont = true;
    TColor FDisabledFontColor = RGBColor(192, 192, 192);
    TPoint FXYOffset{2, 2};
    bool FXYOffsetTopLeftOnly = false;
    TBands FBands;
    TAutoColor FAutoColor;
    int FMinColWidth = 0;
    int FMaxColWidth = 0;
    int FMinRowHeight = 0;
    int FMaxRowHeight = 0;
    bool FSizeGrowOnly = false;
    bool FAutoSize = false;
    TColumnSize FColumnSize;
    TSizeWhileTyping FSizeWhileTyping;
    bool FIntelliZoom = true;
    bool FEnableWheel = true;
};

/// How the file formats write and read the grid's cells (the separator and quoting of
/// comma-separated files, which cells are saved, encodings, the texts of check boxes).
class TQelGridFileSettings {
public:
    /// The cell separator; QChar() (#0) means "," when writing and detection
    /// from the first two lines when reading (detection never changes it).
    QChar Delimiter() const { return FDelimiter; }
    /// Sets Delimiter().
    void SetDelimiter(QChar value) { FDelimiter = value; }
    /// Comma-separated files write empty cells as "".
    bool QuoteEmptyCells() const { return FQuoteEmptyCells; }
    /// Sets QuoteEmptyCells().
    void SetQuoteEmptyCells(bool value) { FQuoteEmptyCells = value; }
    /// Comma-separated files quote every cell.
    bool AlwaysQuotes() const { return FAlwaysQuotes; }
    /// Sets AlwaysQuotes().
    void SetAlwaysQuotes(bool value) { FAlwaysQuotes = value; }
    /// Comma-separated files in the Java form: line breaks as "~", empty cells as "^".
    bool JavaCSV() const { return FJavaCSV; }
    /// Sets JavaCSV().
    void SetJavaCSV(bool value) { FJavaCSV = value; }
    /// Whether files include the fixed (and footer, right fixed) rows and columns.
    bool SaveFixedCells() const { return FSaveFixedCells; }
    /// Sets SaveFixedCells().
    void SetSaveFixedCells(bool value) { FSaveFixedCells = value; }
    /// Files include the fixed columns.
    bool SaveFixedCols() const { return FSaveFixedCols; }
    /// Sets SaveFixedCols().
    void SetSaveFixedCols(bool value) { FSaveFixedCols = value; }
    /// Files include the fixed rows.
    bool SaveFixedRows() const { return FSaveFixedRows; }
    /// Sets SaveFixedRows().
    void SetSaveFixedRows(bool value) { FSaveFixedRows = value; }
    /// Save the displayed value (GetFloatText) instead of the stored text.
    bool SaveVirtCells() const { return FSaveVirtCells; }
    /// Sets SaveVirtCells().
    void SetSaveVirtCells(bool value) { FSaveVirtCells = value; }
    /// Files keep mark-up texts as they are (else the mark-up is removed).
    bool SaveWithHTML() const { return FSaveWithHTML; }
    /// Sets SaveWithHTML().
    void SetSaveWithHTML(bool value) { FSaveWithHTML = value; }
    /// Files keep rich text (line breaks removed; else it becomes plain text).
    bool SaveWithRTF() const { return FSaveWithRTF; }
    /// Sets SaveWithRTF().
    void SetSaveWithRTF(bool value) { FSaveWithRTF = value; }
    /// When false, the first line of a file is skipped.
    bool LoadFirstRow() const { return FLoadFirstRow; }
    /// Sets LoadFirstRow().
    void SetLoadFirstRow(bool value) { FLoadFirstRow = value; }
    /// Files without a byte-order mark are written and read in CP437.
    bool OemConvert() const { return FOemConvert; }
    /// Sets OemConvert().
    void SetOemConvert(bool value) { FOemConvert = value; }
    /// The text files write for a checked check box cell.
    const QString& CheckTrue() const { return FCheckTrue; }
    /// Sets CheckTrue().
    void SetCheckTrue(const QString& value) { FCheckTrue = value; }
    /// The text files write for an unchecked check box cell.
    const QString& CheckFalse() const { return FCheckFalse; }
    /// Sets CheckFalse().
    void SetCheckFalse(const QString& value) { FCheckFalse = value; }
    /// A TTextEncoding value (TextFile.h): the encoding of Unicode saves.
    uint8_t Encoding() const { return FEncoding; }
    /// Sets Encoding().
    void SetEncoding(uint8_t value) { FEncoding = value; }

protected:
    QChar FDelimiter;
    bool FQuoteEmptyCells = true;
    bool FAlwaysQuotes = false;
    bool FJavaCSV = false;
    bool FSaveFixedCells = true;
    bool FSaveFixedCols = false;
    bool FSaveFixedRows = false;
    bool FSaveVirtCells = true;
    bool FSaveWithHTML = true;
    bool FSaveWithRTF = false;
    bool FLoadFirstRow = true;
    bool FOemConvert = false;
    QString FCheckTrue = QStringLiteral("Y");
    QString FCheckFalse = QStringLiteral("N");
    uint8_t FEncoding = 0;  // teUTF8
};

/// How the in-place editor takes values (editor type, length and character limits,
/// refusals, mark-up) and how the grid shows hints over its cells.
class TQelGridEditSettings {
public:
    /// The editor of cells that do not name one.
    TEditorType DefaultEditor() const { return FDefaultEditor; }
    /// Sets DefaultEditor().
    void SetDefaultEditor(TEditorType value) { FDefaultEditor = value; }
    /// The longest text the editor takes (0: no limit).
    int MaxEditLength() const { return FMaxEditLength; }
    /// Sets MaxEditLength().
    void SetMaxEditLength(int value) { FMaxEditLength = value < 0 ? 0 : value; }
    /// edValidChars: the characters the editor accepts.
    const QString& ValidChars() const { return FValidChars; }
    /// Sets ValidChars().
    void SetValidChars(const QString& value) { FValidChars = value; }
    /// Validate an edit also when the text did not change.
    bool AlwaysValidate() const { return FAlwaysValidate; }
    /// Sets AlwaysValidate().
    void SetAlwaysValidate(bool value) { FAlwaysValidate = value; }
    /// A refused value shows a balloon tip on the editor when a title or text is set.
    const QString& InvalidEntryTitle() const { return FInvalidEntryTitle; }
    /// Sets InvalidEntryTitle().
    void SetInvalidEntryTitle(const QString& value) { FInvalidEntryTitle = value; }
    /// The text of the balloon tip of a refused value.
    const QString& InvalidEntryText() const { return FInvalidEntryText; }
    /// Sets InvalidEntryText().
    void SetInvalidEntryText(const QString& value) { FInvalidEntryText = value; }
    /// The icon of the balloon tip of a refused value.
    int InvalidEntryIcon() const { return FInvalidEntryIcon; }
    /// Sets InvalidEntryIcon().
    void SetInvalidEntryIcon(int value) { FInvalidEntryIcon = value; }
    /// The editor shows a cell's text with its mark-up tags (off: without them; an edit
    /// that leaves the shown text as it was keeps the cell's mark-up).
    bool EditWithTags() const { return FEditWithTags; }
    /// Sets EditWithTags().
    void SetEditWithTags(bool value) { FEditWithTags = value; }
    /// CurrentCell reads through the display-text hook (ReadCellText), so the editor opens
    /// on the text the cell shows rather than the one it stores.
    bool VirtualEdit() const { return FVirtualEdit; }
    /// Sets VirtualEdit().
    void SetVirtualEdit(bool value) { FVirtualEdit = value; }
    /// The numeric keypad's decimal key types the locale's decimal separator.
    bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
    /// Sets ExcelStyleDecimalSeparator().
    void SetExcelStyleDecimalSeparator(bool value) { FExcelStyleDecimalSeparator = value; }
    /// Show hints over cells.
    bool ShowHint() const { return FShowHint; }
    /// Sets ShowHint().
    void SetShowHint(bool value) { FShowHint = value; }
    /// The background of the grid's hint window.
    TColor HintColor() const { return FHintColor; }
    /// Sets HintColor().
    void SetHintColor(TColor value) { FHintColor = value; }
    /// A hint shows the text of the cell under the pointer.
    bool HintShowCells() const { return FHintShowCells; }
    /// Sets HintShowCells().
    void SetHintShowCells(bool value) { FHintShowCells = value; }
    /// A hint shows a text that does not fit its cell.
    bool HintShowLargeText() const { return FHintShowLargeText; }
    /// Sets HintShowLargeText().
    void SetHintShowLargeText(bool value) { FHintShowLargeText = value; }
    /// Where the hint of a large text shows: over the cell, or below the pointer.
    enum THintPos : uint8_t { hpCell, hpCursor };
    /// Where the hint of a large text shows.
    THintPos HintShowLargeTextPos() const { return FHintShowLargeTextPos; }
    /// Sets HintShowLargeTextPos().
    void SetHintShowLargeTextPos(THintPos value) { FHintShowLargeTextPos = value; }
    /// ControlLook.HintMaxWidth: 0 = no limit.
    int HintMaxWidth() const { return FHintMaxWidth; }
    /// Sets HintMaxWidth().
    void SetHintMaxWidth(int value) { FHintMaxWidth = value < 0 ? 0 : value; }
    /// HintShowCells shows a cell's mark-up as it is (the hint window lays it out) rather
    /// than its plain text.
    bool HTMLHint() const { return FHTMLHint; }
    /// Sets HTMLHint().
    void SetHTMLHint(bool value) { FHTMLHint = value; }
    /// Over a mark-up text the anchor under the pointer (its address) is the hint.
    bool AnchorHint() const { return FAnchorHint; }
    /// Sets AnchorHint().
    void SetAnchorHint(bool value) { FAnchorHint = value; }
    /// Mark-up and wide-encoded hints show in the grid's own hint window, which lays the
    /// mark-up out; off, they go to the platform's tool tip as plain text.
    bool UseInternalHintClass() const { return FUseInternalHintClass; }
    /// Sets UseInternalHintClass().
    void SetUseInternalHintClass(bool value) { FUseInternalHintClass = value; }

protected:
    TEditorType FDefaultEditor = edNormal;
    int32_t FMaxEditLength = 0;
    QString FValidChars;
    bool FAlwaysValidate = false;
    QString FInvalidEntryTitle;
    QString FInvalidEntryText;
    int32_t FInvalidEntryIcon = 0;
    bool FShowHint = false;
    TColor FHintColor = clInfoBk;
    bool FHintShowCells = false;
    bool FHintShowLargeText = false;
    THintPos FHintShowLargeTextPos = hpCell;
    int32_t FHintMaxWidth = 0;
    bool FHTMLHint = false;
    bool FAnchorHint = false;
    bool FUseInternalHintClass = true;
    bool FEditWithTags = false;
    bool FVirtualEdit = false;
    bool FExcelStyleDecimalSeparator = false;
};
