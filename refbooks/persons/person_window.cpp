#include "person_window.h"

#include "person_rules.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Refbooks::Persons {

using namespace Platform::Db;
using namespace Platform::Ui;

namespace {
const QString kAttention = QStringLiteral("Внимание");

// The hourglass for the length of a step.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

ListDelegate::ListDelegate(DataSet &dataSet, QString valueField, QString textField, Items items, QObject *parent)
    : QStyledItemDelegate(parent),
      m_dataSet(&dataSet),
      m_valueField(std::move(valueField)),
      m_textField(std::move(textField)),
      m_items(std::move(items)) {}

QWidget *ListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const {
    auto *combo = new QComboBox(parent);
    for (const auto &[text, value] : m_items())
        combo->addItem(text, value);
    return combo;
}

void ListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *combo = static_cast<QComboBox *>(editor);
    combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::DisplayRole).toString())));
}

void ListDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const {
    auto *combo = static_cast<QComboBox *>(editor);
    try {
        m_dataSet->setRecNo(index.row() + 1);
        if (!m_dataSet->isEditing())
            m_dataSet->Edit();
        m_dataSet->FieldByName(m_valueField).setValue(combo->currentData());
        if (!m_textField.isEmpty())
            if (Field *shown = m_dataSet->findField(m_textField); shown && shown->kind() == Field::Kind::Data)
                shown->setValue(combo->currentText());
    } catch (const AbortError &) {
    } catch (const Error &e) {
        ShowMessageBox(e.message(), kAttention, Mb::IconError);
    }
}

int gridColumnOf(DbGrid *grid, const QString &fieldName) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (Field *f = grid->dataSetModel()->fieldOfColumn(c); f && f->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void declareFields(DataSet &dataSet, std::initializer_list<FieldDecl> fields) {
    for (const FieldDecl &d : fields) {
        Field &f = dataSet.addDataField(QString::fromLatin1(d.name));
        f.setVisible(d.visible);
        if (d.label)
            f.setDisplayLabel(QString::fromUtf8(d.label));
    }
}

LinkPage::LinkPage(DataSet &left, const QString &leftCaption, DataSet &right, const QString &rightCaption,
                   QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    const auto column = [this, row](DataSet &ds, const QString &caption) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this));
        auto *grid = new DbGrid(&ds, this);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        box->addWidget(grid, 1);
        row->addLayout(box, 1);
        return grid;
    };
    leftGrid = column(left, leftCaption);
    leftGrid->dataSetModel()->setReadOnly(true);
    leftGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    buttons = new QToolBar(this);
    buttons->setOrientation(Qt::Vertical);
    btInsert = buttons->addAction(QStringLiteral("<"));
    btDel = buttons->addAction(QStringLiteral(">"));
    row->insertWidget(1, buttons);
    rightGrid = column(right, rightCaption);
    rightGrid->setAllowInserting(false);
    rightGrid->setAllowDeleting(false);
    // Whether the place of work is the main job is a check box, ticked in place.
    rightGrid->dataSetModel()->setCheckFields({QStringLiteral("ISMAIN")});
}

TypeCheckList::TypeCheckList(DataSet &dataSet, const QString &fieldName, QToolButton *button)
    : QObject(button), m_dataSet(&dataSet), m_fieldName(fieldName), m_button(button), m_menu(new QMenu(button)) {
    button->setMenu(m_menu);
    button->setPopupMode(QToolButton::InstantPopup);
}

void TypeCheckList::setItems(const QStringList &names) {
    m_menu->clear();
    for (const QString &name : names) {
        QAction *a = m_menu->addAction(name);
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, &TypeCheckList::itemToggled);
    }
    refresh();
}

void TypeCheckList::refresh() {
    const Field *f = m_dataSet->isActive() ? m_dataSet->findField(m_fieldName) : nullptr;
    const int value = f && !f->isNull() ? f->asInteger() : 0;
    const QList<QAction *> items = m_menu->actions();
    const std::vector<bool> ticked = tickedTypeItems(value, int(items.size()));
    m_updating = true;
    QStringList shown;
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setChecked(ticked[size_t(i)]);
        if (ticked[size_t(i)])
            shown << items[i]->text();
    }
    m_updating = false;
    m_button->setText(shown.isEmpty() ? QStringLiteral("...") : shown.join(QStringLiteral("; ")));
}

void TypeCheckList::itemToggled() {
    if (m_updating || !m_dataSet->isActive())
        return;
    std::vector<bool> ticked;
    for (QAction *a : m_menu->actions())
        ticked.push_back(a->isChecked());
    try {
        // The value goes into the field at once, so the post sees it.
        if (!m_dataSet->isEditing())
            m_dataSet->Edit();
        m_dataSet->FieldByName(m_fieldName).setValue(typeListValue(ticked));
    } catch (const AbortError &) {
    } catch (const Error &e) {
        ShowMessageBox(e.message(), kAttention, Mb::IconError);
    }
    refresh();
}

