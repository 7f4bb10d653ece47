#include "med_org_book.h"

#include "book_hooks.h"

#include <core/data/main_data_module.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Refbooks::Books {

using namespace Platform::Db;
using namespace Platform::Ui;

TfrRefMedOrg *frRefMedOrg = nullptr;

namespace {
const QString kAttention = QStringLiteral("Внимание");
}

TfrRefMedOrg::TfrRefMedOrg(QWidget *owner, bool selectMode)
    : T_OrgReference(owner, selectMode, QStringLiteral("frRefMedOrg")) {
    // The "M" of the second word is the Latin capital letter, as the window has always shown it.
    setWindowTitle(QStringLiteral("Справочник:  Mедицинских учреждений"));
    dsRefer.SelectSQL = QStringLiteral(
        "SELECT\ni.*\nFROM\nBD_med_org i\n"
        "where coalesce(i.date_expiry, cast('01.01.2050' as d_date)) > cast('today' as d_date)\norder by i.name");
    dsRefer.TableName = QStringLiteral("BD_MED_ORG");
    dsRefer.KeyField = QStringLiteral("ID");
    dsRefer.GeneratorName = QStringLiteral("GEN_BD_MED_ORG_ID");
    dsRefer.keyGeneration = DataSet::KeyGeneration::BeforePost;
    dsRefer.updateChangedFieldsOnly = true;
    const BookField fields[] = {
        {"NAME", ColumnInfo::Type::Text, 255, "Наименование*", true},
        {"OGRN", ColumnInfo::Type::Text, 15, "ОГРН*", true},
        {"EMAIL", ColumnInfo::Type::Text, 50, "Почта email", true},
        {"PHONES", ColumnInfo::Type::Text, 50, "Телефон", true},
        {"NOTE", ColumnInfo::Type::Text, 250, "Примечания", true},
        {"ID", ColumnInfo::Type::Integer, 0, nullptr, false},
        {"CADDR", ColumnInfo::Type::Text, 128, "Адрес", false},
        {"CEO", ColumnInfo::Type::Text, 64, "ФИО руководителя", false},
        {"ROLE_CEO", ColumnInfo::Type::Text, 250, "Должность руководителя", false},
        {"TYPE_INSURED", ColumnInfo::Type::Integer, 0, nullptr, false},
        {"DATE_EXPIRY", ColumnInfo::Type::Date, 0, "Дата окончания", false}};
    addBookFields(dsRefer, fields);
    dsRefer.BeforePost = [this](DataSet &ds) {
        if (ds.FieldByName(QStringLiteral("NAME")).isNull() || ds.FieldByName(QStringLiteral("OGRN")).isNull()) {
            ShowMessageBox(QStringLiteral("Необходимо ввести обязательные поля (выделены жирным шрифтом)"), kAttention,
                           Mb::IconWarning);
            rejectPost();
        }
        // The OGRN's edit mask asks for 13 to 15 digits; the editor lets fewer be typed.
        const QString ogrn = ds.FieldByName(QStringLiteral("OGRN")).asString().trimmed();
        if (ogrn.size() < 13) {
            ShowMessageBox(QStringLiteral("Количество знаков  в поле ОГРН* должно быть не менее 13."), kAttention,
                           Mb::IconWarning);
            rejectPost();
        }
        dsReferBeforePost(ds);
    };
    // After a post, a cancel or a delete the details follow the record that is current then (a new
    // organisation saved, or the one a cancelled new record leaves), as after a move.
    const auto detailsFollow = [this] {
        if (!m_firstActivation)
            loadAddresses();
        UpdateDetailPanel();
    };
    dsRefer.AfterPost = [detailsFollow](DataSet &) {
        TryCommit(Core::DM->Transact, false);
        detailsFollow();
    };
    dsRefer.AfterCancel = [detailsFollow](DataSet &) { detailsFollow(); };
    // A delete is made durable at once, as a post is.
    dsRefer.AfterDelete = [detailsFollow](DataSet &) {
        TryCommit(Core::DM->Transact, false);
        detailsFollow();
    };
    dsRefer.AfterScroll = [this](DataSet &) {
        if (!m_firstActivation)
            loadAddresses();
        UpdateDetailPanel();
    };

    using K = EditPanel::Kind;
    cxDBVG->addRow(QStringLiteral("NAME"), QStringLiteral("Наименование*"), true, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("OGRN"), QStringLiteral("ОГРН*"), true, K::Digits, 15);
    cxDBVG->setRowMask(QStringLiteral("OGRN"), QStringLiteral("000000000000099;1; "));
    cxDBVG->addRow(QStringLiteral("CEO"), QStringLiteral("ФИО руководителя"), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("ROLE_CEO"), QStringLiteral("Должность руководителя"), false, K::Text, 250);
    cxDBVG->addRow(QStringLiteral("PHONES"), QStringLiteral("Телефон"), false, K::Text, 50);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("Почта email"), false, K::Text, 50);
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечания"), false, K::Text, 250);
    connect(cxDBVG, &EditPanel::focusLeft, this, &TfrRefMedOrg::editPanelLeft);
    // Leaving the grid keeps what was saved from it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old == gdFrm4 && now != gdFrm4)
            TryCommit(Core::DM->Transact, false);
    });

    createAddressPage({7, true, false});
    // The bar "ChildDS" at the left of the page control: a navigator on the addresses.
    ChildDS = new QToolBar(QStringLiteral("ChildDS"), this);
    ChildDS->setOrientation(Qt::Vertical);
    const std::pair<const char *, void (DataSet::*)()> nav[] = {
        {"Новое значение", &DataSet::Append}, {"Удалить", &DataSet::Delete}, {"Редактировать", &DataSet::Edit},
        {"Сохранить", &DataSet::Post},        {"Отменить", &DataSet::Cancel}};
    for (const auto &[caption, method] : nav)
        ChildDS->addAction(QString::fromUtf8(caption), this, [this, method = method] {
            DataSet &ds = tsAddress->dsAddrIns;
            RunShowingErrors([&] {
                if (!ds.isActive() || (method == &DataSet::Append && !HasCurrentRecord()))
                    return;
                if ((method == &DataSet::Delete || method == &DataSet::Edit) && ds.isEmpty())
                    return;
                (ds.*method)();
            });
        });
    auto *detail = new QWidget(this);
    auto *detailLayout = new QHBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(ChildDS);
    detailLayout->addWidget(pcInsured, 1);
    bodyLayout()->addWidget(detail, 1);
    connect(pcInsured, &QTabWidget::currentChanged, this, [this] {
        RunShowingErrors([&] {
            AskSaveChanges(tsAddress->dsAddrIns);
        });
    });
    whenFocusLeaves(pcInsured, [this] { AskSaveChanges(tsAddress->dsAddrIns); });

    FormCreate();
    m_closingMark = false;
    UpdateDetailPanel();
}

