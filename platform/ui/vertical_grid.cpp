#include "vertical_grid.h"

#include "query_services.h"
#include "record_editors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <utility>

namespace Platform::Ui {

namespace {

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kFieldRole = Qt::UserRole + 2;
constexpr int kCategoryRole = Qt::UserRole + 3;

// A line editor writing the row's text when it is left.
QWidget *makeLineEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row, bool date) {
    auto *edit = new QLineEdit(parent);
    if (date) {
        edit->setInputMask(dateInputMask());
        keepMaskedClicksAtFirstBlank(edit);
    }
    edit->setText(grid.rowText(row));
    edit->setReadOnly(grid.isRowReadOnly(row));
    int minimum = 0, maximum = 0, maxLength = 0;
    if (!date && grid.rowNumberRange(row, minimum, maximum, maxLength)) {
        edit->setValidator(new QIntValidator(minimum, maximum, edit));
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
    }
    const QString shown = edit->text();
    QPointer<DbVerticalGrid> g(&grid);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [g, edit, row, shown, date] {
        if (!g || edit->isReadOnly() || edit->text() == shown)
            return;
        if (date && isBlankDate(edit->text()))
            g->setRowValue(row, QVariant());
        else
            g->setRowText(row, edit->text());
    });
    return edit;
}

QWidget *makeCheckEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row) {
    auto *box = new QCheckBox(parent);
    box->setAutoFillBackground(true);
    box->setChecked(grid.rowValue(row).toInt() == 1);
    box->setEnabled(!grid.isRowReadOnly(row));
    QPointer<DbVerticalGrid> g(&grid);
    QObject::connect(box, &QCheckBox::toggled, box, [g, row](bool on) {
        if (g)
            g->setRowValue(row, on ? 1 : 0);
    });
    return box;
}

QWidget *makeLookupEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row) {
    auto *combo = new QComboBox(parent);
    const RowLookup lookup = grid.rowLookup(row);
    if (const Db::DataSet *list = lookup.dataSet)
        fillLookupItems(*combo, *list, lookup.keyField, lookup.listField);
    combo->setCurrentIndex(lookupItemOf(*combo, grid.rowValue(row)));
    combo->setEnabled(!grid.isRowReadOnly(row));
    QPointer<DbVerticalGrid> g(&grid);
    QObject::connect(combo, &QComboBox::activated, combo, [g, combo, row](int index) {
        if (g && index >= 0)
            g->setRowValue(row, combo->itemData(index));
    });
    return combo;
}

// The row's items in a drop-down list; a pick stores the item's value.
QWidget *makeListEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row) {
    auto *combo = new QComboBox(parent);
    const QList<RowItem> items = grid.rowItems(row);
    const QVariant current = grid.rowValue(row);
    combo->setCurrentIndex(-1);
    for (int i = 0; i < items.size(); ++i) {
        combo->addItem(items[i].caption, items[i].value);
        if (current.isValid() && !current.isNull() && items[i].value.toString() == current.toString())
            combo->setCurrentIndex(i);
    }
    if (!current.isValid() || current.isNull())
        combo->setCurrentIndex(-1);
    combo->setEnabled(!grid.isRowReadOnly(row));
    QPointer<DbVerticalGrid> g(&grid);
    QObject::connect(combo, &QComboBox::activated, combo, [g, items, row](int index) {
        if (g && index >= 0 && index < items.size())
            g->setRowValue(row, items[index].value);
    });
    return combo;
}

// One radio button per item; a click stores the item's value.
QWidget *makeRadioEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row) {
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *group = new QButtonGroup(box);
    const QList<RowItem> items = grid.rowItems(row);
    const QVariant current = grid.rowValue(row);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i].caption, box);
        button->setChecked(!current.isNull() && current.isValid()
                           && current.toString() == items[i].value.toString());
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
    box->setEnabled(!grid.isRowReadOnly(row));
    QPointer<DbVerticalGrid> g(&grid);
    QObject::connect(group, &QButtonGroup::idClicked, box, [g, row, items](int id) {
        if (g && id >= 0 && id < items.size())
            g->setRowValue(row, items[id].value);
    });
    return box;
}

// The menu of a check list stays open while items are ticked, so that several are ticked at once.
class CheckListMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (QAction *a = actionAt(event->position().toPoint()); a && a->isCheckable() && a->isEnabled()) {
            a->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
};

