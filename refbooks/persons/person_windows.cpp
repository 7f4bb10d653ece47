#include "person_windows.h"

#include "doctors_book.h"
#include "others_book.h"
#include "relatives_book.h"

#include <core/data/open_windows.h>
#include <core/data/run_state.h>
#include <core/util/constants.h>

namespace Refbooks::Persons {

void registerPersonBookWindows(const std::function<void(const Books::RefbookWindowEntry &)> &add) {
    add({QStringLiteral("frRefEmplDoc"), QStringLiteral("Справочник: Врачи, председатели ВК"),
         [](QWidget *owner) { return frRefEmplDoc = new TfrRefEmplDoc(owner, false); }});
    add({QStringLiteral("frRefEmplOther"),
         QStringLiteral("Справочник: Уполномоченные лица, авторы документов и другие физ. лица"),
         [](QWidget *owner) { return frRefEmplOther = new TfrRefEmplOther(owner, false); }});
    add({QStringLiteral("frRefEmplRel"), QStringLiteral("Справочник: Родственники, иждивенцы"),
         [](QWidget *owner) { return frRefEmplRel = new TfrRefEmplRel(owner, false); }});
}

void ShowAccountBook(QWidget *owner) {
    auto *book = new TfrRefEmplOther(owner, true);
    frRefEmplOther = book;
    // The error translation's rules of the person books apply to the accounts too.
    Core::OpenWindows::add(Core::OpenWindowKind::OtherPersons, book);
    book->setAccountMode(Core::SqlProgramUserList, Core::UserRole);
    book->ShowModal();
    delete book;
}

} // namespace Refbooks::Persons