TPersonBook::TPersonBook(QWidget *owner, bool selectMode, BookKind kind)
    : T_Reference(owner, selectMode, kind == BookKind::Doctors  ? QStringLiteral("frRefEmplDoc")
                                     : kind == BookKind::Others ? QStringLiteral("frRefEmplOther")
                                                                : QStringLiteral("frRefEmplRel")),
      data(kind, Core::DM->Transact, dsRefer) {
    setWindowTitle(data.caption());
    // The base's open step clears FChanged; the relatives' book keeps it set once a changed
    // record has been posted.
    if (kind != BookKind::Relatives)
        data.afterMasterOpen = [this] { FChanged = false; };
    data.baseBeforePost = [this](DataSet &ds) { dsReferBeforePost(ds); };
    data.onPostRejected = [this] {
        FPostRejected = true;
        QApplication::restoreOverrideCursor();
    };
    data.AskSave = [](DataSet &ds) { Books::AskSaveChanges(ds); };
    dsRefer.AfterScroll = [this](DataSet &) {
        if (data.kind != BookKind::Relatives && (data.FDetailsPending || FCreating || data.FMasterEditing)) {
            UpdateDetailPanel();
            return;
        }
        guarded([this] { reloadDetailsShown(); });
        UpdateDetailPanel();
    };
    // A cancelled new person gives the details of the current one back.
    const auto dataCancel = dsRefer.AfterCancel;
    dsRefer.AfterCancel = [this, dataCancel](DataSet &ds) {
        if (dataCancel)
            dataCancel(ds);
        UpdateDetailPanel();
    };
    const auto baseDataChange = srRefer.OnDataChange;
    srRefer.OnDataChange = [this, baseDataChange](DataSource &s, Field *f) {
        if (baseDataChange)
            baseDataChange(s, f);
        if (typeList)
            typeList->refresh();
    };

    // The list with its edit panel on top, the detail pages under the splitter.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("cxSplitter1"));
    splitter->setChildrenCollapsible(false);
    bodyLayout()->removeWidget(Panel200());
    splitter->addWidget(Panel200());
    pcAddProp = new QTabWidget(splitter);
    splitter->addWidget(pcAddProp);
    auto *row = new QHBoxLayout;
    ChildDS = new QToolBar(QStringLiteral("ChildDS"), this);
    ChildDS->setOrientation(Qt::Vertical);
    navInsert = ChildDS->addAction(QStringLiteral("Новое значение"));
    navDelete = ChildDS->addAction(QStringLiteral("Удалить"));
    navEdit = ChildDS->addAction(QStringLiteral("Редактировать"));
    navPost = ChildDS->addAction(QStringLiteral("Сохранить"));
    navCancel = ChildDS->addAction(QStringLiteral("Отменить"));
    row->addWidget(ChildDS);
    row->addWidget(splitter, 1);
    bodyLayout()->addLayout(row, 1);
    const auto nav = [this](QAction *a, void (DataSet::*op)()) {
        connect(a, &QAction::triggered, this, [this, op] {
            if (DataSet *ds = navigatorDataSet(); ds && ds->isActive())
                guarded([ds, op] { (ds->*op)(); });
        });
    };
    nav(navInsert, &DataSet::Insert);
    nav(navDelete, &DataSet::Delete);
    nav(navEdit, &DataSet::Edit);
    nav(navPost, &DataSet::Post);
    nav(navCancel, &DataSet::Cancel);
    connect(pcAddProp, &QTabWidget::currentChanged, this, [this] { UpdateDetailPanel(); });
    // Leaving the page control asks about a pending detail edit, as a page change does.
    Books::whenFocusLeaves(pcAddProp, [this] { data.askSaveDetails(); });

    // Ctrl+Del deletes the current person after the base's question, in both modes.
    auto *deletePerson = new QAction(this);
    deletePerson->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    deletePerson->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(deletePerson);
    connect(deletePerson, &QAction::triggered, this, [this] {
        guarded([this] { ExecuteAction(Platform::Ui::DataSetCommand::Delete); });
    });
}

TPersonBook::~TPersonBook() {
    // The grids and panels go first: they still read the data sets of `data`.
    deleteChildWidgets();
    typeList = nullptr;
    linkPage = nullptr;
}

void TPersonBook::guarded(const std::function<void()> &step) {
    try {
        step();
    } catch (const AbortError &) {
    } catch (const AlreadyShownError &) {
    } catch (const Error &e) {
        ShowMessageBox(e.message(), kAttention, Mb::IconError);
    }
}

void TPersonBook::addLinkPage(const QString &title, const QString &leftCaption, const QString &rightCaption) {
    linkPage = new LinkPage(data.dsFreeInsr, leftCaption, data.dsInsEmp, rightCaption, pcAddProp);
    pcAddProp->insertTab(0, linkPage, title);
    connect(linkPage->btInsert, &QAction::triggered, this, &TPersonBook::btInsertClick);
    connect(linkPage->btDel, &QAction::triggered, this, &TPersonBook::btDelClick);
}

