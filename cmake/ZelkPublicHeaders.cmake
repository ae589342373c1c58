# The public headers of each library, relative to its source folder src/<lib>/.
#
# `cmake --install` copies exactly these to include/zelk/<lib>/ (keeping
# subfolders such as rows/), and the development package ships them; every
# other header stays private to the build.  The set is what a program needs to
# use the string grid, the spreadsheet grid, the grid widget, the formula
# library and its function libraries, workbooks and printing, closed under
# the headers' own includes: a header listed here includes only listed headers
# (and Qt's and the standard library's).  The install test compiles them all
# from the installed copy alone.
#
# The libraries in dependency order; each is installed as libzelk_<lib> and
# exported as the imported target Zelk::<lib>.
set(ZELK_PUBLIC_LIBRARIES platform formats formula mathlibs grid spread widgets office print)

# Value types, the error class, format settings, dates, the canvas and the grid model.
set(ZELK_PUBLIC_HEADERS_platform
  Canvas.h
  DateUtils.h
  FormatSettings.h
  GridHost.h
  Grids.h
  LineEdit.h
  SysUtils.h
  ThemedHeader.h
  Types.h
  XmlChars.h)

# The HTML options that the string grid's HTML export takes.
set(ZELK_PUBLIC_HEADERS_formats
  HtmlExport.h)

# The evaluator, its values and errors, cell names and the function-library base.
set(ZELK_PUBLIC_HEADERS_formula
  CellNames.h
  CellSource.h
  FormulaErrors.h
  FormulaValue.h
  FreeNotify.h
  GridFormula.h
  MathLib.h)

# The pluggable function libraries.
set(ZELK_PUBLIC_HEADERS_mathlibs
  MiscMathLib.h
  ZuvMathsLib.h)

# The string grid TQelStringGrid, its undo component and what its header includes.
set(ZELK_PUBLIC_HEADERS_grid
  BaseGrid.h
  QelEditorHost.h
  QelGrid.h
  QelGridEvents.h
  QelGridLook.h
  QelGridSettings.h
  QelGridUndo.h
  QelNavigation.h
  QelObj.h
  cells/CellObjects.h
  cells/CheckBoxes.h
  cells/Decorations.h
  cells/TextHelpers.h
  core/QelGridCore.h
  edit/EditorFilter.h
  edit/FilterDropDown.h
  look/FloatingFooter.h
  look/VisualSettings.h
  rows/ColumnOrder.h
  rows/GridFilter.h
  rows/GridSort.h
  rows/HiddenColumnStore.h
  rows/HiddenRowStore.h)

# The spreadsheet grid TQelSpreadGrid.
set(ZELK_PUBLIC_HEADERS_spread
  CalcTable.h
  DependencyIndex.h
  QelSprd.h)

# The Qt Widgets window of a grid.
set(ZELK_PUBLIC_HEADERS_widgets
  GridWidget.h
  QelGridWidget.h)

# Workbooks, documents and database queries of a grid.
set(ZELK_PUBLIC_HEADERS_office
  QelGridOffice.h)

# Printing, PDF output and print preview of a grid.
set(ZELK_PUBLIC_HEADERS_print
  GridPrint.h
  PdfTarget.h
  PrintCanvas.h
  PrintPreview.h
  PrintSettings.h
  PrintTarget.h)
