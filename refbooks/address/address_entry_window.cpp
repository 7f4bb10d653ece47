#include "address_entry_window.h"

#include "address_record.h"
#include "qv_address.h"

#include <platform/db/error.h>
#include <platform/db/statement.h>
#include <platform/text/delphi_text.h>
#include <platform/ui/message_box.h>
#include <platform/ui/wait_cursor.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace Refbooks::Address {

using namespace Platform::Db;
using namespace Platform::Ui;
using Platform::Text::DelphiTrim;

namespace {

const QString kCaption = QStringLiteral("Внимание");
const QString kCountry = QStringLiteral("Россия");

const QString kZeroRow = QStringLiteral(
    "select '00' out_kodreg , '000' out_kodrai , '000' out_kodtow , '000' out_kodnas ,\n"
    "'0000' out_koduli , '' out_pindex, '' out_realname, '' out_name\n"
    "from rdb$database\n"
    "union all\n");

const char *const kListSql[] = {
    "select *\nfrom GET_OLDNAME(null, null, null, null, 1) \norder by OUT_NAME",
    "select *\nfrom GET_OLDNAME(:OUT_KODREG, null, null, null, 2) \norder by 8/*OUT_NAME*/",
    "select *\nfrom GET_OLDNAME(:OUT_KODREG, :OUT_KODRAI, null, null, 3) \norder by 8/*OUT_NAME*/",
    "select *\nfrom GET_OLDNAME(:OUT_KODREG, :OUT_KODRAI, :OUT_KODTOW, null, 4) \norder by 8/*OUT_NAME*/",
    "select *\nfrom GET_OLDNAME(:OUT_KODREG, :OUT_KODRAI, :OUT_KODTOW, :OUT_KODNAS, 5) \norder by 8/*OUT_NAME*/",
};
const char *const kKeyColumn[] = {"OUT_KODREG", "OUT_KODRAI", "OUT_KODTOW", "OUT_KODNAS", "OUT_KODULI"};
const char *const kParamName[] = {"OUT_KODREG", "OUT_KODRAI", "OUT_KODTOW", "OUT_KODNAS"};
const char *const kCodeField[] = {"kodreg", "kodrai", "kodtow", "kodnas", "koduli"};
const char *const kNameField[] = {"a_region", "a_area", "a_City", "a_settlement", "a_Street"};
const QString kZeros[] = {QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"),
                          QStringLiteral("0000")};

void indexError(const Error &e) {
    ShowMessageBox(QStringLiteral("При определении индекса возникла ошибка:\"%1\"").arg(e.message()), kCaption,
                   Mb::IconError);
}

} // namespace

TfrmAddrFull::TfrmAddrFull(TQvAddress &component, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_component(&component) {
    setWindowTitle(QStringLiteral("Адрес КЛАДР"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cxCountry = new QComboBox;
    cxCountry->addItem(kCountry);
    cxCountry->setEnabled(false);
    edIndex = new QLineEdit;
    edIndex->setReadOnly(true);
    form->addRow(QStringLiteral("Страна:"), cxCountry);
    form->addRow(QStringLiteral("Индекс:"), edIndex);
    const QString captions[] = {QStringLiteral("Регион:"), QStringLiteral("Район:"), QStringLiteral("Город:"),
                                QStringLiteral("Населённый пункт:"), QStringLiteral("Улица:")};
    for (int l = 0; l < LevelCount; ++l) {
        auto *c = new QComboBox;
        c->setMinimumWidth(320);
        lists[size_t(l)] = c;
        form->addRow(captions[l], c);
        connect(c, &QComboBox::activated, this, [this, l](int row) {
            if (row >= 0 && size_t(row) < m_rows[size_t(l)].size())
                choose(Level(l), m_rows[size_t(l)][size_t(row)].key);
        });
    }
    edHouse = new QLineEdit;
    edKorpus = new QLineEdit;
    edBuild = new QLineEdit;
    edFlat = new QLineEdit;
    // Letters of codes 192-255 in windows-1251 are the Cyrillic А ... я.
    const QRegularExpression houseKeys(QStringLiteral("^[0-9/_\\x{0410}-\\x{044F}]*$"));
    const QRegularExpression blockKeys(QStringLiteral("^[0-9\\x{0410}-\\x{044F}]*$"));
    edHouse->setValidator(new QRegularExpressionValidator(houseKeys, edHouse));
    edFlat->setValidator(new QRegularExpressionValidator(houseKeys, edFlat));
    edKorpus->setValidator(new QRegularExpressionValidator(blockKeys, edKorpus));
    form->addRow(QStringLiteral("Дом:"), edHouse);
    form->addRow(QStringLiteral("Корпус:"), edKorpus);
    form->addRow(QStringLiteral("Строение:"), edBuild);
    form->addRow(QStringLiteral("Квартира:"), edFlat);
    cxKLADR = new QLineEdit;
    cxKLADR->setReadOnly(true);
    cxAddrFull = new QLineEdit;
    cxAddrFull->setReadOnly(true);
    form->addRow(QStringLiteral("Адрес КЛАДР:"), cxKLADR);
    form->addRow(QStringLiteral("Адрес:"), cxAddrFull);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("&Да"));
    btnNo = new QPushButton(QStringLiteral("&Отмена"));
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnNo);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmAddrFull::accept);
    connect(btnNo, &QPushButton::clicked, this, &TfrmAddrFull::reject);
    for (QLineEdit *e : {edHouse, edKorpus, edBuild, edFlat})
        connect(e, &QLineEdit::textChanged, this, [this] { compose(); });
    connect(edHouse, &QLineEdit::editingFinished, this, &TfrmAddrFull::checkHouseIndex);
    connect(edKorpus, &QLineEdit::editingFinished, this, &TfrmAddrFull::checkHouseIndex);
}

