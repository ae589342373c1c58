/// @file
/// TFloatingFooter: the strip a TQelStringGrid shows below its scrolling cells.
///
/// In its main style (fsFixedLastRow) the grid's last row is the footer: the grid keeps it
/// out of the cell area and draws it in the strip, in view whatever the scroll position, and
/// its cells may carry column calculations (TQelStringGrid::CalcFooter). The three other
/// styles use the strip to preview the current row: one column's cell, a template with cell
/// placeholders, or whatever OnFooterPaint draws. The object only holds the settings; the grid
/// reserves the strip's pixels, paints it and answers the mouse over it.
#pragma once

#include "BaseGrid.h"
#include "Types.h"

#include <QString>

#include <functional>

class TQelStringGrid;

/// The calculation of a block (TQelStringGrid::RectCalc).
enum TCalcType : uint8_t { ctSum, ctAvg, ctMin, ctMax };

/// What the floating footer shows.
enum TFooterStyle : uint8_t {
    fsFixedLastRow,   ///< the grid's last row, kept in view below the cells
    fsColumnPreview,  ///< the cell of Column() in the current row
    fsCustomPreview,  ///< CustomTemplate() with its placeholders filled from the current row
    fsCustomPaint     ///< only the grid's OnFooterPaint
};

/// The settings of a grid's floating footer (see the file comment). Owned by the grid;
/// every change of a look setting repaints the strip.
class TFloatingFooter : public TObject {
public:
    /// The footer of `grid`, hidden, in fsFixedLastRow style.
    explicit TFloatingFooter(TQelStringGrid& grid);

    /// Whether the strip is shown. Setting it makes the grid's FixedFooters 1 when shown in
    /// fsFixedLastRow style and 0 otherwise, and hides the grid's last row in that style.
    bool Visible() const { return FVisible; }
    /// Sets Visible().
    void SetVisible(bool value);
    /// What the strip shows.
    TFooterStyle FooterStyle() const { return FStyle; }
    /// Sets FooterStyle(); FixedFooters follows only at the next SetVisible().
    void SetFooterStyle(TFooterStyle value);
    /// The strip's background (the previews' frame).
    TColor Color() const { return FColor; }
    /// Sets Color().
    void SetColor(TColor value);
    /// A line along the strip's top edge; none with clNone.
    TColor BorderColor() const { return FBorderColor; }
    /// Sets BorderColor().
    void SetBorderColor(TColor value);
    /// The column fsColumnPreview shows, also handed to OnFooterPaint by the preview styles.
    int Column() const { return FColumn; }
    /// Sets Column().
    void SetColumn(int value);
    /// The text of fsCustomPreview: "<#n>" stands for the text of column n in the current row.
    const QString& CustomTemplate() const { return FTemplate; }
    /// Sets CustomTemplate().
    void SetCustomTemplate(const QString& value);
    /// Hints over the strip's cells (the grid's OnGridHint gives their text).
    bool ShowHint() const { return FShowHint; }
    /// Sets ShowHint().
    void SetShowHint(bool value) { FShowHint = value; }
    /// Whether the footer row's calculations run.
    bool EnableCalculation() const { return FEnableCalculation; }
    /// Sets EnableCalculation().
    void SetEnableCalculation(bool value) { FEnableCalculation = value; }
    /// Whether hidden rows take part in the footer row's calculations.
    bool CalculateHiddenRows() const { return FCalculateHiddenRows; }
    /// Sets CalculateHiddenRows().
    void SetCalculateHiddenRows(bool value) { FCalculateHiddenRows = value; }
    /// The strip's height while shown: the grid's DefaultRowHeight less one pixel; 0 hidden.
    int Height() const;
    /// The calculation of a column's footer cell (acNONE when the cell has no properties).
    TColumnCalcType ColumnCalc(int ACol) const;
    /// Stores the kind in the footer cell (column, RowCount - 1) and recomputes that column.
    void SetColumnCalc(int ACol, TColumnCalcType Kind);
    /// Repaints the strip.
    void Invalidate();
    /// Copies CalculateHiddenRows, Color, Column, CustomTemplate, FooterStyle and ShowHint,
    /// then sets Visible through SetVisible().
    void Assign(const TFloatingFooter& source);

    /// A footer cell's own value for acCUSTOM, asked when the grid's OnFooterCalc is not set.
    std::function<void(TObject* Sender, int ACol, int ARow, QString& Value)> OnCalcFooter;

private:
    TQelStringGrid& FGrid;
    bool FVisible = false;
    TFooterStyle FStyle = fsFixedLastRow;
    TColor FColor = clBtnFace;
    TColor FBorderColor = clNone;
    int FColumn = 0;
    QString FTemplate;
    bool FShowHint = false;
    bool FEnableCalculation = true;
    bool FCalculateHiddenRows = true;
};

/// The text of a footer template: each "<#n>" (n a decimal column number) becomes
/// cellText(n), a placeholder that is not a number disappears, and a "<#" with no ">"
/// after it stays as plain text.
QString ExpandFooterTemplate(const QString& Template, const std::function<QString(int)>& cellText);
