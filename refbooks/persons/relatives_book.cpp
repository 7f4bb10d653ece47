#include "relatives_book.h"

#include "person_rules.h"

#include <refbooks/books/edit_panel.h>

#include <QComboBox>
#include <QDate>
#include <QStyledItemDelegate>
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

// A column of the care links edited through a drop-down list: the chosen item's value goes into
// the field named, on the row of the cell.
class ListDelegate : public QStyledItemDelegate {
public:
    using Items = std::function<QList<QPair<QString, QVariant>>()>;
    ListDelegate(DataSet &dataSet, QString fieldName, Items items, QObject *parent)
        : QStyledItemDelegate(parent), m_dataSet(&dataSet), m_fieldName(std::move(fieldName)), m_items(std::move(items)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *combo = new QComboBox(parent);
        for (const auto &[text, value] : m_items())
            combo->addItem(text, value);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::DisplayRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        try {
            m_dataSet->setRecNo(index.row() + 1);
            if (!m_dataSet->isEditing())
                m_dataSet->Edit();
            m_dataSet->FieldByName(m_fieldName).setValue(combo->currentData());
            if (Field *shown = m_dataSet->findField(QStringLiteral("RELATIVNAME"));
                shown && m_fieldName == QLatin1String("ID_RELATIVE_LINK"))
                shown->setValue(combo->currentText());
        } catch (const Platform::Db::Error &) {
            // The data set refused the value; the cell shows the stored one again.
        }
    }

private:
    DataSet *m_dataSet; // not owned
    QString m_fieldName;
    Items m_items;
};

} // namespace

TfrRefEmplRel::TfrRefEmplRel(QWidget *owner, bool selectMode) : TPersonBook(owner, selectMode, BookKind::Relatives) {
    declareFields(dsRefer, {{"SURNAME", true}, {"FSTNAME", true}, {"PATNAME", true}, {"SEXNAME", true},
                            {"NAMETYPELIST", true}, {"BIRTHDAY", true}, {"PHONE", true}, {"SNILS", true},
                            {"NOTE", true}, {"ID", false}, {"SEX", false}, {"EMAIL", false}, {"AGE_YY", false},
                            {"AGE_MM", false}, {"TYPE_EMPL_INTRF", false}, {"TYPE_EMPL", false}, {"NAME", false},
                            {"SHORTNAME", false}, {"DATE_EXPIRY", false}, {"RESIDENTNAME", false},
                            {"IDTYPELIST", false}});
    declareFields(data.dsEmplAll(), {{"ID", false}, {"NAME", true}});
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
    const auto columnOf = [grid](const char *name) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (Field *f = grid->dataSetModel()->fieldOfColumn(c); f && f->name() == QLatin1String(name))
                return c;
        return -1;
    };
    if (const int c = columnOf("RELATIVNAME"); c >= 0)
        grid->setItemDelegateForColumn(c, new ListDelegate(data.dsRelatTrue(), QStringLiteral("ID_RELATIVE_LINK"), [this] {
            QList<QPair<QString, QVariant>> items;
            for (int r = 0; r < data.dsRelation.RecordCount(); ++r)
                items.append({data.dsRelation.FieldByName(QStringLiteral("NAME")).textAt(r),
                              data.dsRelation.FieldByName(QStringLiteral("ID")).valueAt(r)});
            return items;
        }, grid));
    if (const int c = columnOf("YEAR_SERV_DAYS"); c >= 0)
        grid->setItemDelegateForColumn(c, new ListDelegate(data.dsRelatTrue(), QStringLiteral("YEAR_SERV_DAYS"), [this] {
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
