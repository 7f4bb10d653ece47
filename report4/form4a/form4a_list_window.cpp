#include "form4a_list_window.h"

#include "form4a_editor_window.h"

#include <core/data/main_data_module.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/shell/new_record_wizard.h>
#include <core/util/constants.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/db/savepoint.h>
#include <platform/db/statement.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/layout_store.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <platform/ui/wait_cursor.h>
#include <platform/xml/reader.h>
#include <report4xml/core/form4a_writer.h>
#include <report4xml/core/report_reader.h>

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QVBoxLayout>

#include <memory>

namespace Report4::Form4a {

namespace {

using Platform::Db::DataSet;
using Platform::Db::Statement;
using Platform::Xml::XmlNode;
namespace Mb = Platform::Ui::Mb;

const QString kFormName = QStringLiteral("frmF4a");
const QString kSpaceCaption = QStringLiteral(" Внимание");
const QString kLfCr = QStringLiteral("\n\r");
const QStringList kArrangedColumns{QStringLiteral("YEAR_NUM"), QStringLiteral("EMPLOYES_NAME_REF"),
                                   QStringLiteral("INSUREDS_NAME_REF")};

void info(const QString &text) { Platform::Ui::ShowMessageBox(text, kSpaceCaption, Mb::Ok | Mb::IconInformation); }

// An attribute's text, or null when it is absent or empty.
QVariant attr(const XmlNode &node, QStringView name) {
    const std::optional<QString> v = Report4Xml::Core::importAttribute(node, name);
    return v && !v->isEmpty() ? QVariant(*v) : QVariant();
}

QString errorText(const std::exception &e) {
    if (const auto *x = dynamic_cast<const Platform::Xml::XmlReadError *>(&e))
        return x->message();
    if (const auto *v = dynamic_cast<const Report4Xml::Core::ImportValueError *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")); }

// The column of dsF4aEdit an F4AINFO attribute reaches (ignoring case), or empty: only the
// attributes the file format has, never a link, a key or the end of validity.
QString infoColumn(const QString &attribute) {
    for (const Report4Xml::Core::F4aAttribute &a : Report4Xml::Core::f4aAttributes())
        if (a.element == u"F4AINFO" && a.name.compare(attribute, Qt::CaseInsensitive) == 0)
            return a.column;
    return QString();
}

} // namespace

TfrmF4a::TfrmF4a(Core::TDM &dm, Core::WindowRegistry &windows, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_windows(windows) {
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Список  Форм 4a-КРВ"));
    resize(900, 500);
    m_loadLog.setFileName(Core::AppPath + QStringLiteral("/errloada.txt"));
    m_loadLog.open(QIODevice::WriteOnly | QIODevice::Append);

    grf4a = new Platform::Ui::DbGrid(&m_dm.dsF4a, this);
    grf4a->setObjectName(QStringLiteral("grf4a"));
    grf4a->setAllowEditing(false);
    grf4a->setAllowInserting(false);
    grf4a->setAllowDeleting(false);
    grf4a->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grf4a->setSelectionBehavior(QAbstractItemView::SelectRows);
    grf4a->setFilterButtonsShown(true);
    grf4a->setUserArrangement(true);
    grf4a->setQuickCustomization(true);
    grf4a->setHeaderAutoHeight(true);
    grf4a->setOfferedForCustomization(QStringLiteral("ID"), false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grf4a);

    const auto action = [this](const char *name, const QString &text, void (TfrmF4a::*run)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        Platform::Ui::onTriggered(a, this, [this, run] { (this->*run)(); });
        return a;
    };
    actNew = action("actNew", QStringLiteral("Вставить"), &TfrmF4a::actNewExecute);
    actNew->setToolTip(QStringLiteral("Новый отчет"));
    actEdit = action("actEdit", QStringLiteral("Редактировать"), &TfrmF4a::actEditExecute);
    // Ctrl+Del reaches the delete through the shared command 5.
    actDelete = action("actDelete", QStringLiteral("Удалить"), &TfrmF4a::actDeleteExecute);
    actXMLImport = action("actXMLImport", QStringLiteral("Загрузить 4а-КРВ из XML файла"), &TfrmF4a::actXMLImportExecute);
    connect(grf4a, &QAbstractItemView::doubleClicked, this,
            [this] { Platform::Ui::RunShowingErrors([this] { actEditExecute(); }); });

    chooseImportFile = [this] {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Файлы данных Ф4a (*.xml)"));
        dialog.setDirectory(QStringLiteral("Data"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    runNewReportWizard = [this] {
        Core::NewRecordData data = Core::NewRecordDataOf(m_dm);
        data.dsF4aEdit = &m_dm.dsF4aEdit;
        auto wizard = std::make_unique<Core::TfrmNewRecord>(Core::TfrmNewRecord::Page::F4a, data, nullptr);
        Core::frmNewRecord = wizard.get();
        const struct Clear {
            ~Clear() { Core::frmNewRecord = nullptr; }
        } clear;
        return wizard->exec() == Core::TfrmNewRecord::mrYes;
    };

    if (Core::TfrmMainVelgor *w = Core::frmMainVelgor; w && Core::DMm)
        w->SetSharedButtonRules(this, {{w->dxBarLargeButtonImportXML, Core::DMm->actImportXMLF4a, true}},
                                {{w->dxBarLargeButtonImportXML, Core::DMm->actCrutchImportXML, true},
                                 {w->dxBarLargeButtonEdit, Core::DMm->DataSetEdit1, true},
                                 {w->dxBarLargeButtonInsert, Core::DMm->DataSetInsert1, true},
                                 {w->dxBarLargeButtonExpand, nullptr, false},
                                 {w->dxBarLargeButtonCollapse, nullptr, false}});
}

TfrmF4a::~TfrmF4a() {
    if (m_windows.instance(Core::WindowKind::frmF4a) == this)
        m_windows.setInstance(Core::WindowKind::frmF4a, nullptr);
    if (Core::DMActions)
        Core::DMActions->actDropFormExecute(this);
}

void TfrmF4a::reopenList() {
    DataSet &ds = m_dm.dsF4a;
    ds.Close();
    ds.Open();
    Platform::Ui::restoreGridArrangement(kFormName, *grf4a, kArrangedColumns);
    if (const Platform::Db::Field *id = ds.findField(QStringLiteral("ID")))
        grf4a->horizontalHeader()->setSectionHidden(id->index(), true);
}

void TfrmF4a::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Platform::Ui::restoreLayout(kFormName, *this, {grf4a->horizontalHeader()});
    Platform::Ui::RunShowingErrors([this] { reopenList(); });
}

void TfrmF4a::closeEvent(QCloseEvent *event) {
    FClosing = true;
    if (QWidget *editor = m_windows.instance(Core::WindowKind::frEditF4a); editor && !editor->close()) {
        FClosing = false;
        event->ignore();
        return;
    }
    Platform::Ui::TryCommit(m_dm.Transact, false);
    Platform::Ui::TryCommit(m_dm.TransactionLup, false);
    m_loadLog.close();
    Platform::Ui::storeLayout(kFormName, *this, {grf4a->horizontalHeader()});
    Platform::Ui::storeGridArrangement(kFormName, *grf4a, kArrangedColumns);
    if (m_windows.instance(Core::WindowKind::frmF4a) == this)
        m_windows.setInstance(Core::WindowKind::frmF4a, nullptr);
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(event);
}

bool TfrmF4a::IsActionEnabled(quint8 code) {
    if (code == 4)
        return true;
    if (code == 7 || code == 8)
        return false;
    return Platform::Ui::IsGridActionEnabled(grf4a, code);
}

void TfrmF4a::ExecuteAction(quint8 code) {
    switch (code) {
    case 4: actNewExecute(); break;
    case 5: actDeleteExecute(); break;
    case 6: actEditExecute(); break;
    default: Platform::Ui::ExecuteGridAction(grf4a, code); break;
    }
}

void TfrmF4a::ShowEditor() {
    if (QWidget *open = m_windows.instance(Core::WindowKind::frEditF4a)) {
        if (Core::frmMainVelgor)
            Core::frmMainVelgor->BringToFront(open);
        else
            open->raise();
        open->setWindowTitle(static_cast<TfrEditF4a *>(open)->captionText());
        return;
    }
    auto *editor = new TfrEditF4a(m_dm, &m_windows, nullptr);
    m_windows.setInstance(Core::WindowKind::frEditF4a, editor);
    if (Core::frmMainVelgor)
        Core::frmMainVelgor->AddChild(editor);
    else
        editor->show();
}

void TfrmF4a::actNewExecute() {
    if (!runNewReportWizard || !runNewReportWizard())
        return;
    reopenList();
    ShowEditor();
}

void TfrmF4a::actEditExecute() {
    DataSet &ds = m_dm.dsF4a;
    if (!ds.isActive() || ds.isEmpty())
        return;
    DataSet &edit = m_dm.dsF4aEdit;
    edit.Close();
    edit.setParam(QStringLiteral("id"), ds.FieldByName(QStringLiteral("ID")).value());
    edit.Open();
    ShowEditor();
}

void TfrmF4a::actDeleteExecute() {
    DataSet &ds = m_dm.dsF4a;
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString text = QStringLiteral("УДАЛИТЬ отчет Форма-4aКРВ ") + kLfCr + kLfCr + QStringLiteral("страхователя ") +
        ds.FieldByName(QStringLiteral("INSUREDS_NAME_REF")).asString() + kLfCr +
        QStringLiteral("добровольно застрахованного лица ") + ds.FieldByName(QStringLiteral("EMPLOYES_NAME_REF")).asString() +
        kLfCr + QStringLiteral("за ") + ds.FieldByName(QStringLiteral("YEAR_NUM")).asString() + QStringLiteral(" год");
    if (Platform::Ui::ShowMessageBox(text, QStringLiteral("Внимание"), Mb::YesNo | Mb::IconQuestion) !=
        Platform::Ui::Id::Yes)
        return;
    ds.Delete();
}

void TfrmF4a::actXMLImportExecute() {
    const QString fileName = chooseImportFile ? chooseImportFile() : QString();
    if (fileName.isEmpty())
        return;
    QStringList buffer{QStringLiteral("__") + stamp() + QStringLiteral("_начало загрузки файла формы 4А") + fileName};
    int reportId = 0;
    {
        Platform::Ui::WaitCursor wait;
        // Everything the load writes, the insurer and the person included, stays only when a
        // report comes out of it.
        Platform::Db::SavepointScope savepoint(m_dm.Transact, QStringLiteral("F4A_IMPORT"));
        try {
            ImportFileXML(fileName, reportId);
            if (reportId > 0)
                savepoint.release();
        } catch (const std::exception &e) {
            reportId = -1;
            if (m_dm.dsF4aEdit.isEditing())
                m_dm.dsF4aEdit.Cancel();
            m_dm.dsF4aEdit.Close();
            info(QStringLiteral("Ошибка :") + errorText(e) + QStringLiteral("\r\n") +
                 QStringLiteral("Отмена загрузки XML файла."));
        }
        if (reportId <= 0 && m_dm.dsF4aEdit.isActive() && !m_windows.instance(Core::WindowKind::frEditF4a))
            m_dm.dsF4aEdit.Close();
    }
    buffer << QStringLiteral("__") + stamp() + QStringLiteral("_конец загрузки файла формы 4А") + fileName << QString();
    if (m_loadLog.isOpen()) {
        m_loadLog.write(buffer.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        m_loadLog.flush();
    }
    Platform::Ui::RunShowingErrors([this] {
        if (m_dm.dsInsLup.isActive()) {
            m_dm.dsInsLup.Close();
            m_dm.dsInsLup.Open();
        }
    });
    if (reportId == 0) {
        info(QStringLiteral("Ошибка при загрузке XML Ф4А файла в базу."));
        return;
    }
    if (reportId < 0)
        return;
    DataSet &edit = m_dm.dsF4aEdit;
    edit.Close();
    edit.setParam(QStringLiteral("id"), reportId);
    edit.Open();
    ShowEditor();
    reopenList();
}

void TfrmF4a::ImportFileXML(const QString &fileName, int &ReportId) {
    ReportId = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Xml::XmlReadError(file.errorString());
    const std::unique_ptr<XmlNode> root = Platform::Xml::readXml(file.readAll());
    if (!root || root->name != u"F4AREPORT") {
        info(QStringLiteral("Неправильный формат файла XML!"));
        return;
    }
    if (!CheckXMLFile(*root))
        return;
    const XmlNode *title = Report4Xml::Core::importChild(*root, u"TITLE");
    if (!title)
        return;
    ImportInsuredEmploye(*title, ReportId);
    if (ReportId <= 0)
        return;
    DataSet &edit = m_dm.dsF4aEdit;
    edit.Close();
    edit.setParam(QStringLiteral("id"), ReportId);
    edit.Open();
    // The report gets exactly the file's values: a value the file leaves out (the writer leaves
    // zero amounts and empty texts out) is empty afterwards, also in a report written over.
    edit.Edit();
    for (const Report4Xml::Core::F4aAttribute &a : Report4Xml::Core::f4aAttributes())
        if (a.element == u"F4AINFO")
            edit.FieldByName(a.column).clear();
    for (const std::unique_ptr<XmlNode> &child : root->children)
        ImportSection(*child);
    if (edit.isEditing())
        edit.Post();
}

bool TfrmF4a::CheckXMLFile(const XmlNode &root) {
    if (root.children.empty() && root.attributes.isEmpty()) {
        info(QStringLiteral("Данных не найдено."));
        return false;
    }
    const XmlNode *title = Report4Xml::Core::importChild(root, u"TITLE");
    if (!title)
        throw Report4Xml::Core::ImportValueError(QStringLiteral("Не найден элемент TITLE"));
    QString lines;
    for (const char *name : {"REG_NUM", "YEAR_NUM", "INN", "NAME"})
        if (!Report4Xml::Core::importAttribute(*title, QString::fromLatin1(name)))
            lines += QStringLiteral("- не найден атрибут %1 элемента TITLE").arg(QLatin1String(name)) + kLfCr;
    if (lines.isEmpty())
        return true;
    info(lines);
    return false;
}

void TfrmF4a::ImportInsuredEmploye(const XmlNode &title, int &ReportId) {
    ReportId = 0;
    const QVariant yearText = attr(title, u"YEAR_NUM");
    bool yearOk = false;
    const int year = yearText.isValid() ? yearText.toString().trimmed().toInt(&yearOk) : 0;
    Statement insurer(m_dm.Transact,
                      QStringLiteral("select id_insured from PR_INSERT_INSURED(:REG_NUM, :KPS_NUM, :DOP_NUM, :INN, :KPP, "
                                     ":OGRN, :OKOPF, :OKATO, :OKPO, :OKVED, :NAME, :CEO, :CFO, null, null)"));
    for (const char *name : {"REG_NUM", "KPS_NUM", "INN", "KPP", "OGRN", "OKOPF", "OKATO", "OKPO", "OKVED", "CEO", "CFO"})
        insurer.setParam(QLatin1String(name), attr(title, QString::fromLatin1(name)));
    insurer.setParam(QStringLiteral("DOP_NUM"),
                     yearText.isValid() && yearOk && year < 2015 ? attr(title, u"DOP_NUM") : QVariant());
    insurer.setParam(QStringLiteral("NAME"), QStringLiteral("Нет названия"));
    if (!insurer.execute() || insurer.eof())
        return;
    const QVariant insurerId = insurer.value(QStringLiteral("ID_INSURED"));
    if (!insurerId.isValid() || insurerId.isNull())
        return;
    if (!yearOk)
        throw Report4Xml::Core::ImportValueError(
            QStringLiteral("Значение атрибута YEAR_NUM \"%1\" не является целым числом").arg(yearText.toString()));
    if (year < 1990)
        return;

    Statement person(m_dm.Transact,
                     QStringLiteral("select id_employe from PR_INSERT_EMPLOYE(null, null, :NAME, null, null, null, null, "
                                    "null, 1, null, null, null, 'VLT', :PHONE, :EMAIL, :CADDR)"));
    for (const char *name : {"NAME", "PHONE", "EMAIL", "CADDR"})
        person.setParam(QLatin1String(name), attr(title, QString::fromLatin1(name)));
    if (!person.execute() || person.eof())
        return;
    const QVariant personId = person.value(QStringLiteral("ID_EMPLOYE"));
    if (!personId.isValid() || personId.isNull())
        return;

    ReportId = -1;
    Statement find(m_dm.Transact, QStringLiteral("select id from bd_f4a where year_num = :Y and id_insureds_new = :I "
                                                 "and id_employes_new = :E"));
    find.setParam(QStringLiteral("Y"), year);
    find.setParam(QStringLiteral("I"), insurerId);
    find.setParam(QStringLiteral("E"), personId);
    if (!find.execute())
        return;
    if (!find.eof()) {
        ReportId = find.value(0).toInt();
        const QString question = QStringLiteral("В базе уже имеется отчет застрахованного лица ") + u'"' +
            attr(title, u"NAME").toString() + u'"' + QStringLiteral("\n\r") + QStringLiteral(" за ") +
            QString::number(year) + QStringLiteral(" год ") + QStringLiteral("Перезаписать отчет?");
        if (Platform::Ui::ShowMessageBox(question, QStringLiteral("Внимание"), Mb::YesNo | Mb::IconQuestion) !=
            Platform::Ui::Id::Yes)
            ReportId = -1;
        return;
    }
    Statement create(m_dm.Transact, QStringLiteral("select result from PR_INSERT_F4A(:E, :I, :Y, :CRE_DATE, '')"));
    create.setParam(QStringLiteral("E"), personId);
    create.setParam(QStringLiteral("I"), insurerId);
    create.setParam(QStringLiteral("Y"), year);
    create.setParam(QStringLiteral("CRE_DATE"), attr(title, u"CRE_DATE"));
    if (!create.execute() || create.eof())
        return;
    const QVariant id = create.value(0);
    if (id.isValid() && !id.isNull() && id.toInt() > 0)
        ReportId = id.toInt();
}

void TfrmF4a::ImportSection(const XmlNode &node) {
    if (node.name != u"F4AINFO")
        return;
    DataSet &edit = m_dm.dsF4aEdit;
    for (const Platform::Xml::XmlAttribute &a : node.attributes) {
        if (!a.namespaceUri.isEmpty())
            continue;
        const QString column = infoColumn(a.name.trimmed());
        if (column.isEmpty())
            continue;
        Platform::Db::Field &field = edit.FieldByName(column);
        using T = Platform::Db::ColumnInfo::Type;
        using K = Report4Xml::Core::ImportFieldType;
        const K kind = field.type() == T::Float ? K::Float
            : field.type() == T::Integer          ? K::Integer
            : field.type() == T::Date             ? K::Date
                                                  : K::Text;
        const QVariant value = Report4Xml::Core::importValue(Report4Xml::Core::ImportPlace::Summary, kind, column,
                                                             Report4Xml::Core::trimmedImportText(a.value), false);
        if (!edit.isEditing())
            edit.Edit();
        field.setValue(value);
    }
}

} // namespace Report4::Form4a
