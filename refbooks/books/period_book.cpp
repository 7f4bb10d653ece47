#include "period_book.h"

#include "book_hooks.h"

#include <core/data/main_data_module.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QHeaderView>

namespace Refbooks::Books {

using namespace Platform::Db;

TfrRefPeriod *frRefPeriod = nullptr;

namespace {

const QString kQuarterTag = QStringLiteral("QuartColumnTag");

// A quarter is 1 to 4; the field refuses anything else as it is typed and again before the post.
void checkQuarter(const Field &f, const QVariant &v) {
    if (!v.isValid())
        return;
    const int q = v.toInt();
    if (q < 1 || q > 4)
        throw Error(QStringLiteral("Значение %1 поля '%2' вне допустимого диапазона от 1 до 4.")
                        .arg(v.toString(), f.displayLabel()));
}

// A year is 1950 to 2050; the editor lets a year be typed digit by digit, so the whole year is
// checked before the post.
void checkYear(const Field &f) {
    const QVariant v = f.value();
    if (!v.isValid() || v.isNull())
        return;
    const int y = v.toInt();
    if (y < 1950 || y > 2050)
        throw Error(QStringLiteral("Значение %1 поля '%2' вне допустимого диапазона от 1950 до 2050.")
                        .arg(v.toString(), f.displayLabel()));
}

} // namespace

TfrRefPeriod::TfrRefPeriod(QWidget *owner) : T_Reference(owner, false, QStringLiteral("frRefPeriod")) {
    setWindowTitle(QStringLiteral("Справочник периодов отчетов"));
    resize(869, 477);
    Platform::Ui::setOpensMaximized(*this, false); // a window of its own size, not maximised
    dsRefer.SelectSQL = QStringLiteral("SELECT\n    ID,\n    YEAR_NUM,\n    QUART_NUM\nFROM\n    BD_PERIOD \norder by 2, 3");
    dsRefer.RefreshSQL = QStringLiteral("select ID, YEAR_NUM, QUART_NUM from BD_PERIOD where ID = :OLD_ID");
    dsRefer.InsertSQL =
        QStringLiteral("insert into BD_PERIOD (ID, YEAR_NUM, QUART_NUM) values (:ID, :YEAR_NUM, :QUART_NUM)");
    dsRefer.UpdateSQL =
        QStringLiteral("update BD_PERIOD set YEAR_NUM = :YEAR_NUM, QUART_NUM = :QUART_NUM where ID = :OLD_ID");
    dsRefer.DeleteSQL = QStringLiteral("delete from BD_PERIOD where ID = :OLD_ID");
    dsRefer.TableName = QStringLiteral("BD_PERIOD");
    dsRefer.KeyField = QStringLiteral("ID");
    // The database's generator gives the ID just before the insert, so the row can be re-read.
    dsRefer.GeneratorName = QStringLiteral("GEN_BD_PERIOD_ID");
    dsRefer.keyGeneration = DataSet::KeyGeneration::BeforePost;

    dsRefer.addDataField(QStringLiteral("ID"), ColumnInfo::Type::Integer).setVisible(false);
    Field &year = dsRefer.addDataField(QStringLiteral("YEAR_NUM"), ColumnInfo::Type::Integer);
    year.setDisplayLabel(QStringLiteral("Год"));
    year.setRequired(true);
    Field &quarter = dsRefer.addDataField(QStringLiteral("QUART_NUM"), ColumnInfo::Type::Integer);
    quarter.setDisplayLabel(QStringLiteral("Квартал"));
    quarter.setRequired(true);
    quarter.OnSetText = [](Field &f, const QString &text) {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            f.clear();
            return;
        }
        bool ok = false;
        const int q = t.toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' не является правильным значением поля '%2'.").arg(text, f.displayLabel()));
        checkQuarter(f, q);
        f.setValue(q);
    };
    dsRefer.BeforePost = [this](DataSet &ds) {
        checkYear(ds.FieldByName(QStringLiteral("YEAR_NUM")));
        checkQuarter(ds.FieldByName(QStringLiteral("QUART_NUM")), ds.FieldByName(QStringLiteral("QUART_NUM")).value());
        dsReferBeforePost(ds);
    };

    cxDBVG->addRow(QStringLiteral("YEAR_NUM"), QStringLiteral("Год*"), true, EditPanel::Kind::Integer, 0, 1950, 2050);
    cxDBVG->addRow(QStringLiteral("QUART_NUM"), QStringLiteral("Квартал*"), true, EditPanel::Kind::Integer, 0, 1, 4);

    connect(gdFrm4->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int, int newVisual) { layoutStore().storeInteger(kQuarterTag, newVisual); });
    FormCreate();
}

void TfrRefPeriod::FormShow() {
    T_Reference::FormShow();
    // The quarter column goes back to the place the user last moved it to.
    const int tag = layoutStore().readInteger(kQuarterTag, -1);
    QHeaderView *header = gdFrm4->horizontalHeader();
    const int logical = 1; // YEAR_NUM, QUART_NUM
    if (tag >= 0 && tag < header->count()) {
        const QSignalBlocker block(header);
        header->moveSection(header->visualIndex(logical), tag);
    }
}

void TfrRefPeriod::FormClose() {
    T_Reference::FormClose();
    // The insurer and year lists read what the base's close has just committed. A list that
    // cannot be read shows its error and the window still closes.
    for (DataSet *ds : {&Core::DM->dsInsLup, &Core::DM->dsYearLup})
        Platform::Ui::RunShowingErrors([ds] {
            ds->Close();
            ds->Open();
            ds->FetchAll();
        });
    if (bookHooks().periodsChanged)
        bookHooks().periodsChanged();
    if (frRefPeriod == this)
        frRefPeriod = nullptr;
}

} // namespace Refbooks::Books
