/// @file
/// TQelGridPrint: printing and print preview of a TQelStringGrid.
///
/// The printer object is attached to one grid (not owned) and owns the grid's print settings
/// (PrintSettings()), the print state that callbacks may read while a pass runs, the print
/// callbacks and the entry points (Print..., PrintPreview..., PrintDraw...).
///
/// One routine, the page pass PrintPages, does the work: it measures the columns and rows of
/// the range in units of 0.1 mm, scales the columns to the page when asked, cuts the range
/// into column strips that fit the page width and into pages that fit its height, and in its
/// drawing modes draws each page with header, footer, cell backgrounds, texts and lines. A
/// print job runs it twice: once to count the pages and once to draw them.
///
/// Cells are drawn from what the grid says about them: the look from
/// GetVisualProperties(Print = true) (print fonts unless UseDisplayFont, the print colour
/// hook), the text from GetShownText, merged areas from the cell properties.
///
/// The per-column tables (MaxWidths, Indents) are sized by the grid, so a range of any width
/// prints. Page numbers are computed in 64 bits.
#pragma once

#include "PrintCanvas.h"
#include "PrintSettings.h"
#include "QelGrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TPrintTarget;

/// Mode of a page pass.
enum TPrintPassMode : uint8_t { pmPreview, pmPrint, pmCountPrint, pmCountPreview };

/// Prints and previews one TQelStringGrid (see the file comment).
class TQelGridPrint {
public:
    /// A printer object for `grid` (not owned; it must outlive this object).
    explicit TQelGridPrint(TQelStringGrid& grid);
    virtual ~TQelGridPrint();
    TQelGridPrint(const TQelGridPrint&) = delete;
    TQelGridPrint& operator=(const TQelGridPrint&) = delete;

    /// The grid this object prints.
    TQelStringGrid& Grid() const { return FGrid; }
    /// The grid's print settings.
    TPrintSettings& PrintSettings() { return FPrintSettings; }
    /// The grid's print settings (read only).
    const TPrintSettings& PrintSettings() const { return FPrintSettings; }

    // ---- Print jobs on a printer (the whole grid, the selection, a range, selected only) ----
    /// Prints the whole grid: counts the pages, asks OnPrintStart which to print, then prints.
    void Print(TPrintTarget& printer);
    /// Prints the selected cells.
    void PrintSelection(TPrintTarget& printer);
    /// Prints the cells of Gridrect.
    void PrintRect(TPrintTarget& printer, const TGridRect& Gridrect);
    /// Prints the selected rows only.
    void PrintSelectedRows(TPrintTarget& printer);
    /// Prints the selected columns only.
    void PrintSelectedCols(TPrintTarget& printer);

    // ---- Preview: the page(s) FPrintPageFrom .. FPrintPageTo drawn into Displayrect
    // (device pixels of Canvas) ----
    /// Previews the whole grid: the pages FPrintPageFrom .. FPrintPageTo into Displayrect.
    void PrintPreview(TPrintCanvas& Canvas, const TRect& Displayrect);
    /// Previews the cells of Gridrect.
    void PrintPreviewRect(TPrintCanvas& Canvas, const TRect& Displayrect,
                          const TGridRect& Gridrect);
    /// Previews the selected cells.
    void PrintPreviewSelection(TPrintCanvas& Canvas, const TRect& Displayrect);
    /// Previews the selected rows only.
    void PrintPreviewSelectedRows(TPrintCanvas& Canvas, const TRect& Displayrect);
    /// Previews the selected columns only.
    void PrintPreviewSelectedCols(TPrintCanvas& Canvas, const TRect& Displayrect);

    // ---- One page onto any canvas, within its clip rectangle ----
    /// Draws the first page of the whole grid into DrawRect.
    void PrintDraw(TPrintCanvas& Canvas, const TRect& DrawRect);
    /// Draws the first page of the cells of Gridrect into DrawRect.
    void PrintDrawRect(TPrintCanvas& Canvas, const TRect& DrawRect, const TGridRect& Gridrect);

    /// The page pass itself (public so that layouts can be checked directly): the number of
    /// pages laid out. total is the page total shown in page numbers (-1: unknown).
    int64_t PrintPages(TPrintCanvas& Canvas, TPrintPassMode Mode, bool SelectedOnly, int64_t Total,
                       TPrintTarget* Printer = nullptr);

    /// Font heights in units: -trunc(pointsize * 254 / 72 * Fontscalefactor); and back.
    int MapFontHeight(int pointsize) const;
    /// The point size of a font height in units (the inverse of MapFontHeight()).
    int MapFontSize(int Height) const;

    /// Print settings in an initialisation file (Key: the file name).
    void SavePrintSettings(const QString& Key, const QString& Section);
    /// Reads the print settings from the section of the initialisation file Key.
    void LoadPrintSettings(const QString& Key, const QString& Section);

