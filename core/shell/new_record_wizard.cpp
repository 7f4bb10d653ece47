#include "new_record_wizard.h"

#include <core/data/main_data_module.h>
#include <core/util/constants.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Core {

TfrmNewRecord *frmNewRecord = nullptr;

namespace {

using Platform::Db::DataSet;
using Platform::Ui::Mb::IconInformation;
using Platform::Ui::Mb::IconQuestion;
using Platform::Ui::Mb::YesNo;

const QString kCaption = QStringLiteral("Внимание");
const QString kNoInsurer = QStringLiteral(" Ошибка.Не определен страхователь.");
const QString kNoInsurers = QStringLiteral("В базе отсутствуют данные о страхователях.");
const QString kNoEmployee = QStringLiteral("В базе отсутствуют данные о застрахованном лице-работнике.");

void info(const QString &text) { Platform::Ui::ShowMessageBox(text, kCaption, IconInformation); }

bool ask(const QString &text) {
    return Platform::Ui::ShowMessageBox(text, kCaption, IconQuestion | YesNo) == Platform::Ui::Id::Yes;
}

QString errorText(const std::exception &e) {
    const auto *dbError = dynamic_cast<const Platform::Db::Error *>(&e);
    return dbError ? dbError->message() : QString::fromUtf8(e.what());
}

void refresh(DataSet *ds) {
    if (ds->isActive())
        ds->Refresh();
    else
        ds->Open();
}

void reopen(DataSet *ds, const QString &sql) {
    ds->Close();
    ds->SelectSQL = sql;
    ds->Open();
}

void reopenWith(DataSet *ds, const char *param, const QVariant &value) {
    ds->Close();
    ds->setParam(QLatin1String(param), value);
    ds->Open();
}

// Fills a lookup box with the data set's rows (list field shown, key field as data), chosen
// entry kept when its key is still there; the data set stays on the chosen row.
void fill(QComboBox *box, DataSet *ds, const char *keyField, const char *listField) {
    const QVariant kept = box->currentData();
    box->clear();
    Platform::Db::Field &key = ds->FieldByName(QLatin1String(keyField));
    Platform::Db::Field &list = ds->FieldByName(QLatin1String(listField));
    for (int r = 0; r < ds->RecordCount(); ++r)
        box->addItem(list.textAt(r), key.valueAt(r));
    const int index = kept.isValid() ? box->findData(kept) : -1;
    box->setCurrentIndex(index);
    if (index >= 0)
        ds->Locate(QLatin1String(keyField), kept);
}

int keyOf(const QComboBox *box) {
    const QVariant v = box->currentData();
    return (v.isValid() && !v.isNull()) ? v.toString().toInt() : 0;
}

int currentId(const DataSet *ds) {
    if (!ds->isActive() || ds->isEmpty())
        return 0;
    return ds->FieldByName(QStringLiteral("ID")).asInteger();
}

QComboBox *listBox(QWidget *parent, std::initializer_list<const char *> items) {
    auto *box = new QComboBox(parent);
    for (const char *item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

bool isOneOf(const QString &code, std::initializer_list<const char *> codes) {
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

NewRecordData NewRecordDataOf(TDM &dm) {
    NewRecordData data;
    data.Transact = &dm.Transact;
    data.dsInsLup = &dm.dsInsLup;
    data.dsYearLup = &dm.dsYearLup;
    data.dsInsuredSearch = &dm.dsInsuredSearch;
    data.dsInsuredMed = &dm.dsInsuredMed;
    data.dsEmployeInsur = &dm.dsEmployeInsur;
    data.dsViewAid = &dm.dsViewAid;
    data.dsEmploye4a = &dm.dsEmploye4a;
    data.dsF4Edit = &dm.dsF4Edit;
    data.dsF4Prev = &dm.dsF4Prev;
    return data;
}

TfrmNewRecord::TfrmNewRecord(Page page, NewRecordData data, QWidget *parent)
    : QDialog(parent), m_data(std::move(data)), m_page(page) {
    setObjectName(QStringLiteral("frmNewRecord"));
    frmNewRecord = this;
    // The error translation finds the wizard of the insert through its registry.
    OpenWindows::add(OpenWindowKind::NewRecordWizard, this);
    setWindowTitle(QStringLiteral("Создание новой записи"));
    today = [] { return QDate::currentDate(); };
    pages = new QTabWidget(this);

    auto *tsF4 = new QWidget;
    auto *g1 = new QGridLayout(tsF4);
    g1->addWidget(new QLabel(QStringLiteral("Для формирования нового отчета необходимо выбрать следующие параметры ")),
                  0, 0, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("Страхователь: ")), 1, 0);
    g1->addWidget(cxInsured = new QComboBox, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("Год:")), 2, 0);
    g1->addWidget(cxYear = new QComboBox, 2, 1);
    g1->addWidget(new QLabel(QStringLiteral("Квартал:")), 3, 0);
    g1->addWidget(cxQuart = listBox(tsF4, {"1", "2", "3", "4"}), 3, 1);
    g1->setRowStretch(4, 1);
    pages->addTab(tsF4, QStringLiteral("Новая запись 4-КРВ"));

    auto *tsHL = new QWidget;
    auto *g2 = new QGridLayout(tsHL);
    g2->addWidget(new QLabel(QStringLiteral("Для формирования нового ЛН необходимо выбрать следующие параметры ")),
                  0, 0, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("Работник:")), 1, 0);
    g2->addWidget(cxEmploye = new QComboBox, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("Страхователь:")), 2, 0);
    g2->addWidget(cxInsuredHL = new QComboBox, 2, 1);
    g2->addWidget(Label4 = new QLabel(QStringLiteral("Мед. учреждение:")), 3, 0);
    g2->addWidget(cxInsuredMed = new QComboBox, 3, 1);
    g2->addWidget(new QLabel(QStringLiteral("Вид пособия:")), 4, 0);
    g2->addWidget(cxViewAid = new QComboBox, 4, 1);
    g2->addWidget(Label8 = new QLabel(QStringLiteral("Тип листка:")), 5, 0);
    g2->addWidget(cxLNType = listBox(tsHL, {"бумажный", "электронный"}), 5, 1);
    g2->setRowStretch(6, 1);
    cxLNType->setCurrentIndex(0);
    pages->addTab(tsHL, QStringLiteral("Новая запись листка нетрудоспособности"));

