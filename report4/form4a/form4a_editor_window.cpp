#include "form4a_editor_window.h"

#include "form4a_list_window.h"

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/print/data_set_print_source.h>
#include <platform/print/prepared_report.h>
#include <platform/print/preview_window.h>
#include <platform/print/report.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/vertical_grid.h>
#include <platform/ui/wait_cursor.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <report4/common/report_source_data_sets.h>
#include <report4/editor/edition_editor.h>
#include <report4/editor/edition_grid.h>
#include <report4xml/core/form4a_writer.h>
#include <report4xml/dialog/form4a_export_dialog.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Report4::Form4a {

QStringList F4aExportErrors;

namespace {

using Platform::Db::DataSet;
using Platform::Ui::DbVerticalGrid;
using Platform::Ui::RowEditorKind;
using Report4::Editor::EditionRow;
namespace Mb = Platform::Ui::Mb;

const QString kFormName = QStringLiteral("frEditF4a");
const QString kCaption = QStringLiteral("Внимание");

// The grids' rows: category rows and value rows "vgr" + column.
std::vector<EditionRow> editorRows() {
    std::vector<EditionRow> r;
    const auto cat = [&r](const char16_t *grid, const char16_t *parent, const QString &name, const QString &caption) {
        EditionRow row;
        row.grid = grid;
        row.parent = parent;
        row.name = name;
        row.caption = caption;
        row.isCategory = true;
        r.push_back(row);
    };
    const auto val = [&r](const char16_t *grid, const char16_t *parent, const QString &field, const QString &caption,
                          RowEditorKind editor = RowEditorKind::Text, bool focusable = true, bool hidden = false) {
        EditionRow row;
        row.grid = grid;
        row.parent = parent;
        row.name = QStringLiteral("vgr") + field;
        row.field = field;
        row.caption = caption;
        row.editor = editor;
        row.focusable = focusable;
        row.hidden = hidden;
        r.push_back(row);
    };
    const char16_t *t = u"vgr4aKRVTitul";
    cat(t, u"", QStringLiteral("catParams"), QStringLiteral("Параметры отчета"));
    val(t, u"catParams", QStringLiteral("YEAR_NUM"), QStringLiteral("Отчетный год"), RowEditorKind::Number);
    val(t, u"catParams", QStringLiteral("CRE_DATE"), QStringLiteral("Дата представления"), RowEditorKind::Date);
    val(t, u"catParams", QStringLiteral("WRO"), QStringLiteral("Код исполнительного органа"), RowEditorKind::Text, true,
        true);
    cat(t, u"", QStringLiteral("catInsurer"), QStringLiteral("Реквизиты страхователя"));
    val(t, u"catInsurer", QStringLiteral("INSUREDS_NAME_REF"), QStringLiteral("Наименование страхователя"));
    val(t, u"catInsurer", QStringLiteral("REG_NUM"), QStringLiteral("Регистрационный номер страхователя"),
        RowEditorKind::Text, false);
    val(t, u"catInsurer", QStringLiteral("KPS_NUM"), QStringLiteral("Код подчиненности"), RowEditorKind::Text, false);
    val(t, u"catInsurer", QStringLiteral("INN"), QStringLiteral("ИНН"), RowEditorKind::Text, false);
    val(t, u"catInsurer", QStringLiteral("OGRN"), QStringLiteral("ОГРНИП"), RowEditorKind::Text, false);
    cat(t, u"", QStringLiteral("catPerson"), QStringLiteral("Реквизиты добровольно застрахованного лица"));
    val(t, u"catPerson", QStringLiteral("NAME"), QStringLiteral("ФИО физического лица"));
    val(t, u"catPerson", QStringLiteral("PHONE"), QStringLiteral("Контактный телефон"), RowEditorKind::Text, false);
    val(t, u"catPerson", QStringLiteral("EMAIL"), QStringLiteral("Электронная почта"), RowEditorKind::Text, false);
    val(t, u"catPerson", QStringLiteral("CADDR"), QStringLiteral("Адрес проживания"), RowEditorKind::Text, false);
    val(t, u"", QStringLiteral("DATE_EXPIRY"), QStringLiteral("Дата окончания действия"), RowEditorKind::Date, true,
        true);

    const char16_t *t1 = u"vgr4aKRVTable1";
    cat(t1, u"", QStringLiteral("catT1"), QStringLiteral("СВЕДЕНИЯ ОБ УПЛАТЕ СТРАХОВЫХ ВЗНОСОВ"));
    val(t1, u"catT1", QStringLiteral("T1SSG"), QStringLiteral("Стоимость страхового года (сумма)"),
        RowEditorKind::Number);
    cat(t1, u"catT1", QStringLiteral("catPaid"), QStringLiteral("Перечислено"));
    // The category names outlive the table: they are kept in the rows' own strings.
    static const QStringList payments = [] {
        QStringList names;
        for (int n = 1; n <= 13; ++n)
            names << QStringLiteral("catPaid%1").arg(n);
        return names;
    }();
    for (int n = 1; n <= 12; ++n) {
        const char16_t *p = reinterpret_cast<const char16_t *>(payments[n - 1].utf16());
        cat(t1, u"catPaid", payments[n - 1], QString::number(n));
        val(t1, p, QStringLiteral("T1PD%1").arg(n), QStringLiteral("Платежный документ"));
        val(t1, p, QStringLiteral("T1ND%1").arg(n), QStringLiteral("Номер"));
        val(t1, p, QStringLiteral("T1DD%1").arg(n), QStringLiteral("Дата"), RowEditorKind::Date);
        val(t1, p, QStringLiteral("T1SD%1").arg(n), QStringLiteral("Сумма"), RowEditorKind::Number);
    }
    cat(t1, u"catPaid", payments[12], QStringLiteral("13"));
    val(t1, reinterpret_cast<const char16_t *>(payments[12].utf16()), QStringLiteral("T1CALC13"),
        QStringLiteral("Итого"), RowEditorKind::Number, false);

    const char16_t *t2 = u"vgr4aKRVTable2";
    cat(t2, u"", QStringLiteral("catT2"),
        QStringLiteral("РАСШИФРОВКА СУММ ПОСОБИЙ ПО ОБЯЗАТЕЛЬНОМУ СОЦИАЛЬНОМУ СТРАХОВАНИЮ С НАЧАЛА ГОДА"));
    val(t2, u"catT2", QStringLiteral("T2SD1"), QStringLiteral("1. Пособие по временной нетрудоспособности (сумма)"),
        RowEditorKind::Number);
    val(t2, u"vgrT2SD1", QStringLiteral("T2CNS1"), QStringLiteral("Число случаев"), RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2SD2"), QStringLiteral("2. Пособие по беременности и родам"),
        RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2CALC3"),
        QStringLiteral("3. Ежемесячное пособие по уходу за ребенком - всего (стр. 4,5)"), RowEditorKind::Number, false);
    val(t2, u"vgrT2CALC3", QStringLiteral("T2SD4"), QStringLiteral("4. По уходу за первым ребенком"),
        RowEditorKind::Number);
    val(t2, u"vgrT2CALC3", QStringLiteral("T2SD5"), QStringLiteral("5. По уходу за вторым и последующими детьми"),
        RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2SD6"), QStringLiteral("6. Единовременное пособие при рождении ребенка"),
        RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2SD7"),
        QStringLiteral("7. Единовременное пособие женщинам, вставшим на учет в мед. учреждениях в ранние сроки "
                       "беременности"),
        RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2SD8"), QStringLiteral("8. Социальное пособие на погребение"),
        RowEditorKind::Number);
    val(t2, u"catT2", QStringLiteral("T2CALC9"), QStringLiteral("9. ВСЕГО РАСХОДОВ (стр. 1,2,3,6,7,8)"),
        RowEditorKind::Number, false);
    return r;
}

// A typed text longer than the row allows is cut to its length.
void limitLength(DbVerticalGrid &grid, const QString &row, int length) {
    grid.setRowValidator(row, [length](QString &text) {
        if (text.size() > length)
            text.truncate(length);
        return true;
    });
}

} // namespace

