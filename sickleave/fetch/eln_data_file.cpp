#include "eln_data_file.h"

#include <exchange/services/krv_soap_module.h>
#include <exchange/services/sick_leave_service.h>
#include <platform/net/soap_object.h>
#include <platform/text/outside_text.h>
#include <platform/xml/reader.h>

#include <QFile>

#include <exception>
#include <stdexcept>

namespace SickLeave {

namespace {

using Platform::Net::SoapObject;
using Platform::Xml::XmlNode;
namespace Sl = Exchange::Services::SickLeave;

const QString kBadFile = QStringLiteral("Ошибка. Файл не был загружен. Проверьте корректность формата файла.");

bool named(const XmlNode &node, const QString &name) { return node.name == name || node.qualifiedName == name; }

const XmlNode *firstChild(const XmlNode *node) {
    return node && !node->children.empty() ? node->children.front().get() : nullptr;
}

// The readers of one element of a node by its kind.
struct Reader {
    const XmlNode *node;

    QString text(const char *name) const { return ChildNodeText(node, QLatin1String(name)); }
    bool flag(const char *name) const { return Exchange::Services::xmlTextToBool(text(name)); }
    static QString where(const char *name) { return QStringLiteral("элемент ") + QLatin1String(name); }
    int integer(const char *name) const { return Exchange::Services::xmlTextToInt(text(name), where(name)); }
    double amount(const char *name) const { return Exchange::Services::xmlTextToDouble(text(name), where(name)); }
    // Absent when empty; a text that is no date fails the file.
    QDate date(const char *name) const {
        const QString t = text(name);
        if (t.isEmpty())
            return {};
        const auto d = Exchange::Services::xmlTextToDate(t);
        return d ? *d : QDate();
    }
};

template <class E> void setDate(SoapObject &o, E field, const QDate &d) {
    if (d.isValid())
        o.setDate(field, d);
}

void readRecord(const XmlNode *rNode, SoapObject &row) {
    using R = Sl::ResponseRow;
    const Reader r{rNode};
    row.setText(R::snils, r.text("snils"));
    row.setText(R::surname, r.text("surname"));
    row.setText(R::name_, r.text("name"));
    row.setText(R::patronymic, r.text("patronymic"));
    row.setText(R::employer, r.text("employer"));
    row.setText(R::lnCode, r.text("lnCode"));
    row.setText(R::prevLnCode, r.text("prevLnCode"));
    row.setBoolean(R::primaryFlag, r.flag("primaryFlag"));
    row.setBoolean(R::duplicateFlag, r.flag("duplicateFlag"));
    setDate(row, R::lnDate, r.date("lnDate"));
    row.setText(R::idMo, r.text("idMo"));
    row.setText(R::lpuName, r.text("lpuName"));
    row.setText(R::lpuAddress, r.text("lpuAddress"));
    row.setText(R::lpuOgrn, r.text("lpuOgrn"));
    setDate(row, R::birthday, r.date("birthday"));
    row.setInteger(R::gender, r.integer("gender"));
    row.setText(R::reason1, r.text("reason1"));
    row.setText(R::reason2, r.text("reason2"));
    row.setText(R::reason3, r.text("reason3"));
    setDate(row, R::date1, r.date("date1"));
    setDate(row, R::date2, r.date("date2"));
    row.setText(R::voucherNo, r.text("voucherNo"));
    row.setText(R::voucherOgrn, r.text("voucherOgrn"));
    // Every child of servData is one care block, whatever its name.
    if (const XmlNode *serv = FindChildNode(rNode, QStringLiteral("servData"))) {
        using F = Sl::ServFullData;
        for (const auto &child : serv->children) {
            const Reader b{child.get()};
            SoapObject &block = row.appendItem(R::servData);
            block.setText(F::servRelationCode, b.text("servRelationCode"));
            setDate(block, F::servDt1, b.date("servDt1"));
            setDate(block, F::servDt2, b.date("servDt2"));
            block.setText(F::treatmentType, b.text("treatmentType"));
            block.setText(F::surname, b.text("surname"));
            block.setText(F::name_, b.text("name"));
            block.setText(F::patronymic, b.text("patronymic"));
            setDate(block, F::birthday, b.date("birthday"));
            block.setText(F::reason1, b.text("reason1"));
            block.setText(F::snils, b.text("snils"));
            block.setInteger(F::servAge, b.integer("servAge"));
            block.setInteger(F::servMm, b.integer("servMm"));
        }
    }
    row.setBoolean(R::pregn12wFlag, r.flag("pregn12wFlag"));
    setDate(row, R::hospitalDt1, r.date("hospitalDt1"));
    setDate(row, R::hospitalDt2, r.date("hospitalDt2"));
    if (const XmlNode *breach = FindChildNode(rNode, QStringLiteral("hospitalBreach")); breach && !breach->children.empty()) {
        const Reader b{breach};
        SoapObject &info = row.assignObject(R::hospitalBreach);
        info.setText(Sl::HospitalBreachInfo::hospitalBreachCode, b.text("hospitalBreachCode"));
        setDate(info, Sl::HospitalBreachInfo::hospitalBreachDt, b.date("hospitalBreachDt"));
    }
    setDate(row, R::mseDt1, r.date("mseDt1"));
    setDate(row, R::mseDt2, r.date("mseDt2"));
    setDate(row, R::mseDt3, r.date("mseDt3"));
    row.setInteger(R::mseInvalidGroup, r.integer("mseInvalidGroup"));
    {
        // The result block is always made, empty when the file has none.
        const Reader l{FindChildNode(rNode, QStringLiteral("lnResult"))};
        SoapObject &result = row.assignObject(R::lnResult);
        setDate(result, Sl::LnResult::returnDateLpu, l.date("returnDateLpu"));
        result.setText(Sl::LnResult::mseResult, l.text("mseResult"));
        setDate(result, Sl::LnResult::otherStateDt, l.date("otherStateDt"));
        result.setText(Sl::LnResult::nextLnCode, l.text("nextLnCode"));
    }
    if (const XmlNode *periods = FindChildNode(rNode, QStringLiteral("treatPeriods"))) {
        using TF = Sl::TreatFullPeriod;
        using TP = Sl::TreatPeriod;
        for (const auto &child : periods->children) {
            const Reader t{child.get()};
            SoapObject &full = row.appendItem(R::treatPeriods);
            full.setText(TF::treatChairmanRole, t.text("treatChairmanRole"));
            full.setText(TF::treatChairman, t.text("treatChairman"));
            const Reader p{FindChildNode(child.get(), QStringLiteral("treatPeriod"))};
            SoapObject &period = full.assignObject(TF::treatPeriod);
            setDate(period, TP::treatDt1, p.date("treatDt1"));
            setDate(period, TP::treatDt2, p.date("treatDt2"));
            period.setText(TP::treatDoctorRole, p.text("treatDoctorRole"));
            period.setText(TP::treatDoctor, p.text("treatDoctor"));
            period.setText(TP::idDoctor, p.text("idDoctor"));
        }
    }
    row.setText(R::innPerson, r.text("innPerson"));
    row.setBoolean(R::emplFlag, r.flag("emplFlag"));
    row.setText(R::emplRegNo, r.text("emplRegNo"));
    row.setText(R::emplParentNo, r.text("emplParentNo"));
    row.setText(R::emplRegNo2, r.text("emplRegNo2"));
    row.setText(R::approve1, r.text("approve1"));
    row.setText(R::approve2, r.text("approve2"));
    row.setDouble(R::baseAvgSal, r.amount("baseAvgSal"));
    row.setDouble(R::baseAvgDailySal, r.amount("baseAvgDailySal"));
    row.setInteger(R::insurYy, r.integer("insurYy"));
    row.setInteger(R::insurMm, r.integer("insurMm"));
    row.setInteger(R::notInsurYy, r.integer("notInsurYy"));
    row.setInteger(R::notInsurMm, r.integer("notInsurMm"));
    row.setText(R::calcCondition1, r.text("calcCondition1"));
    row.setText(R::calcCondition2, r.text("calcCondition2"));
    row.setText(R::calcCondition3, r.text("calcCondition3"));
    row.setText(R::calcCondition4, r.text("calcCondition4"));
    setDate(row, R::form1Dt, r.date("form1Dt"));
    setDate(row, R::returnDateEmpl, r.date("returnDateEmpl"));
    setDate(row, R::dt1Ln, r.date("dt1Ln"));
    setDate(row, R::dt2Ln, r.date("dt2Ln"));
    row.setDouble(R::emplPayment, r.amount("emplPayment"));
    row.setDouble(R::krvPayment, r.amount("krvPayment"));
    row.setDouble(R::payment, r.amount("payment"));
    row.setText(R::correctionReason, r.text("correctionReason"));
    row.setText(R::correctionNote, r.text("correctionNote"));
    row.setText(R::previouslyIssuedCode, r.text("previouslyIssuedCode"));
    row.setBoolean(R::intermittentMethodFlag, r.flag("intermittentMethodFlag"));
    row.setText(R::lnState, r.text("lnState"));
}

} // namespace

const XmlNode *FindChildNode(const XmlNode *Node, const QString &Name) {
    if (!Node)
        return nullptr;
    for (const auto &child : Node->children)
        if (named(*child, Name))
            return child.get();
    return nullptr;
}

QString ChildNodeText(const XmlNode *Node, const QString &Name) {
    const XmlNode *child = FindChildNode(Node, Name);
    return child ? child->text : QString();
}

const XmlNode *FindNodePath(const XmlNode *Node, const QStringList &Names, int LastIndex) {
    for (int i = 0; Node && i <= LastIndex && i < Names.size(); ++i)
        Node = FindChildNode(Node, Names[i]);
    return Node;
}

QString NodePathText(const XmlNode *Node, const QStringList &Names, int LastIndex) {
    const XmlNode *n = FindNodePath(Node, Names, LastIndex);
    return n ? n->text : QString();
}

void ParseElnData(const QByteArray &Bytes, std::unique_ptr<SoapObject> &Response, QString &ErrorText) {
    ErrorText.clear();
    Response.reset();
    const XmlNode *rNode = nullptr;
    try {
        const std::unique_ptr<XmlNode> document = Platform::Xml::readXml(Bytes);
        // envelope / Body / answer / result / data / outRowset / responseRow
        const XmlNode *data = FindChildNode(firstChild(firstChild(FindChildNode(document.get(), QStringLiteral("Body")))),
                                            QStringLiteral("data"));
        rNode = firstChild(firstChild(data));
        if (!rNode) {
            ErrorText = kBadFile;
            return;
        }
        const QString state = ChildNodeText(rNode, QStringLiteral("lnState"));
        if (state.contains(QLatin1String("90"))) {
            ErrorText = QStringLiteral("Анулированный ЭЛН. Действия прекращены. Статус: ") + state;
            return;
        }
        auto out = SoapObject::make<Sl::FileOperationsLnUserGetLNDataOut>();
        SoapObject &row = out->assignObject(Sl::FileOperationsLnUserGetLNDataOut::data)
                              .assignObject(Sl::Data::outRowset)
                              .assignObject(Sl::OutRowset::responseRow);
        readRecord(rNode, row);
        Response = std::move(out);
    } catch (const Platform::Text::OutsideTextError &e) {
        // A number the file cannot mean (nan, inf, 1e308, one too long for its column) fails the
        // file, saying which element holds what.
        Response.reset();
        ErrorText = kBadFile + QStringLiteral("\r\n") + e.message();
    } catch (const std::exception &) {
        ErrorText = kBadFile;
    }
}

void ParseElnDataFile(const QString &FileName, std::unique_ptr<SoapObject> &Response, QString &ErrorText) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Response.reset();
        ErrorText = kBadFile;
        return;
    }
    ParseElnData(file.readAll(), Response, ErrorText);
}

} // namespace SickLeave
