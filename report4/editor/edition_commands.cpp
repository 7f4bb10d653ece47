#include "edition_commands.h"

#include "edition_editor.h"

#include <core/data/main_data_module.h>
#include <core/data/report_data.h>
#include <core/data/report_figures.h>
#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/shell_open.h>
#include <core/util/ini_values.h>
#include <platform/db/data_set.h>
#include <platform/db/error.h>
#include <platform/print/data_set_print_source.h>
#include <platform/print/prepared_report.h>
#include <platform/print/preview_window.h>
#include <platform/print/report.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <report4xml/dialog/report_export_dialog.h>
#include <spreadsheet/sheets/db_data_set.h>
#include <spreadsheet/sheets/writer.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <vector>

namespace Report4::Editor {

namespace {

namespace Mb = Platform::Ui::Mb;
const QString kCaption = QStringLiteral("Внимание");
// The line break of the command's messages: a line feed followed by a carriage return.
const QString kBreak = QStringLiteral("\n\r");

QAction *command(QObject *owner, const QString &name, const QString &caption) {
    auto *a = new QAction(caption, owner);
    a->setObjectName(name);
    return a;
}

bool askPasswordBox(QWidget *parent, QString &password) {
    QInputDialog box(parent);
    box.setWindowTitle(kCaption);
    box.setLabelText(QStringLiteral("Введите пароль:"));
    box.setInputMode(QInputDialog::TextInput);
    // Typed characters are never shown.
    box.setTextEchoMode(QLineEdit::Password);
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted)
        return false;
    password = box.textValue();
    return true;
}

// Data sets whose display is off until the command ends, also when it fails.
class DisplaysOff {
public:
    DisplaysOff() = default;
    DisplaysOff(const DisplaysOff &) = delete;
    DisplaysOff &operator=(const DisplaysOff &) = delete;
    ~DisplaysOff() {
        for (Platform::Db::DataSet *ds : m_sets)
            ds->EnableControls();
    }
    void add(Platform::Db::DataSet &ds) {
        ds.DisableControls();
        m_sets.push_back(&ds);
    }

private:
    std::vector<Platform::Db::DataSet *> m_sets;
};

// Closes a window together with the MDI frame it sits in (the frame asks the window first);
// closing the window alone would leave its empty frame in the main window. Whether it closed.
bool closeWithFrame(QWidget &window) {
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window.parentWidget()))
        return frame->close();
    return window.close();
}

} // namespace

PeriodCommands CommandTable::commands(int year, int quarter) const {
    for (const auto &[period, commands] : periods)
        if (period.holds(year, quarter))
            return commands;
    return {};
}

void transferTable1Line16(Core::TDM &dm, int reportId, Platform::Db::DataSet &f4Edit) {
    Core::GetFldT1P16_trans(dm.Transact, dm.TransactQr, reportId, f4Edit);
}

void transferTable7Line12(Core::TDM &dm, int reportId, Platform::Db::DataSet &f4Edit) {
    Core::GetFldT7P12_trans(dm.Transact, reportId, f4Edit);
}