// A button showing the ticked items; its menu ticks them, each tick storing the new bit set at
// once.
QWidget *makeCheckListEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row) {
    auto *button = new QToolButton(parent);
    button->setAutoFillBackground(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *menu = new CheckListMenu(button);
    const QList<RowItem> items = grid.rowItems(row);
    const std::vector<bool> ticked = checkListTicked(grid.rowValue(row), int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        QAction *a = menu->addAction(items[i].caption);
        a->setCheckable(true);
        a->setChecked(ticked[size_t(i)]);
    }
    button->setMenu(menu);
    button->setText(grid.rowText(row));
    button->setEnabled(!grid.isRowReadOnly(row));
    QPointer<DbVerticalGrid> g(&grid);
    for (QAction *a : menu->actions())
        QObject::connect(a, &QAction::toggled, button, [g, row, menu, button] {
            if (!g)
                return;
            std::vector<bool> now;
            for (const QAction *item : menu->actions())
                now.push_back(item->isChecked());
            g->setRowValue(row, checkListValue(now));
            // A refused value ticks the items as the field says again.
            const std::vector<bool> stored = checkListTicked(g->rowValue(row), int(now.size()));
            const QList<QAction *> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i) {
                const QSignalBlocker block(actions[i]);
                actions[i]->setChecked(stored[size_t(i)]);
            }
            button->setText(g->rowText(row));
        });
    return button;
}

// Several lines of text, written when the editor loses the focus.
class MemoEditor final : public QPlainTextEdit {
public:
    MemoEditor(QWidget *parent, DbVerticalGrid &grid, const QString &row)
        : QPlainTextEdit(parent), m_grid(&grid), m_row(row) {
        setPlainText(grid.rowValue(row).toString());
        setReadOnly(grid.isRowReadOnly(row));
        m_shown = toPlainText();
    }

protected:
    void focusOutEvent(QFocusEvent *event) override {
        QPlainTextEdit::focusOutEvent(event);
        if (!m_grid || isReadOnly() || toPlainText() == m_shown)
            return;
        m_shown = toPlainText();
        m_grid->setRowText(m_row, m_shown);
    }

private:
    QPointer<DbVerticalGrid> m_grid;
    QString m_row;
    QString m_shown;
};

// What a row's measured size depends on: its text and font, its column, the caption column's
// room, the width offered, the view's features and style.
struct SizeKey {
    QString text;
    QFont font;
    int column = 0, room = 0, width = 0, features = 0;
    const QStyle *style = nullptr;
    bool operator==(const SizeKey &) const = default;
};

size_t qHash(const SizeKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font, k.column, k.room, k.width, k.features, quintptr(k.style));
}

QHash<SizeKey, QSize> &sizeCache() {
    static QHash<SizeKey, QSize> cache;
    return cache;
}

// The width of a caption in a font: the caption column is fitted again at every resize and show
// of a grid, and the grids of every editor opened show the same captions.
struct AdvanceKey {
    QString text;
    QFont font;
    bool operator==(const AdvanceKey &) const = default;
};

size_t qHash(const AdvanceKey &k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }

int captionAdvance(const QString &text, const QFont &font) {
    static QHash<AdvanceKey, int> cache;
    AdvanceKey key{text, font};
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (cache.size() > 20000)
        cache.clear();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    cache.insert(std::move(key), advance);
    return advance;
}

