// The grid's rows as the user arranges them: the filter buttons of the column headers, sorting by
// header clicks, grouping with group rows that expand and collapse, the columns offered to show
// or hide, the moves of the focus through the shown rows, and the cell editors: masked fields,
// lookup columns, and the buttons a column carries.

#include "db_grid.h"

#include "edit_mask.h"
#include "message_box.h"
#include "query_services.h"
#include "record_editors.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace Platform::Ui {

namespace {

constexpr int kFilterButtonWidth = 16;
constexpr int kSortMarkWidth = 12;
constexpr int kGroupIndent = 18;

// The measures of captions, shared by every grid's headers: what is measured (kind), by the
// caption, the header's font, a number (a width, or the section's decorations and flags) and
// the style.
struct MeasureKey {
    QString text;
    QFont font;
    int number = 0;
    const QStyle *style = nullptr;
    bool operator==(const MeasureKey &) const = default;
    friend size_t qHash(const MeasureKey &k, size_t seed = 0) {
        return qHashMulti(seed, k.text, k.font, k.number, quintptr(k.style));
    }
};
template <typename T> QHash<MeasureKey, T> &measures(int kind) {
    static QHash<MeasureKey, T> cache[4];
    return cache[kind];
}
template <typename T> void remember(QHash<MeasureKey, T> &cache, const MeasureKey &key, const T &value) {
    if (cache.size() > 20000) // captions renamed over a long session
        cache.clear();
    cache.insert(key, value);
}

// Whether a section's caption is plain text, whose measure depends on the text and font only.
bool plainSection(const QHeaderView &h, int logical) {
    const QAbstractItemModel *m = h.model();
    return m && !m->headerData(logical, h.orientation(), Qt::SizeHintRole).isValid()
        && !m->headerData(logical, h.orientation(), Qt::FontRole).isValid()
        && !m->headerData(logical, h.orientation(), Qt::DecorationRole).isValid();
}

// The row numbers of a grid, each number measured once: the view asks every row's again after
// each change of the rows.
class RowNumberHeader : public QHeaderView {
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logical) const override {
        if (!plainSection(*this, logical))
            return QHeaderView::sectionSizeFromContents(logical);
        const MeasureKey key{model()->headerData(logical, orientation(), Qt::DisplayRole).toString(), font(),
                             isSortIndicatorShown() ? 1 : 0, style()};
        auto &sizes = measures<QSize>(3);
        if (const auto it = sizes.constFind(key); it != sizes.constEnd())
            return *it;
        const QSize s = QHeaderView::sectionSizeFromContents(logical);
        remember(sizes, key, s);
        return s;
    }
};

// The header of a grid: the filter button at the right of every section and a mark on every
// sorted column; with the header's auto height, captions that wrap at their section's width.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(DbGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QRect filterButtonRect(int logical) const {
        const int x = sectionViewportPosition(logical);
        const int top = m_grid->captionTop(logical);
        return QRect(x + sectionSize(logical) - kFilterButtonWidth, top, kFilterButtonWidth, height() - top);
    }

    // The user is resizing a section with the mouse (dragging its edge or double-clicking it).
    bool userResizing() const { return m_userResizing; }

    // With wrapping captions, as high as the tallest caption at its section's width.
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        s.rheight() += m_grid->bandLevels() * m_grid->bandRowHeight();
        if (!m_grid->headerAutoHeight())
            return s;
        const QFontMetrics fm(captionFont());
        int text = fm.height();
        for (int logical = 0; logical < count(); ++logical)
            if (!isSectionHidden(logical))
                text = std::max(text, captionHeight(fm, logical));
        s.setHeight(s.height() + text - fm.height());
        return s;
    }

