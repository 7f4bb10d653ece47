#include "doctors_book.h"

#include <refbooks/books/edit_panel.h>

#include <QItemSelectionModel>

namespace Refbooks::Persons {

using K = Books::EditPanel::Kind;

TfrRefEmplDoc *frRefEmplDoc = nullptr;

TfrRefEmplDoc::TfrRefEmplDoc(QWidget *owner, bool selectMode) : TPersonBook(owner, selectMode, BookKind::Doctors) {
    declareFields(dsRefer, {{"SURNAME", true}, {"FSTNAME", true}, {"PATNAME", true}, {"IDENT_NUMBER", true},
                            {"NAMETYPELIST", true}, {"PHONE", true}, {"EMAIL", true}, {"INSURED", true},
                            {"ID", false}, {"BIRTHDAY", false}, {"SEX", false}, {"SEXNAME", false}, {"NOTE", false},
                            {"TYPE_EMPL_INTRF", false}, {"TYPE_EMPL", false}, {"NAME", false}, {"SHORTNAME", false},
                            {"DATE_EXPIRY", false}, {"RESIDENTNAME", false}, {"IDTYPELIST", false}});
    declareFields(data.dsInsEmp, {{"NAME", true}, {"JOBTITLE", true}, {"ISMAIN", true}, {"ID", false},
                                  {"ID_CODETITLE_DOCTOR", false}, {"CODETITLE", false}, {"DATE_EXPIRY", false},
                                  {"TYPE_OBJECT", false}, {"ID_EMPLOYE_NEW", false}, {"ID_INSUREDS_NEW", false},
                                  {"TYPE_OBJECT_INS", false}});
    data.dsInsEmp.addLookupField(QStringLiteral("CODETEXT"), QStringLiteral("ID_CODETITLE_DOCTOR"), data.dsCodeJob,
                                 QStringLiteral("ID"), QStringLiteral("NAME"))
        .setDisplayLabel(QStringLiteral("Код должности"));
    declareFields(data.dsFreeInsr, {{"ID", false}, {"NAME", true, "Наименование "}});

    cxDBVG->addRow(QStringLiteral("SURNAME"), QStringLiteral("Фамилия*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("FSTNAME"), QStringLiteral("Имя*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("PATNAME"), QStringLiteral("Отчество"), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("IDENT_NUMBER"), QStringLiteral("Идентификационный номер"), false, K::Text, 12);
    cxDBVG->addRow(QStringLiteral("PHONE"), QStringLiteral("Телефон"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), false, K::Text, 255);
    cxDBVG->addLookupRow(QStringLiteral("SEX"), QStringLiteral("Пол"), false, &data.dsSex);
    cxDBVG->addRow(QStringLiteral("BIRTHDAY"), QStringLiteral("День рождения"), false, K::Text, 10);
    addTypeRow(QStringLiteral("Тип физ.лица"), false);

    addLinkPage(QStringLiteral("Места работы"), QStringLiteral("Перечень медучреждений"),
                QStringLiteral("Медучреждения, в которых работает врач"));
    createBook();

    // The job code is chosen from its list in the places of work.
    auto *grid = linkPage->rightGrid;
    if (const int c = gridColumnOf(grid, QStringLiteral("CODETEXT")); c >= 0)
        grid->setItemDelegateForColumn(c, new ListDelegate(data.dsInsEmp, QStringLiteral("ID_CODETITLE_DOCTOR"), QString(), [this] {
            QList<QPair<QString, QVariant>> items;
            for (int r = 0; r < data.dsCodeJob.RecordCount(); ++r)
                items.append({data.dsCodeJob.FieldByName(QStringLiteral("NAME")).textAt(r),
                              data.dsCodeJob.FieldByName(QStringLiteral("ID")).valueAt(r)});
            return items;
        }, grid));
}

TfrRefEmplDoc::~TfrRefEmplDoc() {
    if (frRefEmplDoc == this)
        frRefEmplDoc = nullptr;
}

QString TfrRefEmplDoc::pickedText2() {
    // The first selected place of work; in single selection the focused one.
    const QModelIndexList rows = linkPage->rightGrid->selectionModel()
                                     ? linkPage->rightGrid->selectionModel()->selectedRows()
                                     : QModelIndexList();
    if (rows.isEmpty() || !data.dsInsEmp.isActive() || data.dsInsEmp.isEmpty())
        return {};
    return QString::number(data.dsInsEmp.FieldByName(QStringLiteral("ID")).valueAt(rows.first().row()).toInt());
}

} // namespace Refbooks::Persons
