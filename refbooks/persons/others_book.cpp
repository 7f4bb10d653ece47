#include "others_book.h"

#include "person_rules.h"

#include <platform/ui/record_editors.h>
#include <core/data/login.h>
#include <core/util/constants.h>
#include <refbooks/books/book_hooks.h>
#include <refbooks/books/edit_panel.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Refbooks::Persons {

using namespace Platform::Db;
using K = Books::EditPanel::Kind;

TfrRefEmplOther *frRefEmplOther = nullptr;

namespace {
const char *const kAddressParts[] = {"A_COUNTRY", "A_REGION", "A_AREA", "A_CITY", "A_SETTLEMENT",
                                     "A_STREET", "A_HOME", "A_FLAT", "A_KORP", "A_INDEX", "ADDRESS"};
}

DetailPage::DetailPage(DataSet &dataSet, QWidget *parent) : QWidget(parent), source(&dataSet) {
    auto *box = new QVBoxLayout(this);
    bar = new QToolBar(this);
    bar->hide();
    box->addWidget(bar);
    m_stack = new QStackedWidget(this);
    grid = new Platform::Ui::DbGrid(&dataSet, m_stack);
    grid->dataSetModel()->setCheckFields({QStringLiteral("IS_ACTUAL"), QStringLiteral("ISACTUAL")});
    grid->dataSetModel()->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The panel scrolls within the page: its rows neither grow the window nor squeeze the list above.
    m_panelScroll = new QScrollArea(m_stack);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setWidgetResizable(true);
    panel = new Books::EditPanel(&dataSet, m_panelScroll);
    m_panelScroll->setWidget(panel);
    m_stack->addWidget(grid);
    m_stack->addWidget(m_panelScroll);
    box->addWidget(m_stack, 1);
    // While a record is edited or inserted its panel covers the list.
    source.OnStateChange = [this](DataSource &s) {
        showPanel(s.dataSet()->isEditing());
        if (stateChanged)
            stateChanged();
    };
}

void DetailPage::showPanel(bool editing) {
    if (editing && m_stack->currentWidget() != m_panelScroll)
        m_panelScroll->verticalScrollBar()->setValue(0);
    m_stack->setCurrentWidget(editing ? static_cast<QWidget *>(m_panelScroll) : grid);
}

