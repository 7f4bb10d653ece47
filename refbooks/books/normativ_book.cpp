#include "normativ_book.h"

#include "book_hooks.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace Refbooks::Books {

using namespace Platform::Db;
using namespace Platform::Ui;

TfrNormativ *frNormativ = nullptr;

namespace {
const QString kAttention = QStringLiteral("Внимание");
}

TfrNormativ::TfrNormativ(QWidget *owner)
    : T_Reference(owner, false, QStringLiteral("frNormativ")),
      dsReferChild(Core::DM->Transact, QStringLiteral("dsReferChild")),
      srReferChild(&dsReferChild) {
    setWindowTitle(QStringLiteral("Нормативные параметры"));
    resize(753, 520);
    Platform::Ui::setOpensMaximized(*this, false); // a window of its own size, not maximised

    dsRefer.SelectSQL = QStringLiteral("select\n  kn.*\nfrom kl_normativ kn\norder by kn.code");
    dsRefer.RefreshSQL = QStringLiteral("select kn.* from kl_normativ kn where kn.id = :OLD_ID");
    dsRefer.InsertSQL = QStringLiteral(
        "insert into kl_normativ (ID, CODE, NAME, NOTE, PARAM1, PARAM2, CREATE_USER, CREATE_DATE) "
        "values (:ID, :CODE, :NAME, :NOTE, :PARAM1, :PARAM2, :CREATE_USER, :CREATE_DATE)");
    dsRefer.UpdateSQL = QStringLiteral(
        "update kl_normativ set CODE = :CODE, NAME = :NAME, NOTE = :NOTE, PARAM1 = :PARAM1, PARAM2 = :PARAM2, "
        "MODIFY_USER = :MODIFY_USER, MODIFY_DATE = :MODIFY_DATE where ID = :OLD_ID");
    dsRefer.DeleteSQL = QStringLiteral("delete from kl_normativ where ID = :OLD_ID");
    dsRefer.KeyField = QStringLiteral("ID");
    dsRefer.GeneratorName = QStringLiteral("GEN_KL_NORMATIV_ID");
    dsRefer.keyGeneration = DataSet::KeyGeneration::BeforePost;
    dsRefer.addDataField(QStringLiteral("ID"), ColumnInfo::Type::Integer).setVisible(false);
    const auto text = [this](const char *name, int size, const char *label, bool required = false) -> Field & {
        Field &f = dsRefer.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Text, size);
        f.setDisplayLabel(QString::fromUtf8(label));
        f.setRequired(required);
        f.setEmptyAsNull(true);
        return f;
    };
    text("CODE", 50, "Код", true);
    text("NAME", 500, "Наименование", true);
    dsRefer.addDataField(QStringLiteral("PARAM1"), ColumnInfo::Type::Float).setDisplayLabel(QStringLiteral("Параметр 1"));
    dsRefer.addDataField(QStringLiteral("PARAM2"), ColumnInfo::Type::Float).setDisplayLabel(QStringLiteral("Параметр 2"));
    text("NOTE", 255, "Примечание");
    for (const char *hidden : {"CREATE_USER", "MODIFY_USER"})
        text(hidden, 50, hidden).setVisible(false);
    for (const char *hidden : {"CREATE_DATE", "MODIFY_DATE"})
        dsRefer.addDataField(QString::fromLatin1(hidden), ColumnInfo::Type::Timestamp).setVisible(false);

    dsRefer.BeforePost = [this](DataSet &ds) {
        dsReferBeforePost(ds);
        Field &code = ds.FieldByName(QStringLiteral("CODE"));
        if (ds.state() != DataSetState::Insert && code.value() != code.oldValue()) {
            ShowMessageBox(QStringLiteral("Коды нормативных параметров изменять НЕЛЬЗЯ!"), kAttention,
                           Mb::IconInformation);
            code.setValue(code.oldValue());
            Abort();
        }
        const QDateTime now = QDateTime::currentDateTime();
        if (ds.state() == DataSetState::Insert) {
            ds.FieldByName(QStringLiteral("CREATE_USER")).setValue(Core::UserName);
            ds.FieldByName(QStringLiteral("CREATE_DATE")).setValue(now);
        } else {
            ds.FieldByName(QStringLiteral("MODIFY_USER")).setValue(Core::UserName);
            ds.FieldByName(QStringLiteral("MODIFY_DATE")).setValue(now);
        }
    };
    dsRefer.AfterPost = [this](DataSet &ds) {
        TryCommit(Core::DM->Transact, false);
        const QVariant id = ds.FieldByName(QStringLiteral("ID")).value();
        ds.DisableControls();
        ds.ReopenLocate(id);
        ds.EnableControls();
    };
    dsRefer.AfterScroll = [this](DataSet &) {
        openValues();
        UpdateDetailPanel();
    };

    cxDBVG->addRow(QStringLiteral("CODE"), QStringLiteral("Код*"), true, EditPanel::Kind::Text, 50);
    cxDBVG->addRow(QStringLiteral("NAME"), QStringLiteral("Наименование*"), true, EditPanel::Kind::Text, 500);
    cxDBVG->addRow(QStringLiteral("PARAM1"), QStringLiteral("Параметр 1"), false, EditPanel::Kind::Float);
    cxDBVG->addRow(QStringLiteral("PARAM2"), QStringLiteral("Параметр 2"), false, EditPanel::Kind::Float);
    cxDBVG->addRow(QStringLiteral("NOTE"), QStringLiteral("Примечание"), false, EditPanel::Kind::Text, 255);

    dsReferChild.SelectSQL = QStringLiteral(
        "select\n  knv.*\nfrom kl_normativ_val knv\nwhere knv.id_kl_normativ = :id_kl_normativ\norder by knv.bdate desc");
    dsReferChild.RefreshSQL = QStringLiteral("select knv.* from kl_normativ_val knv where knv.id = :OLD_ID");
    dsReferChild.InsertSQL = QStringLiteral(
        "insert into kl_normativ_val (ID, ID_KL_NORMATIV, BDATE, EDATE, VAL, VALSTR, NOTE, CREATE_USER, CREATE_DATE) "
        "values (:ID, :ID_KL_NORMATIV, :BDATE, :EDATE, :VAL, :VALSTR, :NOTE, :CREATE_USER, :CREATE_DATE)");
    dsReferChild.UpdateSQL = QStringLiteral(
        "update kl_normativ_val set BDATE = :BDATE, EDATE = :EDATE, VAL = :VAL, VALSTR = :VALSTR, NOTE = :NOTE, "
        "MODIFY_USER = :MODIFY_USER, MODIFY_DATE = :MODIFY_DATE where ID = :OLD_ID");
    dsReferChild.DeleteSQL = QStringLiteral("delete from kl_normativ_val where ID = :OLD_ID");
    dsReferChild.KeyField = QStringLiteral("ID");
    dsReferChild.GeneratorName = QStringLiteral("GEN_KL_NORMATIV_VAL_ID");
    dsReferChild.keyGeneration = DataSet::KeyGeneration::BeforePost;
    dsReferChild.addDataField(QStringLiteral("ID"), ColumnInfo::Type::Integer).setVisible(false);
    dsReferChild.addDataField(QStringLiteral("ID_KL_NORMATIV"), ColumnInfo::Type::Integer).setVisible(false);
    for (auto [name, label] : {std::pair{"BDATE", "Начало действия"}, std::pair{"EDATE", "Конец действия"}}) {
        Field &f = dsReferChild.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Date);
        f.setDisplayLabel(QString::fromUtf8(label));
        f.setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
        f.setEditMask(QStringLiteral("!99/99/9999;1;_"));
    }
    dsReferChild.addDataField(QStringLiteral("VAL"), ColumnInfo::Type::Float).setDisplayLabel(QStringLiteral("Значение"));
    for (auto [name, label] : {std::pair{"VALSTR", "Значение(строка)"}, std::pair{"NOTE", "Примечание"}}) {
        Field &f = dsReferChild.addDataField(QString::fromLatin1(name), ColumnInfo::Type::Text, 255);
        f.setDisplayLabel(QString::fromUtf8(label));
        f.setEmptyAsNull(true);
    }
    for (const char *hidden : {"CREATE_USER", "MODIFY_USER"})
        dsReferChild.addDataField(QString::fromLatin1(hidden), ColumnInfo::Type::Text, 50).setVisible(false);
    for (const char *hidden : {"CREATE_DATE", "MODIFY_DATE"})
        dsReferChild.addDataField(QString::fromLatin1(hidden), ColumnInfo::Type::Timestamp).setVisible(false);
    dsReferChild.BeforeDelete = [](DataSet &) {
        if (ShowMessageBox(QStringLiteral("Удалить запись?"), kAttention, Mb::IconQuestion | Mb::YesNo) != Id::Yes)
            Abort();
    };
    dsReferChild.BeforePost = [this](DataSet &ds) {
        ds.FieldByName(QStringLiteral("ID_KL_NORMATIV")).setValue(dsRefer.FieldByName(QStringLiteral("ID")).value());
        const bool inserting = ds.state() == DataSetState::Insert;
        ds.FieldByName(QLatin1String(inserting ? "CREATE_USER" : "MODIFY_USER")).setValue(Core::UserName);
        ds.FieldByName(QLatin1String(inserting ? "CREATE_DATE" : "MODIFY_DATE")).setValue(QDateTime::currentDateTime());
    };
    dsReferChild.AfterPost = [](DataSet &) { TryCommit(Core::DM->Transact, false); };

    Panel2 = new QWidget(this);
    auto *detail = new QHBoxLayout(Panel2);
    detail->setContentsMargins(0, 0, 0, 0);
    childds = new QToolBar(QStringLiteral("childds"), Panel2);
    childds->setOrientation(Qt::Vertical);
    const std::pair<const char *, void (DataSet::*)()> nav[] = {
        {"Редактировать", &DataSet::Edit}, {"Отменить", &DataSet::Cancel},
        {"Удалить", &DataSet::Delete},     {"Сохранить", &DataSet::Post}};
    for (const auto &[caption, method] : nav)
        childds->addAction(QString::fromUtf8(caption), this, [this, method = method] {
            RunShowingErrors([&] {
                if (dsReferChild.isActive())
                    (dsReferChild.*method)();
            });
        });
    detail->addWidget(childds);
    // The values are edited in place; a new value is typed into the grid's new-item row, Enter
    // moving from cell to cell and posting the value from its last cell.
    cxReferChild = new DbGrid(&dsReferChild, Panel2);
    cxReferChild->setAllowDeleting(false);
    cxReferChild->setAllowInserting(false);
    cxReferChild->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    cxReferChild->setNewItemRow(true);
    cxReferChild->setEnterMovesToNextCell(true);
    detail->addWidget(cxReferChild, 1);
    bodyLayout()->addWidget(Panel2, 1);

    actDef = new QAction(QStringLiteral("Исходные"), this);
    actDef->setToolTip(QStringLiteral("Установка исходных значений"));
    // Enabled only while this window is the active one (the main window's defaults button follows).
    actDef->setEnabled(false);
    connect(actDef, &QAction::triggered, this, [this] { actDefExecute(); });
    dxBarManager1Bar->addAction(actDef);

    FormCreate();
    if (bookHooks().setDefaultsAction)
        bookHooks().setDefaultsAction(actDef);
    UpdateDetailPanel();
}