    // ---- Print state ----
    /// Print without counting the pages first (page totals are then unknown) and stop
    /// after the last page asked for.
    bool FastPrint = false;
    /// The page a preview shows.
    int PreviewPage() const { return int(FPrintPageFrom); }
    /// Sets PreviewPage().
    void SetPreviewPage(int page)
    {
        FPrintPageFrom = page;
        FPrintPageTo = page;
    }
    /// True while a preview draws its pages.
    bool IsPrintPreview = false;
    /// The cell range of the running job or preview.
    TGridRect FPrintRect{0, 0, 0, 0};
    /// The page of a job in units, or the display rectangle of a preview.
    TRect PrevRect;
    /// The first page to print or preview (1-based).
    int64_t FPrintPageFrom = 1;
    /// The last page to print or preview.
    int64_t FPrintPageTo = 1;
    /// The page total of the running pass.
    int64_t FPrintPageNum = 0;
    /// The page's drawable rectangle in units.
    TRect FPrintPageRect;
    /// The width of the current column strip in units.
    int FPrintPageWidth = 0;
    /// The first column of the current column strip.
    int FPrintColStart = 0;
    /// The last column of the current column strip.
    int FPrintColEnd = 0;
    /// The factor that fits the columns to the page width (1: not scaled).
    double Fontscalefactor = 1.0;
    /// Column widths in units, by displayed column; sized by the grid.
    std::vector<int> MaxWidths;
    /// Left edges of the columns on the page in units, by displayed column.
    std::vector<int> Indents;

    // ---- Callbacks ----
    /// Told the page count before a job prints; may narrow the pages to print (an empty
    /// or invalid range prints nothing).
    std::function<void(TObject* Sender, int64_t NrOfPages, int64_t& FromPage, int64_t& ToPage)>
        OnPrintStart;
    /// Called for every page drawn, to add to it.
    std::function<void(TObject* Sender, TPrintCanvas& Canvas, int64_t PageNr, int PageXSize,
                       int PageYSize)>
        OnPrintPage;
    /// Called when a page is complete, with the last row on it.
    std::function<void(TObject* Sender, TPrintCanvas& Canvas, int LastRow, int LastRowOffset,
                       int64_t LastPage, int PageXSize, int PageYSize)>
        OnPrintPageDone;
    /// Asked after each page whether to stop the job (set Cancel).
    std::function<void(TObject* Sender, int64_t PageNr, bool& Cancel)> OnPrintCancel;
    /// Asked before each row whether it starts a new page (set NewPage).
    std::function<void(TObject* Sender, int ARow, bool& NewPage)> OnPrintNewPage;
    /// Gives the page number text of a page (see DoPrintGetPageNum()).
    std::function<void(TObject* Sender, int64_t PageNum, int PageColNum, QString& PageNumString)>
        OnPrintGetPageNum;
    /// May change the printed width of a column (units).
    std::function<void(TObject* Sender, int ACol, int& Width)> OnPrintSetColumnWidth;
    /// May change the printed height of a row (units).
    std::function<void(TObject* Sender, int ARow, int& Height)> OnPrintSetRowHeight;
    /// Asked before the columns are scaled to the page width; may change the factor or
    /// refuse (Allow false).
    std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)> OnFitToPage;
    /// May change the pen and the borders of a printed cell.
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& APen, TCellBorders& Borders)>
        OnGetCellPrintBorder;
    /// May change the measured size of a cell (units), when printing and previewing.
    std::function<void(TObject* Sender, TPrintCanvas& Canvas, int ACol, int ARow, TSize& ASize,
                       bool Printing)>
        OnCustomCellSize;

protected:
    // Hooks of the callbacks of the same names.
    virtual void DoGetCellPrintBorder(int ACol, int ARow, TPen& APen, TCellBorders& Borders);
    virtual void DoPrintGetPageNum(int64_t PageNum, int PageColNum, QString& PageNumString);

private:
    struct TPass;
    void runJob(TPrintTarget& printer, const TGridRect& range, bool selectedOnly);
    void runPreview(TPrintCanvas& canvas, const TRect& displayRect, const TGridRect& range,
                    bool selectedOnly);
    void runDraw(TPrintCanvas& canvas, const TRect& drawRect, const TGridRect& range);
    TGridRect wholeGrid() const;
    TGridRect selectionRange() const;

    TQelStringGrid& FGrid;
    TPrintSettings FPrintSettings;

    // What the counting pass of a print job measured (column widths, fit factor, row
    // heights), reused by its drawing pass on the same page width: each cell of a job is
    // measured once, and both passes lay out the same pages.
    struct TMeasured {
        bool Valid = false;
        TGridRect Range{0, 0, 0, 0};
        bool SelectedOnly = false;
        int Width = 0;
        double Fit = 1.0;
        std::vector<int> MaxWidths;
        std::vector<int> RowHeights;  // by row from 0; -1: not measured
    };
    TMeasured FMeasured;
    bool FRecordMeasures = false;
};