TfrRefEmplOther::TfrRefEmplOther(QWidget *owner, bool selectMode) : TPersonBook(owner, selectMode, BookKind::Others) {
    declareFields(dsRefer, {{"SURNAME", true}, {"FSTNAME", true}, {"PATNAME", true}, {"NAMETYPELIST", true},
                            {"PHONE", true}, {"NOTE", true}, {"EMAIL", true}, {"ACCESS_NAME", false},
                            {"ACCESS_PASS", false}, {"ACCESS_ROLE", false}, {"SEXNAME", false},
                            {"RESIDENTNAME", false}, {"ID", false}, {"BIRTHDAY", false}, {"SEX", false},
                            {"TYPE_EMPL_INTRF", false}, {"TYPE_EMPL", false}, {"NAME", false},
                            {"SHORTNAME", false}, {"DATE_EXPIRY", false}, {"IDTYPELIST", false}});
    // The stored password is never shown: the column gives a fixed mask, and the row being
    // edited starts empty, so that what is typed is the new password alone.
    dsRefer.FieldByName(QStringLiteral("ACCESS_PASS")).OnGetText = [](const Field &f, int row, QString &text) {
        const DataSet &ds = f.dataSet();
        if (ds.isEditing() && row == ds.currentRow())
            text = ds.isModified() && !f.isNull() && !Core::IsHashedUserPassword(f.asString()) ? f.asString() : QString();
        else
            text = f.valueAt(row).isNull() ? QString() : QStringLiteral("**********");
    };
    dsRefer.FieldByName(QStringLiteral("ACCESS_ROLE")).OnGetText = [](const Field &f, int row, QString &text) {
        const QVariant v = f.valueAt(row);
        text.clear();
        for (const RoleItem &r : accountRoles())
            if (!v.isNull() && v.toInt() == r.value)
                text = r.text;
    };
    declareFields(data.dsInsEmp, {{"NAME", true}, {"JOBTITLE", true}, {"ISMAIN", true}, {"ID", false},
                                  {"ID_CODETITLE_DOCTOR", false}, {"CODETITLE", false}, {"DATE_EXPIRY", false}});
    declareFields(data.dsFreeInsr, {{"ID", false}, {"NAME", true, "Наименование "}});

    cxDBVG->addRow(QStringLiteral("SURNAME"), QStringLiteral("Фамилия*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("FSTNAME"), QStringLiteral("Имя*"), true, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("PATNAME"), QStringLiteral("Отчество"), false, K::Text, 64);
    cxDBVG->addRow(QStringLiteral("BIRTHDAY"), QStringLiteral("День рождения"), false, K::Text, 10);
    cxDBVG->addLookupRow(QStringLiteral("SEX"), QStringLiteral("Пол"), false, &data.dsSex);
    cxDBVG->addRow(QStringLiteral("PHONE"), QStringLiteral("Телефон"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
    cxDBVG->addRow(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), false, K::Text, 255);
    addTypeRow(QStringLiteral("Тип физ. лица*"), true);
    cxDBVG->addRow(QStringLiteral("ACCESS_NAME"), QStringLiteral("Логин"), false, K::Text, 10);
    auto &pass = cxDBVG->addRow(QStringLiteral("ACCESS_PASS"), QStringLiteral("Пароль"), false, K::Text, 10);
    if (pass.edit)
        pass.edit->setEchoMode(QLineEdit::Password);
    cxDBVG->addRow(QStringLiteral("ACCESS_ROLE"), QStringLiteral("Доступ"), false, K::Integer, 0, -1, 0);
    for (const char *row : {"ACCESS_NAME", "ACCESS_PASS", "ACCESS_ROLE"})
        cxDBVG->setRowVisible(QString::fromLatin1(row), false);

    addLinkPage(QStringLiteral("Места работы"), QStringLiteral("Перечень организаций"),
                QStringLiteral("Организации, в которых работает сотрудник"));

    tsDocEmpl = new DetailPage(data.dsDocEmpl, pcAddProp);
    data.dsDocEmpl.addLookupField(QStringLiteral("DOCTYPE"), QStringLiteral("ID_VIEW_DOC_EMPLOYE"), data.dsTypeDoc,
                                  QStringLiteral("ID"), QStringLiteral("NAME"))
        .setDisplayLabel(QStringLiteral("Тип документа*"));
    // The list shows the document's own columns; ids, links and audit columns stay hidden.
    declareFields(data.dsDocEmpl, {{"IS_ACTUAL", true}, {"SER_DOC", true}, {"NUM_DOC", true}, {"NUM", true},
                                   {"DATEDOC", true}, {"DEPT", true}, {"DATECONTINUE", true}, {"ID", false},
                                   {"ID_EMPLOYES_NEW", false}, {"ID_VIEW_DOC_EMPLOYE", false}, {"TYPE_OBJECT", false},
                                   {"DATE_EXPIRY", false}, {"NOTE", false}, {"CREATE_USER", false},
                                   {"CREATE_DATE", false}, {"MODIFY_USER", false}, {"MODIFY_DATE", false}});
    tsDocEmpl->panel->addLookupRow(QStringLiteral("ID_VIEW_DOC_EMPLOYE"), QStringLiteral("Тип документа*"), true,
                                   &data.dsTypeDoc);
    tsDocEmpl->panel->addRow(QStringLiteral("IS_ACTUAL"), QStringLiteral("Актуальность*"), false, K::Check);
    tsDocEmpl->panel->addRow(QStringLiteral("SER_DOC"), QStringLiteral("Серия*"), false, K::Text, 20);
    tsDocEmpl->panel->addRow(QStringLiteral("NUM_DOC"), QStringLiteral("Номер*"), true, K::Text, 25);
    tsDocEmpl->panel->addRow(QStringLiteral("DATEDOC"), QStringLiteral("Дата выдачи*"), true, K::Text, 10);
    tsDocEmpl->panel->addRow(QStringLiteral("DEPT"), QStringLiteral("Кем выдан*"), true, K::Text, 255);
    tsDocEmpl->panel->addRow(QStringLiteral("DATECONTINUE"), QStringLiteral("Дата продления действия документа"), false,
                             K::Text, 10);
    connect(tsDocEmpl->grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (dsRefer.state() != DataSetState::Insert)
            guarded([this] { data.dsDocEmpl.Edit(); });
    });
    pcAddProp->addTab(tsDocEmpl, QStringLiteral("Документы удостоверяющие личность"));
    tsDocEmpl->stateChanged = [this] { updateDocumentMasks(); };
    tsDocEmpl->source.OnDataChange = [this](DataSource &, Field *f) {
        if (f && f->name() == QLatin1String("ID_VIEW_DOC_EMPLOYE"))
            updateDocumentMasks();
    };

    tsAddress = new DetailPage(data.dsAddrEmpl, pcAddProp);
    data.dsAddrEmpl.addLookupField(QStringLiteral("TYPEADDR"), QStringLiteral("ID_TYPE_ADDRESS"), data.dsTypeAddr,
                                   QStringLiteral("ID"), QStringLiteral("NAME"))
        .setDisplayLabel(QStringLiteral("Тип адреса*"));
    declareFields(data.dsAddrEmpl,
                  {{"ISACTUAL", true, "Актуальность*"}, {"A_INDEX", true, "Индекс*"},
                   {"ADDRES_GUID_FIAS", true, "Код по ФИАС"}, {"ADDRES_CODE_KLADR", true, "Адрес по КЛАДР"},
                   {"ADDRESS", true, "Адрес"},  {"ID", false},
                   {"ID_TYPE_ADDRESS", false}, {"A_COUNTRY", false},  {"A_REGION", false},
                   {"A_AREA", false},          {"A_CITY", false},     {"A_SETTLEMENT", false},
                   {"A_PLAN", false},          {"A_STREET", false},   {"A_HOME", false},
                   {"A_KORP", false},          {"A_FLAT", false},     {"A_BDATE", false},
                   {"A_EDATE", false},         {"A_BUILD", false},    {"ISKLADR", false},
                   {"KODREG", false},          {"KODRAI", false},     {"KODTOW", false},
                   {"KODNAS", false},          {"KODULI", false},     {"GNI", false},
                   {"NOTE", false},            {"TYPE_OBJECT", false}, {"ID_EMPLOYE_NEW", false},
                   {"ID_INSURED_NEW", false},  {"DATE_EXPIRY", false}, {"CREATE_USER", false},
                   {"CREATE_DATE", false},     {"MODIFY_USER", false}, {"MODIFY_DATE", false}});
    auto *panel = tsAddress->panel;
    panel->addLookupRow(QStringLiteral("ID_TYPE_ADDRESS"), QStringLiteral("Тип адреса*"), true, &data.dsTypeAddr);
    panel->addRow(QStringLiteral("ISACTUAL"), QStringLiteral("Актуальность*"), false, K::Check);
    panel->addRow(QStringLiteral("A_INDEX"), QStringLiteral("Индекс*"), true, K::Digits, 6);
    panel->addRow(QStringLiteral("ADDRES_GUID_FIAS"), QStringLiteral("Код по ФИАС"), false, K::Text, 36);
    auto &kladr = panel->addRow(QStringLiteral("ADDRES_CODE_KLADR"), QStringLiteral("Адрес по КЛАДР"), false, K::Text, 50);
    if (kladr.edit)
        kladr.edit->setReadOnly(true);
    auto *kladrButton = new QAction(QStringLiteral("..."), this);
    auto *kladrClear = new QAction(QStringLiteral("X"), this);
    tsAddress->bar->show();
    for (const auto &[text, op] : {std::pair{"Новый", &DataSet::Insert}, std::pair{"Редактировать", &DataSet::Edit},
                                   std::pair{"Отменить", &DataSet::Cancel}, std::pair{"Удалить", &DataSet::Delete},
                                   std::pair{"Сохранить", &DataSet::Post}}) {
        QAction *a = tsAddress->bar->addAction(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, [this, op = op] { guarded([this, op] { (data.dsAddrEmpl.*op)(); }); });
    }
    tsAddress->bar->addSeparator();
    cxIsKLADR = new QCheckBox(QStringLiteral("Адрес из КЛАДРА"), tsAddress->bar);
    tsAddress->bar->addWidget(cxIsKLADR);
    tsAddress->bar->addAction(kladrButton);
    tsAddress->bar->addAction(kladrClear);
    connect(kladrButton, &QAction::triggered, this, &TfrRefEmplOther::kladrButtonClick);
    connect(kladrClear, &QAction::triggered, this, &TfrRefEmplOther::kladrClearClick);
    connect(cxIsKLADR, &QCheckBox::toggled, this, &TfrRefEmplOther::isKladrChanged);
    // The box shows the current address's ISKLADR: ticked 1, not ticked 0, null inactive.
    tsAddress->source.OnDataChange = [this](DataSource &, Field *f) {
        if (f && f->name().compare(QLatin1String("ISKLADR"), Qt::CaseInsensitive) != 0)
            return;
        showKladrFlag();
    };
    const std::pair<const char *, const char *> parts[] = {
        {"A_COUNTRY", "Страна"},       {"A_REGION", "Субъект"},       {"A_AREA", "Район"},
        {"A_CITY", "Город"},           {"A_SETTLEMENT", "Населенный пункт"}, {"A_PLAN", "Планировочная структура"},
        {"A_STREET", "Улица"},         {"A_HOME", "Дом"},             {"A_FLAT", "Квартира"},
        {"A_KORP", "Корпус\\Строение"}};
    for (const auto &[name, caption] : parts)
        panel->addRow(QString::fromLatin1(name), QString::fromUtf8(caption), false, K::Text, 50);
    panel->addRow(QStringLiteral("A_BDATE"), QStringLiteral("Действие адреса с"), false, K::Text, 10);
    panel->addRow(QStringLiteral("A_EDATE"), QStringLiteral("Действие адреса по"), false, K::Text, 10);
    panel->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, K::Text, 255);
    // The address parts and the index are typed by hand unless the address comes from KLADR:
    // they follow the record's ISKLADR whenever an address is edited or inserted.
    tsAddress->stateChanged = [this] {
        if (!data.dsAddrEmpl.isEditing())
            return;
        const bool fromKladr = data.dsAddrEmpl.FieldByName(QStringLiteral("ISKLADR")).asInteger() == 1;
        for (const char *name : kAddressParts)
            tsAddress->panel->setRowReadOnly(QString::fromLatin1(name), fromKladr);
    };
    connect(tsAddress->grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (dsRefer.state() != DataSetState::Insert)
            guarded([this] { data.dsAddrEmpl.Edit(); });
    });
    pcAddProp->addTab(tsAddress, QStringLiteral("Адрес"));
    connect(pcAddProp, &QTabWidget::currentChanged, this, &TfrRefEmplOther::pageChanged);

    const auto baseNewRecord = dsRefer.OnNewRecord;
    dsRefer.OnNewRecord = [this, baseNewRecord](DataSet &ds) {
        pcAddProp->setCurrentIndex(0);
        if (baseNewRecord)
            baseNewRecord(ds);
    };

    createBook();
}

