// TQelGridPrint: printing and print preview of a TQelStringGrid.
//
// The printer object is attached to one grid (not owned) and owns the grid's print settings
// (PrintSettings()), the print state that callbacks may read while a pass runs, the print
// callbacks and the entry points (Print..., PrintPreview..., PrintDraw...).
//
// One routine, the page pass PrintPages, does the work: it measures the columns and rows of
// the range in units of 0.1 mm, scales the columns to the page when asked, cuts the range
// into column strips that fit the page width and into pages that fit its height, and in its
// drawing modes draws each page with header, footer, cell backgrounds, texts and lines. A
// print job runs it twice: once to count the pages and once to draw them.
//
// Cells are drawn from what the grid says about them: the look from
// GetVisualProperties(Print = true) (print fonts unless UseDisplayFont, the print colour
// hook), the text from GetShownText, merged areas from the cell properties.
//
// The per-column tables (MaxWidths, Indents) are sized by the grid, so a range of any width
// prints. Page numbers are computed in 64 bits.
#pragma once

#include "PrintCanvas.h"
#include "PrintSettings.h"
#include "QelGrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TPrintTarget;

// Mode of a page pass.
enum TPrintPassMode : uint8_t { pmPreview, pmPrint, pmCountPrint, pmCountPreview };

class TQelGridPrint {
public:
    explicit TQelGridPrint(TQelStringGrid& grid);
    virtual ~TQelGridPrint();
    TQelGridPrint(const TQelGridPrint&) = delete;
    TQelGridPrint& operator=(const TQelGridPrint&) = delete;

    TQelStringGrid& Grid() const { return FGrid; }
    TPrintSettings& PrintSettings() { return FPrintSettings; }
    const TPrintSettings& PrintSettings() const { return FPrintSettings; }

    // ---- Print jobs on a printer (the whole grid, the selection, a range, selected only) ----
    void Print(TPrintTarget& printer);
    void PrintSelection(TPrintTarget& printer);
    void PrintRect(TPrintTarget& printer, const TGridRect& Gridrect);
    void PrintSelectedRows(TPrintTarget& printer);
    void PrintSelectedCols(TPrintTarget& printer);

    // ---- Preview: the page(s) FPrintPageFrom .. FPrintPageTo drawn into Displayrect
    // (device pixels of Canvas) ----
    void PrintPreview(TPrintCanvas& Canvas, const TRect& Displayrect);
    void PrintPreviewRect(TPrintCanvas& Canvas, const TRect& Displayrect,
                          const TGridRect& Gridrect);
    void PrintPreviewSelection(TPrintCanvas& Canvas, const TRect& Displayrect);
    void PrintPreviewSelectedRows(TPrintCanvas& Canvas, const TRect& Displayrect);
    void PrintPreviewSelectedCols(TPrintCanvas& Canvas, const TRect& Displayrect);

    // ---- One page onto any canvas, within its clip rectangle ----
    void PrintDraw(TPrintCanvas& Canvas, const TRect& DrawRect);
    void PrintDrawRect(TPrintCanvas& Canvas, const TRect& DrawRect, const TGridRect& Gridrect);

    // The page pass itself (public so that layouts can be checked directly): the number of
    // pages laid out. total is the page total shown in page numbers (-1: unknown).
    int64_t PrintPages(TPrintCanvas& Canvas, TPrintPassMode Mode, bool SelectedOnly, int64_t Total,
                       TPrintTarget* Printer = nullptr);

    // Font heights in units: -trunc(pointsize * 254 / 72 * Fontscalefactor); and back.
    int MapFontHeight(int pointsize) const;
    int MapFontSize(int Height) const;

    // Print settings in an initialisation file (Key: the file name).
    void SavePrintSettings(const QString& Key, const QString& Section);
    void LoadPrintSettings(const QString& Key, const QString& Section);

    // ---- Print state ----
    bool FastPrint = false;
    int PreviewPage() const { return int(FPrintPageFrom); }
    void SetPreviewPage(int page)
    {
        FPrintPageFrom = page;
        FPrintPageTo = page;
    }
    bool IsPrintPreview = false;
    TGridRect FPrintRect{0, 0, 0, 0};
    TRect PrevRect;
    int64_t FPrintPageFrom = 1;
    int64_t FPrintPageTo = 1;
    int64_t FPrintPageNum = 0;
    TRect FPrintPageRect;
    int FPrintPageWidth = 0;
    int FPrintColStart = 0;
    int FPrintColEnd = 0;
    double Fontscalefactor = 1.0;
    // By displayed column; sized by the grid.
    std::vector<int> MaxWidths;
    std::vector<int> Indents;

    // ---- Callbacks ----
    std::function<void(TObject* Sender, int64_t NrOfPages, int64_t& FromPage, int64_t& ToPage)>
        OnPrintStart;
    std::function<void(TObject* Sender, TPrintCanvas& Canvas, int64_t PageNr, int PageXSize,
                       int PageYSize)>
        OnPrintPage;
    std::function<void(TObject* Sender, TPrintCanvas& Canvas, int LastRow, int LastRowOffset,
                       int64_t LastPage, int PageXSize, int PageYSize)>
        OnPrintPageDone;
    std::function<void(TObject* Sender, int64_t PageNr, bool& Cancel)> OnPrintCancel;
    std::function<void(TObject* Sender, int ARow, bool& NewPage)> OnPrintNewPage;
    std::function<void(TObject* Sender, int64_t PageNum, int PageColNum, QString& PageNumString)>
        OnPrintGetPageNum;
    std::function<void(TObject* Sender, int ACol, int& Width)> OnPrintSetColumnWidth;
    std::function<void(TObject* Sender, int ARow, int& Height)> OnPrintSetRowHeight;
    std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)> OnFitToPage;
    std::function<void(TObject* Sender, int ARow, int ACol, TPen& APen, TCellBorders& Borders)>
        OnGetCellPrintBorder;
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