TfrmAddrFull::~TfrmAddrFull() = default;

bool TfrmAddrFull::connected() const { return m_component->GetConnected(); }

void TfrmAddrFull::editAddress(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName) {
    prepare(record, addressFieldName, codeFieldName);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    const bool accepted = exec() == QDialog::Accepted;
    finish(accepted);
}

void TfrmAddrFull::prepare(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName) {
    m_loading = true;
    m_pindex.clear();
    m_gni.clear();
    m_record = &record;
    m_addressField = addressFieldName;
    m_codeField = codeFieldName;
    try {
        if (!connected())
            throw Error(QStringLiteral("Необходимо в меню Сервис->Настройки определить путь к адресной базе."));
        WaitCursor wait;
        for (int l = 0; l < LevelCount; ++l)
            m_codes[size_t(l)] = record.value(QString::fromLatin1(kCodeField[l])).toString().left(4);
        for (int l = 0; l < LevelCount; ++l) {
            openList(Level(l));
            setListValue(Level(l), m_codes[size_t(l)]);
        }
        QString caption = QStringLiteral("Адрес КЛАДР (версия от '");
        Transaction &tr = m_component->dataModule().fibtMainRead;
        Statement count(tr, QStringLiteral("select COUNT(RDB$PROCEDURE_NAME) from rdb$procedures where "
                                           "RDB$PROCEDURE_NAME = 'GET_ADDRESS_DATE'"));
        count.execute();
        if (!count.eof() && count.value(0).toInt() > 0) {
            Statement date(tr, QStringLiteral("select LOAD_DATE from GET_ADDRESS_DATE"));
            date.execute();
            caption += (date.eof() ? QString() : date.value(0).toString()) + QStringLiteral("')");
        } else {
            caption += QStringLiteral(")");
        }
        setWindowTitle(caption);
        edIndex->setText(record.value(QStringLiteral("a_index")).toString());
        edHouse->setText(record.value(QStringLiteral("a_Home")).toString());
        const QString building = record.value(QStringLiteral("a_build")).toString();
        QString block = record.value(QStringLiteral("a_korp")).toString();
        // The block is stored joined with the building ("2,1"); take the building back off so that
        // saving again does not append it a second time.
        const QString tail = QLatin1Char(',') + DelphiTrim(building);
        if (!DelphiTrim(building).isEmpty() && block.endsWith(tail))
            block.chop(tail.size());
        edKorpus->setText(block);
        edBuild->setText(building);
        edFlat->setText(record.hasField(QStringLiteral("a_Flat")) ? record.value(QStringLiteral("a_Flat")).toString() : QString());
        compose();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void TfrmAddrFull::finish(bool accepted) {
    if (accepted && m_record) {
        AddressRecord &r = *m_record;
        r.edit();
        for (int l = 0; l < LevelCount; ++l)
            r.setValue(QString::fromLatin1(kCodeField[l]), m_codes[size_t(l)]);
        if (r.hasField(QStringLiteral("gni")))
            r.setValue(QStringLiteral("gni"), m_gni);
        r.setValue(QStringLiteral("a_Index"), edIndex->text());
        r.setValue(QStringLiteral("a_country"), kCountry);
        for (int l = 0; l < LevelCount; ++l)
            r.setValue(QString::fromLatin1(kNameField[l]), shownName(Level(l)));
        r.setValue(QStringLiteral("a_Home"), edHouse->text());
        r.setValue(QStringLiteral("a_Korp"), TQvAddress::JoinBlockAndBuilding(edKorpus->text(), edBuild->text()));
        if (r.hasField(QStringLiteral("a_Flat")))
            r.setValue(QStringLiteral("a_Flat"), edFlat->text());
        r.setValue(QStringLiteral("a_build"), edBuild->text());
        if (m_addressField.isEmpty() && m_codeField.isEmpty()) {
            r.setValue(QStringLiteral("ADDRES_CODE_KLADR"), kladrCode());
            r.setValue(QStringLiteral("ADDRESs"), addressText());
        } else {
            if (!m_codeField.isEmpty())
                r.setValue(m_codeField, kladrCode());
            if (!m_addressField.isEmpty()) {
                // The named text field gets the address without the country and the index.
                QString text = addressText().mid(kCountry.size());
                const QString index = DelphiTrim(edIndex->text());
                if (!index.isEmpty())
                    text = text.mid(2 + index.size());
                r.setValue(m_addressField, text.startsWith(QStringLiteral(", ")) ? text.mid(2) : text);
            }
        }
    }
    for (int l = 0; l < LevelCount; ++l) {
        m_rows[size_t(l)].clear();
        lists[size_t(l)]->clear();
        m_values[size_t(l)] = QVariant();
    }
    m_record = nullptr;
}

QString TfrmAddrFull::listValueOrZeros(Level level) const {
    const QVariant &v = m_values[size_t(level)];
    return v.isNull() ? kZeros[level] : v.toString();
}

void TfrmAddrFull::openList(Level level) {
    auto &rows = m_rows[size_t(level)];
    rows.clear();
    QComboBox *combo = lists[size_t(level)];
    const QSignalBlocker block(combo);
    combo->clear();
    m_values[size_t(level)] = QVariant();
    const QString sql = level == Region ? QString::fromLatin1(kListSql[0]) : kZeroRow + QString::fromLatin1(kListSql[level]);
    Statement st(m_component->dataModule().fibtMainRead, sql);
    for (int l = 0; l < level; ++l) {
        m_codes[size_t(l)] = listValueOrZeros(Level(l));
        st.setParam(QString::fromLatin1(kParamName[l]), m_codes[size_t(l)]);
    }
    const QString key = QString::fromLatin1(kKeyColumn[level]);
    for (st.execute(); !st.eof(); st.next()) {
        rows.push_back({DelphiTrim(st.value(key).toString()), DelphiTrim(st.value(QStringLiteral("OUT_NAME")).toString())});
        combo->addItem(rows.back().name);
    }
    combo->setCurrentIndex(-1);
}

void TfrmAddrFull::setListValue(Level level, const QVariant &value) {
    m_values[size_t(level)] = value;
    int row = -1;
    const auto &rows = m_rows[size_t(level)];
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == value.toString()) {
            row = int(i);
            break;
        }
    const QSignalBlocker block(lists[size_t(level)]);
    lists[size_t(level)]->setCurrentIndex(row);
}

QString TfrmAddrFull::shownName(Level level) const {
    const int row = lists[size_t(level)]->currentIndex();
    const auto &rows = m_rows[size_t(level)];
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].name : QString();
}