    auto *tsF4a = new QWidget;
    auto *g3 = new QGridLayout(tsF4a);
    g3->addWidget(new QLabel(QStringLiteral(
                      "Для формирования нового отчета 4а-КРВ  необходимо выбрать следующие параметры ")),
                  0, 0, 1, 2);
    g3->addWidget(new QLabel(QStringLiteral("Страхователь:")), 1, 0);
    g3->addWidget(cxInsured4a = new QComboBox, 1, 1);
    g3->addWidget(new QLabel(QStringLiteral("Добровольный страхователь:")), 2, 0);
    g3->addWidget(cxEmploye4a = new QComboBox, 2, 1);
    g3->addWidget(new QLabel(QStringLiteral("Год:")), 3, 0);
    g3->addWidget(cxYear4a = new QComboBox, 3, 1);
    for (int y = 2007; y <= 2018; ++y)
        cxYear4a->addItem(QString::number(y));
    g3->setRowStretch(4, 1);
    pages->addTab(tsF4a, QStringLiteral("Новая запись формы 4а-КРВ"));

    for (int i = 0; i < 3; ++i)
        pages->setTabVisible(i, i == int(page));
    pages->setCurrentIndex(int(page));

    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btNext = new QPushButton(QStringLiteral("Создать"), this);
    connect(btCancel, &QPushButton::clicked, this, &TfrmNewRecord::reject);
    connect(btNext, &QPushButton::clicked, this, &TfrmNewRecord::next);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btCancel);
    bottom->addWidget(btNext);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    auto onChange = [this](QComboBox *box, auto handler) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, handler] {
            if (!m_filling)
                handler();
        });
    };
    onChange(cxInsured, [this] {
        m_insurerId = keyOf(cxInsured);
        if (m_insurerId)
            m_data.dsInsLup->Locate(QStringLiteral("ID"), cxInsured->currentData());
    });
    onChange(cxYear, [this] { m_year = cxYear->currentText().toInt(); });
    onChange(cxQuart, [this] { m_quarter = cxQuart->currentText().toInt(); });
    onChange(cxEmploye, [this] { employeeChosen(); });
    onChange(cxInsuredHL, [this] {
        m_insurerHLId = keyOf(cxInsuredHL);
        if (m_insurerHLId)
            m_data.dsInsuredSearch->Locate(QStringLiteral("ID"), cxInsuredHL->currentData());
    });
    onChange(cxInsuredMed, [this] {
        m_medOrgId = keyOf(cxInsuredMed);
        m_medOrgName = m_medOrgId ? cxInsuredMed->currentText() : QString();
        if (m_medOrgId)
            m_data.dsInsuredMed->Locate(QStringLiteral("ID"), cxInsuredMed->currentData());
    });
    onChange(cxViewAid, [this] { kindChosen(); });
    onChange(cxInsured4a, [this] {
        m_insurer4aId = keyOf(cxInsured4a);
        if (m_insurer4aId)
            m_data.dsInsLup->Locate(QStringLiteral("ID"), cxInsured4a->currentData());
    });
    onChange(cxEmploye4a, [this] {
        m_person4aId = keyOf(cxEmploye4a);
        if (m_person4aId)
            m_data.dsEmploye4a->Locate(QStringLiteral("ID"), cxEmploye4a->currentData());
    });
    onChange(cxYear4a, [this] { m_year4a = cxYear4a->currentText().toInt(); });

    // Creation: the lists every page may need.
    refresh(m_data.dsInsLup);
    if (!m_data.dsYearLup->isActive())
        m_data.dsYearLup->Open();
    refresh(m_data.dsEmploye4a);
}

