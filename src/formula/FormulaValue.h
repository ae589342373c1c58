/// @file
/// The value of a formula or of a cached formula cell: a number or a text.
#pragma once

#include <QString>
#include <cstdint>

/// A number or a text, as a formula evaluates to and a formula cell caches.
struct TFormulaValue {
    /// Which of the two the value holds.
    enum TKind : uint8_t { fvNumber, fvText };

    /// Whether Number or Text holds the value.
    TKind Kind = fvNumber;
    /// The number (0 for a text).
    double Number = 0.0;
    /// The text (empty for a number).
    QString Text;

    /// A number value.
    static TFormulaValue FromNumber(double v)
    {
        TFormulaValue r;
        r.Number = v;
        return r;
    }
    /// A text value.
    static TFormulaValue FromText(const QString& s)
    {
        TFormulaValue r;
        r.Kind = fvText;
        r.Text = s;
        return r;
    }
    /// Whether the value is a number.
    bool IsNumber() const { return Kind == fvNumber; }
    /// Whether the value is a text.
    bool IsText() const { return Kind == fvText; }
    /// Makes the value the number `v`.
    void SetNumber(double v)
    {
        Kind = fvNumber;
        Number = v;
        Text.clear();
    }
    /// Makes the value the text `s`.
    void SetText(const QString& s)
    {
        Kind = fvText;
        Number = 0.0;
        Text = s;
    }
};

// ---- text length limit ----
/// The longest text a formula may build (concatenation, substitution and any other
/// function whose result can outgrow its arguments).  A result that would pass it is
/// an overflow error (feOverflow) and is never built, so a small sheet cannot ask
/// for gigabytes through a chain of growing texts.
constexpr qsizetype MaxFormulaTextLength = qsizetype(1) << 20;