void TfrRefEmplOther::updateDocumentMasks() {
    if (!data.dsDocEmpl.isEditing())
        return;
    const bool passport = isPassportType(data.documentTypeCode());
    const std::pair<const char *, QString> rows[] = {{"SER_DOC", QStringLiteral("99 99;_")},
                                                     {"NUM_DOC", QStringLiteral("999999;_")}};
    for (const auto &[name, mask] : rows)
        if (auto *row = tsDocEmpl->panel->row(QString::fromLatin1(name)); row && row->edit) {
            row->edit->setInputMask(passport ? mask : QString());
            Platform::Ui::keepMaskedClicksAtFirstBlank(row->edit);
        }
    tsDocEmpl->panel->refresh();
}

void TfrRefEmplOther::FormShow() {
    TPersonBook::FormShow();
    guarded([this] {
        data.reloadDetails();
    });
}

TfrRefEmplOther::~TfrRefEmplOther() {
    if (frRefEmplOther == this)
        frRefEmplOther = nullptr;
}

void TfrRefEmplOther::setAccountMode(const QString &selectHead, int userRole) {
    dsRefer.Close();
    dsRefer.SelectSQL = selectHead + QStringLiteral(" and ") + Core::ActualCondition + QStringLiteral(" order by e.shortname");
    dsRefer.RefreshSQL =
        selectHead + QStringLiteral(" and ") + Core::ActualCondition + QStringLiteral(" and (     E.ID = :OLD_ID   )");
    if (userRole < 0) {
        for (const char *name : {"ACCESS_ROLE", "ACCESS_NAME", "ACCESS_PASS"}) {
            dsRefer.FieldByName(QString::fromLatin1(name)).setVisible(true);
            cxDBVG->setRowVisible(QString::fromLatin1(name), true);
        }
    }
    guarded([this] { dsRefer.Open(); });
}