// Edits column 1 through the grid's editor factory, with the row's buttons beside the editor.
// Each editor writes through the grid itself, so the model is never written here.
class RowDelegate final : public QStyledItemDelegate {
public:
    explicit RowDelegate(DbVerticalGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override {
        if (index.column() != 1)
            return nullptr;
        const QString row = index.siblingAtColumn(0).data(kNameRole).toString();
        QWidget *editor = m_grid.editorFactory().create(m_grid.rowEditor(row), parent, m_grid, row);
        const QStringList buttons = m_grid.rowButtons(row);
        if (buttons.isEmpty())
            return editor;
        DbVerticalGrid *grid = &m_grid;
        QWidget *box = EditorWithButtons(
            editor, parent, buttons, [grid, row](QWidget *, int i) { grid->clickRowButton(row, i); }, true);
        const QStringList hints = m_grid.rowButtonHints(row);
        const QList<QToolButton *> made = box->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < made.size() && i < hints.size(); ++i)
            made[i]->setToolTip(hints[i]);
        return box;
    }
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    // A caption wider than its column is as high as its wrapped lines.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const bool caption = index.column() == 0 && !index.data(kCategoryRole).toBool();
        int room = 0;
        if (caption) {
            int depth = m_grid.rootIsDecorated() ? 1 : 0;
            for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                ++depth;
            room = m_grid.header()->sectionSize(0) - depth * m_grid.indentation() - 8;
        }
        QFont font = option.font;
        if (const QVariant f = index.data(Qt::FontRole); f.isValid())
            font = f.value<QFont>();
        // A row of plain text is measured once for its text, font and room: the tree asks every
        // row's height at each layout, and the grids of every editor opened show the same captions.
        const bool plain = !index.data(Qt::SizeHintRole).isValid() && !index.data(Qt::DecorationRole).isValid()
            && !index.data(Qt::CheckStateRole).isValid();
        SizeKey key;
        if (plain) {
            key = {index.data(Qt::DisplayRole).toString(), font, index.column(), caption ? room : -1,
                   option.rect.width(), int(option.features), option.widget ? option.widget->style() : nullptr};
            if (const auto it = sizeCache().constFind(key); it != sizeCache().constEnd())
                return *it;
        }
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (caption && room > 0) {
            const QRect text = QFontMetrics(font).boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap,
                                                               index.data(Qt::DisplayRole).toString());
            size.setHeight(std::max(size.height(), text.height() + 4));
        }
        if (plain) {
            if (sizeCache().size() > 20000) // values typed anew keep coming
                sizeCache().clear();
            sizeCache().insert(key, size);
        }
        return size;
    }

private:
    DbVerticalGrid &m_grid;
};

} // namespace

RowEditorFactory::RowEditorFactory() {
    m_makers[RowEditorKind::Text] = [](QWidget *p, DbVerticalGrid &g, const QString &r) {
        return makeLineEditor(p, g, r, false);
    };
    m_makers[RowEditorKind::Number] = m_makers[RowEditorKind::Text];
    m_makers[RowEditorKind::Date] = [](QWidget *p, DbVerticalGrid &g, const QString &r) {
        return makeLineEditor(p, g, r, true);
    };
    m_makers[RowEditorKind::Check] = &makeCheckEditor;
    m_makers[RowEditorKind::Lookup] = &makeLookupEditor;
    m_makers[RowEditorKind::ButtonEdit] = m_makers[RowEditorKind::Text];
    m_makers[RowEditorKind::Radio] = &makeRadioEditor;
    m_makers[RowEditorKind::CheckList] = &makeCheckListEditor;
    m_makers[RowEditorKind::List] = &makeListEditor;
    m_makers[RowEditorKind::Memo] = [](QWidget *p, DbVerticalGrid &g, const QString &r) -> QWidget * {
        return new MemoEditor(p, g, r);
    };
}

int checkListValue(const std::vector<bool> &ticked) {
    int value = 0;
    for (size_t i = 0; i < ticked.size() && i < 31; ++i)
        if (ticked[i])
            value |= 1 << i;
    return value;
}

std::vector<bool> checkListTicked(const QVariant &value, int itemCount) {
    const int bits = value.isValid() && !value.isNull() ? value.toInt() : 0;
    std::vector<bool> ticked(size_t(qMax(itemCount, 0)), false);
    for (int i = 0; i < itemCount && i < 31; ++i)
        ticked[size_t(i)] = (bits >> i) & 1;
    return ticked;
}

QWidget *RowEditorFactory::create(RowEditorKind kind, QWidget *parent, DbVerticalGrid &grid, const QString &row) const {
    const auto maker = m_makers.find(kind);
    if (maker == m_makers.end() || !maker->second)
        return m_makers.at(RowEditorKind::Text)(parent, grid, row);
    return maker->second(parent, grid, row);
}

const RowEditorFactory &RowEditorFactory::standard() {
    static const RowEditorFactory factory;
    return factory;
}

