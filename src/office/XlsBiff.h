// The last results of the formula cells of a binary .xls workbook (BIFF8), which
// the cell reader (FreeXL) does not give.  Kept free of Qt so that it can include
// the compound-file library's headers on their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TXlsFormulaResult {
    enum TKind : uint8_t { xrNumber, xrText, xrBoolean, xrError };
    uint16_t Row = 0;  // 0-based
    uint16_t Col = 0;  // 0-based
    TKind Kind = xrNumber;
    double Value = 0;  // xrNumber; xrBoolean 1 or 0
    std::string Text;  // xrText (UTF-8); xrError: its text ("#DIV/0!")
};

struct TXlsSheetResults {
    std::string Name;  // UTF-8
    std::vector<TXlsFormulaResult> Results;
};

// Whether the file is a compound document that holds a workbook stream (checked
// before the cell reader sees the file).
bool XlsHasWorkbookStream(const std::string& path);

// The worksheets' formula results, in the order of the workbook's sheet list.  An
// unreadable or damaged stream gives what was read up to the damage (possibly
// nothing): the cell values the reader found stay as they are.
std::vector<TXlsSheetResults> ReadXlsFormulaResults(const std::string& path);
