#include "eln_send.h"

#include <core/data/main_data_module.h>
#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <core/util/text_services.h>
#include <exchange/services/krv_soap_module.h>
#include <exchange/services/power_of_attorney.h>
#include <exchange/services/service_settings.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/db/data_set.h>
#include <platform/net/soap_object.h>
#include <platform/net/soap_transport.h>
#include <platform/text/codepage.h>
#include <platform/ui/message_box.h>
#include <sickleave/fetch/eln_store.h>
#include <sickleave/fetch/fetch_window.h>
#include <sickleave/log/eln_log.h>

#include <QCoreApplication>

#include <cmath>

namespace SickLeave {

namespace {

using Platform::Net::SoapObject;
namespace Sl = Exchange::Services::SickLeave;
namespace Mb = Platform::Ui::Mb;

const QString kProxySet = QStringLiteral("ProxySet.ini");

using Setting = std::function<QString(const QString &, const QString &)>;

QString setting(const Setting &read, const QString &section, const QString &name) {
    return read ? read(section, name) : Core::ReadIniString(kProxySet, section, name, QString());
}

// The value of the attribute name: after its '="' up to the '"' followed by next.
QString attributeValue(const QString &text, const QString &name, const QString &next) {
    const qsizetype a = text.indexOf(name + QStringLiteral("=\""));
    if (a < 0)
        return {};
    const qsizetype start = a + name.size() + 2;
    const qsizetype end = text.indexOf(u'"' + next, start);
    return end < 0 ? QString() : text.mid(start, end - start);
}

bool dateAfter1899(const Platform::Db::Field &f) {
    return !f.isNull() && f.value().toDate() > QDate(1899, 12, 30);
}

} // namespace

QString ReestrRegNum(const QString &parentNo, const QString &regNo, const QString &regNo2, const QString &regNum) {
    if (parentNo.isEmpty())
        return regNum;
    return parentNo.mid(4, 1) == u"2" ? regNo2 : regNo;
}

std::unique_ptr<SoapObject> BuildReestrRequest(Core::TDM &dm, const QString &versionSoftware) {
    Platform::Db::DataSet &ds = dm.dsELNEdit;
    const Platform::Db::DataSet &journal = dm.dsELNJournal;
    const auto f = [&ds](const char *name) -> Platform::Db::Field & { return ds.FieldByName(QLatin1String(name)); };
    const auto text = [&](const char *name) {
        const QString value = f(name).asString();
        // The row is signed in its 8-bit form: a character that form cannot hold would change
        // what was signed.
        if (!Platform::Text::canEncode(value, Platform::Text::CodePage::Windows1251))
            throw ElnFailure(QStringLiteral("Поле ") + QLatin1String(name) +
                             QStringLiteral(" содержит символы, которых нет в кодировке windows-1251. "
                                            "ЭЛН не отправлен."));
        return value;
    };
    const auto journalText = [&](const char *name) {
        const Platform::Db::Field *field = journal.findField(QLatin1String(name));
        const QString value = field && journal.isActive() && !journal.isEmpty() ? field->asString() : QString();
        if (!Platform::Text::canEncode(value, Platform::Text::CodePage::Windows1251))
            throw ElnFailure(QStringLiteral("Поле ") + QLatin1String(name) +
                             QStringLiteral(" содержит символы, которых нет в кодировке windows-1251. "
                                            "ЭЛН не отправлен."));
        return value;
    };

    auto request = SoapObject::make<Sl::PrParseReestrFileRequest>();
    SoapObject &type = request->assignObject(Sl::PrParseReestrFileRequest::request);
    type.setText(Sl::PrParseReestrFileType::regNum, ReestrRegNum(text("EMPL_PARENT_NO"), text("EMPL_REG_NO"),
                                                                 text("EMPL_REG_NO2"), text("REG_NUM")));
    SoapObject &rowset = type.assignObject(Sl::PrParseReestrFileType::pXmlFile).assignObject(Sl::RowsetWrapper::rowset);
    using Rs = Sl::Rowset;
    rowset.setText(Rs::version, QStringLiteral("2.0"));
    rowset.setText(Rs::software, QStringLiteral("VEL GOR"));
    rowset.setText(Rs::version_software, versionSoftware);
    rowset.setText(Rs::author, journalText("AUTHORNAME"));
    rowset.setText(Rs::phone, journalText("AUTHORPHONE"));
    rowset.setText(Rs::email, journalText("AUTHOREMAIL"));
    SoapObject &row = rowset.appendItem(Rs::row);
    using R = Sl::row;
    row.setText(R::lnCode, text("LN_CODE"));
    row.setText(R::snils, QString(text("SNILS")).remove(u'-').remove(u' '));
    row.setText(R::innPerson, text("INN_PERSON"));
    row.setText(R::employer, text("EMPLOYER"));
    row.setBoolean(R::emplFlag, f("EMPL_FLAG").asInteger() > 0);
    if (!text("EMPL_REG_NO").isEmpty())
        row.setText(R::emplRegNo, text("EMPL_REG_NO"));
    row.setText(R::emplParentNo, text("EMPL_PARENT_NO"));
    if (!text("EMPL_REG_NO2").isEmpty())
        row.setText(R::emplRegNo2, text("EMPL_REG_NO2"));
    row.setText(R::approve1, text("APPROVE1"));
    row.setText(R::approve2, text("APPROVE2"));
    row.setDouble(R::baseAvgSal, f("BASE_AVG_SAL").asFloat());
    row.setDouble(R::baseAvgDailySal, f("BASE_AVG_DAILY_SAL").asFloat());
    row.setInteger(R::insurYy, f("INSUR_YY").asInteger());
    row.setInteger(R::insurMm, f("INSUR_MM").asInteger());
    row.setInteger(R::notInsurYy, f("NOT_INSUR_YY").asInteger());
    row.setInteger(R::notInsurMm, f("NOT_INSUR_MM").asInteger());
    row.setText(R::calcCondition1, text("CALC_CONDITION1"));
    row.setText(R::calcCondition2, text("CALC_CONDITION2"));
    row.setText(R::calcCondition3, text("CALC_CONDITION3"));
    const std::pair<R, const char *> dates[] = {
        {R::form1Dt, "FORM1_DT"}, {R::returnDateEmpl, "RETURN_DATE_EMPL"}, {R::dt1Ln, "DT1"}, {R::dt2Ln, "DT2"}};
    for (const auto &[slot, name] : dates)
        if (dateAfter1899(f(name)))
            row.setDate(slot, f(name).value().toDate());
    const std::pair<R, const char *> amounts[] = {
        {R::emplPayment, "EMPL_PAYMENT"}, {R::krvPayment, "KRV_PAYMENT"}, {R::payment, "CALC_PAYMENT"}};
    for (const auto &[slot, name] : amounts)
        if (std::abs(f(name).asFloat()) > 0)
            row.setDouble(slot, f(name).asFloat());
    if (!text("CORRECTION_REASON").isEmpty())
        row.setText(R::correctionReason, text("CORRECTION_REASON"));
    if (!text("CORRECTION_NOTE").isEmpty())
        row.setText(R::correctionNote, text("CORRECTION_NOTE"));
    return request;
}

void SendEln20(Core::TDM &dm, Platform::Net::SoapTransport &transport, bool &Visible, QString &ErrorText,
               const Setting &readSetting) {
    const QString proxy = QStringLiteral("PROXYPARAM");
    Exchange::Services::TdmKrvSOAP::ConfigureRIO(
        setting(readSetting, QStringLiteral("KRV_WEB_SERVICE_20"), QStringLiteral("WSDLLocation")),
        setting(readSetting, proxy, QStringLiteral("ProxyPassword")), setting(readSetting, proxy, QStringLiteral("ProxyPort")),
        setting(readSetting, proxy, QStringLiteral("ProxyServer")),
        setting(readSetting, proxy, QStringLiteral("ProxyUsername")),
        setting(readSetting, proxy, QStringLiteral("ProxyTimeout")), transport);
    ErrorText.clear();
    Platform::Db::DataSet &ds = dm.dsELNEdit;
    if (ds.state() == Platform::Db::DataSetState::Edit)
        ds.Post();

    std::unique_ptr<SoapObject> answer;
    {
        const auto request =
            BuildReestrRequest(dm, Core::GetFileVersionStr(QCoreApplication::applicationFilePath()).trimmed());
        // A transport of its own is not made: the editor's carries the hooks.
        std::shared_ptr<Platform::Net::SoapTransport> shared(&transport, [](Platform::Net::SoapTransport *) {});
        auto client = Sl::GetFileOperationsLnService(false, transport.descriptionAddress(), shared);
        answer = client->PrParseReestrFile(*request);
    }
    const SoapObject *result = answer ? answer->object(Sl::PrParseReestrFileResponse::wsResult) : nullptr;
    if (!result) {
        // An answer without its result tells nothing of the registry: an error, never a default.
        ErrorText = QStringLiteral("Ошибка! Реестр не был загружен. В ответе сервиса нет элемента wsResult.");
        Core::WriteLog(ErrorText);
        Platform::Ui::ShowMessageBox(ErrorText, QString(), Mb::Ok);
        LogElnEvent(ds.FieldByName(QStringLiteral("ID")).asInteger(), ElnReestrSent,
                    QStringLiteral("Отправка данных в КРВ. ") + ErrorText, LastElnRequest, LastElnResponse, QString());
        return;
    }
    const qint64 status = result->integer(Sl::WSResult::status);
    const SoapObject *info = result->object(Sl::WSResult::info);
    static const std::vector<std::unique_ptr<SoapObject>> none;
    const auto &rows = info ? info->list(Sl::Info::infoRowset) : none;
    if (status == 1) {
        Platform::Ui::ShowMessageBox(QStringLiteral("Реестр успешно загружен!"), QString(), Mb::Ok);
        if (!rows.empty()) {
            const SoapObject &first = *rows.front();
            const QString state = first.text(Sl::infoRow::lnState);
            ds.Edit();
            const QString idStatus = Core::GetIdStatus(dm.Transact, state);
            if (idStatus.isEmpty())
                ds.FieldByName(QStringLiteral("ID_STATUS")).clear();
            else
                ds.FieldByName(QStringLiteral("ID_STATUS")).setValue(idStatus.toInt());
            ds.FieldByName(QStringLiteral("LN_HASH")).setValue(first.text(Sl::infoRow::lnHash));
            ds.Post();
            Visible = state == u"060" || state == u"070" || state == u"080";
        }
        return;
    }
    ErrorText = QStringLiteral("Ошибка! ") +
                (status != 0 ? QStringLiteral("Реестр был загружен с ошибками. Сообшение от веб-сервиса: ")
                             : QStringLiteral("Реестр не был загружен. Сообшение от веб-сервиса: ")) +
                result->text(Sl::WSResult::mess);
    for (size_t j = 0; j < rows.size(); ++j) {
        const auto &errors = rows[j]->list(Sl::infoRow::errors);
        for (size_t i = 0; i < errors.size(); ++i)
            ErrorText += QStringLiteral(" Сообщение №%1.%2: ").arg(j + 1).arg(i + 1) + errors[i]->text(Sl::error::errMess);
    }
    Platform::Ui::ShowMessageBox(ErrorText, QString(), Mb::Ok);
    LogElnEvent(ds.FieldByName(QStringLiteral("ID")).asInteger(), ElnReestrSent,
                QStringLiteral("Отправка данных в КРВ. Полученный статус ") + QString::number(status) + ErrorText,
                LastElnRequest, LastElnResponse, QString());
}

void ElnReestrBeforeExecute(Exchange::Services::TdmKrvSOAP &krvSoap, QString &SOAPRequest) {
    const QString regNum = CutElnText(SOAPRequest, QStringLiteral("<regNum>"), QStringLiteral("</regNum>"), false);
    const QString lnCode = CutElnText(SOAPRequest, QStringLiteral("<lnCode>"), QStringLiteral("</lnCode>"), false);
    const QString version = attributeValue(SOAPRequest, QStringLiteral("version_software"), QStringLiteral(" author=\""));
    const QString author = attributeValue(SOAPRequest, QStringLiteral("author"), QStringLiteral(" phone=\""));
    const QString phone = attributeValue(SOAPRequest, QStringLiteral("phone"), QStringLiteral(" email=\""));
    const QString email = attributeValue(SOAPRequest, QStringLiteral("email"), QStringLiteral("><row>"));
    const qsizetype start = SOAPRequest.indexOf(QStringLiteral("<row>"), 0, Qt::CaseInsensitive);
    const qsizetype end = SOAPRequest.indexOf(QStringLiteral("</row>"), start < 0 ? 0 : start, Qt::CaseInsensitive);
    if (start < 0 || end < 0)
        throw ElnFailure(QStringLiteral("В запросе нет строки ЭЛН"));
    QString row = SOAPRequest.mid(start, end + 6 - start);
    const Exchange::Services::ServiceSettings settings = Exchange::Services::ServiceSettings::load();
    row.replace(QStringLiteral("<row>"),
                QStringLiteral("<row  xmlns:ns1=\"") + settings.elnNamespaceBase +
                    QStringLiteral("/integration/types/eln/ins/v01\" xmlns:wsu=\"") + Exchange::Services::WsuNamespace +
                    QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" wsu:Id=\"ELN_") + lnCode +
                    QStringLiteral("\">"),
                Qt::CaseInsensitive);
    // The end tag follows the start tag's spelling, so that the row stays well-formed.
    row.replace(QStringLiteral("</row>"), QStringLiteral("</row>"), Qt::CaseInsensitive);
    // Every element of the row in the fund's namespace of insurer types. The text went through
    // the 8-bit form: the values were checked to fit it when the request was built.
    row = Platform::Text::fromCp1251(Platform::Text::toCp1251(row));
    row.replace(u'<', QStringLiteral("<ns1:"));
    row.replace(QStringLiteral("<ns1:/"), QStringLiteral("</ns1:"), Qt::CaseInsensitive);
    SOAPRequest = row;
    krvSoap.SignReestrRequest(SOAPRequest, regNum, version, author, phone, email, lnCode);
    krvSoap.InsertOwnCertificate(SOAPRequest);
    LastElnRequest = SOAPRequest;
    krvSoap.EncryptSoapMsg(SOAPRequest);
}

