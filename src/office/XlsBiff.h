// The workbook stream of a binary .xls file (BIFF8, and the BIFF5 of older
// programs): the sheet list, the shared strings, the number formats that make a
// number a date, and each sheet's cells with their values (formula cells with
// their last results). The stream comes from outside: every record length,
// string length and index is checked against the bytes that remain, and damage
// raises EOfficeError ("the file is no readable .xls workbook (why)").
#pragma once

#include "Workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <vector>

class TBiffWorkbook {
public:
    struct TSheetEntry {
        QString Name;
        uint32_t Offset = 0;  // of the sheet's BOF record in the stream
        uint8_t Kind = 0;     // 0 worksheet, 1 macro sheet, 2 chart, 6 code module
    };

    // Reads the workbook globals (up to their EOF record). Shared strings count
    // against the budget's characters.
    TBiffWorkbook(QByteArray stream, TReadBudget& budget);

    int Version() const { return FVersion; }  // 5 or 8
    const std::vector<TSheetEntry>& SheetList() const { return FSheets; }
    // The cells of one sheet, by row then column; empty cells and empty texts
    // are left out. Each cell counts against the budget.
    void ReadSheet(size_t index, std::vector<TWorkbookCell>& cells, TReadBudget& budget);

private:
    struct TRecord {
        uint16_t Type = 0;
        const uint8_t* Data = nullptr;
        size_t Size = 0;
        size_t Next = 0;  // offset of the record after this one
    };
    // The record at `at`; false at the end of the stream.
    bool RecordAt(size_t at, TRecord& r) const;
    // The record's data with the CONTINUE records that follow it.
    std::vector<std::pair<const uint8_t*, size_t>> WithContinues(TRecord& r) const;

    void ReadGlobal(TRecord& r, TReadBudget& budget);
    void ReadSst(TRecord& r, TReadBudget& budget);
    void ReadCell(const TRecord& r, std::vector<TWorkbookCell>& cells, bool& pendingText);
    void AddNumber(std::vector<TWorkbookCell>& cells, uint16_t row, uint16_t col, uint16_t xf,
                   double value) const;
    QString ByteText(const uint8_t* p, size_t n);

    QByteArray FStream;
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
    int FVersion = 8;
    bool FDate1904 = false;
    uint16_t FCodePage = 1252;
    QStringDecoder FDecoder;
    std::vector<TSheetEntry> FSheets;
    std::vector<QString> FSst;
    std::vector<uint16_t> FXfFormat;  // number format of each XF record
    // The formats the workbook defines (number, shows a date); a definition
    // overrides the built-in format of that number.
    std::vector<std::pair<uint16_t, bool>> FFormats;
    std::vector<bool> FXfIsDate;  // resolved once the globals are read
};

// The text of a cell error code (0x07 "#DIV/0!").
const char* BiffErrorText(uint8_t code);
