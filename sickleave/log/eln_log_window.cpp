#include "eln_log_window.h"

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/text/codepage.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_rows.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace SickLeave {

TfrmELNLog *frmELNLog = nullptr;

namespace {

struct LogColumn {
    const char *field;
    const char *caption; // empty for a hidden column
};
const LogColumn LogColumns[] = {
    {"IDATE", "Дата и время"}, {"ID_EVENT_TYPE", "Тип"}, {"DESCRIPTION", "Описание"}, {"VALUE1", "Запрос"},
    {"VALUE2", "Ответ"},       {"ID", ""},               {"IUSER", ""},               {"ID_ELN", ""},
};

// The window of the main window, for centring.
QWidget *mainWindow() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QMainWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

TfrmELNLog::TfrmELNLog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmELNLog"));
    setWindowTitle(QStringLiteral("Журнал событий"));
    resize(900, 500);
    Platform::Db::DataSet &ds = Core::DM->dsELNLog;
    // The grid's columns are the data set's declared fields, in this order.
    if (ds.fieldCount() == 0) {
        for (const LogColumn &c : LogColumns) {
            Platform::Db::Field &f = ds.addDataField(QString::fromLatin1(c.field));
            f.setDisplayLabel(QString::fromUtf8(c.caption));
            f.setVisible(*c.caption != '\0');
            f.setReadOnly(true);
        }
    }
    cxgrdbtblvwELNLog = new Platform::Ui::DbGrid(&ds, this);
    cxgrdbtblvwELNLog->setObjectName(QStringLiteral("cxgrdbtblvwELNLog"));
    cxgrdbtblvwELNLog->setAllowEditing(false);
    cxgrdbtblvwELNLog->setAllowInserting(false);
    cxgrdbtblvwELNLog->setAllowDeleting(false);
    cxgrdbtblvwELNLog->dataSetModel()->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgrdbtblvwELNLog);
    connect(cxgrdbtblvwELNLog, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const QModelIndex source = cxgrdbtblvwELNLog->rows()->mapToSource(index);
        if (!source.isValid())
            return;
        Platform::Db::Field *field = cxgrdbtblvwELNLog->dataSetModel()->fieldOfColumn(source.column());
        if (field)
            Platform::Ui::RunShowingErrors([&] { cxgrdbtblvwELNLogCellDblClick(source.row(), field->name()); });
    });
}

void TfrmELNLog::cxgrdbtblvwELNLogCellDblClick(int row, const QString &fieldName) {
    Platform::Db::DataSet &ds = Core::DM->dsELNLog;
    if (row < 0 || row >= ds.RecordCount())
        return;
    const Platform::Db::Field &field = ds.FieldByName(fieldName);
    const QString text = field.valueAt(row).toString();
    if (fieldName.compare(u"VALUE1", Qt::CaseInsensitive) == 0 || fieldName.compare(u"VALUE2", Qt::CaseInsensitive) == 0) {
        ShowSoapMessage(text, ProposedSoapName(text, field.displayLabel(),
                                               ds.FieldByName(QStringLiteral("ID")).valueAt(row).toString()));
    } else if (fieldName.compare(u"DESCRIPTION", Qt::CaseInsensitive) == 0) {
        Platform::Ui::ShowMessageBox(text, windowTitle(), Platform::Ui::Mb::Ok);
    }
}

void ShowElnLog(int IdEln, const QString &Number) {
    if (!frmELNLog)
        frmELNLog = new TfrmELNLog(mainWindow());
    Platform::Db::DataSet &ds = Core::DM->dsELNLog;
    ds.Close();
    ds.setParam(QStringLiteral("id_eln"), IdEln);
    ds.Open();
    frmELNLog->setWindowTitle(u"Журнал событий ЭЛН [" + Number + u']');
    if (QWidget *main = frmELNLog->parentWidget())
        frmELNLog->move(main->geometry().center() - frmELNLog->rect().center());
    frmELNLog->exec();
}

QString ProposedSoapName(const QString &Text, const QString &Caption, const QString &Id) {
    if (!Text.contains(u":REQUEST_ID>"))
        return Caption + u'_' + Id;
    const QString open = QStringLiteral("<ns1:REQUEST_ID>");
    const qsizetype a = Text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype b = Text.indexOf(u"</ns1:REQUEST_ID>", a + open.size());
    if (b < 0)
        return {};
    // Folder steps in the fund's text must not choose where the file goes.
    QString name = Text.mid(a + open.size(), b - a - open.size());
    name.replace(u'\\', u'/');
    return name.section(u'/', -1);
}

TfElnLogViewer::TfElnLogViewer(const QString &Text, const QString &Name, QWidget *parent)
    : QDialog(parent), m_name(Name) {
    setObjectName(QStringLiteral("fElnLogViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Просмотр SOAP сообщения ( " + Name + u" )");
    resize(800, 600);
    mmoSoap = new QPlainTextEdit(this);
    mmoSoap->setObjectName(QStringLiteral("mmoSoap"));
    mmoSoap->setReadOnly(true);
    mmoSoap->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoSoap->setPlainText(Text);
    btnSaveToFile = new QPushButton(QStringLiteral("Сохранить в файл"), this);
    btnSaveToFile->setObjectName(QStringLiteral("btnSaveToFile"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSaveToFile);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mmoSoap);
    layout->addLayout(buttons);
    connect(btnSaveToFile, &QPushButton::clicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { btnSaveToFileClick(); }); });
    chooseFile = [](TfElnLogViewer &viewer) {
        QFileDialog dialog(&viewer, QStringLiteral("Сохранить файл"), QDir::currentPath(),
                           QStringLiteral("XML file (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.selectFile(viewer.name());
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
}

void TfElnLogViewer::btnSaveToFileClick() {
    const QString path = chooseFile ? chooseFile(*this) : QString();
    if (path.isEmpty())
        return;
    QString error;
    if (!SaveSoapMessage(path, mmoSoap->toPlainText(), &error)) {
        Platform::Ui::ShowMessageBox(u"Не удалось записать файл " + path + u": " + error, windowTitle(),
                                     Platform::Ui::Mb::Ok | Platform::Ui::Mb::IconError);
        return;
    }
    Platform::Ui::ShowMessageBox(u"Файл " + path + u" сохранен.", windowTitle(), Platform::Ui::Mb::Ok);
}

void ShowSoapMessage(const QString &Text, const QString &Name) {
    auto *viewer = new TfElnLogViewer(Text, Name, QApplication::activeWindow());
    viewer->exec();
}

bool SaveSoapMessage(const QString &Path, const QString &Text, QString *error) {
    const QString text = Text + QStringLiteral("\r\n");
    const QByteArray bytes = Text.contains(u"UTF-8") ? text.toUtf8() : Platform::Text::toCp1251(text);
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace SickLeave
