#include "database_aliases.h"

#include "constants.h"
#include "ini_values.h"

#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/wait_cursor.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Core {

const QString AdminPasswordSetting = QStringLiteral("SYSDBAPassword");
const QString DefaultAdminPassword = QStringLiteral("plovidune");

QString databaseAdminPassword() {
    const TIniValues ini(ProgramRegKey);
    return ini.ReadString(AdminPasswordSetting, DefaultAdminPassword);
}

namespace {

using namespace Platform::Ui;

const QString kAttention = QStringLiteral("Внимание");
const QString kListName = QStringLiteral("LPU_ALIAS");
const QString kForbidden = QStringLiteral("[]=;");
const QString kForbiddenMessage = QStringLiteral("Символы: \"[\", \"]\", \"=\", \";\" - недопустимы в данном поле");

TQvFBPath *&instanceSlot() {
    static TQvFBPath *carrier = nullptr;
    return carrier;
}

TQvFBPath::AddressPathCommand &addressCommandSlot() {
    static TQvFBPath::AddressPathCommand command;
    return command;
}

void notice(const QString &text) { ShowMessageBox(text, kAttention, Mb::IconInformation); }
bool askYes(const QString &text) { return ShowMessageBox(text, kAttention, Mb::IconQuestion | Mb::YesNo) == Id::Yes; }

bool hasForbidden(const QString &text) {
    return std::any_of(kForbidden.begin(), kForbidden.end(), [&](QChar c) { return text.contains(c); });
}

} // namespace

// ---- carrier ----

TQvFBPath::TQvFBPath(const QString &key, const QString &rootCaption, bool showAddress)
    : QObject(QCoreApplication::instance()), m_key(key), m_rootCaption(rootCaption), m_showAddress(showAddress) {}