TfrmNewRecord::~TfrmNewRecord() {
    OpenWindows::remove(OpenWindowKind::NewRecordWizard, this);
    if (frmNewRecord == this)
        frmNewRecord = nullptr;
}

QString TfrmNewRecord::form4aYear() const { return cxYear4a ? cxYear4a->currentText() : QString(); }
QString TfrmNewRecord::form4aInsurer() const { return cxInsured4a ? cxInsured4a->currentText() : QString(); }
QString TfrmNewRecord::voluntaryInsuredPerson() const { return cxEmploye4a ? cxEmploye4a->currentText() : QString(); }
QString TfrmNewRecord::reportYear() const { return cxYear ? cxYear->currentText() : QString(); }
QString TfrmNewRecord::reportQuarter() const { return cxQuart ? cxQuart->currentText() : QString(); }
QString TfrmNewRecord::reportInsurer() const { return cxInsured ? cxInsured->currentText() : QString(); }

int TfrmNewRecord::GetLNType() const { return cxLNType->currentIndex() < 0 ? 0 : cxLNType->currentIndex(); }

void TfrmNewRecord::GetLNTypeText(QString &text) const {
    text = GetLNType() == 1 ? QStringLiteral("электронный") : QStringLiteral("бумажный");
}

void TfrmNewRecord::reject() { done(mrCancel); }

void TfrmNewRecord::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
}

void TfrmNewRecord::prepare() {
    try {
        switch (m_page) {
        case Page::F4: prepareReport(); break;
        case Page::HL: prepareBenefit(); break;
        case Page::F4a: prepareForm4a(); break;
        }
    } catch (const std::exception &e) {
        // the lists stay as far as they were filled; "Создать" refuses what is missing
        info(errorText(e));
    }
}

void TfrmNewRecord::prepareReport() {
    m_filling = true;
    fill(cxInsured, m_data.dsInsLup, "ID", "NAME");
    fill(cxYear, m_data.dsYearLup, "YEAR_NUM", "YEAR_NUM");
    m_filling = false;
    if (cxInsured->count() == 0)
        info(kNoInsurers);
    else
        cxInsured->setCurrentIndex(0);
    if (cxYear->count() > 0) {
        cxYear->setCurrentIndex(0);
        m_year = cxYear->currentText().toInt();
    }
    cxQuart->setCurrentIndex(0);
    m_quarter = 1;
    const QDate day = today();
    const int yearIndex = cxYear->findText(QString::number(day.year()));
    if (yearIndex >= 0)
        cxYear->setCurrentIndex(yearIndex);
    cxQuart->setCurrentIndex((day.month() - 1) / 3);
    m_quarter = cxQuart->currentText().toInt();
}