TEditionCommands::TEditionCommands(TEditionEditor &editor, const CommandTable &table)
    : QObject(&editor), m_editor(editor), m_table(table), m_source(editor.dm()), m_handoff(editor.dm()) {
    setObjectName(QStringLiteral("EditionCommands"));
    actFRPrint = command(this, QStringLiteral("actFRPrint"), QStringLiteral("Печать (FastReport)"));
    actPrtExcel = command(this, QStringLiteral("actPrtExcel"), QStringLiteral("Печать (MS Excel)"));
    actFRDesign = command(this, QStringLiteral("actFRDesign"), QStringLiteral("Дизайнер (FR)"));
    actCreateXML = command(this, QStringLiteral("actCreateXML"), QStringLiteral("Выгрузить в XML Ф-4"));

    Platform::Ui::onTriggered(actFRPrint, this, [this] { actFRPrintExecute(); });
    Platform::Ui::onTriggered(actFRDesign, this, [this] { actFRDesignExecute(); });
    Platform::Ui::onTriggered(actPrtExcel, this, [this] { actPrtExcelExecute(); });
    Platform::Ui::onTriggered(actCreateXML, this, [this] { actCreateXMLExecute(); });

    for (int i = 0; i < int(m_table.payments.size()); ++i) {
        const PaymentTransfer &transfer = m_table.payments[size_t(i)];
        const QString &name = transfer.name;
        PaymentCommands c;
        c.transfer = command(this, QStringLiteral("actTrans") + name, QStringLiteral("Перенести данные в отчет"));
        c.remove = command(this, QStringLiteral("actPayDelete") + name, QStringLiteral("Удалить"));
        c.cancel = command(this, QStringLiteral("actPayCancel") + name, QStringLiteral("Отменить"));
        c.refresh = command(this, QStringLiteral("actPayRefresh") + name, QStringLiteral("Обновить"));
        c.post = command(this, QStringLiteral("actPayPost") + name, QStringLiteral("Сохранить"));
        Platform::Db::DataSet &orders = m_editor.dm().*transfer.orders;
        Platform::Ui::onTriggered(c.transfer, this, [this, i] { transferPayments(i); });
        Platform::Ui::onTriggered(c.remove, this, [&orders] {
            if (orders.isActive() && !orders.isEmpty())
                orders.Delete();
        });
        Platform::Ui::onTriggered(c.cancel, this, [&orders] {
            if (orders.isEditing())
                orders.Cancel();
        });
        Platform::Ui::onTriggered(c.refresh, this, [&orders] {
            if (orders.isActive())
                orders.Refresh();
        });
        Platform::Ui::onTriggered(c.post, this, [&orders] {
            if (orders.isEditing())
                orders.Post();
        });
        if (transfer.name == u"11")
            actTrans11 = c.transfer;
        else if (transfer.name == u"72")
            actTrans72 = c.transfer;
        payments.push_back(c);
    }

    xlReport.ActiveSheet = QStringLiteral("Титул");
    xlReport.MultiSheetAlias = QStringLiteral("dsF4Edit");

    askPassword = [this](QString &password) { return askPasswordBox(&m_editor, password); };
    showPrint = [this](const Platform::Print::PreparedReport &document) {
        Platform::Print::showPreview(document, m_editor.windowTitle(), &m_editor, m_editor.printFileName());
    };
}

TEditionCommands::~TEditionCommands() = default;

QToolBar *TEditionCommands::makeToolBar(QWidget *parent) {
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("barTools"));
    bar->setMovable(false);
    bar->addAction(m_editor.checkCommand());
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmPrint"));
    menu->addAction(actFRPrint);
    menu->addAction(actPrtExcel);
    menu->addSeparator();
    menu->addAction(actFRDesign);
    auto *print = new QToolButton(bar);
    print->setObjectName(QStringLiteral("btnPrint"));
    print->setText(QStringLiteral("Печать..."));
    print->setMenu(menu);
    print->setPopupMode(QToolButton::InstantPopup);
    print->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(print);
    bar->addAction(actCreateXML);
    return bar;
}

QToolBar *TEditionCommands::makePaymentToolBar(QWidget *parent, int index) {
    const PaymentCommands &c = payments.at(size_t(index));
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("barPayment") + m_table.payments[size_t(index)].name);
    bar->setMovable(false);
    bar->addActions({c.remove, c.cancel, c.refresh, c.transfer, c.post});
    return bar;
}

PeriodCommands TEditionCommands::periodCommands() const {
    return m_table.commands(Core::ReportYear, Core::ReportQuarter);
}

QString TEditionCommands::templatePath(const QString &name) {
    return QDir(Core::AppPath).filePath(QStringLiteral("TEMPLATE/") + name);
}