TQvFBPath::~TQvFBPath() {
    delete m_window;
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

TQvFBPath *TQvFBPath::GetInstance(const QString &key, const QString &rootCaption, bool showAddress) {
    if (!instanceSlot())
        instanceSlot() = new TQvFBPath(key, rootCaption, showAddress);
    return instanceSlot();
}

TQvFBPath *TQvFBPath::instance() { return instanceSlot(); }

void TQvFBPath::FreeInstance() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

int TQvFBPath::ShowDialog() {
    if (!m_window)
        m_window = new TfrmDBAlias(m_key, m_rootCaption, m_showAddress);
    const int result = m_window->exec();
    // The window frees itself when it closes.
    delete m_window;
    m_window = nullptr;
    return result;
}

void TQvFBPath::setAddressPathCommand(AddressPathCommand command) { addressCommandSlot() = std::move(command); }
const TQvFBPath::AddressPathCommand &TQvFBPath::addressPathCommand() { return addressCommandSlot(); }

// ---- window ----

QString TfrmDBAlias::aliasNameOf(const QString &entry) {
    const int close = entry.indexOf(QLatin1Char(']'));
    return close < 1 ? QString() : entry.mid(1, close - 1);
}

TfrmDBAlias::TfrmDBAlias(const QString &key, const QString &rootCaption, bool showAddress, QWidget *parent)
    : QDialog(parent), m_key(key), m_rootCaption(rootCaption) {
    setObjectName(QStringLiteral("frmDBAlias"));
    setWindowTitle(QStringLiteral("Настройка соединения с БД"));

    auto makeAction = [this](const QString &text, const QString &hint) {
        auto *a = new QAction(text, this);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    actAddAlias = makeAction(QStringLiteral("&Добавить"), QStringLiteral("Добавить новую запись о  настройке БД"));
    actDelAlias = makeAction(QStringLiteral("&Удалить"), QStringLiteral("Удалить текущую запись о  настройке БД"));
    actUseBD = makeAction(QStringLiteral("&Сделать текущей"), QStringLiteral("Сделать выбранную БД рабочей"));
    actRefresh = makeAction(QStringLiteral("&Обновить"), QStringLiteral("Обновить список существующих БД"));
    actCopyBD = makeAction(QStringLiteral("&Дублировать"), QStringLiteral("Создать копию текущей записи о БД"));
    actBdAddress = makeAction(QStringLiteral("БД адресов"), QStringLiteral("Настроить путь к адресной БД"));
    actBdAddress->setVisible(showAddress);
    actExit = makeAction(QStringLiteral("Выход"), QStringLiteral("Выйти из режима настройки соединений с БД"));
    actSort = makeAction(QStringLiteral("Сортировка списка алиасов"), QString());

    auto *toolbar = new QToolBar(this);
    toolbar->addAction(actAddAlias);
    toolbar->addAction(actDelAlias);
    toolbar->addAction(actUseBD);
    toolbar->addAction(actRefresh);
    toolbar->addAction(actCopyBD);
    toolbar->addAction(actBdAddress);
    toolbar->addAction(actExit);

    tvAlias = new QTreeWidget(this);
    tvAlias->setObjectName(QStringLiteral("tvAlias"));
    tvAlias->setHeaderHidden(true);
    tvAlias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvAlias->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->addActions({actAddAlias, actDelAlias, actUseBD, actRefresh, actCopyBD, actBdAddress, actSort});
    connect(tvAlias, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(tvAlias->viewport()->mapToGlobal(p)); });

    pnlAlias = new QWidget(this);
    pnlAlias->setObjectName(QStringLiteral("pnlAlias"));
    auto *location = new QGroupBox(QStringLiteral(" Расположение БД"), pnlAlias);
    location->setObjectName(QStringLiteral("rgTypeConnect"));
    rbLocal = new QRadioButton(QStringLiteral("Локально"), location);
    rbServer = new QRadioButton(QStringLiteral("Сервер"), location);
    auto *group = new QButtonGroup(this);
    group->addButton(rbLocal, 0);
    group->addButton(rbServer, 1);
    rbLocal->setChecked(true);
    auto *locationLayout = new QHBoxLayout(location);
    locationLayout->addWidget(rbLocal);
    locationLayout->addWidget(rbServer);
    teServerName = new QLineEdit(pnlAlias);
    teServerName->setObjectName(QStringLiteral("teServerName"));
    auto *serverLabel = new QLabel(QStringLiteral(" Имя сервера"), pnlAlias);
    fe1 = new QLineEdit(pnlAlias);
    fe1->setObjectName(QStringLiteral("fe1"));
    fe1Browse = new QToolButton(pnlAlias);
    fe1Browse->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fe1, 1);
    fileRow->addWidget(fe1Browse);
    edAlias = new QLineEdit(pnlAlias);
    edAlias->setObjectName(QStringLiteral("edAlias"));
    btTest = new QPushButton(QStringLiteral("Установить БД по умолчанию"), pnlAlias);
    btTest->setToolTip(QStringLiteral("Проверить соединение с БД"));
    btTest->setAutoDefault(false);
    btSave = new QPushButton(QStringLiteral("Сохранить"), pnlAlias);
    btSave->setAutoDefault(false);

    auto *form = new QFormLayout(pnlAlias);
    form->addRow(location);
    form->addRow(serverLabel, teServerName);
    form->addRow(new QLabel(QStringLiteral(" Выбор БД"), pnlAlias), fileRow);
    form->addRow(new QLabel(QStringLiteral(" Наименование соединения"), pnlAlias), edAlias);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btTest);
    buttons->addStretch();
    buttons->addWidget(btSave);
    form->addRow(buttons);

    auto *body = new QHBoxLayout;
    body->addWidget(tvAlias, 1);
    body->addWidget(pnlAlias, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(body);

    connect(tvAlias, &QTreeWidget::currentItemChanged, this, &TfrmDBAlias::currentChanged);
    connect(tvAlias, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item != m_root && btTest->isEnabled())
            setAsDefault();
    });
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            locationChanged();
    });
    connect(teServerName, &QLineEdit::textEdited, this, [this] { btSave->setEnabled(true); });
    connect(fe1, &QLineEdit::textChanged, this, &TfrmDBAlias::filePathChanged);
    connect(fe1Browse, &QToolButton::clicked, this, &TfrmDBAlias::browseFile);
    connect(edAlias, &QLineEdit::textChanged, this, &TfrmDBAlias::aliasNameChanged);
    connect(btTest, &QPushButton::clicked, this, &TfrmDBAlias::setAsDefault);
    connect(btSave, &QPushButton::clicked, this, [this] {
        save();
        accept(); // the button's modal result closes the window after the save
    });
    connect(actAddAlias, &QAction::triggered, this, &TfrmDBAlias::addAlias);
    connect(actDelAlias, &QAction::triggered, this, &TfrmDBAlias::deleteAlias);
    connect(actUseBD, &QAction::triggered, this, &TfrmDBAlias::setAsDefault);
    connect(actRefresh, &QAction::triggered, this, &TfrmDBAlias::refresh);
    connect(actCopyBD, &QAction::triggered, this, &TfrmDBAlias::duplicate);
    connect(actSort, &QAction::triggered, this, &TfrmDBAlias::sort);
    connect(actExit, &QAction::triggered, this, &QDialog::reject);
    connect(actBdAddress, &QAction::triggered, this, [this] {
        if (const auto &command = TQvFBPath::addressPathCommand())
            command(m_key);
    });

    const TIniValues ini(m_key);
    ini.ReadStrings(kListName, m_list);
    m_defaultAlias = ini.ReadString(QStringLiteral("BDAlias"), QString());
    btTest->setEnabled(!ini.ReadString(QStringLiteral("BDPath"), QString()).isEmpty());
    buildTree();
}