protected:
    QSize sectionSizeFromContents(int logical) const override {
        // The size of a caption of plain text is measured once: the header's size asks every
        // section's again after each change of a section.
        const QString text = caption(logical);
        const bool plain = plainSection(*this, logical);
        const MeasureKey key{text, font(), (decorationWidth() << 2) | (isSortIndicatorShown() ? 2 : 0) | (m_grid->headerAutoHeight() ? 1 : 0),
                             style()};
        auto &sizes = measures<QSize>(0);
        if (plain)
            if (const auto it = sizes.constFind(key); it != sizes.constEnd())
                return *it;
        QSize s = QHeaderView::sectionSizeFromContents(logical);
        if (m_grid->headerAutoHeight()) {
            // A wrapping caption needs the room of its longest word only.
            const QFontMetrics fm(captionFont());
            s.rwidth() -= fm.horizontalAdvance(text) - widestWord(fm, text);
        }
        s.rwidth() += decorationWidth();
        if (plain)
            remember(sizes, key, s);
        return s;
    }

    // The bands over the sections, drawn after them.
    void paintEvent(QPaintEvent *e) override {
        QHeaderView::paintEvent(e);
        if (m_grid->bands().empty())
            return;
        QPainter painter(viewport());
        for (int b = 0; b < int(m_grid->bands().size()); ++b) {
            const QRect r = m_grid->bandRect(b);
            if (r.isNull() || !r.intersects(e->rect()))
                continue;
            QStyleOptionHeaderV2 opt;
            initStyleOption(&opt);
            opt.rect = r;
            opt.section = 0;
            opt.position = QStyleOptionHeader::Middle;
            opt.text = m_grid->bands()[size_t(b)].caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.textElideMode = Qt::ElideRight;
            style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
        }
    }

    void paintSection(QPainter *painter, const QRect &whole, int logical) const override {
        // Below the bands over the column.
        const QRect rect = whole.adjusted(0, m_grid->captionTop(logical), 0, 0);
        painter->save();
        if (m_grid->headerAutoHeight() && rect.isValid()) {
            // The section as the header draws it, its caption wrapped beside the decorations.
            QStyleOptionHeaderV2 opt;
            initStyleOption(&opt);
            initStyleOptionForIndex(&opt, logical);
            opt.rect = rect;
            style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
            QStyleOptionHeaderV2 label = opt;
            label.rect = labelRect(rect);
            label.textAlignment = Qt::Alignment(int(opt.textAlignment) | Qt::TextWordWrap);
            label.textElideMode = Qt::ElideNone;
            style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        } else {
            QHeaderView::paintSection(painter, rect, logical);
        }
        painter->restore();
        const QString field = m_grid->dataSetModel()->fieldOfColumn(logical)
            ? m_grid->dataSetModel()->fieldOfColumn(logical)->name()
            : QString();
        int right = rect.right();
        if (m_grid->filterButtonsShown()) {
            const QRect button(rect.right() - kFilterButtonWidth + 1, rect.top(), kFilterButtonWidth, rect.height());
            const bool filtered = m_grid->rows()->filters().contains(field.toUpper());
            QStyleOption o;
            o.initFrom(this);
            o.rect = button.adjusted(3, rect.height() / 2 - 5, -3, -(rect.height() / 2 - 5));
            if (filtered)
                painter->fillRect(button.adjusted(1, 2, -1, -2), palette().highlight());
            o.palette.setColor(QPalette::ButtonText,
                               filtered ? palette().highlightedText().color() : palette().buttonText().color());
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, painter, this);
            right = button.left() - 1;
        }
        if (const int order = m_grid->sortOrderOf(field); order != 0 && !field.isEmpty()) {
            QStyleOptionHeader o;
            o.initFrom(this);
            o.rect = QRect(right - kSortMarkWidth + 1, rect.top(), kSortMarkWidth, rect.height());
            o.sortIndicator = order == 1 ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &o, painter, this);
        }
    }

    // The menu opens when the button is let go on, so that no release reaches the open menu.
    void mousePressEvent(QMouseEvent *e) override {
        // A band's caption neither sorts nor selects; its edges still resize the column under them.
        const QPoint at = e->position().toPoint();
        if (const int logical = logicalIndexAt(at);
            logical >= 0 && at.y() < m_grid->captionTop(logical) && !onSectionEdge(at, logical)) {
            e->accept();
            return;
        }
        m_pressedButton = filterButtonAt(e);
        if (m_pressedButton >= 0) {
            e->accept();
            return;
        }
        m_userResizing = e->button() == Qt::LeftButton;
        QHeaderView::mousePressEvent(e);
    }

    void mouseMoveEvent(QMouseEvent *e) override {
        // A release that went elsewhere ends the user's resizing as well.
        if (!(e->buttons() & Qt::LeftButton))
            m_userResizing = false;
        QHeaderView::mouseMoveEvent(e);
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override {
        m_userResizing = true;
        QHeaderView::mouseDoubleClickEvent(e);
        m_userResizing = false;
    }

    void mouseReleaseEvent(QMouseEvent *e) override {
        m_userResizing = false;
        const int pressed = std::exchange(m_pressedButton, -1);
        if (pressed < 0) {
            QHeaderView::mouseReleaseEvent(e);
            return;
        }
        e->accept();
        if (filterButtonAt(e) != pressed)
            return;
        const QRect b = filterButtonRect(pressed);
        QMenu *menu = m_grid->filterMenu(pressed, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(b.left(), b.bottom())));
    }

    int filterButtonAt(QMouseEvent *e) const {
        if (e->button() != Qt::LeftButton || !m_grid->filterButtonsShown())
            return -1;
        const QPoint at = e->position().toPoint();
        const int logical = logicalIndexAt(at);
        if (logical < 0 || !filterButtonRect(logical).contains(at))
            return -1;
        // The section's very edge is where the user grips it to resize.
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        return at.x() > sectionViewportPosition(logical) + sectionSize(logical) - 1 - grip ? -1 : logical;
    }

