#pragma once

#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace Platform::Db {
class DataSet;
class DataSource;
} // namespace Platform::Db

namespace Refbooks::Books {

// What the books need from the main window, the main data module, the identifier checks and the
// address component, which live in other folders. The program fills these in at start-up; every
// hook left empty does nothing (the identifier check then accepts every value, and the address
// buttons of the books stay disabled).
struct BookHooks {
    // The control-digit check of an identifier (value, extra value, code such as "INN", kind):
    // the message to show, empty when the value is accepted.
    std::function<QString(const QString &value, const QString &extra, const QString &code, int kind)>
        checkControlDigits;

    // The address component: whether the address database is empty, the KLADR check of the main
    // data module (argument: the database is empty), and the address entry window over an
    // address record. The KLADR buttons are enabled only when editAddress is set.
    std::function<bool()> isAddressBaseEmpty;
    std::function<void(bool emptyBase)> checkKladr;
    std::function<void(Platform::Db::DataSet &address, const QString &text, int mode)> editAddress;

    // The main window: binds the shared data-set actions to a data source (null unbinds), and
    // removes a closing browse window from the window list.
    std::function<void(Platform::Db::DataSource *source)> setDataSetActionsSource;
    std::function<void(QWidget *window)> dropForm;
    // The main window's large "defaults" button: shown and bound to the action, or hidden (null).
    std::function<void(QAction *action)> setDefaultsAction;
    // The main window's large expand and collapse buttons: bound to the actions and enabled, or
    // unbound and disabled (both null).
    std::function<void(QAction *expand, QAction *collapse)> setTreeActions;

    // The lists that follow the books: the quarterly report list after the periods change (the
    // periods book reloads the main data module's insurer and year lookups itself, before this);
    // the benefit journal after the norms or an organisation book closes.
    std::function<void()> periodsChanged;
    std::function<void()> benefitJournalReopen;
    // After a place of work of a person is posted: the open editors show the new job title.
    std::function<void()> placeOfWorkPosted;
};

BookHooks &bookHooks();

} // namespace Refbooks::Books
