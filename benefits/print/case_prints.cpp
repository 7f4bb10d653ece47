#include "case_prints.h"

#include "print_boxes.h"

#include <benefits/validation/check_hl_record.h>
#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <core/shell/shell_open.h>
#include <core/util/run_state.h>
#include <platform/print/data_set_print_source.h>
#include <platform/print/preview_window.h>
#include <platform/print/print_error.h>
#include <platform/ui/message_box.h>

#include <QDir>
#include <QGuiApplication>

namespace Benefits {

namespace {

namespace Mb = Platform::Ui::Mb;
using Platform::Db::DataSet;
using Platform::Print::Report;

const QString kSep = QStringLiteral("~");
const QString kAttention = QStringLiteral(" Внимание");

struct RegisterKind {
    QStringList docTypes; // par1 .. par4
    const char *templateName;
    const char *caption;
};

RegisterKind registerKind(CasePrints::Register kind) {
    switch (kind) {
    case CasePrints::Register::R4:
        return {{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}, "reestr4",
                "Реестр пособий при рождении ребенка"};
    case CasePrints::Register::R5:
        return {{QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}, "reestr5",
                "Реестр пособий по уходу за ребенком"};
    case CasePrints::Register::R123: break;
    }
    return {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6")}, "reestr123",
            "Реестр пособий по вр. нетр., бер. и родам, ранние сроки бер."};
}

QString idList(const QList<int> &ids) {
    QString s;
    for (int id : ids)
        s += QString::number(id) + kSep;
    return s;
}

RowText rowOf(const DataSet &ds) {
    return [&ds](const char *column) {
        const Platform::Db::Field *f = ds.findField(QLatin1String(column));
        return f && !f->isNull() ? f->value().toString() : QString();
    };
}

void reopen(DataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> params) {
    ds.Close();
    for (const auto &[name, value] : params)
        ds.setParam(QLatin1String(name), value);
    ds.Open();
}

} // namespace

CasePrints::CasePrints(Core::TDM &dm, Journal journal)
    : dsHLExportXML(dm.Transact, journal == Journal::Certificates ? QStringLiteral("dsELNJournalExportXML")
                                                                  : QStringLiteral("dsHLExportXML")),
      dsRepHospL155(dm.Transact, QStringLiteral("dsRepHospL155")),
      dsRepRequestWord(dm.Transact, QStringLiteral("dsRepRequestWord")),
      dsRepInventoryWord(dm.Transact, QStringLiteral("dsRepInventoryWord")),
      dsRepInventoryEmpl(dm.Transact, QStringLiteral("dsRepInventoryEmpl")),
      dsRepLN(dm.Transact, QStringLiteral("dsRepLN")), m_dm(dm), m_journal(journal) {
    // The selection check reads, for every listed case, its id, kind and certificate number.
    dsHLExportXML.SelectSQL = QStringLiteral(
        "select pr.id_hl id, pr.view_aid doc_type, pr.number ln_code from rep_inventory_word_all(:str_id, :sep, 0) pr");
    dsRepHospL155.SelectSQL =
        QStringLiteral("select * from rep_registr_hl_155(:strid, :sep, :par1, :par2, :par3, :par4)");
    dsRepRequestWord.SelectSQL = QStringLiteral("select * from rep_request_word(:str_id, :sep, :param)");
    dsRepInventoryWord.SelectSQL = QStringLiteral("select * from rep_inventory_word(:str_id, :sep, :param)");
    dsRepInventoryEmpl.SelectSQL =
        QStringLiteral("select first 15 * from rep_inventory_word_empl(:str_id, :sep, 0, :id_insured)");
    dsRepLN.SelectSQL = QStringLiteral("select * from rep_LN(:id, :param)");
}

QString CasePrints::templatePath(const QString &name) {
    return QDir(Core::AppPath).filePath(QStringLiteral("TEMPLATE/") + name + QStringLiteral(".vpt"));
}

bool CasePrints::load(Report &report, const QString &name) {
    try {
        report.load(templatePath(name));
        return true;
    } catch (const Platform::Print::PrintError &e) {
        Platform::Ui::ShowMessageBox(e.message(), kAttention, Mb::IconError);
        return false;
    }
}

bool CasePrints::output(Report &report, const QString &name, const QString &caption) {
    const bool design = designRequested ? designRequested()
                                        : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    if (design) {
        Core::ShellOpen(templatePath(name));
        return true;
    }
    Platform::Print::PreparedReport document;
    try {
        report.prepare(document);
    } catch (const Platform::Print::PrintError &e) {
        Platform::Ui::ShowMessageBox(e.message(), kAttention, Mb::IconError);
        return false;
    }
    if (show)
        show(document, caption);
    else
        Platform::Print::showPreview(document, caption);
    return true;
}

bool CasePrints::PrintRegister(Register kind, const QList<int> &ids) {
    const RegisterKind reg = registerKind(kind);
    const QString list = idList(ids);
    if (Core::CountInsuredsInList(m_dm.Transact, list, kSep) > 1) {
        Platform::Ui::ShowMessageBox(
            QStringLiteral("Для печати реестра необходимо выбрать ЛН только одного страхователя."), kAttention,
            Mb::IconInformation);
        return false;
    }
    try {
        reopen(dsHLExportXML, {{"str_id", list}, {"sep", kSep}});
    } catch (const std::exception &e) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Ошибка :") + QString::fromUtf8(e.what()) +
                                         QStringLiteral("\r\nНе сформирован мульти запрос"),
                                     kAttention, Mb::IconInformation);
        return false;
    }
    if (dsHLExportXML.isEmpty()) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Для печати отчета необходимо выбрать один или несколько ЛН."),
                                     QStringLiteral("Внимание"), Mb::IconInformation);
        return false;
    }
    for (int r = 1; r <= dsHLExportXML.RecordCount(); ++r) {
        dsHLExportXML.setRecNo(r);
        if (!reg.docTypes.contains(dsHLExportXML.FieldByName(QStringLiteral("DOC_TYPE")).asString())) {
            Platform::Ui::ShowMessageBox(
                QStringLiteral("Вид пособия выбранного отчета не соответствует печатному варианту отчета."),
                kAttention, Mb::IconInformation);
            return false;
        }
        int res = 0;
        QStringList errors;
        const int id = dsHLExportXML.FieldByName(QStringLiteral("ID")).asInteger();
        if (checkCase)
            checkCase(id, res, errors);
        else
            CheckHLRecord(m_dm.Transact, id, res, errors);
        if (res == 1) {
            Platform::Ui::ShowMessageBox(QStringLiteral("Внимание! Необходимо исправить исходные данные .\n\r Номер ЛН ") +
                                             dsHLExportXML.FieldByName(QStringLiteral("LN_CODE")).asString() +
                                             QStringLiteral("\n\r\n\r") + errors.join(u'\n'),
                                         kAttention, Mb::IconInformation);
            return false;
        }
    }
    reopen(dsRepHospL155, {{"strid", list},
                           {"sep", kSep},
                           {"par1", reg.docTypes[0]},
                           {"par2", reg.docTypes[1]},
                           {"par3", reg.docTypes[2]},
                           {"par4", reg.docTypes[3]}});
    if (dsRepHospL155.isEmpty())
        return true;
    Report frxRepHl;
    if (!load(frxRepHl, QLatin1String(reg.templateName)))
        return false;
    Platform::Print::DataSetPrintSource rows(dsRepHospL155);
    frxRepHl.setDataSource(QStringLiteral("frxDBRep"), &rows);
    return output(frxRepHl, QLatin1String(reg.templateName), QString::fromUtf8(reg.caption));
}