DbVerticalGrid::DbVerticalGrid(Db::DataSet &dataSet, QWidget *parent)
    : QTreeWidget(parent), m_dataSet(&dataSet), m_factory(RowEditorFactory::standard()) {
    setColumnCount(2);
    header()->hide();
    header()->resizeSection(0, 180);
    // Long captions wrap within the caption column in place of being cut.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegate(new RowDelegate(*this));
    m_dataSet->addObserver(this);
    // A value set into the tree directly is written as typed; the look of a row changes no value.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_loading || column != 1 || item->data(0, kFieldRole).toString().isEmpty()
            || item->text(1) == shownText(item))
            return;
        setRowText(nameOf(item), item->text(1));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        Q_EMIT focusedRowChanged(current ? nameOf(current) : QString(), previous ? nameOf(previous) : QString());
    });
}

DbVerticalGrid::~DbVerticalGrid() { stopObserving(); }

int DbVerticalGrid::captionWidthHint() const {
    // Text margins of the item view style on both sides, and the focus frame.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    int needed = 0;
    const QFont plain;
    QFont bold = plain;
    bold.setBold(true);
    for (const Entry &e : m_entries) {
        if (e.category) // a category spans both columns
            continue;
        const QTreeWidgetItem *item = e.item;
        if (item ? item->isHidden() : e.hidden)
            continue;
        int depth = 0;
        bool shown = true;
        if (item) {
            for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent()) {
                ++depth;
                shown = shown && !p->isHidden();
            }
        } else {
            for (int p = e.parent; p >= 0; p = m_entries[size_t(p)].parent) {
                ++depth;
                shown = shown && !m_entries[size_t(p)].hidden;
            }
        }
        if (!shown)
            continue;
        // A row not made yet has the font its style gives it.
        const QFont &font = item ? item->font(0) : rowStyle(e.name).bold ? bold : plain;
        needed = std::max(needed, (depth + (rootIsDecorated() ? 1 : 0)) * indentation() +
                                      captionAdvance(item ? item->text(0) : e.caption, font) + margins);
    }
    return needed;
}

void DbVerticalGrid::fitCaptionColumn() {
    if (!m_built)
        return; // fitted when first shown
    const int half = viewport()->width() / 2;
    const int width = std::max(std::min(captionWidthHint(), half), std::min(180, half));
    if (width > 0 && header()->sectionSize(0) != width) {
        header()->resizeSection(0, width);
        doItemsLayout(); // row heights follow the wrapping of the captions
    }
}

void DbVerticalGrid::resizeEvent(QResizeEvent *event) {
    QTreeWidget::resizeEvent(event);
    fitCaptionColumn();
}

void DbVerticalGrid::spanCategories() {
    for (QTreeWidgetItem *item : std::exchange(m_unspanned, {}))
        item->setFirstColumnSpanned(true);
}

void DbVerticalGrid::showEvent(QShowEvent *event) {
    makeItems();
    spanCategories();
    QTreeWidget::showEvent(event);
    fitCaptionColumn();
}

int DbVerticalGrid::append(Entry e) {
    const int index = int(m_entries.size());
    const QString upper = e.name.toUpper();
    // A later row of the same name in another case replaces the earlier one under every spelling.
    if (const auto earlier = m_index.constFind(upper); earlier != m_index.constEnd()) {
        const int was = *earlier;
        m_exactIndex.removeIf([was](const auto &it) { return it.value() == was; });
    }
    m_index.insert(upper, index);
    m_exactIndex.insert(e.name, index);
    m_entries.push_back(std::move(e));
    if (m_built)
        makeItem(m_entries.back());
    return index;
}

void DbVerticalGrid::appendCategory(const QString &name, const QString &caption, const QString &parentCategory) {
    Entry e;
    e.name = name;
    e.caption = caption;
    e.category = true;
    e.parent = parentCategory.isEmpty() ? -1 : entryIndex(parentCategory);
    append(std::move(e));
}

void DbVerticalGrid::appendRow(const QString &name, const QString &fieldName, const QString &caption,
                               const QString &category) {
    Entry e;
    e.name = name;
    e.field = fieldName;
    e.caption = caption;
    e.parent = category.isEmpty() ? -1 : entryIndex(category);
    append(std::move(e));
    m_rowNames << name;
}

QTreeWidgetItem *DbVerticalGrid::addCategory(const QString &name, const QString &caption, const QString &parentCategory) {
    makeItems();
    appendCategory(name, caption, parentCategory);
    return m_entries.back().item;
}

QTreeWidgetItem *DbVerticalGrid::addRow(const QString &name, const QString &fieldName, const QString &caption,
                                        const QString &category) {
    makeItems();
    appendRow(name, fieldName, caption, category);
    return m_entries.back().item;
}