void TfrmNewRecord::prepareBenefit() {
    refresh(m_data.dsViewAid);
    const QString order = QStringLiteral(" order by 3, 2");
    reopen(m_data.dsInsuredSearch, SqlInsurerList + ActualCondition + order);
    reopen(m_data.dsInsuredMed, SqlMedOrgList + ActualCondition + order);
    reopen(m_data.dsEmployeInsur, SqlInsuredPersonList + ActualCondition + order);
    m_filling = true;
    fill(cxInsuredHL, m_data.dsInsuredSearch, "ID", "NAME");
    fill(cxInsuredMed, m_data.dsInsuredMed, "ID", "NAME");
    fill(cxEmploye, m_data.dsEmployeInsur, "ID", "NAME");
    fill(cxViewAid, m_data.dsViewAid, "ID", "NAME");
    m_filling = false;
    if (cxEmploye->count() == 0)
        info(kNoEmployee);
    else
        cxEmploye->setCurrentIndex(0);
    if (m_data.dsInsuredSearch->isEmpty())
        info(QStringLiteral("В базе отсутствуют данные о страхователях работника."));
    if (cxInsuredMed->count() == 0)
        info(QStringLiteral("В базе отсутствуют данные о мед.учреждении."));
    else
        cxInsuredMed->setCurrentIndex(0);
    if (cxViewAid->count() > 0)
        cxViewAid->setCurrentIndex(0);
}

void TfrmNewRecord::prepareForm4a() {
    m_filling = true;
    fill(cxInsured4a, m_data.dsInsLup, "ID", "NAME");
    fill(cxEmploye4a, m_data.dsEmploye4a, "ID", "NAME");
    m_filling = false;
    if (cxInsured4a->count() == 0)
        info(kNoInsurers);
    else
        cxInsured4a->setCurrentIndex(0);
    if (cxEmploye4a->count() == 0)
        info(QStringLiteral("В базе отсутствуют данные о добровольно застрахованном лице."));
    else
        cxEmploye4a->setCurrentIndex(0);
    cxYear4a->setCurrentIndex(0);
    const int yearIndex = cxYear4a->findText(QString::number(today().year()));
    if (yearIndex >= 0)
        cxYear4a->setCurrentIndex(yearIndex);
    m_year4a = cxYear4a->currentText().toInt();
}

void TfrmNewRecord::employeeChosen() {
    m_employeeId = keyOf(cxEmploye);
    if (m_employeeId == 0)
        return;
    m_data.dsEmployeInsur->Locate(QStringLiteral("ID"), cxEmploye->currentData());
    const int person = currentId(m_data.dsEmployeInsur);
    reopen(m_data.dsInsuredSearch, SqlPersonWorkplaces + QString::number(person) + QStringLiteral(" and ") +
                                       ActualCondition + QStringLiteral(" order by 3, 2"));
    m_filling = true;
    cxInsuredHL->setCurrentIndex(-1);
    fill(cxInsuredHL, m_data.dsInsuredSearch, "ID", "NAME");
    m_filling = false;
    if (cxInsuredHL->count() == 0) {
        cxInsuredHL->setPlaceholderText(QStringLiteral("Нет данных"));
        m_insurerHLId = 0;
    } else {
        cxInsuredHL->setCurrentIndex(0);
        m_insurerHLId = keyOf(cxInsuredHL);
    }
}

void TfrmNewRecord::kindChosen() {
    const QVariant key = cxViewAid->currentData();
    bool ok = false;
    m_kindId = key.toString().toInt(&ok);
    if (!ok)
        m_kindId = 0;
    if (m_kindId)
        m_data.dsViewAid->Locate(QStringLiteral("ID"), key);
    Label4->setVisible(true);
    cxInsuredMed->setVisible(true);
    const QString code = m_data.dsViewAid->isEmpty() ? QString()
                                                     : m_data.dsViewAid->FieldByName(QStringLiteral("CODE")).asString();
    const bool certificate = isOneOf(code, {"1", "2", "6"});
    if (!certificate)
        cxLNType->setCurrentIndex(0);
    cxLNType->setEnabled(certificate);
    cxLNType->setVisible(certificate);
    Label8->setVisible(certificate);
    if (isOneOf(code, {"3", "4", "5"})) {
        Label4->setVisible(false);
        cxInsuredMed->setVisible(false);
        m_medOrgName.clear();
    }
    reopen(m_data.dsEmployeInsur, SqlInsuredPersonList + ActualCondition +
                                      (isOneOf(code, {"2", "3"}) ? QStringLiteral(" and e.sex = 1 ") : QString()) +
                                      QStringLiteral(" order by 3, 2"));
    m_filling = true;
    fill(cxEmploye, m_data.dsEmployeInsur, "ID", "NAME");
    m_filling = false;
    if (cxEmploye->count() == 0)
        info(kNoEmployee);
    else if (cxEmploye->currentText().isEmpty())
        cxEmploye->setCurrentIndex(0);
    m_employeeId = keyOf(cxEmploye);
}