bool CasePrints::PrintRequest(const QList<int> &ids) {
    if (ids.isEmpty())
        return false;
    reopen(dsRepRequestWord, {{"str_id", idList(ids)}, {"sep", kSep}, {"param", 0}});
    const QString name = QStringLiteral("requestword");
    for (int r = 1; r <= dsRepRequestWord.RecordCount(); ++r) {
        dsRepRequestWord.setRecNo(r);
        Report frxRequest;
        if (!load(frxRequest, name))
            return false;
        if (m_journal == Journal::Certificates)
            FillCertificateRequestBoxes(frxRequest, rowOf(dsRepRequestWord));
        else
            FillRequestBoxes(frxRequest, rowOf(dsRepRequestWord));
        Platform::Print::DataSetPrintSource row(dsRepRequestWord, true);
        frxRequest.setDataSource(QStringLiteral("frxDBRequest"), &row);
        if (!output(frxRequest, name,
                    m_journal == Journal::Certificates ? QStringLiteral("Заявление о выплате пособия")
                                                       : QStringLiteral("Заявление о перерасчете")))
            return false;
    }
    return true;
}

bool CasePrints::PrintInventory(const QList<int> &ids) {
    if (ids.isEmpty())
        return false;
    const QString list = idList(ids);
    reopen(dsRepInventoryWord, {{"str_id", list}, {"sep", kSep}, {"param", 0}});
    const QString name = QStringLiteral("inventoryword");
    for (int r = 1; r <= dsRepInventoryWord.RecordCount(); ++r) {
        dsRepInventoryWord.setRecNo(r);
        Report frxInventory;
        if (!load(frxInventory, name))
            return false;
        if (m_journal == Journal::Certificates)
            FillCertificateInventoryBoxes(frxInventory, rowOf(dsRepInventoryWord));
        else
            FillInventoryBoxes(frxInventory, rowOf(dsRepInventoryWord));
        reopen(dsRepInventoryEmpl,
               {{"str_id", list}, {"sep", kSep}, {"id_insured", dsRepInventoryWord.FieldByName(QStringLiteral("ID_INSURED")).value()}});
        bool printed = false;
        {
            Platform::Print::DataSetPrintSource insurer(dsRepInventoryWord, true);
            Platform::Print::DataSetPrintSource cases(dsRepInventoryEmpl);
            frxInventory.setDataSource(QStringLiteral("frxDBInventory"), &insurer);
            frxInventory.setDataSource(QStringLiteral("frxDBInventoryEmpl"), &cases);
            printed = output(frxInventory, name, QStringLiteral("Опись заявлений и документов"));
        }
        dsRepInventoryEmpl.Close();
        if (!printed)
            return false;
    }
    return true;
}

bool CasePrints::PrintCertificate(int id, int param, Platform::Print::PrintOffset offset) {
    reopen(dsRepLN, {{"id", id}, {"param", param}});
    if (dsRepLN.isEmpty())
        return false;
    const QString name = QStringLiteral("LN");
    Report frxHL;
    if (!load(frxHL, name))
        return false;
    const Platform::Db::Field *out = dsRepLN.findField(QStringLiteral("OUT_PARAM"));
    const int outParam = out && !out->isNull() ? out->value().toInt() : 0;
    frxHL.setBeforePrint(
        [offset, outParam](Platform::Print::PrintedObject &object) { CertificateBeforePrint(object, offset, outParam); });
    Platform::Print::DataSetPrintSource row(dsRepLN, true);
    frxHL.setDataSource(QStringLiteral("frxDBDataset1"), &row);
    return output(frxHL, name, QStringLiteral("Листок нетрудоспособности"));
}

} // namespace Benefits