TfrmDBAlias::~TfrmDBAlias() = default;

void TfrmDBAlias::buildTree() {
    {
        const QSignalBlocker blockTree(tvAlias);
        const QSignalBlocker blockFile(fe1);
        const QSignalBlocker blockAlias(edAlias);
        tvAlias->clear();
        m_root = new QTreeWidgetItem(tvAlias, {m_rootCaption});
        for (const QString &entry : m_list)
            new QTreeWidgetItem(m_root, {aliasNameOf(entry)});
        m_root->setExpanded(true);
        teServerName->clear();
        fe1->clear();
        edAlias->clear();
        tvAlias->setCurrentItem(nullptr);
    }
    tvAlias->setCurrentItem(m_root);
}

void TfrmDBAlias::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    selectDefaultAlias();
}

void TfrmDBAlias::selectDefaultAlias() {
    if (m_defaultAlias.isEmpty())
        return;
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (m_root->child(i)->text(0) == m_defaultAlias) {
            tvAlias->setCurrentItem(m_root->child(i));
            return;
        }
    }
}

int TfrmDBAlias::selectedIndex() const {
    QTreeWidgetItem *item = tvAlias->currentItem();
    return item && item->parent() == m_root ? m_root->indexOfChild(item) : -1;
}

bool TfrmDBAlias::isServer() const { return rbServer->isChecked(); }

void TfrmDBAlias::updateActions() {
    const bool alias = selectedIndex() >= 0;
    actAddAlias->setEnabled(tvAlias->currentItem() == m_root);
    actDelAlias->setEnabled(alias);
    actUseBD->setEnabled(alias);
    actCopyBD->setEnabled(alias);
    actBdAddress->setEnabled(bool(TQvFBPath::addressPathCommand()));
}

void TfrmDBAlias::currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous) {
    // Leaving an alias runs the connection test; the move happens whatever its result.
    if (previous && previous != m_root && !pnlAlias->isHidden())
        connectionTest();
    const bool alias = current && current != m_root;
    pnlAlias->setVisible(alias);
    if (alias)
        loadAlias(m_root->indexOfChild(current));
    btSave->setEnabled(false);
    updateActions();
}

void TfrmDBAlias::loadAlias(int index) {
    const QString entry = index >= 0 && index < m_list.size() ? m_list[index] : QString();
    const int eq = entry.indexOf(QLatin1Char('='));
    QString path = eq < 0 ? QString() : entry.mid(eq + 1);
    const int semicolon = path.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        path = path.left(semicolon);
    const int colon = path.indexOf(QLatin1Char(':'));
    // No colon, or one right after a drive letter: a local file.
    const QSignalBlocker blockGroup(rbServer);
    if (colon < 0 || colon <= 1) {
        teServerName->clear();
        fe1->setText(path);
        rbLocal->setChecked(true);
    } else {
        teServerName->setText(path.left(colon));
        fe1->setText(path.mid(colon + 1));
        rbServer->setChecked(true);
    }
    locationChanged();
    edAlias->setText(m_root->child(index)->text(0));
}

void TfrmDBAlias::locationChanged() {
    teServerName->setVisible(isServer());
    if (auto *form = qobject_cast<QFormLayout *>(pnlAlias->layout())) {
        if (QWidget *label = form->labelForField(teServerName))
            label->setVisible(isServer());
    }
    btSave->setEnabled(true);
}

void TfrmDBAlias::filePathChanged(const QString &text) {
    btSave->setEnabled(false);
    btTest->setEnabled(false);
    if (hasForbidden(text)) {
        notice(kForbiddenMessage);
        return;
    }
    btSave->setEnabled(true);
    btTest->setEnabled(true);
}

void TfrmDBAlias::aliasNameChanged(const QString &text) {
    // The alias name sits between "[" and "]" of the stored entry: the same characters would
    // break the entry.
    if (hasForbidden(text)) {
        btSave->setEnabled(false);
        btTest->setEnabled(false);
        m_badAliasName = true;
        notice(kForbiddenMessage);
        return;
    }
    if (std::exchange(m_badAliasName, false))
        btTest->setEnabled(!hasForbidden(fe1->text()));
    btSave->setEnabled(!hasForbidden(fe1->text()));
}

void TfrmDBAlias::browseFile() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral(" Выбор БД"), fe1->text());
    if (file.isEmpty())
        return;
    fe1->setText(file);
    if (!file.toUpper().contains(QLatin1String(".FDB"))) {
        btSave->setEnabled(false);
        btTest->setEnabled(false);
        notice(QStringLiteral("Не выбран файл с расширением ") + QStringLiteral(".FDB") + QStringLiteral(" !"));
    }
}

