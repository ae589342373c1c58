/*
 * Finds the innermost call still open at the end of the formula text: one pass keeps a stack of
 * open parentheses, each with the start of its name and its separator count, and skips quoted
 * text.
 */
#include "FormulaHintScan.h"

#include <vector>

THintCall FindHintCall(QStringView text, QChar decimalSeparator)
{
    struct Open {
        qsizetype NameStart;
        qsizetype NameEnd;  // the "(" itself
        int Count;
    };
    std::vector<Open> open;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;  // a doubled quote inside a literal toggles twice
            continue;
        }
        if (quoted)
            continue;
        if (c == u'(') {
            qsizetype start = i;
            // A "(" with no letter or digit before it, as in "=(1,2", gets an empty name, so plain
            // parentheses give no hint.
            while (start > 0 && text[start - 1].isLetterOrNumber())
                --start;
            open.push_back(Open{start, i, 0});
        } else if (c == u')') {
            if (!open.empty())
                open.pop_back();
        } else if ((c == u',' || c == u';') && c != decimalSeparator) {
            if (!open.empty())
                ++open.back().Count;
        }
    }
    THintCall call;
    if (open.empty())
        return call;
    call.Name =
        text.mid(open.back().NameStart, open.back().NameEnd - open.back().NameStart).toString();
    call.ParamIndex = open.back().Count;
    return call;
}