// The report file; on Yes the editor and the report list close and the file goes to signing.
void TEditionCommands::actCreateXMLExecute() {
    Core::TDM &dm = m_editor.dm();
    if (!m_xml)
        m_xml = new Report4Xml::Dialog::TDMXML2KRV(&m_editor, m_source, m_handoff);
    const int result = m_xml->ExportReport();
    if (result != 1) {
        // Cancelled: the exporter wrote nothing; a file of the held name is left alone, it may be
        // an earlier one the user keeps.
        dm.ExportFileName.clear();
        return;
    }
    const int answer = Platform::Ui::ShowMessageBox(QStringLiteral("Подписать XML-файл?"), kCaption,
                                                    Mb::YesNo | Mb::IconQuestion);
    if (answer != Platform::Ui::Id::Yes) {
        dm.ExportFileName.clear();
        return;
    }
    {
        Platform::Ui::WaitCursor wait;
        // Closed at once, without handing control to the event loop; an editor that keeps its
        // pending post open stays, and nothing is signed.
        if (!closeWithFrame(m_editor))
            return;
        if (Core::DMActions)
            if (QWidget *list = Core::DMActions->Windows.instance(Core::WindowKind::frmF4))
                closeWithFrame(*list);
    }
    dm.SignedFileExt = QString::fromUtf16(Report4Xml::Core::SignedReportExt);
    if (!dm.ExportFileName.isEmpty() && Core::DMActions)
        Core::DMActions->actCryptoExecute();
}

// The period's templates prepared into one document, in their order, and shown in the preview.
void TEditionCommands::actFRPrintExecute() {
    Core::TDM &dm = m_editor.dm();
    DisplaysOff displays;
    Platform::Print::PreparedReport document;
    {
        Platform::Ui::WaitCursor wait;
        Platform::Ui::TryCommit(dm.Transact, false);
        for (ModuleDataSet member : m_table.printReopened) {
            Platform::Db::DataSet &ds = dm.*member;
            ds.Close();
            ds.Open();
            displays.add(ds);
        }

        const PeriodCommands period = periodCommands();
        std::vector<std::unique_ptr<Platform::Print::DataSetPrintSource>> sources;
        Platform::Print::Report report;
        for (const Core::ReportPrintSource &s : dm.ReportPrintSources()) {
            sources.push_back(std::make_unique<Platform::Print::DataSetPrintSource>(*s.dataSet, s.currentRecordOnly));
            report.setDataSource(s.name, sources.back().get());
        }
        for (const QString &name : period.printTemplates) {
            report.load(templatePath(name));
            report.prepare(document);
        }
    }
    showPrint(document);
}

// The period's template in the desktop's editor, after the period's password.
void TEditionCommands::actFRDesignExecute() {
    const PeriodCommands period = periodCommands();
    // The password is a setting only; without one nobody may open the designer.
    const QString expected =
        Core::AppSettings ? Core::AppSettings->ReadString(period.passwordSetting, QString()) : QString();
    if (expected.isEmpty()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Пароль дизайнера не задан в настройках."), kCaption,
                                     Mb::Ok | Mb::IconInformation);
        return;
    }
    QString password;
    if (!askPassword || !askPassword(password))
        return;
    if (password != expected)
        return;
    const QString path = templatePath(period.designTemplate);
    if (QFile::exists(path))
        Core::ShellOpen(path);
}

Spreadsheet::Sheets::TDbSSDataSet &TEditionCommands::sheetDataSet(Platform::Db::DataSet &dataSet) {
    m_sheetDataSets.push_back(std::make_unique<Spreadsheet::Sheets::TDbSSDataSet>(dataSet));
    return *m_sheetDataSets.back();
}