int TfrmAddrFull::choose(Level level, const QString &key) {
    const auto &rows = m_rows[size_t(level)];
    int row = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].key == key)
            row = int(i);
    if (row < 0)
        return -1;
    setListValue(level, key);
    if (!m_loading)
        chosen(level);
    return row;
}

void TfrmAddrFull::chosen(Level level) {
    try {
        // The lists below start over at their first row, "nothing chosen".
        for (int l = level + 1; l < LevelCount; ++l) {
            openList(Level(l));
            if (!m_rows[size_t(l)].empty())
                setListValue(Level(l), m_rows[size_t(l)].front().key);
        }
        for (int l = level; l < LevelCount; ++l)
            m_codes[size_t(l)] = listValueOrZeros(Level(l));
        const QString chosenKey = m_values[size_t(level)].toString();
        m_codes[size_t(level)] = chosenKey.isEmpty() ? kZeros[level] : chosenKey;
    } catch (const Error &e) {
        ShowMessageBox(e.message(), kCaption, Mb::IconError);
    }
    clearTypedFields();
    lookupIndex(level + 1);
    if (level >= Settlement)
        checkHouseIndex();
    compose();
}

void TfrmAddrFull::clearTypedFields() {
    for (QLineEdit *e : {edIndex, edHouse, edKorpus, edBuild, edFlat}) {
        const QSignalBlocker block(e);
        e->clear();
    }
}