private:
    bool onSectionEdge(const QPoint &at, int logical) const {
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int x = sectionViewportPosition(logical);
        return at.x() <= x + grip || at.x() >= x + sectionSize(logical) - 1 - grip;
    }
    // The room the filter button and the sort mark take at the right of a section.
    int decorationWidth() const {
        return (m_grid->filterButtonsShown() ? kFilterButtonWidth : 0) + (m_grid->userArrangement() ? kSortMarkWidth : 0);
    }
    QString caption(int logical) const {
        return model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
    }
    // Bold, as the header measures its captions (a highlighted caption is drawn bold).
    QFont captionFont() const {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    // Where a section's caption goes: inside the header's margins, left of the decorations.
    QRect labelRect(const QRect &section) const {
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        opt.rect = section.adjusted(0, 0, -decorationWidth(), 0);
        return style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    }
    // A caption's wrapped height at a width and its longest word are measured once: every
    // section's resize asks the header's height again, which measures every caption.
    int captionHeight(const QFontMetrics &fm, int logical) const {
        const int width = std::max(1, labelRect(QRect(0, 0, sectionSize(logical), 1 << 16)).width());
        const QString text = caption(logical);
        const MeasureKey key{text, font(), width, style()};
        auto &heights = measures<int>(1);
        if (const auto it = heights.constFind(key); it != heights.constEnd())
            return *it;
        const int height = fm.boundingRect(QRect(0, 0, width, 1 << 20), int(Qt::AlignLeft | Qt::TextWordWrap), text).height();
        remember(heights, key, height);
        return height;
    }
    int widestWord(const QFontMetrics &fm, const QString &text) const {
        const MeasureKey key{text, font(), 0, style()};
        auto &widest = measures<int>(2);
        if (const auto it = widest.constFind(key); it != widest.constEnd())
            return *it;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        int word = 0;
        for (const QString &w : text.split(blanks, Qt::SkipEmptyParts))
            word = std::max(word, fm.horizontalAdvance(w));
        remember(widest, key, word);
        return word;
    }

    DbGrid *m_grid;
    int m_pressedButton = -1; // the section whose filter button is held down
    bool m_userResizing = false;
};

// Hands the focus-out of a value editor inside a box to the box, which the view knows as the
// cell's editor: leaving the editor then ends the edit as it does for a plain editor.
class FocusOutRelay final : public QObject {
public:
    explicit FocusOutRelay(QWidget *box) : QObject(box), m_box(box) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusOut) {
            QFocusEvent out(QEvent::FocusOut, static_cast<QFocusEvent *>(event)->reason());
            QCoreApplication::sendEvent(m_box, &out);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_box;
};

// The cell editor of a lookup column: the list's rows in their order. Typing picks the first row
// whose text starts with what was typed so far (any case); a pause longer than the desktop's
// typing interval starts the text afresh, Backspace takes its last letter back, and a letter that
// would find nothing is not taken. A space that would begin the text opens the list, as in any
// drop-down. A pick by typing is reported as activated, as one from the list.
class LookupCellEditor final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const QString typed = event->text();
        const bool letter = mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).isPrint();
        const bool back = mods == Qt::NoModifier && event->key() == Qt::Key_Backspace;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastKey > QApplication::keyboardInputInterval())
            m_typed.clear();
        if ((!letter && !back) || (m_typed.isEmpty() && typed == QLatin1String(" "))) {
            QComboBox::keyPressEvent(event);
            return;
        }
        event->accept();
        m_lastKey = now;
        QString wanted = m_typed;
        if (back)
            wanted.chop(1);
        else
            wanted += typed;
        if (wanted.isEmpty()) {
            m_typed.clear();
            return;
        }
        for (int i = 0; i < count(); ++i)
            if (itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
                m_typed = wanted;
                if (i != currentIndex()) {
                    setCurrentIndex(i);
                    Q_EMIT activated(i);
                }
                return;
            }
    }

private:
    QString m_typed;
    qint64 m_lastKey = 0; // ms since the epoch of the last letter taken
};

