// TOverflowBar: a row of controls for a tool panel that never draws them over each other.
// The controls are placed left to right by hand; those that do not fit the width are
// hidden, in order from the right end, and offered instead by the ">>" button at the right
// end, whose menu holds an entry for each hidden control. So the panel asks for no more
// width than that button: a narrow window keeps every command within reach.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QMenu;
class QToolButton;

class TOverflowBar : public QWidget {
public:
    explicit TOverflowBar(QWidget* parent = nullptr);

    // Adds a control (reparented to the bar) gap pixels after the one before. menuEntry
    // adds what stands for the control in the overflow menu while it is hidden; none for
    // a control that needs no entry (a label that goes with the next control).
    void AddControl(QWidget* control, int gap, std::function<void(QMenu&)> menuEntry = nullptr);

    QToolButton* MoreButton() const { return FMore; }
    QMenu* MoreMenu() const { return FMenu; }
    // True when the control is hidden for lack of room (its entry is in the menu).
    bool Overflowed(const QWidget* control) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct TItem {
        QWidget* Control;
        int Gap;
        std::function<void(QMenu&)> MenuEntry;
        bool Hidden;
    };
    void layoutControls();
    void fillMenu();

    std::vector<TItem> FItems;
    QToolButton* FMore = nullptr;
    QMenu* FMenu = nullptr;
};

// Menu entries for the usual controls: a button's click, a check box's state.
std::function<void(QMenu&)> ClickEntry(QAbstractButton* button, const QString& text);
std::function<void(QMenu&)> CheckEntry(QCheckBox* box);