TfrNormativ::~TfrNormativ() {
    deleteChildWidgets();
    if (frNormativ == this)
        frNormativ = nullptr;
}

bool TfrNormativ::IsActionEnabled(quint8 code) {
    // Norms are never deleted through the shared toolbar.
    if (code == DataSetCommand::Delete)
        return false;
    return T_Reference::IsActionEnabled(code);
}

void TfrNormativ::FormActivate() {
    T_Reference::FormActivate();
    actDefUpdate();
}

void TfrNormativ::FormDeactivate() {
    T_Reference::FormDeactivate();
    actDefUpdate();
}

void TfrNormativ::FormShow() {
    T_Reference::FormShow();
    // Every child of the frame hears the frame's activation: the frame's choice of the active
    // child is what counts.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *area = sub->mdiArea())
                connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *) { actDefUpdate(); });
            break;
        }
    actDefUpdate();
}

void TfrNormativ::actDefUpdate() {
    bool active = isActiveWindow();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            active = active && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
            break;
        }
    actDef->setEnabled(active && !FClosing);
}

void TfrNormativ::UpdateDetailPanel() {
    const bool on = HasCurrentRecord();
    Panel2->setVisible(on);
    childds->setVisible(on);
}

void TfrNormativ::openValues() {
    dsReferChild.Close();
    if (!HasCurrentRecord())
        return;
    dsReferChild.setParam(QStringLiteral("id_kl_normativ"), dsRefer.FieldByName(QStringLiteral("ID")).value());
    dsReferChild.Open();
}

