#include "okved_tree.h"

#include "book_hooks.h"
#include "form_layout.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <iterator>

namespace Refbooks::Books {

using namespace Platform::Db;

TfrmRefOKVED *frmRefOKVED = nullptr;
TfrmRefOKVED *frmRefOKVED2 = nullptr;
TfrmRefOKVED *frmRefOKVED22 = nullptr;

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
// The node's LEVELS, which picks its state image.
constexpr int kLevelRole = Qt::UserRole + 2;

// The state images of the tree, by level: the top levels as folders, the codes below as files.
QIcon levelImage(int level) {
    static const QStyle::StandardPixmap images[] = {QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon,
                                                    QStyle::SP_FileDialogDetailedView};
    const int count = int(std::size(images));
    return QApplication::style()->standardIcon(images[level < 0 ? 0 : level >= count ? count - 1 : level]);
}

TfrmRefOKVED *&windowVariable(TfrmRefOKVED::Edition e) {
    switch (e) {
    case TfrmRefOKVED::Edition::First:
        return frmRefOKVED;
    case TfrmRefOKVED::Edition::Second:
        return frmRefOKVED2;
    default:
        return frmRefOKVED22;
    }
}

} // namespace

TfrmRefOKVED::TfrmRefOKVED(QWidget *owner, bool selectMode, Edition edition)
    : QWidget(owner, selectMode ? Qt::Window : Qt::Widget),
      SelectMode(selectMode),
      dsOKVED(Core::DM->Transact, QStringLiteral("dsOKVED")),
      m_edition(edition),
      m_model(new QStandardItemModel(this)) {
    setObjectName(formName());
    setWindowTitle(edition == Edition::First ? QStringLiteral("Справочник ОКВЭД") : QStringLiteral("Справочник ОКВЭД 2"));
    resize(750, 530);
    if (!SelectMode)
        setAttribute(Qt::WA_DeleteOnClose);
    const QString table = edition == Edition::First    ? QStringLiteral("kl_okved")
                          : edition == Edition::Second ? QStringLiteral("kl_okved2")
                                                       : QStringLiteral("kl_okved22");
    dsOKVED.SelectSQL = QStringLiteral("\nselect\n*\nfrom %1 ").arg(table);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tools = new QToolBar(QStringLiteral("tools"), this);
    actClose = tools->addAction(QStringLiteral("Выход"));
    actAcpt = tools->addAction(QStringLiteral("Выбрать"));
    actAcpt->setToolTip(QStringLiteral("Выбрать"));
    actExpand = new QAction(QStringLiteral("Развернуть"), this);
    actCollapse = new QAction(QStringLiteral("Свернуть"), this);
    if (edition == Edition::SecondWithRates) {
        tools->addAction(actCollapse);
        tools->addAction(actExpand);
    }
    layout->addWidget(tools);
    if (!SelectMode)
        tools->hide();

    cxDBTreeList1 = new QTreeView(this);
    cxDBTreeList1->setModel(m_model);
    cxDBTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeList1->header()->setSectionsMovable(false);
    layout->addWidget(cxDBTreeList1, 1);

    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(actAcpt, &QAction::triggered, this, &TfrmRefOKVED::accept);
    connect(cxDBTreeList1, &QTreeView::doubleClicked, this, &TfrmRefOKVED::accept);
    connect(actExpand, &QAction::triggered, cxDBTreeList1, &QTreeView::expandAll);
    connect(actCollapse, &QAction::triggered, cxDBTreeList1, &QTreeView::collapseAll);

    dsOKVED.Close();
    dsOKVED.Open();
    dsOKVED.FetchAll();
    build();
}

TfrmRefOKVED::~TfrmRefOKVED() {
    if (!SelectMode && bookHooks().dropForm)
        bookHooks().dropForm(this);
}

QString TfrmRefOKVED::formName() const {
    switch (m_edition) {
    case Edition::First:
        return QStringLiteral("frmRefOKVED");
    case Edition::Second:
        return QStringLiteral("frmRefOKVED2");
    default:
        return QStringLiteral("frmRefOKVED22");
    }
}