bool TfrmDBAlias::connectionTest() {
    if (pnlAlias->isHidden())
        return false;
    const WaitCursor wait;
    if (fe1->text().isEmpty() || edAlias->text().isEmpty()) {
        notice(QStringLiteral("Не заполнены атрибуты алиаса"));
        return false;
    }
    // Set as default is reached by keys and menus as well as by the disabled buttons.
    if (hasForbidden(fe1->text()) || hasForbidden(edAlias->text())) {
        notice(kForbiddenMessage);
        return false;
    }
    Platform::Db::ConnectParams params;
    params.database = (isServer() ? teServerName->text() + QLatin1Char(':') : QString()) + fe1->text();
    params.user = QStringLiteral("SYSDBA");
    params.password = databaseAdminPassword();
    params.role = QStringLiteral("ADMIN");
    params.dialect = 3;
    m_testDatabase = params.database;
    bool ok = false;
    try {
        m_fbTest.connect(params);
        ok = true;
    } catch (const Platform::Db::Error &e) {
        notice(e.message());
    }
    m_fbTest.disconnect();
    return ok;
}

void TfrmDBAlias::saveList() {
    QStringList stored = m_list;
    stored.removeAll(QString());
    TIniValues(m_key).WriteStrings(kListName, stored);
}

void TfrmDBAlias::save() {
    const int index = selectedIndex();
    if (index < 0 || !connectionTest())
        return;
    m_root->child(index)->setText(0, edAlias->text());
    m_list[index] = QLatin1Char('[') + edAlias->text() + QStringLiteral("]=") + m_testDatabase;
    saveList();
    btSave->setEnabled(false);
}

void TfrmDBAlias::addAlias() {
    m_list.append(QString());
    auto *item = new QTreeWidgetItem(m_root, {QString()});
    tvAlias->setCurrentItem(item);
    btSave->setEnabled(true);
    fe1->setFocus();
}

void TfrmDBAlias::deleteAlias() {
    const int index = selectedIndex();
    if (index < 0 || !askYes(QStringLiteral("Удалить данные БД: ") + m_root->child(index)->text(0)))
        return;
    {
        // The panel belongs to the alias being removed: no connection test on the way out.
        pnlAlias->hide();
        const QSignalBlocker block(tvAlias);
        delete m_root->takeChild(index);
        m_list.removeAt(index);
        tvAlias->setCurrentItem(nullptr);
    }
    tvAlias->setCurrentItem(m_root);
    saveList();
}

void TfrmDBAlias::setAsDefault() {
    if (!connectionTest() || !askYes(QStringLiteral("Установить алиасом по умолчанию")))
        return;
    const WaitCursor wait;
    const QString alias = edAlias->text();
    const QString database = m_testDatabase;
    save();
    TIniValues ini(m_key);
    ini.WriteString(QStringLiteral("BDAlias"), alias);
    ini.WriteString(QStringLiteral("BDPath"), database);
    accept();
}

void TfrmDBAlias::rebuild(bool saveFirst) {
    tvAlias->hide();
    if (saveFirst && btSave->isEnabled()) {
        save();
        m_closeAfterRefresh = true;
    }
    const int index = selectedIndex();
    saveList();
    TIniValues(m_key).ReadStrings(kListName, m_list);
    pnlAlias->hide();
    buildTree();
    if (index >= 0 && index < m_root->childCount())
        tvAlias->setCurrentItem(m_root->child(index));
    tvAlias->show();
    tvAlias->setFocus();
    btSave->setEnabled(false);
    if (std::exchange(m_closeAfterRefresh, false))
        accept();
}

void TfrmDBAlias::refresh() {
    if (connectionTest())
        rebuild(true);
}

void TfrmDBAlias::duplicate() {
    const int index = selectedIndex();
    if (index < 0 || !connectionTest())
        return;
    QString copy = m_list[index];
    copy.replace(QLatin1Char(']'), QStringLiteral(" копия]"));
    m_list.append(copy);
    auto *item = new QTreeWidgetItem(m_root, {aliasNameOf(copy)});
    tvAlias->setCurrentItem(item);
    fe1->setFocus();
}

void TfrmDBAlias::sort() {
    if (ShowMessageBox(QStringLiteral("Отсортировать перечень алиасов по их наименованию ?"), kAttention,
                       Mb::IconQuestion | Mb::YesNo) == Id::No)
        return;
    std::sort(m_list.begin(), m_list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The tree must follow the sorted list even when no alias is selected, or a node's index
    // would no longer be its entry's.
    rebuild(false);
    selectDefaultAlias();
}

void TfrmDBAlias::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setAsDefault();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Core