int TfrmNewRecord::periodId(int year, int quarter) {
    if (m_data.PeriodId)
        return m_data.PeriodId(year, quarter);
    if (year == 0 || quarter == 0)
        return 0;
    Platform::Ui::TReadQuery q(QStringLiteral("select id, 1 res from bd_period where year_num = ") +
                                   QString::number(year) + QStringLiteral(" and quart_num = ") + QString::number(quarter),
                               *m_data.Transact, false, true);
    const QVariant id = q.FieldValue(QStringLiteral("ID"));
    return (id.isValid() && !id.isNull()) ? id.toInt() : -1;
}

void TfrmNewRecord::next() {
    bool created = false;
    try {
        switch (m_page) {
        case Page::F4: created = createReport(); break;
        case Page::HL: created = createBenefit(); break;
        case Page::F4a: created = createForm4a(); break;
        }
    } catch (const std::exception &e) {
        info(errorText(e));
    }
    done(created ? mrYes : mrCancel);
}

void fillTitleFromInsurer(Platform::Db::DataSet &report, Platform::Db::Transaction &transaction, int insurerId) {
    // The report's snapshot field and the register's column it is taken from.
    static const std::pair<const char *, const char *> kTitle[] = {
        {"VREG_NUM", "REG_NUM"}, {"VKPS_NUM", "KPS_NUM"}, {"VDOP_NUM", "DOP_NUM"}, {"VINN", "INN"},
        {"VKPP", "KPP"},         {"VOGRN", "OGRN"},       {"VOKOPF", "OKOPF"},     {"VOKATO", "OKATO"},
        {"VOKPO", "OKPO"},       {"VOKFS", "OKFS"},       {"VOKVED", "OKVED"},     {"VOKVED1", "OKVED1"},
        {"VNAME", "NAME"},       {"VCEO", "CEO"},         {"VCFO", "CFO"},         {"VEMAIL", "EMAIL"},
        {"PHONE", "PHONES"},     {"VCADDR", "CADDR"}};
    Platform::Db::Statement q(transaction,
                              QStringLiteral("select i.*, (select first 1 a.ADDRESS from BD_ADDRESS a "
                                             "where a.ID = i.ID_ADDRESS_JURIDIC and a.ISACTUAL = 1) as JUR_ADDRESS "
                                             "from BD_INSUREDS_ORG i where i.ID = :id"));
    q.setParam(QStringLiteral("id"), insurerId);
    if (!q.execute() || q.eof())
        return;
    const auto text = [&q](const char *column) {
        const int at = q.columnIndex(QLatin1String(column));
        return at < 0 ? QString() : q.value(at).toString().trimmed();
    };
    for (const auto &[field, column] : kTitle) {
        Platform::Db::Field *f = report.findField(QLatin1String(field));
        if (!f || !f->asString().trimmed().isEmpty())
            continue;
        QString value = text(column);
        // The register's own address text, else its actual legal address.
        if (value.isEmpty() && QByteArray(field) == "VCADDR")
            value = text("JUR_ADDRESS");
        if (value.isEmpty() || value == QLatin1String("000000"))
            continue;
        if (f->size() > 0)
            value = value.left(f->size());
        f->setValue(value);
    }
    q.close();
}