void TfrmRefOKVED::build() {
    QStringList headers{QStringLiteral("Код ОКВЭД"), QStringLiteral("Наименование")};
    if (m_edition == Edition::SecondWithRates)
        headers << QStringLiteral("Класс проф-риска") << QStringLiteral("Страховой тариф");
    else
        headers << QStringLiteral("Использовать для сравнения");
    m_model->clear();
    m_model->setHorizontalHeaderLabels(headers);
    const int n = dsOKVED.RecordCount();
    const Field &id = dsOKVED.FieldByName(QStringLiteral("ID"));
    const Field &parent = dsOKVED.FieldByName(QStringLiteral("ID_PARENT"));
    const Field &code = dsOKVED.FieldByName(QStringLiteral("CODE"));
    const Field &name = dsOKVED.FieldByName(QStringLiteral("NAME"));
    const Field *levels = dsOKVED.findField(QStringLiteral("LEVELS"));
    QHash<int, QList<QStandardItem *>> rows;
    QList<int> order;
    for (int r = 0; r < n; ++r) {
        QList<QStandardItem *> cells{new QStandardItem(code.textAt(r)), new QStandardItem(name.textAt(r))};
        if (m_edition == Edition::SecondWithRates) {
            cells << new QStandardItem(dsOKVED.FieldByName(QStringLiteral("CLASSP")).textAt(r))
                  << new QStandardItem(dsOKVED.FieldByName(QStringLiteral("RATE")).textAt(r));
        } else {
            auto *flag = new QStandardItem;
            flag->setCheckable(true);
            flag->setFlags(Qt::ItemIsEnabled);
            flag->setCheckState(dsOKVED.FieldByName(QStringLiteral("FLAG")).valueAt(r).toInt() == 1 ? Qt::Checked
                                                                                                     : Qt::Unchecked);
            cells << flag;
        }
        const int key = id.valueAt(r).toInt();
        cells.first()->setData(key, kIdRole);
        if (levels) {
            const int level = levels->valueAt(r).toInt();
            cells.first()->setData(level, kLevelRole);
            cells.first()->setIcon(levelImage(level));
        }
        rows.insert(key, cells);
        order << r;
    }
    for (int r : order) {
        const int key = id.valueAt(r).toInt();
        const int p = parent.valueAt(r).toInt();
        QList<QStandardItem *> &cells = rows[key];
        // A node whose parent is missing is shown at the top, so that no row of the table is hidden.
        if (p != 0 && p != key && rows.contains(p))
            rows[p].first()->appendRow(cells);
        else
            m_model->appendRow(cells);
    }
    cxDBTreeList1->setColumnWidth(0, 215);
    cxDBTreeList1->setColumnWidth(1, 766);
    if (m_edition == Edition::SecondWithRates) {
        cxDBTreeList1->setColumnWidth(2, 215); // CLASSP
        cxDBTreeList1->setColumnWidth(3, 215); // RATE
    } else {
        cxDBTreeList1->setColumnWidth(2, 160); // FLAG
    }
}

bool TfrmRefOKVED::focusNode(int id) {
    const QModelIndexList found =
        m_model->match(m_model->index(0, 0), kIdRole, id, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    cxDBTreeList1->setCurrentIndex(found.first());
    return true;
}

int TfrmRefOKVED::focusedId() const {
    const QModelIndex current = cxDBTreeList1->currentIndex();
    if (!current.isValid())
        return 0;
    return current.siblingAtColumn(0).data(kIdRole).toInt();
}

void TfrmRefOKVED::accept() {
    if (!SelectMode)
        return;
    const QModelIndex current = cxDBTreeList1->currentIndex();
    if (!current.isValid())
        return;
    Core::PickedId = current.siblingAtColumn(0).data(kIdRole).toInt();
    Core::PickedText = current.siblingAtColumn(0).data().toString();
    Core::PickedText2 = current.siblingAtColumn(1).data().toString();
    close();
}

void TfrmRefOKVED::ShowModal() {
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->geometry().center() - rect().center());
    setWindowModality(Qt::ApplicationModal);
    m_closedOnce = false;
    QEventLoop loop;
    connect(this, &TfrmRefOKVED::closed, &loop, &QEventLoop::quit);
    show();
    if (!m_closedOnce)
        loop.exec();
}

void TfrmRefOKVED::FormActivate() {
    if (m_closing && windowVariable(m_edition) == nullptr)
        return;
    if (bookHooks().setTreeActions)
        bookHooks().setTreeActions(actExpand, actCollapse);
}

void TfrmRefOKVED::closeEvent(QCloseEvent *event) {
    m_closing = true;
    FormLayout(formName()).storeGeometry(*this);
    TfrmRefOKVED *&variable = windowVariable(m_edition);
    if (variable == this)
        variable = nullptr;
    if (bookHooks().setTreeActions)
        bookHooks().setTreeActions(nullptr, nullptr);
    event->accept();
    m_closedOnce = true;
    Q_EMIT closed();
}

void TfrmRefOKVED::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormLayout(formName()).restoreGeometry(*this);
    }
}

bool TfrmRefOKVED::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

} // namespace Refbooks::Books
