#include "fund_fixture.h"

#include <core/shell/shell_open.h>
#include <exchange/signing/sent_archive.h>

#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>

using namespace SigningFixture;

namespace {

QByteArray get(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Receipts : public Sending {
protected:
    void SetUp() override {
        Sending::SetUp();
        m_previousOpener = Core::setShellOpener([this](const QString &f) {
            m_opened << f;
            return QFileInfo::exists(f);
        });
        const Party &stranger = TestPki::ca();
        file("stranger.pem", pem(stranger.certificate));
        file("stranger.key", stranger.key.toPem());
    }
    void TearDown() override {
        Core::setShellOpener(m_previousOpener);
        Sending::TearDown();
    }
    // Sends a file and leaves the window on the list with the sent row selected.
    QString send(TMainForm &w, const std::unique_ptr<FundDouble> &fund) {
        setHosts(fund->base() + "/", dead());
        w.acSendWsdl->trigger();
        const QString status = w.StatusPanel1->text();
        const QString id = status.mid(status.lastIndexOf(' ') + 1).chopped(1);
        EXPECT_TRUE(MatchesUploadIdPattern(id)) << status.toStdString();
        w.FetchStepMs = 0;
        w.ExPageControl1->setCurrentWidget(w.TabSheet3);
        selectRow(w, id);
        return id;
    }
    static void selectRow(TMainForm &w, const QString &id) {
        w.ExPageControl1->setCurrentWidget(w.TabSheet3);
        for (int r = 0; r < w.gRep->rowCount(); ++r)
            if (w.gRep->item(r, 0) && w.gRep->item(r, 0)->text() == id)
                w.gRep->setCurrentCell(r, 0);
        ASSERT_EQ(w.gRep->item(w.gRep->currentRow(), 0)->text(), id);
    }
    static QString state(const TMainForm &w) { return w.gRep->item(w.gRep->currentRow(), ColState)->text(); }
    static int requests(const FundDouble &fund, const QString &operation) {
        int n = 0;
        for (const QJsonObject &p : fund.posts())
            n += p.value("soapAction").toString().endsWith("/" + operation + "\"");
        return n;
    }
    QString arcFile(const TMainForm &w, const QString &id, const QString &ext) const {
        return archive(w) + "/" + id + "/" + id + ext;
    }

    Core::ShellOpener m_previousOpener;
    QStringList m_opened;
};

TEST_F(Receipts, TheFundsReceiptIsCheckedShownAndKeptAnotherSignerIsNot) {
    Testing::MessageRecorder messages;
    const QJsonObject ok{{"fields", QJsonObject{{"STATE_ID", 2}}}, {"receipt", QJsonObject{}}};
    auto fund = fundDouble(QJsonObject{{"gateway.UploadGetByExtID",
                                        QJsonArray{QJsonObject{{"fields", QJsonObject{{"STATE_ID", 2}}}},
                                                   QJsonObject{{"fields", QJsonObject{{"STATE_ID", 1}}}},
                                                   QJsonObject{{"fields", QJsonObject{{"STATE_ID", 2}}},
                                                               {"receipt", QJsonObject{{"signerCert", m_rootDir.filePath("stranger.pem")},
                                                                                       {"signerKey", m_rootDir.filePath("stranger.key")}}}},
                                                   ok}}});
    auto w = signedWindow("reg.xml", "<ROWSET><ROW><EMPLOYER>Завод</EMPLOYER></ROW>" + QByteArray(200, ' ') + "</ROWSET>");
    w->SetPrivMRPA(Uuid);
    const QString id = send(*w, fund);
    EXPECT_EQ(state(*w), StateProcessing);

    // A receipt state without the receipt's bytes.
    w->acLoadKvitWsdl->trigger();
    EXPECT_EQ(w->StatusPanel1->text(), QStringLiteral("Ошибка загрузки. Не удалось получить страницу"));
    EXPECT_EQ(state(*w), StateProcessing);
    // No answer yet.
    w->acLoadKvitWsdl->trigger();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Нет ответа от шлюза. Повторите попытку позднее!"));
    EXPECT_EQ(state(*w), StateProcessing);

    // Signed by someone other than the fund: refused, nothing kept, asked for again later.
    w->acLoadKvitWsdl->trigger();
    EXPECT_TRUE(w->StatusPanel1->text().startsWith("Ошибка при проверке подписи")) << w->StatusPanel1->text().toStdString();
    EXPECT_TRUE(w->StatusPanel1->text().contains(TestPki::ca().certificate.subjectText()));
    for (const char *ext : {".p7e", ".zip", ".new"})
        EXPECT_FALSE(QFileInfo::exists(arcFile(*w, id, ext))) << ext;
    selectRow(*w, id);
    EXPECT_EQ(state(*w), StateProcessing);

    w->acLoadKvitWsdl->trigger();
    EXPECT_EQ(w->ExPageControl1->currentWidget(), w->TabSheet2);
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Квитанция о приеме " + id)) << w->WebBrowser1->toPlainText().toStdString();
    EXPECT_EQ(w->StatusPanel1->text(), QString()); // nothing left of the signing's message
    EXPECT_TRUE(w->acPrint->isEnabled());
    EXPECT_EQ(w->eFileSigned->text(), arcFile(*w, id, ".p7e"));
    EXPECT_TRUE(QFileInfo::exists(arcFile(*w, id, ".zip")));
    EXPECT_EQ(requests(*fund, "UploadGetByExtID"), 4);
    for (const QJsonObject &p : fund->posts())
        if (p.value("soapAction").toString().contains("UploadGetByExtID"))
            EXPECT_FALSE(p.value("body").toString().contains("Security")); // without the power-of-attorney hook

    // Fetched once, checked from the stored file ever after.
    selectRow(*w, id);
    EXPECT_EQ(state(*w), StateAccepted);
    w->acLoadKvitWsdl->trigger();
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Квитанция о приеме " + id));
    EXPECT_EQ(requests(*fund, "UploadGetByExtID"), 4);

    // A chosen file that is no receipt is reported and left where it is.
    const QString small = file("small.p7e", "too small");
    w->chooseReceipt = [&](const QString &, const QString &) { return small; };
    w->SpeedButton2->click();
    EXPECT_FALSE(w->acPrint->isEnabled());
    w->acCheckSign->trigger();
    EXPECT_TRUE(w->StatusPanel1->text().contains("имеет недопустимо малый размер")) << w->StatusPanel1->text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(small));
    EXPECT_EQ(w->WebBrowser1->toPlainText(), QString());
}

TEST_F(Receipts, Form4ErrorTicketsOpenAndTheAcceptedReportComesFromTheReceipt) {
    Testing::MessageRecorder messages;
    auto fund = fundDouble(QJsonObject{
        {"upload.UploadGetByExtID",
         QJsonArray{QJsonObject{{"fields", QJsonObject{{"STATE_ID", -11},
                                                       {"FILE_TICKET", QString::fromLatin1(QString("<html>ОШИБКА</html>").toUtf8().toBase64())}}}},
                    QJsonObject{{"fields", QJsonObject{{"STATE_ID", 4}}}, {"receipt", QJsonObject{}}}}}});
    const QByteArray report = "<F4REPORT><TITLE NAME=\"R\"/>" + QByteArray(200, ' ') + "</F4REPORT>";
    auto w = signedWindow("f4.xml", report);
    const QString first = send(*w, fund);
    w->acLoadKvitWsdl->trigger();
    EXPECT_EQ(state(*w), StateErrors);
    EXPECT_EQ(get(arcFile(*w, first, ".htm")), QString("<html>ОШИБКА</html>").toUtf8());
    EXPECT_EQ(m_opened, QStringList{arcFile(*w, first, ".htm")});
    // Stored: opened again without a request.
    selectRow(*w, first);
    w->acLoadKvitWsdl->trigger();
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_EQ(requests(*fund, "UploadGetByExtID"), 1);

    w->ExPageControl1->setCurrentWidget(w->TabSheet1);
    const QString second = send(*w, fund);
    w->acLoadKvitWsdl->trigger();
    ASSERT_TRUE(QFileInfo::exists(arcFile(*w, second, ".p7e")));
    selectRow(*w, second);
    ASSERT_TRUE(w->acShowFinalXml->isEnabled());
    w->acShowFinalXml->trigger();
    EXPECT_EQ(get(arcFile(*w, second, ".xml")),
              "<?xml version=\"1.0\" encoding=\"windows-1251\"?><?F4FORM version=\"0.1\"?>" + report);
    EXPECT_EQ(m_opened.last(), arcFile(*w, second, ".xml"));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Receipts, RegisterStagesAreAskedForOnlyWhenTheUserAgrees) {
    Testing::MessageRecorder messages;
    auto fund = fundDouble(QJsonObject{{"gateway.GetDocStates",
                                        QJsonArray{QJsonObject{{"result", QString::fromLatin1(QByteArray("<html>этапы</html>").toBase64())}},
                                                   QJsonObject{{"result", ""}}}}});
    auto w = signedWindow("reg.xml", "<ROWSET><ROW/>" + QByteArray(200, ' ') + "</ROWSET>");
    const QString id = send(*w, fund);
    messages.answer(Id::No);
    w->StatusDocsFromReestr->trigger();
    EXPECT_EQ(messages.texts().last(), "Запросить данные прохождения документов реестра " + id + " ?");
    EXPECT_EQ(requests(*fund, "GetDocStates"), 0);

    w->StatusDocsFromReestr->trigger();
    const QString page = archive(*w) + "/" + id + "/reg.htm";
    EXPECT_EQ(get(page), QByteArray("<html>этапы</html>"));
    EXPECT_EQ(m_opened, QStringList{page});
    w->StatusDocsFromReestr->trigger();
    EXPECT_EQ(w->StatusPanel1->text(),
              QStringLiteral("Ошибка получения статуса реестра: Данные по запрошенному реестру не найдены!"));
    EXPECT_EQ(requests(*fund, "GetDocStates"), 2);
}

} // namespace