void ElnReestrBeforePost(const Setting &readSetting, Platform::Net::HttpTimeouts &timeouts,
                         Platform::Net::HttpProxy &proxy) {
    const QString section = QStringLiteral("PROXYPARAM");
    Platform::Net::SoapTransport settings;
    Exchange::Services::TdmKrvSOAP::ConfigureRIO(
        QString(), setting(readSetting, section, QStringLiteral("ProxyPassword")),
        setting(readSetting, section, QStringLiteral("ProxyPort")), setting(readSetting, section, QStringLiteral("ProxyServer")),
        setting(readSetting, section, QStringLiteral("ProxyUsername")),
        setting(readSetting, section, QStringLiteral("ProxyTimeout")), settings);
    timeouts = settings.timeouts();
    if (!settings.proxy().isEmpty() && !settings.userName().isEmpty()) {
        proxy.userName = settings.userName();
        proxy.password = settings.password();
    }
}

void ElnReestrAfterExecute(Exchange::Services::TdmKrvSOAP &krvSoap, QByteArray &SOAPResponse) {
    QString text = QString::fromUtf8(SOAPResponse);
    krvSoap.DecryptSoapMsg(text);
    if (text.isEmpty()) {
        // A fault is read by the transport and reaches the caller; any other answer without an
        // encrypted part is not the fund's.
        if (QString::fromUtf8(SOAPResponse).contains(QLatin1String("Fault>")))
            return;
        throw ElnFailure(QStringLiteral("Ответ сервиса не содержит зашифрованных данных"));
    }
    CheckElnAnswerSignature(krvSoap, text);
    SOAPResponse = Platform::Text::toCp1251(text);
    LastElnResponse = text;
}

} // namespace SickLeave