void TfrmAddrFull::lookupIndex(int level) {
    if (!connected())
        return;
    try {
        Statement st(m_component->dataModule().fibtMainRead,
                     QStringLiteral("EXECUTE PROCEDURE GET_INDEX_CX (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, "
                                    ":KODDOM, :PARAM)"));
        for (int l = 0; l < LevelCount; ++l)
            st.setParamAt(l, m_codes[size_t(l)]);
        st.setParamAt(5, QString());
        st.setParamAt(6, level);
        st.execute();
        if (st.eof())
            return;
        m_pindex = DelphiTrim(st.value(QStringLiteral("OUT_PINDEX")).toString());
        m_gni = DelphiTrim(st.value(QStringLiteral("OUT_GNI")).toString());
        const QSignalBlocker block(edIndex);
        edIndex->setText(m_pindex);
    } catch (const Error &e) {
        indexError(e);
    }
}

void TfrmAddrFull::checkHouseIndex() {
    if (!connected())
        return;
    for (int l = District; l < LevelCount; ++l)
        if (m_codes[size_t(l)].isEmpty())
            m_codes[size_t(l)] = kZeros[l];
    const QString house = DelphiTrim(edHouse->text());
    if (house.isEmpty() || m_codes[Region].isEmpty())
        return;
    QString dom = house;
    if (!DelphiTrim(edKorpus->text()).isEmpty())
        dom += QStringLiteral("к") + DelphiTrim(edKorpus->text());
    if (!DelphiTrim(edBuild->text()).isEmpty())
        dom += QStringLiteral("стр") + DelphiTrim(edBuild->text());
    try {
        Statement st(m_component->dataModule().fibtMainRead,
                     QStringLiteral("EXECUTE PROCEDURE GET_PINDEX (:KODREG, :KODRAI, :KODTOW, :KODNAS, :KODULI, :DOM)"));
        for (int l = 0; l < LevelCount; ++l)
            st.setParamAt(l, m_codes[size_t(l)]);
        st.setParamAt(5, dom);
        st.execute();
        const QString found = st.eof() ? QString() : DelphiTrim(st.value(QStringLiteral("OUT_PINDEX")).toString());
        if (found.isEmpty() || found == QStringLiteral("-1") || found == edIndex->text())
            return;
        if (edIndex->text().isEmpty() ||
            ShowMessageBox(QStringLiteral("Введённый почтовый индекс не соответствует данному адресу.") + QLatin1Char('\n') +
                               QStringLiteral("Изменить индекс?"),
                           kCaption, Mb::YesNo | Mb::IconQuestion) == Id::Yes) {
            m_pindex = found;
            edIndex->setText(found);
            compose();
        }
    } catch (const Error &e) {
        indexError(e);
    }
}

QString TfrmAddrFull::kladrCode() const {
    return QLatin1Char('#') + m_codes[Region] + m_codes[District] + m_codes[City] + m_codes[Settlement] + m_codes[Street] +
           QStringLiteral("00");
}

QString TfrmAddrFull::addressText() const {
    QString text = cxCountry->currentText();
    const auto add = [&text](const QString &prefix, const QString &value) {
        const QString v = DelphiTrim(value);
        if (!v.isEmpty())
            text += prefix + v;
    };
    const QString comma = QStringLiteral(", ");
    add(comma, edIndex->text());
    for (int l = 0; l < LevelCount; ++l)
        add(comma, shownName(Level(l)));
    add(QStringLiteral(", дом "), edHouse->text());
    add(QStringLiteral(", к. "), edKorpus->text());
    add(QStringLiteral(", стр. "), edBuild->text());
    add(QStringLiteral(", кв. "), edFlat->text());
    return text;
}

void TfrmAddrFull::compose() {
    cxKLADR->setText(kladrCode());
    cxAddrFull->setText(addressText());
}

void TfrmAddrFull::accept() {
    checkHouseIndex();
    QDialog::accept();
}

} // namespace Refbooks::Address
