#pragma once

#include "person_window.h"

class QCheckBox;
class QScrollArea;
class QStackedWidget;

namespace Refbooks::Books {
class EditPanel;
}

namespace Refbooks::Persons {

// One detail page of the other persons' book: a grid with an edit panel shown over it while its
// record is edited or inserted.
class DetailPage : public QWidget {
    Q_OBJECT
public:
    DetailPage(Platform::Db::DataSet &dataSet, QWidget *parent = nullptr);
    Platform::Ui::DbGrid *grid;
    Books::EditPanel *panel;
    QToolBar *bar; // the page's own commands (the address page)
    Platform::Db::DataSource source;
    // Runs after the page has followed a change of its data set's state.
    std::function<void()> stateChanged;

private:
    // The record's panel, from its first row, while it is edited; else the list.
    void showPanel(bool editing);
    QStackedWidget *m_stack;
    QScrollArea *m_panelScroll;
};

// The book of authorised persons, authors of documents (the program's users) and other persons
// (BD_EMPLOYES_OTHER), with their places of work in insured organisations, identity documents and
// addresses. Opened in browse mode, in pick mode for an author or an authorised person, and in
// account mode as the list of the program's user accounts.
class TfrRefEmplOther : public TPersonBook {
    Q_OBJECT
public:
    TfrRefEmplOther(QWidget *owner, bool selectMode);
    ~TfrRefEmplOther() override;

    void UpdateDetailPanel() override;

    // Account mode, as the access command sets it up before showing the book modally: the
    // persons of the type "AUT" on selectHead (the program's user select) and, for an
    // administrator (role below 0), the login, password and role columns and rows. The password
    // column shows a fixed mask, and the password row takes its input masked.
    void setAccountMode(const QString &selectHead, int userRole);

    DetailPage *tsDocEmpl;
    DetailPage *tsAddress;
    QCheckBox *cxIsKLADR;

    // The KLADR-code row's buttons of the address panel.
    void kladrButtonClick();
    void kladrClearClick();

    // The series and number rows take the passport's masks while the document is a passport.
    void updateDocumentMasks();

protected:
    Platform::Db::DataSet *navigatorDataSet() override;
    void reloadDetailsShown() override;
    void FormShow() override;

private:
    void isKladrChanged(bool checked);
    void showKladrFlag();
    void pageChanged();
};

extern TfrRefEmplOther *frRefEmplOther;

} // namespace Refbooks::Persons