// Edits a field with an edit mask through the mask, a lookup column through the list of its
// rows; every other field as the default editor does. A column's buttons stand after the editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const Db::Field *f = m_grid->dataSetModel()->fieldOfColumn(index.column());
        const LookupList *lookup = f ? m_grid->dataSetModel()->lookupOf(*f) : nullptr;
        QWidget *editor = nullptr;
        LookupCellEditor *combo = nullptr;
        if (lookup) {
            combo = new LookupCellEditor(parent);
            combo->setFrame(false);
            if (const Db::DataSet *list = lookup->dataSet())
                fillLookupItems(*combo, *list, lookup->keyField(), lookup->listField());
            editor = combo;
        } else if (!f || f->editMask().isEmpty()) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            const EditMask mask(f->editMask());
            if (!mask.qtInputMask().isEmpty()) {
                edit->setInputMask(mask.qtInputMask());
                keepMaskedClicksAtFirstBlank(edit);
            }
            editor = edit;
        }
        const QStringList buttons = f ? m_grid->columnButtons(f->name()) : QStringList();
        QWidget *cell = !editor || buttons.isEmpty() ? editor : withButtons(editor, parent, f->name(), buttons);
        if (combo) {
            // A pick is stored at once: the record holds the picked key while the list stays open.
            auto *self = const_cast<GridDelegate *>(this);
            connect(combo, &QComboBox::activated, cell, [self, cell] { Q_EMIT self->commitData(cell); });
        }
        return cell;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        editor = valueEditor(editor);
        const Db::Field *f = m_grid->dataSetModel()->fieldOfColumn(index.column());
        if (auto *combo = lookupEditor(editor, f)) {
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(lookupItemOf(*combo, index.data(DataSetModel::ValueRole)));
            return;
        }
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!f || f->editMask().isEmpty() || !edit) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        edit->setText(EditMask(f->editMask()).displayValue(index.data(Qt::EditRole).toString()));
        edit->setCursorPosition(0);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        editor = valueEditor(editor);
        const Db::Field *f = m_grid->dataSetModel()->fieldOfColumn(index.column());
        if (auto *combo = lookupEditor(editor, f)) {
            // Nothing picked (a stored key of no row) leaves the key as it is.
            if (combo->currentIndex() < 0)
                return;
            const QVariant key = combo->itemData(combo->currentIndex());
            const QVariant stored = index.data(DataSetModel::ValueRole);
            if (stored.isValid() && !stored.isNull() && stored.toString() == key.toString())
                return;
            model->setData(index, key, DataSetModel::ValueRole);
            return;
        }
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!f || f->editMask().isEmpty() || !edit) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString value = EditMask(f->editMask()).storedValue(edit->displayText());
        // An untouched cell stays as it was (no edit of the record for nothing).
        if (value == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, value, Qt::EditRole);
    }

private:
    // The value's editor with the column's buttons after it. A click writes what was typed, ends
    // the edit (so that the editor's text does not overwrite what the button's handler stores)
    // and then reports the click.
    QWidget *withButtons(QWidget *editor, QWidget *parent, const QString &field, const QStringList &buttons) const {
        auto *self = const_cast<GridDelegate *>(this);
        DbGrid *grid = m_grid;
        QWidget *box = EditorWithButtons(
            editor, parent, buttons,
            [self, grid, field](QWidget *box, int i) {
                Q_EMIT self->commitData(box);
                Q_EMIT self->closeEditor(box, QAbstractItemDelegate::NoHint);
                grid->clickColumnButton(field, i);
            },
            false);
        box->setProperty(kValueEditor, QVariant::fromValue<QObject *>(editor));
        editor->installEventFilter(new FocusOutRelay(box));
        return box;
    }
    // The list of a lookup column's editor; null for any other editor.
    LookupCellEditor *lookupEditor(QWidget *editor, const Db::Field *f) const {
        return f && m_grid->dataSetModel()->lookupOf(*f) ? dynamic_cast<LookupCellEditor *>(editor) : nullptr;
    }
    // The editor of the value itself inside a box with buttons.
    static QWidget *valueEditor(QWidget *editor) {
        if (auto *inner = qobject_cast<QWidget *>(editor->property(kValueEditor).value<QObject *>()))
            return inner;
        return editor;
    }
    static constexpr const char *kValueEditor = "gridValueEditor";

    DbGrid *m_grid;
};

} // namespace

namespace detail {
QHeaderView *createGridHeader(DbGrid *grid) { return new GridHeader(grid); }
QHeaderView *createRowNumberHeader(DbGrid *grid) { return new RowNumberHeader(grid); }
bool userResizesColumns(const QHeaderView *header) {
    const auto *h = dynamic_cast<const GridHeader *>(header);
    return h && h->userResizing();
}
QAbstractItemDelegate *createGridDelegate(DbGrid *grid) { return new GridDelegate(grid); }
} // namespace detail

QString DbGrid::fieldNameOf(int column) const {
    const Db::Field *f = m_model.fieldOfColumn(column);
    return f ? f->name() : QString();
}