bool TfrmNewRecord::createReport() {
    if (m_insurerId == 0) {
        info(kNoInsurer);
        return false;
    }
    const QString yearText = cxYear->currentText();
    const QString quarterText = cxQuart->currentText();
    if (!ask(QStringLiteral("Подтверждаете создание нового отчета формы 4-КРВ для \n\rСтрахователя [") +
             cxInsured->currentText() + QStringLiteral("]") + QStringLiteral("\n\r") + QStringLiteral("за [") +
             quarterText + QStringLiteral("] квартал [") + yearText + QStringLiteral("] года?")))
        return false;
    int period = periodId(m_year, m_quarter);
    Platform::Ui::WaitCursor cursor;
    try {
        // A year and quarter without a period get their period first, as the report import does.
        if (period == -1) {
            Platform::Db::Statement insert(*m_data.Transact,
                                           QStringLiteral("insert into bd_period (year_num, quart_num) values (:Y, :Q)"));
            insert.setParam(QStringLiteral("Y"), m_year);
            insert.setParam(QStringLiteral("Q"), m_quarter);
            insert.execute();
            period = periodId(m_year, m_quarter);
            if (period <= 0)
                return false;
        }
        Platform::Ui::TReadQuery q(QStringLiteral("select result from PR_INSERT_F4(") + QString::number(period) +
                                       QStringLiteral(", ") + QString::number(m_insurerId) + QStringLiteral(", 2)"),
                                   *m_data.Transact, false, false);
        const bool ran = q.query().execute();
        if (ErrorShown) {
            ErrorShown = false;
            return false;
        }
        const QVariant result = ran ? q.FieldValue(QStringLiteral("RESULT")) : QVariant();
        if (result.isValid() && !result.isNull())
            NewId = result.toInt();
        if (!result.isValid() || result.isNull() || result.toInt() == 0)
            return false;
    } catch (const Platform::Db::AlreadyShownError &) {
        ErrorShown = false;
        return false;
    } catch (const std::exception &e) {
        const QString text = errorText(e);
        if (text.contains(QStringLiteral("BD_F4_IDX2")))
            info(QStringLiteral(" Отчет на период ") + yearText + QStringLiteral(" год ") + quarterText +
                 QStringLiteral(" кв. уже создан."));
        else
            info(QStringLiteral("Ошибка при создании нового отчета. \n\r[") + text + QStringLiteral("]"));
        return false;
    }
    Platform::Ui::TryCommit(*m_data.Transact, false);
    reopenWith(m_data.dsF4Edit, "id", NewId);
    reopenWith(m_data.dsF4Prev, "id_f4", NewId);
    // Posting the new row lets the report's posting rules fill it; its title is the insurer's
    // register entry as it stands now.
    m_data.dsF4Edit->Edit();
    fillTitleFromInsurer(*m_data.dsF4Edit, *m_data.Transact, m_insurerId);
    m_data.dsF4Edit->Post();
    reopenWith(m_data.dsF4Prev, "id_f4", NewId);
    return true;
}

