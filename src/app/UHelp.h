// THelp: the workbench's help window, a fixed plain-text summary of the formula language
// in a read-only, yellow memo. It is a tool window, shown without being modal; closing it
// only hides it.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class THelp : public QWidget {
public:
    explicit THelp(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 389;
    static constexpr int kClientHeight = 897;

    QPlainTextEdit* Memo1 = nullptr;

    // The lines of the help text, in order (empty strings separate the blocks).
    static QStringList HelpLines();
};