void DbVerticalGrid::makeItems() {
    if (m_built)
        return;
    m_built = true;
    // The items of the rows not made yet are put together apart from the tree and go into it at
    // once; what needs the tree (expansion, hiding, spanning) follows.
    QList<QTreeWidgetItem *> top;
    const bool loading = std::exchange(m_loading, true);
    for (Entry &e : m_entries) {
        if (e.item)
            continue;
        auto *item = new QTreeWidgetItem(QStringList{e.caption});
        e.item = item;
        item->setData(0, kNameRole, e.name);
        if (e.category) {
            item->setData(0, kCategoryRole, true);
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        } else {
            item->setData(0, kFieldRole, e.field);
            applyFlags(item);
            item->setText(1, shownText(e));
            if (rowEditor(e.name) == RowEditorKind::Memo)
                item->setSizeHint(1, QSize(-1, 3 * fontMetrics().height() + 8));
        }
        if (!e.hint.isEmpty()) {
            item->setToolTip(0, e.hint);
            item->setToolTip(1, e.hint);
        }
        if (!(e.options.style == RowStyle{}))
            applyStyle(item);
        if (e.parent >= 0 && m_entries[size_t(e.parent)].item)
            m_entries[size_t(e.parent)].item->addChild(item);
        else
            top.push_back(item);
    }
    addTopLevelItems(top);
    for (Entry &e : m_entries) {
        if (e.category) {
            m_unspanned.push_back(e.item);
            e.item->setExpanded(e.expanded);
        }
        if (e.hidden)
            e.item->setHidden(true);
    }
    m_loading = loading;
    if (isVisible())
        spanCategories();
}

QTreeWidgetItem *DbVerticalGrid::makeItem(Entry &e) {
    QTreeWidgetItem *parentItem = e.parent >= 0 ? m_entries[size_t(e.parent)].item : nullptr;
    auto *item = parentItem ? new QTreeWidgetItem(parentItem, QStringList{e.caption})
                            : new QTreeWidgetItem(this, QStringList{e.caption});
    e.item = item;
    item->setData(0, kNameRole, e.name);
    const bool loading = std::exchange(m_loading, true);
    if (e.category) {
        item->setData(0, kCategoryRole, true);
        QFont f = item->font(0);
        f.setBold(true);
        item->setFont(0, f);
        // Spanning a row lays out the whole tree at once: the categories of a grid being built
        // span together, when the grid is first shown.
        if (isVisible())
            item->setFirstColumnSpanned(true);
        else
            m_unspanned.push_back(item);
        item->setExpanded(e.expanded);
    } else {
        item->setData(0, kFieldRole, e.field);
        applyFlags(item);
        setItemText(item);
    }
    m_loading = loading;
    return item;
}

void DbVerticalGrid::setItemText(QTreeWidgetItem *item) {
    const bool loading = std::exchange(m_loading, true);
    item->setText(1, shownText(item));
    m_loading = loading;
}

int DbVerticalGrid::entryIndex(const QString &name) const {
    // Rows are asked for mostly under their own spelling, which needs no case folding.
    if (const auto it = m_exactIndex.constFind(name); it != m_exactIndex.constEnd())
        return *it;
    return m_index.value(name.toUpper(), -1);
}

const DbVerticalGrid::Entry *DbVerticalGrid::entry(const QString &name) const {
    const int i = entryIndex(name);
    return i < 0 ? nullptr : &m_entries[size_t(i)];
}

DbVerticalGrid::Entry *DbVerticalGrid::entry(const QString &name) {
    const int i = entryIndex(name);
    return i < 0 ? nullptr : &m_entries[size_t(i)];
}

QTreeWidgetItem *DbVerticalGrid::row(const QString &name) const {
    const int i = entryIndex(name);
    if (i < 0)
        return nullptr;
    // The items are the tree's: asking for one makes them.
    const_cast<DbVerticalGrid *>(this)->makeItems();
    return m_entries[size_t(i)].item;
}

void DbVerticalGrid::FullExpand() {
    if (m_built)
        expandAll();
    else
        for (Entry &e : m_entries)
            e.expanded = true;
}

void DbVerticalGrid::FullCollapse() {
    if (m_built)
        collapseAll();
    else
        for (Entry &e : m_entries)
            e.expanded = false;
}

