#pragma once

// A small wizard: a welcome page, the content pages in order (a disabled one is skipped), a finish page, and
// Back / Next / Cancel, with hooks around each change of page.

#include <QDialog>
#include <QStackedWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kivo::dictionary {

/// A page of a wizard: its caption and hint head the content pages; the handlers run when it becomes the shown
/// page and when it stops being it.
class WizardSheet : public QWidget {
public:
    explicit WizardSheet(const QString& objectName, QWidget* parent = nullptr);

    QString caption;
    QString hint;
    std::function<void()> onShow;
    std::function<void()> onHide;

    /// A disabled page is passed over; unlike a disabled widget it still looks as usual.
    bool pageEnabled() const { return enabled_; }
    void setPageEnabled(bool value) { enabled_ = value; }

private:
    bool enabled_ = true;
};

/// Pages without tabs, one shown at a time (or none).
class TgxPageControlEx : public QStackedWidget {
public:
    explicit TgxPageControlEx(const QString& objectName, QWidget* parent = nullptr);

    void addPage(WizardSheet* page);
    int PageCount() const { return count(); }
    WizardSheet* Pages(int index) const;
    /// The shown page, or null.
    WizardSheet* ActivePage() const { return active_; }
    /// -1 without a shown page.
    int ActivePageIndex() const { return active_ ? indexOf(active_) : -1; }
    /// Hides the shown page (its handler first), then shows the new one (then its handler); null shows none.
    void SetActivePage(WizardSheet* page);
    /// The next enabled page after `current` (from the first or the last without one), without wrapping; null at
    /// the end.
    WizardSheet* FindNextEnabledPage(WizardSheet* current, bool forward) const;

private:
    WizardSheet* active_ = nullptr;
    QWidget* blank_;
};

class TgxWizard : public QDialog {
public:
    explicit TgxWizard(QWidget* parent = nullptr);

    TgxPageControlEx& Outer() const { return *pcWiz_; }
    TgxPageControlEx& Sheets() const { return *pcWizardSheets_; }
    WizardSheet* tsWelcome() const { return tsWelcome_; }
    WizardSheet* tsWiz() const { return tsWiz_; }
    WizardSheet* tsFinish() const { return tsFinish_; }
    QPushButton& btnBack() const { return *btnBack_; }
    QPushButton& btnNext() const { return *btnNext_; }
    QPushButton& btnCancel() const { return *btnCancel_; }
    /// A content page, after those already there.
    WizardSheet* addSheet(const QString& objectName, const QString& caption, const QString& hint);

    virtual void btnNextClick();
    void btnBackClick();
    /// The outer page that Next or Back leads to, after moving among the content pages.
    WizardSheet* GetNextPage();
    WizardSheet* GetPreviousPage();
    void UpdateHeaderInfo(WizardSheet* page);
    void DisableControls();
    void EnableControls();

protected:
    virtual bool AllowHide(WizardSheet* page);
    virtual bool AllowShow(WizardSheet* page);
    virtual void BeforeHide(WizardSheet* page) { (void)page; }
    virtual void BeforeShow(WizardSheet* page) { (void)page; }
    virtual void AfterShow(WizardSheet* page) { (void)page; }
    /// Each time the wizard is opened: the welcome page (or the content), the buttons, the header.
    virtual void DoShow();
    void showEvent(QShowEvent* event) override;

    QLabel* labWelcomeHeader;
    QLabel* labWelcome;
    QLabel* labFinishHeader;
    QLabel* labFinish;

private:
    // The pages and the row of buttons, each with its connections.
    void buildWelcome();
    void buildContentPage();
    void buildFinish();
    QWidget* makeButtons();

    void tsWizShow();
    void setNextCaption();

    TgxPageControlEx* pcWiz_;
    TgxPageControlEx* pcWizardSheets_;
    WizardSheet* tsWelcome_;
    WizardSheet* tsWiz_;
    WizardSheet* tsFinish_;
    QLabel* labWizHeader_;
    QLabel* labWizSubHeader_;
    QPushButton* btnBack_;
    QPushButton* btnNext_;
    QPushButton* btnCancel_;
};

} // namespace kivo::dictionary