// Captions start at the left, as in the list windows, leaving the right of a section to the
// filter button and the sort mark.
static void alignCaptionsLeft(QHeaderView *h) { h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); }

void DbGrid::setFilterButtonsShown(bool on) {
    m_filterButtons = on;
    if (on)
        alignCaptionsLeft(horizontalHeader());
    horizontalHeader()->viewport()->update();
    fitCaptions();
}

void DbGrid::setUserArrangement(bool on) {
    m_userArrangement = on;
    QHeaderView *h = horizontalHeader();
    if (on)
        alignCaptionsLeft(h);
    h->setContextMenuPolicy(on || m_quickCustomization ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    static const char *const kConnected = "velgorHeaderMenu";
    if (!h->property(kConnected).toBool()) {
        h->setProperty(kConnected, true);
        connect(h, &QHeaderView::sectionClicked, this, [this](int column) {
            if (m_userArrangement)
                sortByHeader(column);
        });
        connect(h, &QWidget::customContextMenuRequested, this, [this, h](const QPoint &at) {
            QMenu *menu = headerMenu(h->logicalIndexAt(at), h);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(h->mapToGlobal(at));
        });
    }
    fitCaptions();
}

void DbGrid::setQuickCustomization(bool on) {
    m_quickCustomization = on;
    setUserArrangement(m_userArrangement);
}

void DbGrid::setOfferedForCustomization(const QString &field, bool offered) {
    m_notOffered.removeAll(field.toUpper());
    if (!offered)
        m_notOffered << field.toUpper();
}

bool DbGrid::isOfferedForCustomization(const QString &field) const { return !m_notOffered.contains(field.toUpper()); }

void DbGrid::setColumnFilter(const QString &field, const ColumnFilter &filter) {
    m_rows.setFilter(field, filter);
    // The focus stays on a record still shown: the first one when its own went.
    Db::DataSet *ds = dataSet();
    if (ds->isActive() && !m_rows.records().empty() && m_rows.recordPosition(ds->currentRow()) < 0)
        RunShowingErrors([&] { ds->setRecNo(m_rows.records().front() + 1); });
    followRows();
}

void DbGrid::clearColumnFilter(const QString &field) {
    m_rows.clearFilter(field);
    followRows();
}

int DbGrid::sortOrderOf(const QString &field) const {
    for (const DbGridRows::SortKey &k : m_rows.sortKeys())
        if (k.field.compare(field, Qt::CaseInsensitive) == 0)
            return k.order == Qt::AscendingOrder ? 1 : 2;
    // A grouped column is sorted, ascending unless told otherwise.
    return groupIndexOf(field) >= 0 ? 1 : 0;
}

void DbGrid::setSortOrder(const QString &field, int order, bool add) {
    std::vector<DbGridRows::SortKey> keys = m_rows.sortKeys();
    const auto same = [&](const DbGridRows::SortKey &k) { return k.field.compare(field, Qt::CaseInsensitive) == 0; };
    if (!add) {
        // The other columns lose their sort; the grouped ones keep theirs.
        std::erase_if(keys, [&](const DbGridRows::SortKey &k) { return !same(k) && groupIndexOf(k.field) < 0; });
    }
    const auto it = std::find_if(keys.begin(), keys.end(), same);
    const Qt::SortOrder o = order == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (order == 0) {
        if (it != keys.end())
            keys.erase(it);
    } else if (it != keys.end()) {
        it->order = o;
    } else {
        keys.push_back({field.toUpper(), o});
    }
    m_rows.setSortKeys(keys);
    horizontalHeader()->viewport()->update();
}

int DbGrid::groupIndexOf(const QString &field) const {
    const QStringList &g = m_rows.groups();
    for (int i = 0; i < g.size(); ++i)
        if (g[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DbGrid::setGroupIndex(const QString &field, int index) {
    QStringList g = m_rows.groups();
    if (const int at = groupIndexOf(field); at >= 0)
        g.removeAt(at);
    if (index >= 0)
        g.insert(std::min<qsizetype>(index, g.size()), field.toUpper());
    m_rows.setGroups(g);
    horizontalHeader()->viewport()->update();
}

void DbGrid::sortByHeader(int column) {
    const QString field = fieldNameOf(column);
    if (field.isEmpty())
        return;
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    const int now = sortOrderOf(field);
    if (mods & Qt::ControlModifier)
        setSortOrder(field, 0, true);
    else
        setSortOrder(field, now == 1 ? 2 : 1, (mods & Qt::ShiftModifier) != 0);
}

void DbGrid::moveFocus(int code) {
    Db::DataSet &ds = *dataSet();
    if (!m_rows.isArranged()) {
        switch (code) {
        case 0: ds.First(); break;
        case 1: ds.Next(); break;
        case 2: ds.Prior(); break;
        case 3: ds.Last(); break;
        default: break;
        }
        return;
    }
    const std::vector<int> &records = m_rows.records();
    if (!ds.isActive() || records.empty())
        return;
    const int at = m_rows.recordPosition(ds.currentRow());
    int to = at;
    switch (code) {
    case 0: to = 0; break;
    case 1: to = at < 0 ? 0 : std::min(at + 1, int(records.size()) - 1); break;
    case 2: to = at < 0 ? 0 : std::max(at - 1, 0); break;
    case 3: to = int(records.size()) - 1; break;
    default: return;
    }
    if (to != at)
        ds.setRecNo(records[size_t(to)] + 1);
}

int DbGrid::recordIndex() const {
    const Db::DataSet *ds = dataSet();
    if (!ds->isActive())
        return 0;
    return m_rows.recordPosition(ds->currentRow()) + 1;
}

int DbGrid::recordCount() const { return dataSet()->isActive() ? int(m_rows.records().size()) : 0; }

QMenu *DbGrid::filterMenu(int column, QWidget *parent) {
    auto *menu = new QMenu(parent);
    const QString field = fieldNameOf(column).toUpper();
    if (field.isEmpty())
        return menu;
    const auto current = m_rows.filters().constFind(field);
    const bool filtered = current != m_rows.filters().cend();
    const auto add = [&](const QString &text, bool checked, std::function<void()> run) {
        QAction *a = menu->addAction(text);
        a->setCheckable(true);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    };
    add(QStringLiteral("(Все)"), !filtered, [this, field] { clearColumnFilter(field); });
    add(QStringLiteral("(Пустые)"), filtered && current->kind == ColumnFilter::Kind::Blanks,
        [this, field] { setColumnFilter(field, {ColumnFilter::Kind::Blanks, {}}); });
    add(QStringLiteral("(Непустые)"), filtered && current->kind == ColumnFilter::Kind::NonBlanks,
        [this, field] { setColumnFilter(field, {ColumnFilter::Kind::NonBlanks, {}}); });
    const QStringList values = m_rows.distinctTexts(field);
    if (!values.isEmpty())
        menu->addSeparator();
    for (const QString &v : values)
        add(v, filtered && current->kind == ColumnFilter::Kind::Value && current->text == v,
            [this, field, v] { setColumnFilter(field, {ColumnFilter::Kind::Value, v}); });
    return menu;
}

QMenu *DbGrid::headerMenu(int column, QWidget *parent) {
    auto *menu = new QMenu(parent);
    const QString field = fieldNameOf(column);
    if (m_userArrangement && !field.isEmpty()) {
        const int order = sortOrderOf(field);
        const auto sortItem = [&](const QString &text, int to) {
            QAction *a = menu->addAction(text);
            a->setCheckable(to != 0);
            a->setChecked(to != 0 && order == to);
            a->setEnabled(to != 0 || order != 0);
            connect(a, &QAction::triggered, this, [this, field, to] { setSortOrder(field, to, true); });
        };
        sortItem(QStringLiteral("Сортировать по возрастанию"), 1);
        sortItem(QStringLiteral("Сортировать по убыванию"), 2);
        sortItem(QStringLiteral("Отменить сортировку"), 0);
        menu->addSeparator();
        if (groupIndexOf(field) < 0)
            connect(menu->addAction(QStringLiteral("Группировать по этому столбцу")), &QAction::triggered, this,
                    [this, field] { setGroupIndex(field, int(m_rows.groups().size())); });
        else
            connect(menu->addAction(QStringLiteral("Убрать из группировки")), &QAction::triggered, this,
                    [this, field] { setGroupIndex(field, -1); });
        const bool grouped = !m_rows.groups().isEmpty();
        QAction *expand = menu->addAction(QStringLiteral("Развернуть все группы"));
        expand->setEnabled(grouped);
        connect(expand, &QAction::triggered, this, &DbGrid::expandAll);
        QAction *collapse = menu->addAction(QStringLiteral("Свернуть все группы"));
        collapse->setEnabled(grouped);
        connect(collapse, &QAction::triggered, this, &DbGrid::collapseAll);
    }
    if (m_quickCustomization) {
        if (!menu->isEmpty())
            menu->addSeparator();
        QMenu *columns = menu->addMenu(QStringLiteral("Столбцы"));
        QHeaderView *h = horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            const QString name = fieldNameOf(logical);
            if (name.isEmpty() || !isOfferedForCustomization(name))
                continue;
            QAction *a = columns->addAction(m_rows.headerData(logical, Qt::Horizontal).toString());
            a->setCheckable(true);
            a->setChecked(!h->isSectionHidden(logical));
            connect(a, &QAction::toggled, this, [this, h, logical](bool shown) {
                // The last column shown stays.
                if (!shown && h->count() - h->hiddenSectionCount() <= 1)
                    return;
                h->setSectionHidden(logical, !shown);
                if (shown && h->sectionSize(logical) == 0)
                    h->resizeSection(logical, h->defaultSectionSize());
            });
        }
    }
    return menu;
}

void DbGrid::toggleGroup(int row) {
    if (!m_rows.isGroupRow(row))
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    m_rows.setExpanded(row, !m_rows.isExpanded(row));
    m_syncing = true;
    setCurrentIndex(m_rows.index(row, column));
    m_syncing = false;
}

// The new-item row: one band across the width, its hint in grey italics.
void DbGrid::paintNewItemRow() {
    const int row = m_rows.rowCount() - 1;
    if (!m_rows.isNewItemRow(row) || isRowHidden(row))
        return;
    const int top = rowViewportPosition(row);
    if (top >= viewport()->height() || top + rowHeight(row) <= 0)
        return;
    QPainter p(viewport());
    const QRect band(0, top, viewport()->width(), rowHeight(row));
    p.fillRect(band, palette().base());
    p.setPen(palette().mid().color());
    p.drawLine(band.bottomLeft(), band.bottomRight());
    QFont f = font();
    f.setItalic(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, newItemRowHint());
}

// Keys on a record begun in the new-item row, outside a cell's edit: Down (and Enter in the last
// cell, where Enter moves from cell to cell) posts a changed record and moves on to the new-item
// row, a next record, in the same column (the first after Enter); Escape cancels the record.
bool DbGrid::keyOnNewRecord(QKeyEvent *event) {
    Db::DataSet *ds = dataSet();
    if (!m_insertFromNewItemRow || ds->state() != Db::DataSetState::Insert || state() == EditingState ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        RunShowingErrors([ds] { ds->Cancel(); });
        return true;
    }
    QHeaderView *h = horizontalHeader();
    int first = -1, last = -1;
    for (int v = 0; v < h->count(); ++v)
        if (const int logical = h->logicalIndex(v); !h->isSectionHidden(logical)) {
            if (first < 0)
                first = logical;
            last = logical;
        }
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_enterMovesToNextCell &&
        currentIndex().isValid() && currentIndex().column() == last;
    if ((event->key() != Qt::Key_Down && !enter) || !ds->isModified())
        return false;
    const int column = enter ? std::max(first, 0) : currentIndex().isValid() ? currentIndex().column() : 0;
    if (RunShowingErrors([ds] { ds->Post(); })) {
        const int last = m_rows.rowCount() - 1;
        if (m_rows.isNewItemRow(last))
            setCurrentIndex(m_rows.index(last, column));
    }
    return true;
}

void DbGrid::paintEvent(QPaintEvent *event) {
    QTableView::paintEvent(event);
    paintNewItemRow();
    if (m_rows.groups().isEmpty() || m_rows.rowCount() == 0)
        return;
    // Group rows span the whole width: their caption and the expand mark are drawn over the cells.
    QPainter p(viewport());
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = m_rows.rowCount() - 1;
    const int width = viewport()->width();
    for (int r = first; r <= last; ++r) {
        if (!m_rows.isGroupRow(r) || isRowHidden(r))
            continue;
        const QModelIndex idx = m_rows.index(r, 0);
        const int level = idx.data(DbGridRows::GroupLevelRole).toInt();
        const QRect band(0, rowViewportPosition(r), width, rowHeight(r));
        const bool current = currentIndex().row() == r;
        p.fillRect(band, current && hasFocus() ? palette().highlight() : palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(band.bottomLeft(), band.bottomRight());
        QStyleOption o;
        o.initFrom(this);
        o.rect = QRect(level * kGroupIndent, band.top(), kGroupIndent, band.height());
        o.state |= QStyle::State_Children;
        if (m_rows.isExpanded(r))
            o.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &o, &p, this);
        p.setPen(current && hasFocus() ? palette().highlightedText().color() : palette().buttonText().color());
        const QRect text = band.adjusted((level + 1) * kGroupIndent + 2, 0, -4, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, idx.data(DbGridRows::GroupTextRole).toString());
    }
}

void DbGrid::setIncrementalSearch(bool on, const QString &field) {
    m_search = on;
    m_searchField = field;
    m_searchText.clear();
}

bool DbGrid::keySearches(QKeyEvent *event) {
    if (!m_search || state() == EditingState)
        return false;
    // A record being typed in is not searched from: what is typed into it is its value.
    if (const Db::DataSet *ds = dataSet(); ds && ds->state() == Db::DataSetState::Insert)
        return false;
    int column = m_searchField.isEmpty() ? currentIndex().column() : -1;
    for (int c = 0; c < m_model.columnCount() && column < 0 && !m_searchField.isEmpty(); ++c)
        if (const Db::Field *f = m_model.fieldOfColumn(c); f && f->name().compare(m_searchField, Qt::CaseInsensitive) == 0)
            column = c;
    if (column < 0)
        return false;
    const bool edited = m_allowEditing && !m_model.isReadOnly();
    if (edited && currentIndex().column() != column)
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Escape && !m_searchText.isEmpty()) {
        m_searchText.clear();
        return true;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastSearchKey > QApplication::keyboardInputInterval())
        m_searchText.clear();
    QString wanted = m_searchText;
    if (event->key() == Qt::Key_Backspace) {
        if (wanted.isEmpty())
            return false;
        wanted.chop(1);
    } else {
        const QString typed = event->text();
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        wanted += typed;
    }
    m_lastSearchKey = now;
    if (wanted.isEmpty()) {
        m_searchText.clear();
        return true;
    }
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (m_rows.isGroupRow(r) || m_rows.sourceRowOf(r) < 0)
            continue;
        const QModelIndex at = m_rows.index(r, column);
        if (!at.data(Qt::DisplayRole).toString().startsWith(wanted, Qt::CaseInsensitive))
            continue;
        m_searchText = wanted;
        const QModelIndex target = m_rows.index(r, currentIndex().isValid() ? currentIndex().column() : column);
        if (target != currentIndex())
            setCurrentIndex(target);
        return true;
    }
    // Nothing starts so: the letter is not taken.
    return true;
}

void DbGrid::keyPressEvent(QKeyEvent *event) {
    if (keySearches(event)) {
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Shift)
        m_searchText.clear();
    const int row = currentIndex().row();
    if (m_rows.isGroupRow(row) && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            if (m_rows.isExpanded(row))
                toggleGroup(row);
            return;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            if (!m_rows.isExpanded(row))
                toggleGroup(row);
            return;
        default: break;
        }
    }
    // Down typed into a cell's edit on a record begun in the new-item row has no row to move to:
    // the edit is ended with its text kept, and Down then posts the record as it does outside an edit.
    if (state() == EditingState && event->key() == Qt::Key_Down &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_insertFromNewItemRow && dataSet() &&
        dataSet()->state() == Db::DataSetState::Insert) {
        QWidget *editor = QApplication::focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    if (keyOnNewRecord(event)) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Insert adds a record where the grid takes new records and its data can be edited; the
    // grids with no insert button (the payment orders, the contracts) are added to this way.
    if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier && state() != EditingState) {
        Db::DataSet *ds = dataSet();
        if (ds && ds->isActive() && allowInserting() && allowEditing() &&
            !m_model.isReadOnly() && ds->state() != Db::DataSetState::Insert) {
            RunShowingErrors([ds] { ds->Insert(); });
        }
        event->accept();
        return;
    }
    // Ctrl+Del deletes the focused record where the grid allows deleting, after the question
    // "Удалить запись?". A data set with its own question before a delete (BeforeDelete) asks it
    // itself, so the user is not asked twice. In a window whose shared Delete command is enabled
    // that command takes the key first, with the window's own question.
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier && state() != EditingState) {
        Db::DataSet *ds = dataSet();
        if (ds && ds->isActive() && allowDeleting() && allowEditing() && !m_model.isReadOnly() &&
            focusedRow() >= 0) {
            if (ds->state() == Db::DataSetState::Insert) {
                RunShowingErrors([ds] { ds->Cancel(); });
            } else if (ds->BeforeDelete ||
                       ShowMessageBox(QStringLiteral("Удалить запись?"), QStringLiteral("Внимание"),
                                      Mb::IconQuestion | Mb::YesNo) == Id::Yes) {
                RunShowingErrors([ds] { ds->Delete(); });
            }
        }
        event->accept();
        return;
    }
    if (enter && mods == Qt::NoModifier && m_enterMovesToNextCell && state() != EditingState) {
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid() && next != currentIndex())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::mousePressEvent(QMouseEvent *event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && m_rows.isGroupRow(at.row()) && event->button() == Qt::LeftButton) {
        const int level = at.data(DbGridRows::GroupLevelRole).toInt();
        const int x = event->position().toPoint().x();
        if (x >= level * kGroupIndent && x < (level + 1) * kGroupIndent) {
            toggleGroup(at.row());
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // A group row opens or closes; it is no record to act on.
    if (at.isValid() && m_rows.isGroupRow(at.row())) {
        toggleGroup(at.row());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace Platform::Ui
