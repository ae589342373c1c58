// Whether a formula may read its own row or column (the keywords ROW and COL): such a
// formula has a new value when lines move it, although its text may stay the same.
#pragma once

#include <QStringView>

// Any word with "row" or "col" in it, in any case, counts (a few too many cost an
// evaluation more); moved formulas come by the hundred thousand, so no string search.
inline bool MayReadOwnPlace(QStringView formula)
{
    const auto lower = [](QChar ch) { return char16_t(ch.unicode() | 0x20); };
    for (qsizetype i = 0; i + 2 < formula.size(); ++i) {
        const char16_t a = lower(formula[i]);
        if ((a == u'r' || a == u'c') && lower(formula[i + 1]) == u'o') {
            const char16_t z = lower(formula[i + 2]);
            if ((a == u'r' && z == u'w') || (a == u'c' && z == u'l'))
                return true;
        }
    }
    return false;
}
