#include "relatives_book.h"

#include "person_rules.h"

#include <platform/ui/record_editors.h>
#include <refbooks/books/edit_panel.h>

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace Refbooks::Persons {

using namespace Platform::Db;
using K = Books::EditPanel::Kind;

TfrRefEmplRel *frRefEmplRel = nullptr;

namespace {

// Shift+Del empties the SNILS row.
class ClearOnShiftDel : public QObject {
public:
    ClearOnShiftDel(QLineEdit *edit, std::function<void()> clear) : QObject(edit), m_clear(std::move(clear)) {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Delete || !(key->modifiers() & Qt::ShiftModifier))
            return false;
        m_clear();
        return true;
    }

private:
    std::function<void()> m_clear;
};

} // namespace

TfrRefEmplRel::TfrRefEmplRel(QWidget *owner, bool selectMode) : TPersonBook(owner, selectMode, BookKind::Relatives) {
    declareFields(dsRefer, {{"SURNAME", true}, {"FSTNAME", true}, {"PATNAME", true}, {"SEXNAME", true},
                            {"NAMETYPELIST", true}, {"BIRTHDAY", true}, {"PHONE", true}, {"SNILS", true},
                            {"NOTE", true}, {"ID", false}, {"SEX", false}, {"EMAIL", false}, {"AGE_YY", false},
                            {"AGE_MM", false}, {"TYPE_EMPL_INTRF", false}, {"TYPE_EMPL", false}, {"NAME", false},
                            {"SHORTNAME", false}, {"DATE_EXPIRY", false}, {"RESIDENTNAME", false},
                            {"IDTYPELIST", false}});
    declareFields(data.dsEmplAll(), {{"ID", false}, {"NAME", true, "ФИО"}});
    declareFields(data.dsRelatTrue(), {{"SHORTNAME", true}, {"RELATIVNAME", true}, {"SERV_DAYS", true},
                                       {"YEAR_SERV_DAYS", true}, {"NAME", false}, {"ID_RELATIVE_LINK", false},
                                       {"ID_EMPLOYE_PAR", false}, {"ID_EMPLOYE_REL", false}, {"NOTE", false},
                                       {"ID", false}});

    cxDBVG->addRow(QStringLiteral("SURNAME"), QStringLiteral("Фамилия*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("FSTNAME"), QStringLiteral("Имя*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("PATNAME"), QStringLiteral("Отчество"), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("BIRTHDAY"), QStringLiteral("День рождения"), false, K::Text, 10);
    cxDBVG->addLookupRow(QStringLiteral("SEX"), QStringLiteral("Пол"), false, &data.dsSex);
    cxDBVG->addRow(QStringLiteral("PHONE"), QStringLiteral("Телефон"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("AGE_YY"), QStringLiteral("Возраст (лет)"), false, K::Integer, 0, 0, 100);
    cxDBVG->addRow(QStringLiteral("AGE_MM"), QStringLiteral("Возраст (месяцев)"), false, K::Integer, 0, 0, 11);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), false, K::Text, 255);
    addTypeRow(QStringLiteral("Тип физ. лица"), false);
    auto &snils = cxDBVG->addRow(QStringLiteral("SNILS"), QStringLiteral("СНИЛС"), false, K::Text, 14);
    if (snils.edit) {
        snils.edit->setInputMask(QStringLiteral("000-000-000 00;_"));
        Platform::Ui::keepMaskedClicksAtFirstBlank(snils.edit);
        snils.edit->setToolTip(QStringLiteral("Shift+Del для очистки"));
        new ClearOnShiftDel(snils.edit, [this, edit = snils.edit] {
            edit->clear();
            guarded([this] { dsRefer.FieldByName(QStringLiteral("SNILS")).clear(); });
        });
    }

    addLinkPage(QStringLiteral("Кто может осуществлять уход"), QStringLiteral("Застрахованные лица"),
                QStringLiteral("Кто осуществляет уход"));
    yearItems = careYearItems(QDate::currentDate().year());
    createBook();

    // The relationship and the year are chosen from their lists in the care list itself.
    auto *grid = linkPage->rightGrid;
    const auto columnOf = [grid](const char *name) { return gridColumnOf(grid, QString::fromLatin1(name)); };
    if (const int c = columnOf("RELATIVNAME"); c >= 0)
        grid->setItemDelegateForColumn(c, new ListDelegate(data.dsRelatTrue(), QStringLiteral("ID_RELATIVE_LINK"), QStringLiteral("RELATIVNAME"), [this] {
            QList<QPair<QString, QVariant>> items;
            for (int r = 0; r < data.dsRelation.RecordCount(); ++r)
                items.append({data.dsRelation.FieldByName(QStringLiteral("NAME")).textAt(r),
                              data.dsRelation.FieldByName(QStringLiteral("ID")).valueAt(r)});
            return items;
        }, grid));
    if (const int c = columnOf("YEAR_SERV_DAYS"); c >= 0)
        grid->setItemDelegateForColumn(c, new ListDelegate(data.dsRelatTrue(), QStringLiteral("YEAR_SERV_DAYS"), QString(), [this] {
            QList<QPair<QString, QVariant>> items;
            for (const QString &y : yearItems)
                items.append({y, y.isEmpty() ? QVariant() : QVariant(y.toInt())});
            return items;
        }, grid));
}

TfrRefEmplRel::~TfrRefEmplRel() {
    if (frRefEmplRel == this)
        frRefEmplRel = nullptr;
}

} // namespace Refbooks::Persons