Platform::Db::DataSet *TfrRefEmplOther::navigatorDataSet() {
    if (pcAddProp->currentWidget() == tsDocEmpl)
        return &data.dsDocEmpl;
    if (pcAddProp->currentWidget() == tsAddress)
        return &data.dsAddrEmpl;
    return &data.dsInsEmp;
}

void TfrRefEmplOther::reloadDetailsShown() { data.reloadDetails(); }

void TfrRefEmplOther::UpdateDetailPanel() { TPersonBook::UpdateDetailPanel(); }

void TfrRefEmplOther::pageChanged() {
    // A new person has no documents or addresses yet: his places of work stay in front.
    if (pcAddProp->currentIndex() > 0 && dsRefer.state() == DataSetState::Insert) {
        pcAddProp->setCurrentIndex(0);
        return;
    }
    guarded([this] { data.askSaveDetails(); });
    UpdateDetailPanel();
}

void TfrRefEmplOther::kladrButtonClick() {
    auto &hooks = Books::bookHooks();
    const bool empty = hooks.isAddressBaseEmpty && hooks.isAddressBaseEmpty();
    if (hooks.checkKladr)
        hooks.checkKladr(empty);
    if (empty || !hooks.editAddress || !data.dsAddrEmpl.isActive())
        return;
    guarded([this, &hooks] { hooks.editAddress(data.dsAddrEmpl, QString(), 0); });
}

