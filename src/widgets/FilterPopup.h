/// @file
/// The window side of a grid's column filters: TFilterPopup, the value list a header glyph
/// opens (a Qt::Popup window: it closes on Escape and on a click outside), and
/// TFilterPopupHost, which shows that list, the condition kind menu and the filter text
/// editor of the filter edit row for a TQelStringGrid shown in a TGridWidget, reporting the
/// user's choices back to the grid. InstallFilterPopupHost() installs the factory the grid
/// asks for its window side (edit/FilterDropDown.h); TGridWidget installs it when created.
#pragma once

#include "edit/FilterDropDown.h"

#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <functional>

class QListWidget;
class TGridWidget;

/// The value list of a column filter (see the file comment).
class TFilterPopup : public QFrame {
public:
    explicit TFilterPopup(QWidget* parent = nullptr);

    /// Fills the list from `list` and shows it at `globalBounds`, taking the focus.
    void ShowList(const TFilterDropList& list, const QRect& globalBounds);
    /// New check states (check-list mode).
    void SetChecks(const std::vector<bool>& checked);
    /// The list control inside.
    QListWidget* List() const { return FList; }
    /// Whether the list is in check-list mode.
    bool CheckList() const { return FCheckList; }

    /// Single choice: the entry released on or confirmed with Enter (the popup is hidden first).
    std::function<void(int index)> OnChosen;
    /// Check-list mode: an entry's check state was changed by the user.
    std::function<void(int index, bool checked)> OnChecked;
    /// The popup closed without a choice (Escape, a click outside, focus gone).
    std::function<void()> OnClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void choose(int index);
    void toggle(int index);

    QListWidget* FList = nullptr;
    bool FCheckList = false;
    bool FChosen = false;  // hidden because of a choice, not a cancel
    bool FFilling = false;
};

/// Shows a grid's filter list, kind menu and filter text editor (see the file comment).
class TFilterPopupHost : public IQelFilterHost {
public:
    TFilterPopupHost(TQelStringGrid& grid, TGridWidget& widget);
    ~TFilterPopupHost() override;

    void ShowFilterList(const TFilterDropList& list) override;
    void UpdateFilterChecks(const std::vector<bool>& checked) override;
    void HideFilterList() override;
    void ShowFilterKindMenu(int realCol, const TRect& cell, const QStringList& names,
                            int current) override;
    void ShowFilterEditor(const TRect& bounds, TColor color, const QString& text) override;
    void HideFilterEditor() override;

    /// The popup list (null until a list was shown).
    TFilterPopup* Popup() const { return FPopup; }
    /// The kind menu (null until one was shown).
    QMenu* KindMenu() const { return FMenu; }
    /// The filter text editor (null until one was shown).
    QLineEdit* FilterEditor() const { return FEditor; }

private:
    QRect globalRect(const TRect& r) const;
    void editorDone();
    void followEditor();

    TQelStringGrid& FGrid;
    QPointer<TGridWidget> FWidget;
    QPointer<TFilterPopup> FPopup;
    QPointer<QMenu> FMenu;
    QPointer<QLineEdit> FEditor;
    bool FEditorReporting = false;
};

/// Installs the factory of TFilterPopupHost for grids shown in a TGridWidget.
void InstallFilterPopupHost();