QString DbVerticalGrid::rowNamed(const QString &name) const {
    const Entry *e = entry(name);
    return e ? e->name : QString();
}

bool DbVerticalGrid::isCategory(const QString &name) const {
    const Entry *e = entry(name);
    return e && e->category;
}

QStringList DbVerticalGrid::rowNames() const { return m_rowNames; }

QString DbVerticalGrid::nameOf(const QTreeWidgetItem *item) const { return item->data(0, kNameRole).toString(); }

QString DbVerticalGrid::fieldOfRow(const QString &name) const {
    const Entry *e = entry(name);
    return e ? e->field : QString();
}

QString DbVerticalGrid::rowText(const QString &name) const {
    const Entry *e = entry(name);
    if (!e)
        return {};
    return e->item ? e->item->text(1) : shownText(*e);
}

bool DbVerticalGrid::setRowText(const QString &name, const QString &text) {
    QString typed = text;
    if (const RowOptions *o = findOptions(name)) {
        if (o->ranged && !typed.trimmed().isEmpty()) {
            bool ok = false;
            const int n = typed.trimmed().toInt(&ok);
            if (!ok || n < o->minimum || n > o->maximum) {
                reload();
                return false;
            }
        }
        if (o->validate && !o->validate(typed)) {
            reload();
            return false;
        }
    }
    return writeRow(name, [&typed](Db::Field &f) { f.setText(typed); });
}

void DbVerticalGrid::setRowValidator(const QString &name, std::function<bool(QString &text)> validate) {
    if (entry(name))
        options(name).validate = std::move(validate);
}

void DbVerticalGrid::setRowNumberRange(const QString &name, int minimum, int maximum, int maxLength) {
    if (!entry(name))
        return;
    RowOptions &o = options(name);
    o.ranged = true;
    o.minimum = minimum;
    o.maximum = maximum;
    o.maxLength = maxLength;
}

bool DbVerticalGrid::rowNumberRange(const QString &name, int &minimum, int &maximum, int &maxLength) const {
    const RowOptions *o = findOptions(name);
    if (!o || !o->ranged)
        return false;
    minimum = o->minimum;
    maximum = o->maximum;
    maxLength = o->maxLength;
    return true;
}

bool DbVerticalGrid::writeRow(const QString &name, const std::function<void(Db::Field &)> &write) {
    Db::Field *f = m_dataSet->findField(fieldOfRow(name));
    if (!f || !m_dataSet->isActive() || isRowReadOnly(name))
        return false;
    const bool ok = RunShowingErrors([&] {
        m_dataSet->Edit();
        write(*f);
    });
    reload();
    if (ok)
        Q_EMIT editValueChanged(rowNamed(name));
    return ok;
}

QVariant DbVerticalGrid::rowValue(const QString &name) const {
    const Db::Field *f = m_dataSet->findField(fieldOfRow(name));
    if (!f || !m_dataSet->isActive())
        return {};
    return f->value();
}

bool DbVerticalGrid::setRowValue(const QString &name, const QVariant &value) {
    return writeRow(name, [&value](Db::Field &f) { f.setValue(value); });
}

QString DbVerticalGrid::rowCaption(const QString &name) const {
    const Entry *e = entry(name);
    if (!e)
        return {};
    return e->item ? e->item->text(0) : e->caption;
}

void DbVerticalGrid::setRowCaption(const QString &name, const QString &caption) {
    if (Entry *e = entry(name)) {
        e->caption = caption;
        if (e->item)
            e->item->setText(0, caption);
    }
    if (isVisible())
        fitCaptionColumn();
}

QString DbVerticalGrid::rowHint(const QString &name) const {
    const Entry *e = entry(name);
    if (!e)
        return {};
    return e->item ? e->item->toolTip(0) : e->hint;
}

void DbVerticalGrid::setRowHint(const QString &name, const QString &hint) {
    Entry *e = entry(name);
    if (!e)
        return;
    e->hint = hint;
    if (QTreeWidgetItem *item = e->item; item && (item->toolTip(0) != hint || item->toolTip(1) != hint)) {
        const bool loading = std::exchange(m_loading, true);
        item->setToolTip(0, hint);
        item->setToolTip(1, hint);
        m_loading = loading;
    }
}