bool TfrNormativ::actDefExecute() {
    if (ShowMessageBox(QStringLiteral("Подтверждаете установку исходных значений нормативов?"), kAttention,
                       Mb::IconQuestion | Mb::YesNo) != Id::Yes)
        return false;
    int result = 0;
    {
        TReadQuery q(QStringLiteral("select result  from pr_refresh_normativ_tbl"), Core::DM->Transact, false, true);
        result = q.FieldValue(QStringLiteral("result")).toInt();
    }
    if (result == 1) {
        TryCommit(Core::DM->Transact, false);
        dsRefer.Close();
        dsRefer.Open();
        ShowMessageBox(QStringLiteral("Установлены исходные нормативные данные!"), QStringLiteral(" Внимание"),
                       Mb::IconInformation);
        return true;
    }
    ShowMessageBox(QStringLiteral("Исходные данные НЕ ОБНОВЛЕНЫ!!!"), QStringLiteral(" Внимание"), Mb::IconInformation);
    return false;
}

void TfrNormativ::FormClose() {
    T_Reference::FormClose();
    FClosing = true;
    if (bookHooks().benefitJournalReopen)
        bookHooks().benefitJournalReopen();
    if (frNormativ == this)
        frNormativ = nullptr;
    if (bookHooks().setDefaultsAction)
        bookHooks().setDefaultsAction(nullptr);
}

} // namespace Refbooks::Books