QString f4aTemplatePath() { return QDir(Core::AppPath).filePath(QStringLiteral("TEMPLATE/f4a_2011.vpt")); }

TfrEditF4a::TfrEditF4a(Core::TDM &dm, Core::WindowRegistry *windows, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Редактирование данных формы Ф-4a"));
    resize(800, 600);
    F4aExportErrors.clear();

    const auto action = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    actPost = action("actPost", QStringLiteral("Сохранить"));
    actPost->setToolTip(QStringLiteral("Сохранить"));
    actPost->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actCreXML = action("actCreXML", QStringLiteral("Выгрузить в XML Ф-4а"));
    actFRDesign = action("actFRDesign", QStringLiteral("Отчет Ф-4а"));
    actExpand = action("actExpand", QStringLiteral("Развернуть"));
    actCollapse = action("actCollapse", QStringLiteral("Свернуть"));
    DataSet &edit = m_dm.dsF4aEdit;
    Platform::Ui::onTriggered(actPost, this, [&edit] {
        if (edit.isEditing())
            edit.Post();
    });
    Platform::Ui::onTriggered(actCreXML, this, [this] { actCreXMLExecute(); });
    Platform::Ui::onTriggered(actFRDesign, this, [this] { actFRDesignExecute(); });
    Platform::Ui::onTriggered(actExpand, this, [this] { FullExpand(); });
    Platform::Ui::onTriggered(actCollapse, this, [this] { FullCollapse(); });

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barTools"));
    bar->addActions({actPost, actCreXML, actFRDesign});

    pg4aKRV = new QTabWidget(this);
    pg4aKRV->setObjectName(QStringLiteral("pg4aKRV"));
    const auto grid = [this, &edit](const char *name, const QString &page) {
        auto *g = new DbVerticalGrid(edit, pg4aKRV);
        g->setObjectName(QLatin1String(name));
        pg4aKRV->addTab(g, page);
        return g;
    };
    vgr4aKRVTitul = grid("vgr4aKRVTitul", QStringLiteral("Титульный лист "));
    vgr4aKRVTable1 = grid("vgr4aKRVTable1", QStringLiteral("Таблица 1 (сведения об уплате страховых взносов)"));
    vgr4aKRVTable2 = grid("vgr4aKRVTable2", QStringLiteral("Таблица 2 (расшифровка сумм пособий)"));
    Report4::Editor::buildGrids(editorRows(),
                                {{QStringLiteral("vgr4aKRVTitul"), vgr4aKRVTitul},
                                 {QStringLiteral("vgr4aKRVTable1"), vgr4aKRVTable1},
                                 {QStringLiteral("vgr4aKRVTable2"), vgr4aKRVTable2}},
                                0, 0, Report4::Editor::TEditionEditor::blueTextStyle());

    // Editors, masks and limits of the rows.
    vgr4aKRVTitul->setRowNumberRange(QStringLiteral("vgrYEAR_NUM"), 0, 10000, 4);
    vgr4aKRVTable2->setRowNumberRange(QStringLiteral("vgrT2CNS1"), 0, 999999999, 9);
    for (const char *row : {"vgrINSUREDS_NAME_REF", "vgrNAME"}) {
        vgr4aKRVTitul->setRowReadOnly(QLatin1String(row), true);
        vgr4aKRVTitul->setRowButtons(QLatin1String(row), {QStringLiteral("..."), QStringLiteral("X")});
    }
    for (int n = 1; n <= 12; ++n) {
        limitLength(*vgr4aKRVTable1, QStringLiteral("vgrT1PD%1").arg(n), 120);
        limitLength(*vgr4aKRVTable1, QStringLiteral("vgrT1ND%1").arg(n), 20);
        limitLength(*vgr4aKRVTable1, QStringLiteral("vgrT1SD%1").arg(n), 14);
    }
    limitLength(*vgr4aKRVTable1, QStringLiteral("vgrT1SSG"), 14);
    for (int n : {1, 2, 4, 5, 6, 7, 8})
        limitLength(*vgr4aKRVTable2, QStringLiteral("vgrT2SD%1").arg(n), 14);
    connect(vgr4aKRVTitul, &DbVerticalGrid::buttonClicked, this, [this](const QString &row, int index) {
        Platform::Ui::RunShowingErrors([&] {
            if (row.compare(u"vgrINSUREDS_NAME_REF", Qt::CaseInsensitive) == 0)
                insurerButton(index);
            else if (row.compare(u"vgrNAME", Qt::CaseInsensitive) == 0)
                personButton(index);
        });
    });
    connect(pg4aKRV, &QTabWidget::currentChanged, this, [this](int page) {
        if (auto *g = qobject_cast<DbVerticalGrid *>(pg4aKRV->widget(page)))
            g->FullExpand();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(pg4aKRV);

    showPrint = [this](const Platform::Print::PreparedReport &document) {
        Platform::Print::showPreview(document, windowTitle(), this, printFileName());
    };
    runSigning = [] {
        if (Core::DMActions)
            Core::DMActions->actCryptoExecute();
    };
    pickInsurer = [this] {
        Core::PickedId = 0;
        Refbooks::Books::TfrRefInsuredOrg book(this, true);
        book.setWindowFlag(Qt::Window);
        book.showAccept();
        book.ShowModal();
        return Core::PickedId;
    };
    pickPerson = [this] {
        Core::PickedId = 0;
        Refbooks::Insured::TfrRefEmplIns book(this, true);
        book.setWindowFlag(Qt::Window);
        const QString sql = Platform::Ui::TSQLRefer(QStringLiteral("VLT"), m_dm.TransactQr,
                                                    {Core::SqlPersonListHead, Core::SqlPersonListTypeJoin,
                                                     Core::SqlPersonListTail})
                                .GetText();
        if (!sql.isEmpty()) {
            book.dsRefer.Close();
            book.dsRefer.SelectSQL = sql;
            book.dsRefer.Open();
        }
        book.showAccept();
        book.ShowModal();
        return Core::PickedId;
    };

    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        w->SetSharedButtonRules(this,
                                {{w->dxBarLargeButtonExpand, Core::DMm->actExpandEditF4a, true},
                                 {w->dxBarLargeButtonCollapse, Core::DMm->actCollapseEditF4a, true},
                                 {w->dxBarLargeButtonPrint, Core::DMm->actCrutchPrint, true},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXML, true}},
                                {{w->dxBarLargeButtonExpand, nullptr, false},
                                 {w->dxBarLargeButtonCollapse, nullptr, false},
                                 {w->dxBarLargeButtonPrint, nullptr, false},
                                 {w->dxBarLargeButtonExportXML, Core::DMm->actCrutchExportXML, true}});
}

TfrEditF4a::~TfrEditF4a() {
    if (m_windows && m_windows->instance(Core::WindowKind::frEditF4a) == this)
        m_windows->setInstance(Core::WindowKind::frEditF4a, nullptr);
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

QString TfrEditF4a::captionText() const {
    const DataSet &ds = m_dm.dsF4aEdit;
    if (!ds.isActive() || ds.isEmpty())
        return windowTitle();
    return ds.FieldByName(QStringLiteral("YEAR_NUM")).asString() + QStringLiteral(" г., ") + QStringLiteral("рег. н. ") +
        ds.FieldByName(QStringLiteral("REG_NUM")).asString() + QStringLiteral(", ") +
        ds.FieldByName(QStringLiteral("NAME")).asString();
}

void TfrEditF4a::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::Ui::restoreLayout(kFormName, *this, {});
    FormActivate();
}

void TfrEditF4a::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrEditF4a::FormActivate() {
    if (FClosing)
        return;
    setWindowTitle(captionText());
    pg4aKRV->setCurrentIndex(0);
    vgr4aKRVTitul->FullExpand();
    vgr4aKRVTitul->setFocus();
}

void TfrEditF4a::FullExpand() {
    for (DbVerticalGrid *g : {vgr4aKRVTitul, vgr4aKRVTable1, vgr4aKRVTable2})
        g->FullExpand();
}

void TfrEditF4a::FullCollapse() {
    for (DbVerticalGrid *g : {vgr4aKRVTitul, vgr4aKRVTable1, vgr4aKRVTable2})
        g->FullCollapse();
}

bool TfrEditF4a::IsActionEnabled(quint8 code) {
    const DataSet &ds = m_dm.dsF4aEdit;
    switch (code) {
    case 7:
    case 8: return ds.isEditing();
    case 9: return true;
    default: return false;
    }
}

void TfrEditF4a::ExecuteAction(quint8 code) {
    DataSet &ds = m_dm.dsF4aEdit;
    switch (code) {
    case 7:
        if (ds.isEditing())
            ds.Post();
        break;
    case 8:
        if (ds.isEditing())
            ds.Cancel();
        break;
    case 9:
        if (ds.isActive())
            ds.RefreshRecord();
        break;
    default: break;
    }
}

void TfrEditF4a::setLink(const QString &field, const QVariant &id) {
    DataSet &ds = m_dm.dsF4aEdit;
    if (!ds.isEditing())
        ds.Edit();
    ds.FieldByName(field).setValue(id);
    ds.Post();
    ds.RefreshRecord();
    setWindowTitle(captionText());
    QCoreApplication::processEvents();
}

void TfrEditF4a::insurerButton(int index) {
    if (index == 0) {
        const int id = pickInsurer ? pickInsurer() : 0;
        if (id != 0)
            setLink(QStringLiteral("ID_INSUREDS_NEW"), id);
    } else {
        setLink(QStringLiteral("ID_INSUREDS_NEW"), QVariant());
    }
}

void TfrEditF4a::personButton(int index) {
    if (index == 0) {
        const int id = pickPerson ? pickPerson() : 0;
        if (id != 0)
            setLink(QStringLiteral("ID_EMPLOYES_NEW"), id);
    } else {
        setLink(QStringLiteral("ID_EMPLOYES_NEW"), QVariant());
    }
}

// The report file; on Yes the editor and the list close and the file goes to signing as "e4a".
Report4Xml::Dialog::TDMXML_F4a *TfrEditF4a::exporter() {
    if (!m_xml) {
        m_handoff = std::make_unique<Report4::DataModuleSigningHandoff>(m_dm);
        DataSet &ds = m_dm.dsF4aEdit;
        m_xml = new Report4Xml::Dialog::TDMXML_F4a(
            this, *m_handoff,
            [&ds](const QString &column) {
                const Platform::Db::Field *f = ds.findField(column);
                return f ? f->value() : QVariant();
            },
            F4aExportErrors);
    }
    return m_xml;
}

void TfrEditF4a::actCreXMLExecute() {
    const int result = exporter()->ExportReport();
    if (result != 1) {
        // Nothing was written (a failed export leaves an existing file as it was).
        m_dm.ExportFileName.clear();
        return;
    }
    if (Platform::Ui::ShowMessageBox(QStringLiteral("Подписать XML-файл?"), kCaption, Mb::YesNo | Mb::IconQuestion) !=
        Platform::Ui::Id::Yes) {
        m_dm.ExportFileName.clear();
        return;
    }
    // The window goes away with the close below: what the signing needs is taken first.
    Core::TDM &dm = m_dm;
    Core::WindowRegistry *windows = m_windows;
    const std::function<void()> signing = runSigning;
    {
        Platform::Ui::WaitCursor wait;
        // Closed at once, without handing control to the event loop, which would delete the
        // window under this command. An editor whose pending post fails stays open, and nothing
        // is signed.
        if (!close()) {
            dm.ExportFileName.clear();
            return;
        }
        if (windows)
            if (QWidget *list = windows->instance(Core::WindowKind::frmF4a); list && !list->close()) {
                dm.ExportFileName.clear();
                return;
            }
    }
    dm.SignedFileExt = QStringLiteral("e4a");
    if (!dm.ExportFileName.isEmpty() && signing)
        signing();
}

QString TfrEditF4a::printFileName() const {
    // The name of the report's XML file: the additional number, else the registration number,
    // and the year.
    const auto text = [this](const char *field) {
        return m_dm.dsF4aEdit.FieldByName(QString::fromLatin1(field)).value().toString().trimmed();
    };
    const QString dop = text("DOP_NUM");
    QString name = Report4Xml::Core::f4aProposedFileName(dop.isEmpty() ? text("REG_NUM") : dop, text("YEAR_NUM").toInt());
    name.chop(4); // ".xml"
    return name + QStringLiteral(".pdf");
}

void TfrEditF4a::actFRDesignExecute() {
    DataSet &print = m_dm.dsRepF4a;
    Platform::Print::PreparedReport document;
    {
        Platform::Ui::WaitCursor wait;
        print.Close();
        print.setParam(QStringLiteral("id_f4a"), m_dm.dsF4aEdit.FieldByName(QStringLiteral("ID")).value());
        print.Open();
        const Core::ReportPrintSource s = m_dm.F4aPrintSource();
        Platform::Print::DataSetPrintSource source(*s.dataSet, s.currentRecordOnly);
        Platform::Print::Report report;
        report.setDataSource(s.name, &source);
        // A missing template is not an error: the preview opens empty.
        if (QFile::exists(f4aTemplatePath())) {
            report.load(f4aTemplatePath());
            report.prepare(document);
        }
    }
    showPrint(document);
}

void TfrEditF4a::closeEvent(QCloseEvent *event) {
    FClosing = true;
    DataSet &ds = m_dm.dsF4aEdit;
    if (ds.isEditing()) {
        if (Platform::Ui::ShowMessageBox(QStringLiteral("Данные были изменены. Сохранить данные?"), kCaption,
                                         Mb::YesNo | Mb::IconQuestion) == Platform::Ui::Id::Yes) {
            // A failing post is shown and keeps the window open with the changes.
            if (!Platform::Ui::RunShowingErrors([&ds] { ds.Post(); })) {
                FClosing = false;
                event->ignore();
                return;
            }
        } else {
            ds.Cancel();
        }
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    ds.Close();
    Platform::Ui::RunShowingErrors([this] {
        DataSet &list = m_dm.dsF4a;
        if (list.isActive()) {
            list.Close();
            list.Open();
        }
    });
    Platform::Ui::storeLayout(kFormName, *this, {});
    if (m_windows && m_windows->instance(Core::WindowKind::frEditF4a) == this)
        m_windows->setInstance(Core::WindowKind::frEditF4a, nullptr);
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

void registerForm4aWindows(Core::WindowRegistry &registry) {
    registry.registerWindow(Core::WindowKind::frmF4a,
                            [&registry](int) -> QWidget * { return new TfrmF4a(*Core::DM, registry); });
    registry.registerWindow(Core::WindowKind::frEditF4a,
                            [&registry](int) -> QWidget * { return new TfrEditF4a(*Core::DM, &registry); });
}

} // namespace Report4::Form4a