DbVerticalGrid::RowOptions &DbVerticalGrid::options(const QString &name) {
    // Every caller has found the row first.
    Entry *e = entry(name);
    Q_ASSERT(e);
    static RowOptions none;
    if (!e) {
        none = {};
        return none;
    }
    return e->options;
}

const DbVerticalGrid::RowOptions *DbVerticalGrid::findOptions(const QString &name) const {
    const Entry *e = entry(name);
    return e ? &e->options : nullptr;
}

RowStyle DbVerticalGrid::rowStyle(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o ? o->style : RowStyle{};
}

void DbVerticalGrid::setRowStyle(const QString &name, const RowStyle &style) {
    Entry *e = entry(name);
    // A row keeps the look it has: the checks mark the same rows again and again.
    if (!e || e->options.style == style)
        return;
    e->options.style = style;
    if (e->item)
        applyStyle(e->item);
}

void DbVerticalGrid::applyStyle(QTreeWidgetItem *item) {
    const RowStyle style = rowStyle(nameOf(item));
    const bool loading = std::exchange(m_loading, true);
    for (int c = 0; c < 2; ++c) {
        item->setData(c, Qt::ForegroundRole, style.text.isValid() ? QVariant(QBrush(style.text)) : QVariant());
        item->setData(c, Qt::BackgroundRole, style.background.isValid() ? QVariant(QBrush(style.background)) : QVariant());
        // A category's caption is bold of its own; a row is bold only by its style.
        if (!item->data(0, kCategoryRole).toBool()) {
            QFont f = item->font(c);
            f.setBold(style.bold);
            item->setFont(c, f);
        }
    }
    m_loading = loading;
}

bool DbVerticalGrid::isRowFocusable(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return entry(name) && (!o || o->focusable);
}

void DbVerticalGrid::setRowFocusable(const QString &name, bool focusable) {
    const Entry *e = entry(name);
    if (!e)
        return;
    options(name).focusable = focusable;
    if (e->item)
        applyFlags(e->item);
}

bool DbVerticalGrid::isRowReadOnly(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o && o->readOnly;
}

void DbVerticalGrid::setRowReadOnly(const QString &name, bool readOnly) {
    if (entry(name))
        options(name).readOnly = readOnly;
}

void DbVerticalGrid::applyFlags(QTreeWidgetItem *item) {
    const QString name = nameOf(item);
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (isRowFocusable(name))
        flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
    const bool loading = std::exchange(m_loading, true);
    item->setFlags(flags);
    m_loading = loading;
}

bool DbVerticalGrid::isRowVisible(const QString &name) const {
    const Entry *e = entry(name);
    if (!e)
        return false;
    return e->item ? !e->item->isHidden() : !e->hidden;
}

void DbVerticalGrid::setRowVisible(const QString &name, bool visible) {
    Entry *e = entry(name);
    if (!e)
        return;
    e->hidden = !visible;
    if (e->item)
        e->item->setHidden(!visible);
    if (isVisible())
        fitCaptionColumn();
}

RowEditorKind DbVerticalGrid::rowEditor(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o ? o->editor : RowEditorKind::Text;
}

void DbVerticalGrid::setRowEditor(const QString &name, RowEditorKind kind, const RowLookup &lookup) {
    const Entry *e = entry(name);
    if (!e)
        return;
    RowOptions &o = options(name);
    o.editor = kind;
    o.lookup = lookup;
    if (QTreeWidgetItem *item = e->item) {
        const bool loading = std::exchange(m_loading, true);
        // A memo shows three lines while it is edited.
        item->setSizeHint(1, kind == RowEditorKind::Memo ? QSize(-1, 3 * fontMetrics().height() + 8) : QSize());
        item->setText(1, shownText(item));
        m_loading = loading;
    }
}

QList<RowItem> DbVerticalGrid::rowItems(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o ? o->items : QList<RowItem>();
}

void DbVerticalGrid::setRowItems(const QString &name, const QList<RowItem> &items) {
    const Entry *e = entry(name);
    if (!e)
        return;
    options(name).items = items;
    if (e->item)
        setItemText(e->item);
}

RowLookup DbVerticalGrid::rowLookup(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o ? o->lookup : RowLookup{};
}