TfrRefMedOrg::~TfrRefMedOrg() {
    deleteChildWidgets();
    if (frRefMedOrg == this)
        frRefMedOrg = nullptr;
}

void TfrRefMedOrg::UpdateDetailPanel() {
    T_Reference::UpdateDetailPanel();
    pcInsured->setVisible(HasCurrentRecord());
    if (ChildDS)
        ChildDS->setVisible(HasCurrentRecord());
}

void TfrRefMedOrg::loadAddresses() {
    if (HasCurrentRecord())
        tsAddress->load(dsRefer.FieldByName(QStringLiteral("ID")).value());
    else
        tsAddress->dsAddrIns.Close();
}

void TfrRefMedOrg::FormActivate() {
    if (m_closingMark && frRefMedOrg == nullptr)
        return;
    T_Reference::FormActivate();
    if (m_firstActivation) {
        loadAddresses();
        m_firstActivation = false;
    }
}

void TfrRefMedOrg::editPanelLeft() {
    if (!dsRefer.isEditing())
        return;
    if (ShowMessageBox(QStringLiteral("Данные были изменены. Сохранить данные?"), kAttention,
                       Mb::IconQuestion | Mb::YesNo) != Id::Yes) {
        dsRefer.Cancel();
        return;
    }
    RunShowingErrors([&] {
        dsRefer.Post();
        TryCommit(Core::DM->Transact, false);
    });
    // A refused or failed post keeps what the user typed in edit rather than throwing it away.
}

bool TfrRefMedOrg::FormCloseQuery() {
    const bool allowed = T_Reference::FormCloseQuery();
    layoutStore().storeGeometry(*this);
    if (!allowed && !dsRefer.isEditing() && dsRefer.isActive())
        dsRefer.Edit();
    return allowed;
}

void TfrRefMedOrg::FormClose() {
    RunShowingErrors([&] {
        AskSaveChanges(tsAddress->dsAddrIns);
    });
    m_closingMark = true;
    T_Reference::FormClose();
    if (frRefMedOrg == this)
        frRefMedOrg = nullptr;
}

} // namespace Refbooks::Books
