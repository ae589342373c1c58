// The function call around the caret of a formula being typed, for the parameter hint.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

struct THintCall {
    QString Name;        // as typed (the caller upper-cases it); empty when none
    int ParamIndex = 0;  // 0-based parameter the caret is in
};

// Reads text (the formula up to the caret) from its start and returns the innermost call
// still open at its end: the name in front of its "(" (letters and digits) and the number
// of separators ("," or ";", unless that character is decimalSeparator) typed inside it.
// Separators inside quoted text and inside nested calls or parentheses are not counted;
// a caret after a closed call has no call around it (empty Name).
THintCall FindHintCall(QStringView text, QChar decimalSeparator);