QStringList DbVerticalGrid::rowButtons(const QString &name) const {
    const RowOptions *o = findOptions(name);
    if (o && o->buttons.isEmpty() && o->editor == RowEditorKind::ButtonEdit)
        return {QStringLiteral("…")};
    return o ? o->buttons : QStringList();
}

void DbVerticalGrid::setRowButtonHandler(const QString &name, std::function<void(int index)> handler) {
    if (entry(name))
        options(name).buttonHandler = std::move(handler);
}

bool DbVerticalGrid::hasRowButtonHandler(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o && o->buttonHandler;
}

void DbVerticalGrid::setRowButtons(const QString &name, const QStringList &captions) {
    if (entry(name))
        options(name).buttons = captions;
}

QStringList DbVerticalGrid::rowButtonHints(const QString &name) const {
    const RowOptions *o = findOptions(name);
    return o ? o->buttonHints : QStringList();
}

void DbVerticalGrid::setRowButtonHints(const QString &name, const QStringList &hints) {
    if (entry(name))
        options(name).buttonHints = hints;
}

void DbVerticalGrid::clickRowButton(const QString &name, int index) {
    const QString own = rowNamed(name);
    if (own.isEmpty() || index < 0 || index >= rowButtons(own).size())
        return;
    Q_EMIT buttonClicked(own, index);
    // A copy: the handler may replace itself.
    if (const RowOptions *o = findOptions(own); o && o->buttonHandler) {
        const std::function<void(int)> handler = o->buttonHandler;
        handler(index);
    }
}

void DbVerticalGrid::setRowDisplayText(const QString &name, std::function<QString(const QString &)> display) {
    const Entry *e = entry(name);
    if (!e)
        return;
    options(name).display = std::move(display);
    if (e->item)
        setItemText(e->item);
}

QString DbVerticalGrid::shownText(const QTreeWidgetItem *item) const {
    return shownText(nameOf(item), item->data(0, kFieldRole).toString(), item->data(0, kCategoryRole).toBool());
}

QString DbVerticalGrid::shownText(const QString &name, const QString &field, bool category) const {
    const Db::Field *f = field.isEmpty() ? nullptr : m_dataSet->findField(field);
    QString text = f && m_dataSet->isActive() ? f->text() : QString();
    const RowOptions *o = findOptions(name);
    if (!category && field.isEmpty())
        return o && o->display ? o->display(text) : text;
    if (o && o->editor == RowEditorKind::Lookup && f && m_dataSet->isActive() && o->lookup.dataSet
        && o->lookup.dataSet->isActive())
        text = o->lookup.dataSet->Lookup(o->lookup.keyField, f->value(), o->lookup.listField).toString();
    if (o && o->editor == RowEditorKind::Check && f && m_dataSet->isActive())
        text = f->value().toInt() == 1 ? QStringLiteral("Да") : QStringLiteral("Нет");
    if (o && (o->editor == RowEditorKind::Radio || o->editor == RowEditorKind::List) && f && m_dataSet->isActive()
        && !f->isNull())
        for (const RowItem &choice : o->items)
            if (choice.value.toString() == f->value().toString())
                text = choice.caption;
    if (o && o->editor == RowEditorKind::CheckList && f && m_dataSet->isActive()) {
        const std::vector<bool> ticked = checkListTicked(f->value(), int(o->items.size()));
        QStringList shown;
        for (int i = 0; i < o->items.size(); ++i)
            if (ticked[size_t(i)])
                shown << o->items[i].caption;
        text = shown.join(QStringLiteral("; "));
    }
    if (o && o->editor == RowEditorKind::Memo)
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    if (o && o->display && !field.isEmpty())
        text = o->display(text);
    return text;
}

void DbVerticalGrid::rowChanged(int row) {
    if (row == m_dataSet->currentRow())
        reload();
}

void DbVerticalGrid::closeRowEditor(const QString &name) {
    const Entry *e = entry(name);
    QTreeWidgetItem *item = e ? e->item : nullptr;
    if (!item)
        return;
    // The editor is deleted later: a button of its own may be what called here.
    if (QWidget *editor = indexWidget(indexFromItem(item, 1)))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DbVerticalGrid::reload() {
    // The rows whose items are not made yet show their values when they are.
    const bool loading = std::exchange(m_loading, true);
    for (const Entry &e : m_entries)
        if (e.item && !e.category)
            e.item->setText(1, shownText(e));
    m_loading = loading;
}

} // namespace Platform::Ui
