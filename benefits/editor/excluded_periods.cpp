#include "excluded_periods.h"

#include "editor_rules.h"

#include <benefits/case/case_record.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <platform/db/error.h>
#include <platform/ui/query_services.h>


namespace Benefits {

namespace {

using Platform::Db::DataSet;
using Type = Platform::Db::ColumnInfo::Type;

// The table keeps the period's dates as BDATE and EDATE; the data set names them as the editor
// and the register writer read them.
const QString kSelect = QStringLiteral(
    "select pe.id_hl, pe.id, pe.id_vid_excl, pe.bdate start_date, pe.edate end_date, kl.num code_vid_excl\n"
    "from db_periods_excl pe left join kl_vid_excl kl on kl.id = pe.id_vid_excl\n");

CaseFacts factsOf(DataSet &ds) {
    CaseFacts facts;
    facts.field = [&ds](const QString &name) {
        const Platform::Db::Field *f = ds.isActive() ? ds.findField(name) : nullptr;
        return f ? f->value() : QVariant();
    };
    return facts;
}

QDate dateOf(const Platform::Db::Field &f) {
    const QVariant v = f.value();
    if (!v.isValid() || v.isNull())
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

} // namespace

ExcludedPeriodSets::ExcludedPeriodSets(Core::TDM &dm)
    : dsVid_EXCL(dm.TransactionLup, QStringLiteral("dsVid_EXCL")),
      dsPERIODS_EXCL(dm.Transact, QStringLiteral("dsPERIODS_EXCL")) {
    dsVid_EXCL.SelectSQL =
        QStringLiteral("select id, num code, name from kl_vid_excl where num is not null order by id");
    dsVid_EXCL.KeyField = QStringLiteral("ID");
    dsVid_EXCL.addDataField(QStringLiteral("ID"), Type::Integer);
    dsVid_EXCL.addDataField(QStringLiteral("CODE"), Type::Text, 2);
    dsVid_EXCL.addDataField(QStringLiteral("NAME"), Type::Text, 100).setDisplayLabel(QStringLiteral("Исключаемый период"));

    DataSet &pe = dsPERIODS_EXCL;
    pe.SelectSQL = kSelect + QStringLiteral("where pe.id_hl = :id_hl\norder by 2");
    pe.RefreshSQL = kSelect + QStringLiteral("where pe.id_hl = :id_hl and pe.ID = :OLD_ID");
    pe.InsertSQL = QStringLiteral("INSERT INTO DB_PERIODS_EXCL (ID, ID_HL, ID_VID_EXCL, BDATE, EDATE) "
                                  "VALUES (:ID, :ID_HL, :ID_VID_EXCL, :START_DATE, :END_DATE)");
    pe.UpdateSQL = QStringLiteral("UPDATE DB_PERIODS_EXCL SET ID_HL = :ID_HL, ID_VID_EXCL = :ID_VID_EXCL, "
                                  "BDATE = :START_DATE, EDATE = :END_DATE WHERE ID = :OLD_ID");
    pe.DeleteSQL = QStringLiteral("DELETE FROM DB_PERIODS_EXCL WHERE ID = :OLD_ID");
    pe.KeyField = QStringLiteral("ID");
    // The key comes from the table's generator before the insert, so the new row can be read back.
    pe.GeneratorName = QStringLiteral("GEN_DB_PERIODS_EXCL_ID");
    pe.keyGeneration = DataSet::KeyGeneration::BeforePost;
    pe.addDataField(QStringLiteral("ID_HL"), Type::Integer).setVisible(false);
    pe.addDataField(QStringLiteral("ID"), Type::Integer).setVisible(false);
    pe.addDataField(QStringLiteral("ID_VID_EXCL"), Type::Integer).setVisible(false);
    for (const char *name : {"START_DATE", "END_DATE"}) {
        Platform::Db::Field &f = pe.addDataField(QLatin1String(name), Type::Date);
        f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        f.setDisplayLabel(qstrcmp(name, "START_DATE") == 0 ? QStringLiteral("Дата начала исключаемого периода")
                                                           : QStringLiteral("Дата окончания исключаемого периода"));
    }
    pe.addDataField(QStringLiteral("CODE_VID_EXCL"), Type::Text, 2).setVisible(false);
    pe.addLookupField(QStringLiteral("VID_EXCL"), QStringLiteral("ID_VID_EXCL"), dsVid_EXCL, QStringLiteral("ID"),
                      QStringLiteral("NAME"))
        .setDisplayLabel(QStringLiteral(
            "Сведения об исключаемом периоде оплаты пособия по временной нетрудоспособности"));

    pe.BeforeOpen = [this](DataSet &) {
        if (!dsVid_EXCL.isActive())
            dsVid_EXCL.Open();
    };
    pe.BeforePost = [&dm](DataSet &ds) {
        // Outside the editor a period has no case to belong to: it is not saved.
        if (!CaseEditor())
            Platform::Db::Abort();
        const QString error = excludedPeriodError(factsOf(dm.dsEditHL), dateOf(ds.FieldByName(QStringLiteral("START_DATE"))),
                                                  dateOf(ds.FieldByName(QStringLiteral("END_DATE"))));
        if (!error.isEmpty())
            throw Platform::Db::Error(error);
        ds.FieldByName(QStringLiteral("ID_HL")).setValue(dm.dsEditHL.FieldByName(QStringLiteral("ID")).value());
    };
    pe.AfterPost = [&dm](DataSet &) { Platform::Ui::TryCommit(dm.Transact, false); };
}

namespace {

// Keeps the pair with the main data module: it goes when the module goes.
class Holder : public QObject {
public:
    Holder(Core::TDM &dm) : QObject(&dm), sets(dm) { setObjectName(QStringLiteral("ExcludedPeriodSets")); }
    ExcludedPeriodSets sets;
};

} // namespace

ExcludedPeriodSets &excludedPeriods(Core::TDM &dm) {
    auto *holder = dm.findChild<Holder *>(QStringLiteral("ExcludedPeriodSets"), Qt::FindDirectChildrenOnly);
    if (!holder)
        holder = new Holder(dm);
    return holder->sets;
}

} // namespace Benefits