void TfrRefEmplOther::kladrClearClick() {
    guarded([this] { data.clearKladrCodes(); });
}

void TfrRefEmplOther::showKladrFlag() {
    DataSet &ds = data.dsAddrEmpl;
    const Field *flag = ds.isActive() && (!ds.isEmpty() || ds.isEditing()) ? ds.findField(QStringLiteral("ISKLADR"))
                                                                          : nullptr;
    const QVariant v = flag ? flag->value() : QVariant();
    const QSignalBlocker block(cxIsKLADR);
    if (v.isNull()) {
        cxIsKLADR->setTristate(true);
        cxIsKLADR->setCheckState(Qt::PartiallyChecked);
    } else {
        cxIsKLADR->setTristate(false);
        cxIsKLADR->setChecked(v.toInt() == 1);
    }
}

void TfrRefEmplOther::isKladrChanged(bool checked) {
    if (!data.dsAddrEmpl.isEditing())
        return;
    guarded([this, checked] {
        data.dsAddrEmpl.FieldByName(QStringLiteral("ISKLADR")).setValue(checked ? 1 : 0);
        if (!checked)
            data.dsAddrEmpl.FieldByName(QStringLiteral("ADDRES_CODE_KLADR")).clear();
    });
    for (const char *name : kAddressParts)
        tsAddress->panel->setRowReadOnly(QString::fromLatin1(name), checked);
}

} // namespace Refbooks::Persons