bool TfrmNewRecord::createBenefit() {
    if (m_employeeId == 0) {
        info(QStringLiteral(" Ошибка.Не определен работник."));
        return false;
    }
    if (m_insurerHLId == 0) {
        info(kNoInsurer);
        return false;
    }
    const QString code = m_data.dsViewAid->isEmpty() ? QString()
                                                     : m_data.dsViewAid->FieldByName(QStringLiteral("CODE")).asString();
    const bool needsMedOrg = !code.isEmpty() && isOneOf(code.left(1), {"1", "2", "6"});
    if (needsMedOrg && m_medOrgId == 0) {
        info(QStringLiteral(" Ошибка.Не определено медучреждение."));
        return false;
    }
    if (!needsMedOrg)
        m_medOrgId = 0;
    QString lnText;
    GetLNTypeText(lnText);
    if (!ask(QStringLiteral("Подтверждаете создание нового Документа \n\rВид пособия [") + cxViewAid->currentText() +
             QStringLiteral("]") + QStringLiteral("\n\r") + QStringLiteral("Работник [") + cxEmploye->currentText() +
             QStringLiteral("]") + QStringLiteral("\n\r") + QStringLiteral("Работающий в Организации [") +
             cxInsuredHL->currentText() + QStringLiteral("]") + QStringLiteral("\n\r") +
             QStringLiteral("Медицинское Учреждение  [") + m_medOrgName + QStringLiteral("]") +
             QStringLiteral("\n\r") + QStringLiteral("Тип листка [") + lnText + QStringLiteral("]")))
        return false;
    const QString employee = QString::number(currentId(m_data.dsEmployeInsur));
    const QString insurer = QString::number(currentId(m_data.dsInsuredSearch));
    const QString kind = QString::number(m_kindId);
    const QString type = QString::number(GetLNType());
    const QString sql = m_medOrgId
                            ? QStringLiteral("select result from PR_INSERT_HL(%1, %2, %3, %4, %5);")
                                  .arg(employee, QString::number(currentId(m_data.dsInsuredMed)), insurer, kind, type)
                            : QStringLiteral("select result from PR_INSERT_HL(%1, null, %2, %3, %4);")
                                  .arg(employee, insurer, kind, type);
    Platform::Ui::WaitCursor cursor;
    QVariant result;
    try {
        Platform::Ui::TReadQuery q(sql, *m_data.Transact, false, false);
        if (q.query().execute())
            result = q.FieldValue(QStringLiteral("RESULT"));
        if (ErrorShown) {
            ErrorShown = false;
            return false;
        }
    } catch (const Platform::Db::AlreadyShownError &) {
        ErrorShown = false;
        return false;
    } catch (const std::exception &) {
        info(QStringLiteral("Ошибка при создании нового ЛН"));
        return false;
    }
    if (!result.isValid() || result.isNull() || result.toInt() == 0)
        return false;
    reopenWith(m_data.dsEditHL, "id", result.toInt());
    Platform::Ui::TryCommit(*m_data.Transact, false);
    return true;
}

bool TfrmNewRecord::createForm4a() {
    if (m_insurer4aId == 0) {
        info(kNoInsurer);
        return false;
    }
    if (m_person4aId == 0) {
        info(QStringLiteral(" Ошибка.Не определено добровольно застрахованное лицо."));
        return false;
    }
    if (m_year4a == 0) {
        info(QStringLiteral(" Ошибка.Не определен год."));
        return false;
    }
    const QString yearText = cxYear4a->currentText();
    if (!ask(QStringLiteral("Подтверждаете создание нового отчета по форме 4а-КРВ для \n\rДобровольно застрахованного "
                            "лица [") +
             cxEmploye4a->currentText() + QStringLiteral("]") + QStringLiteral("\n\r") + QStringLiteral("Страхователь [") +
             cxInsured4a->currentText() + QStringLiteral("]") + QStringLiteral("\n\r") + QStringLiteral("Год  [") +
             yearText + QStringLiteral("]")))
        return false;
    Platform::Ui::WaitCursor cursor;
    QVariant result;
    try {
        Platform::Ui::TReadQuery q(QStringLiteral("select result from PR_INSERT_F4a(") + QString::number(m_person4aId) +
                                       QStringLiteral(", ") + QString::number(m_insurer4aId) + QStringLiteral(", ") +
                                       QString::number(m_year4a) + QStringLiteral(", null, null)"),
                                   *m_data.Transact, false, false);
        const bool ran = q.query().execute();
        if (ErrorShown) {
            ErrorShown = false;
            return false;
        }
        if (ran)
            result = q.FieldValue(QStringLiteral("RESULT"));
    } catch (const Platform::Db::AlreadyShownError &) {
        ErrorShown = false;
        return false;
    } catch (const std::exception &e) {
        const QString text = errorText(e);
        if (text.contains(QStringLiteral("unique index")))
            info(QStringLiteral("В базе уже имеется отчет с параметрами * \n\rгод: ") + yearText + QStringLiteral("\n\r") +
                 QStringLiteral("страхователь: ") + cxInsured4a->currentText() + QStringLiteral("\n\r") +
                 QStringLiteral("добровольное застрахованное лицо: ") + cxEmploye4a->currentText());
        else
            info(QStringLiteral("Ошибка при создании нового отчета. \n\r[") + text + QStringLiteral("]"));
        return false;
    }
    if (!result.isValid() || result.isNull() || result.toInt() == 0)
        return false;
    Platform::Ui::TryCommit(*m_data.Transact, false);
    reopenWith(m_data.dsF4aEdit, "id", result.toInt());
    return true;
}

} // namespace Core