// The period's spreadsheet template filled and shown; a failure closes only the workbook the
// print made, never the user's other work.
void TEditionCommands::actPrtExcelExecute() {
    Core::TDM &dm = m_editor.dm();
    const int year = Core::ReportYear, quarter = Core::ReportQuarter;
    std::vector<Platform::Db::DataSet *> sources;
    for (const SheetSource &s : m_table.sheetSources) {
        if (!s.period.holds(year, quarter))
            continue;
        Platform::Db::DataSet &ds = dm.*s.dataSet;
        if (!xlReport.HasSource(s.alias))
            xlReport.AddSource(s.alias, &sheetDataSet(ds), s.range);
        sources.push_back(&ds);
    }
    const PeriodCommands period = periodCommands();
    for (ModuleDataSet member : m_table.sheetPosted)
        if ((dm.*member).isEditing())
            (dm.*member).Post();
    Platform::Ui::TryCommit(dm.Transact, false);
    QString error;
    DisplaysOff displays;
    {
        Platform::Ui::WaitCursor wait;
        try {
            for (ModuleDataSet member : m_table.sheetReopened) {
                Platform::Db::DataSet &ds = dm.*member;
                ds.Close();
                ds.setParam(QStringLiteral("ID_F4"), Core::CurrentReportId);
                ds.Open();
                displays.add(ds);
            }
            // Each source opens its data set when it is not open yet.
            for (Platform::Db::DataSet *ds : sources)
                if (!ds->isActive())
                    ds->Open();
            Spreadsheet::Sheets::TSSWriter writer(
                &m_editor, spreadsheetBackEnds ? *spreadsheetBackEnds : Spreadsheet::Sheets::defaultSpreadsheetBackEnds());
            xlReport.Run(writer, templatePath(period.spreadsheetTemplate));
        } catch (const Spreadsheet::Sheets::ESSError &e) {
            error = e.message();
        } catch (const Platform::Db::Error &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty())
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка при загрузке EXCEL: \n\r") + error, kCaption,
                                     Mb::Ok | Mb::IconInformation);
}

// A payment grid's orders into the report row, when every dated order lies in the period.
void TEditionCommands::transferPayments(int index) {
    Core::TDM &dm = m_editor.dm();
    const PaymentTransfer &transfer = m_table.payments.at(size_t(index));
    Platform::Db::DataSet &payments = dm.*transfer.orders;
    if (!payments.isActive() || payments.isEmpty())
        return;
    QString errors;
    {
        payments.DisableControls();
        struct DisplayOn {
            Platform::Db::DataSet &ds;
            int recNo;
            ~DisplayOn() {
                ds.setRecNo(recNo);
                ds.EnableControls();
            }
        } restore{payments, payments.RecNo()};
        const int count = payments.RecordCount();
        const QVariant period = dm.dsF4Edit.FieldByName(QStringLiteral("ID_PERIOD")).value();
        payments.First();
        for (int i = 0; i < count; ++i) {
            const Platform::Db::Field &dt = payments.FieldByName(QStringLiteral("DT"));
            if (!dt.isNull()) {
                Platform::Ui::TReadQuery q(
                    QStringLiteral("select result from pr_get_bdat_edat_period(null, null, :id_period, :dt)"),
                    dm.TransactQr, true, false);
                q.query().setParam(QStringLiteral("id_period"), period);
                q.query().setParam(QStringLiteral("dt"), dt.value().toDate());
                q.query().execute();
                const QVariant result = q.FieldValue(QStringLiteral("RESULT"));
                if (!result.isValid() || result.toInt() == 0) {
                    restore.recNo = payments.RecNo();
                    errors += transfer.linePrefix + QStringLiteral("Дата платежки [") + dt.text() +
                        QStringLiteral("]  не  входит в диапазон отчетного периода!") + kBreak;
                }
            }
            payments.Next();
        }
    }
    if (!errors.isEmpty()) {
        Platform::Ui::ShowMessageBox(errors + kBreak +
                                         QStringLiteral("Для корректного переноса платежек необходимо исправить ошибочные данные."),
                                     kCaption, Mb::Ok | Mb::IconInformation);
        return;
    }
    if (Platform::Ui::ShowMessageBox(
            QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"), kCaption,
            Mb::YesNo) == Platform::Ui::Id::No)
        return;
    Platform::Db::DataSet &f4 = dm.dsF4Edit;
    if (!f4.isEditing())
        f4.Edit();
    transfer.figures(dm, f4.FieldByName(QStringLiteral("ID")).asInteger(), f4);
    f4.Post();
    Platform::Ui::TryCommit(dm.Transact, false);
}

} // namespace Report4::Editor