void TPersonBook::addTypeRow(const QString &caption, bool bold) {
    auto &row = cxDBVG->addRow(QStringLiteral("TYPE_EMPL_INTRF"), caption, bold, Books::EditPanel::Kind::Integer);
    if (row.edit)
        row.edit->hide();
    auto *button = new QToolButton(cxDBVG);
    row.buttons->addWidget(button, 1);
    typeList = new TypeCheckList(dsRefer, QStringLiteral("TYPE_EMPL_INTRF"), button);
}

void TPersonBook::createBook() {
    FClosed = false;
    FCreating = true;
    data.FDetailsPending = true;
    gdFrm4->setUpdatesEnabled(false);
    guarded([this] {
        data.FormCreateData();
        Core::PickAccepted = false;
    });
    if (typeList)
        typeList->setItems(data.typeItemNames);
    pcAddProp->setCurrentIndex(0);
    FormCreate();
    UpdateDetailPanel();
    gdFrm4->setUpdatesEnabled(true);
}

bool TPersonBook::HasCurrentRecord() const { return T_Reference::HasCurrentRecord(); }

void TPersonBook::UpdateDetailPanel() {
    T_Reference::UpdateDetailPanel();
    const bool shown = HasCurrentRecord();
    pcAddProp->setVisible(shown);
    ChildDS->setVisible(shown);
    // Links are added and removed with "<" and ">", never through the navigator.
    const bool linksPage = linkPage && pcAddProp->currentWidget() == linkPage;
    navInsert->setVisible(!linksPage);
    navDelete->setVisible(!linksPage);
    navEdit->setVisible(!linksPage);
}

Platform::Db::DataSet *TPersonBook::navigatorDataSet() { return &data.dsInsEmp; }

void TPersonBook::reloadDetailsShown() { data.reloadDetails(); }

void TPersonBook::FormActivate() {
    if (FClosed)
        return;
    FCreating = false;
    gdFrm4->setFocus();
    T_Reference::FormActivate();
    if (data.FDetailsPending) {
        data.FDetailsPending = false;
        guarded([this] { reloadDetailsShown(); });
    }
    UpdateDetailPanel();
}

void TPersonBook::btInsertClick() {
    WaitCursor wait;
    gdFrm4->setUpdatesEnabled(false);
    guarded([this] { data.insertLink(); });
    gdFrm4->setUpdatesEnabled(true);
}

void TPersonBook::btDelClick() {
    WaitCursor wait;
    guarded([this] { data.deleteLink(); });
}

QString TPersonBook::pickedText2() { return dsRefer.FieldByName(QStringLiteral("NAME")).asString(); }

void TPersonBook::accept() {
    Core::PickAccepted = true;
    if (dsRefer.isEditing()) {
        dsRefer.Cancel();
        Core::PickAccepted = false;
        Core::PickedId = 0;
        close();
        return;
    }
    Core::PickedId = dsRefer.isActive() && !dsRefer.isEmpty() ? dsRefer.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    if (Core::PickedId != 0 && dsRefer.FieldByName(QStringLiteral("NAME")).isNull())
        Core::PickedId = 0;
    if (Core::PickedId != 0) {
        Core::PickedText = dsRefer.FieldByName(QStringLiteral("SHORTNAME")).asString();
        Core::PickedText2 = pickedText2();
    }
    close();
}

void TPersonBook::gridDoubleClicked() {
    if (acceptVisible())
        accept();
    else
        T_Reference::gridDoubleClicked();
}

bool TPersonBook::FormCloseQuery() {
    data.FDetailsPending = true;
    bool allowed = true;
    if (acceptVisible()) {
        if (dsRefer.isEditing()) {
            dsRefer.Cancel();
            Core::PickAccepted = false;
            Core::PickedId = 0;
        }
    } else {
        allowed = T_Reference::FormCloseQuery();
    }
    data.FDetailsPending = false;
    if (!Core::PickAccepted) {
        Core::PickedId = 0;
        Core::PickedText.clear();
        Core::PickedText2.clear();
    }
    layoutStore().storeGeometry(*this);
    layoutStore().storeInteger(QStringLiteral("Panel200"), Panel200()->height());
    if (!allowed && !dsRefer.isEditing() && dsRefer.isActive())
        guarded([this] { dsRefer.Edit(); });
    return allowed;
}

void TPersonBook::FormClose() {
    guarded([this] { data.askSaveDetails(); });
    FClosed = true;
    T_Reference::FormClose();
}

void TPersonBook::FormShow() {
    T_Reference::FormShow();
    // The splitter gives the list with its edit panel the height it had when the book was closed.
    const int height = layoutStore().readInteger(QStringLiteral("Panel200"), 0);
    auto *splitter = qobject_cast<QSplitter *>(pcAddProp->parentWidget());
    if (height > 0 && splitter) {
        const int total = std::max(splitter->height(), height + 100);
        splitter->setSizes({height, total - height});
    }
}

} // namespace Refbooks::Persons
