#include <sickleave/fetch/fetch_window.h>
#include <sickleave/journal/journal_window.h>

#include <app/subsystems.h>
#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/data/startup.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <exchange/services/krv_soap_module.h>
#include <platform/db/data_set.h>
#include <platform/net/soap_transport.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/error_net.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>
#include <refbooks/books/book_hooks.h>
#include <tests/exchange/services/eln_test_window.h>
#include <tests/exchange/services/sick_leave_double_process.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Core::WindowKind;
using Platform::Crypto::KeyKind;
using SickLeave::TfrmELNJournal;
using SickLeave::TfrmGetPrivateLNData20;
using Testing::TestPki;
namespace Id = Platform::Ui::Id;

// The program as main() puts it together on a fresh database with one insurer, and the journal
// opened from the main window.
class ElnJournal : public Testing::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num) values (501, 'Ромашка', '7701000001')")});
        startProgram(db.params());
    }

    TfrmELNJournal *openJournal() {
        dma->actELNJournal->trigger();
        QApplication::processEvents();
        return qobject_cast<TfrmELNJournal *>(dma->Windows.instance(WindowKind::frmELNJournal));
    }
    Platform::Db::DataSet &list() { return Core::DM->dsELNJournal; }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(Core::DM->TransactionLup, sql); }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    int rowOf(const QString &number) {
        const Platform::Db::Field &f = list().FieldByName(QStringLiteral("NUMBER"));
        for (int r = 0; r < list().RecordCount(); ++r)
            if (f.valueAt(r).toString() == number)
                return r;
        return -1;
    }
    QVariant valueOf(const QString &number, const char *field) {
        const int r = rowOf(number);
        return r < 0 ? QVariant() : list().FieldByName(QLatin1String(field)).valueAt(r);
    }
    void select(TfrmELNJournal &j, std::initializer_list<const char *> numbers, const char *focus = nullptr) {
        QItemSelectionModel *sel = j.grHLTWv->selectionModel();
        sel->clearSelection();
        for (const char *n : numbers)
            sel->select(j.grHLTWv->model()->index(rowOf(QLatin1String(n)), 1),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (focus)
            sel->setCurrentIndex(j.grHLTWv->model()->index(rowOf(QLatin1String(focus)), 1), QItemSelectionModel::NoUpdate);
        QApplication::processEvents();
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
};

// Four certificates of four persons: 111 closed ("030"), 222 extended ("020"), 333 open ("010"), 444 a
// draft; each with a treatment period and a care row.
class ElnJournalRows : public ElnJournal {
protected:
    void SetUp() override {
        ElnJournal::SetUp();
        const char *rows[][4] = {{"1", "111111111111", "8", "Антонова"},
                                 {"2", "222222222222", "7", "Борисов"},
                                 {"3", "333333333333", "6", "Васильев"},
                                 {"4", "444444444444", "1", "Григорьев"}};
        for (const auto &r : rows)
            db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname) values (%1, '%2', 'Имя')")
                        .arg(QLatin1String(r[0]), QString::fromUtf8(r[3])),
                    QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_status) values (%1, '%2', %1, %3)")
                        .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])),
                    QStringLiteral("insert into bd_eln_treats (id_eln, num) values (%1, 1)").arg(QLatin1String(r[0])),
                    QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (%1, 1, 1)").arg(QLatin1String(r[0]))});
        // A care row of a benefit case with the same id is not the certificate's.
        db.run({QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (1, 0, 1)")});
    }
};

TEST_F(ElnJournalRows, TheDraftSwitchShowsDraftsAndThenHidesThemWithTheWiderRedRule) {
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->GetDrafts->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(list().RecordCount(), 3);
    EXPECT_EQ(valueOf(QStringLiteral("222222222222"), "RED").toInt(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("333333333333"), "RED").toInt(), 0);
    EXPECT_EQ(valueOf(QStringLiteral("111111111111"), "RED").toInt(), 0);

    j->GetDrafts->trigger();
    EXPECT_TRUE(j->GetDrafts->isChecked());
    EXPECT_EQ(list().RecordCount(), 4);
    EXPECT_EQ(valueOf(QStringLiteral("333333333333"), "RED").toInt(), 0);

    j->GetDrafts->trigger();
    EXPECT_FALSE(j->GetDrafts->isChecked());
    EXPECT_EQ(list().RecordCount(), 3);
    EXPECT_EQ(valueOf(QStringLiteral("333333333333"), "RED").toInt(), 1);
    EXPECT_EQ(valueOf(QStringLiteral("222222222222"), "RED").toInt(), 1);
    EXPECT_TRUE(list().SelectSQL.contains(u"bd_employes_other ea"));
    // Back to draft is offered by no control.
    EXPECT_FALSE(j->actEnblStatus->isVisible());
    EXPECT_FALSE(j->actEnblStatus->isEnabled());
    EXPECT_FALSE(j->ActCalcRecords->isVisible());
}

// One menu bar, the main window's: the journal draws no second bar inside its document window.
TEST_F(ElnJournalRows, TheJournalDrawsNoMenuBarOfItsOwn) {
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    for (QMenuBar *bar : j->findChildren<QMenuBar *>())
        EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    EXPECT_TRUE(window->menuBar()->isVisible());
}

TEST_F(ElnJournalRows, TheListIsWrittenIntoASpreadsheetFile) {
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    const QString file = Core::AppPath + QStringLiteral("/list");
    j->chooseExportFile = [&](const QString &proposed) {
        EXPECT_TRUE(proposed.endsWith(u"/IMPORT/eln_list.xlsx"));
        return file;
    };
    j->actExportExcel->trigger();
    EXPECT_TRUE(QFile::exists(file + u".xlsx"));
    EXPECT_EQ(messages.texts(), QStringList{u"Перенесено в файл " + file + u".xlsx"});
}

TEST_F(ElnJournalRows, TheStatusBarCountsTheSelection) {
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    QLabel *panel = window->StatusPanels[2];
    select(*j, {"111111111111", "222222222222", "333333333333"});
    EXPECT_EQ(panel->text(), u"3");
    select(*j, {"222222222222"});
    EXPECT_EQ(panel->text(), u"1");
    select(*j, {});
    EXPECT_EQ(panel->text(), u"");
}

TEST_F(ElnJournalRows, DeletesExactlyTheSelectedCertificatesWithTheirRowsAfterOneQuestion) {
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    j->GetDrafts->trigger(); // the draft too
    select(*j, {"111111111111", "222222222222", "444444444444"}, "333333333333");
    EXPECT_TRUE(j->IsActionEnabled(Platform::Ui::DataSetCommand::Delete));
    EXPECT_FALSE(j->IsActionEnabled(Platform::Ui::DataSetCommand::Insert));
    messages.answer(Id::Yes);
    Platform::Ui::RunShowingErrors([&] { j->ExecuteAction(Platform::Ui::DataSetCommand::Delete); });
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Удалить выделенные записи?")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln where id = 3")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln_treats")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 0")), 1);
    EXPECT_EQ(list().RecordCount(), 1);
    EXPECT_EQ(list().FieldByName(QStringLiteral("NUMBER")).asString(), u"333333333333");
}

TEST_F(ElnJournalRows, AFailingDeleteLeavesEveryCertificateWhole) {
    db.run({QStringLiteral("create exception eln_kept 'Запись защищена'"),
            QStringLiteral("create trigger bd_eln_keep for bd_eln before delete as begin if (old.id = 2) then "
                           "exception eln_kept; end")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"111111111111", "222222222222", "333333333333"});
    messages.answer(Id::Yes);
    Platform::Ui::RunShowingErrors([&] { j->ExecuteAction(Platform::Ui::DataSetCommand::Delete); });
    EXPECT_EQ(messages.texts().size(), 2) << messages.texts().join(u'\n').toStdString();
    Platform::Ui::TryCommit(Core::DM->Transact, false);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln_treats")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 1")), 4);
    EXPECT_FALSE(j->CalcRecordsProgressBar->isVisible());
}

// The fetch against the loopback double of the fund's service, with keys made at test time.
class ElnFetch : public ElnJournal {
protected:
    void SetUp() override {
        ElnJournal::SetUp();
        signing.useProviderFor(KeyKind::Gost2012_256);
        signing.signers[0] = Testing::installPersonal(TestPki::insurer(KeyKind::Gost2012_256), 0);
        signing.fund = Testing::installCertificate(fund(), 7);
        signing.mrpa[0] = Testing::MrpaId;
        module = std::make_unique<Exchange::Services::TdmKrvSOAP>(signing);
        serviceDir = Testing::makeTempDir(serviceTemp);
    }
    void TearDown() override {
        module.reset();
        ElnJournal::TearDown();
    }
    static const Testing::Party &fund() { return TestPki::fund(KeyKind::Gost2012_256); }
    // The values of "ProxySet.ini" the fetch window reads: section/name.
    void writeProxySet(const QString &endpoint) {
        settings = {{QStringLiteral("PROXYPARAM/ProxyTimeout"), QStringLiteral("3")},
                    {QStringLiteral("KRV_WEB_SERVICE_20/WSDLLocation"), endpoint}};
    }
    void useSettings(TfrmGetPrivateLNData20 &d) {
        d.readSetting = [this](const QString &section, const QString &name) { return settings.value(section + u'/' + name); };
    }
    // One fetch through the journal's command: the window's fields typed, its button pressed;
    // the status memo's text.
    QString fetch(TfrmELNJournal &j, const QString &number = QStringLiteral("900000000001")) {
        QString memo;
        j.showFetchDialog = [&](TfrmGetPrivateLNData20 &d) {
            d.krvSoap = module.get();
            useSettings(d);
            d.cxmskdtLN->setText(number);
            d.cxmskdtSNILS->setText(QStringLiteral("123-456-789 01"));
            d.btnGetData1Click();
            memo = d.lbl4->toPlainText();
        };
        j.actGetELN->trigger();
        return memo;
    }

    Testing::ElnTestWindow signing;
    std::unique_ptr<Exchange::Services::TdmKrvSOAP> module;
    QTemporaryDir serviceTemp;
    QString serviceDir;
    QHash<QString, QString> settings;
};

TEST_F(ElnFetch, AClosedCertificateIsStoredWithItsRowsAndASecondFetchRewritesIt) {
    Testing::SickLeaveDouble service(serviceDir, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    writeProxySet(service.endpoint());
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(fetch(*j), u"Данные получены Петрова Анна ");
    EXPECT_TRUE(messages.texts().contains(u"Подпись валидна.")) << messages.texts().join(u'\n').toStdString();
    const auto counts = [&] {
        return QList<int>{count(QStringLiteral("select count(*) from bd_eln")),
                          count(QStringLiteral("select count(*) from db_serv where type_doc = 1")),
                          count(QStringLiteral("select count(*) from bd_eln_treats where id_bd_employes_doc is not null")),
                          count(QStringLiteral("select count(*) from bd_employes_doc")),
                          count(QStringLiteral("select count(*) from bd_employes_insur"))};
    };
    // The certificate and the next one, one care row, one period with its doctor.
    EXPECT_EQ(counts(), (QList<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln n join bd_eln h on n.id_hl_parent = h.id where "
                                   "h.number = '900000000001' and n.number = '900000000002'")),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select bdate_stacionary from bd_eln where number = '900000000001'")).toDate(),
              QDate(2015, 1, 1));
    // The journal lists the certificate at once; the next one has no state yet.
    EXPECT_EQ(list().RecordCount(), 1);
    EXPECT_EQ(list().FieldByName(QStringLiteral("NAME1")).asString(), u"Петрова");

    // A fetch window opened on the journal's row starts with its number, SNILS and insurer.
    {
        std::unique_ptr<TfrmGetPrivateLNData20> again(TfrmELNJournal::CreateFetchDialog());
        EXPECT_EQ(again->cxmskdtLN->text(), u"900000000001");
        EXPECT_EQ(again->cxmskdtSNILS->text(), u"123-456-789 01");
        EXPECT_EQ(TfrmGetPrivateLNData20::RegNumOf(again->cbbRegEdit->currentText()), u"7701000001");
    }
    EXPECT_EQ(fetch(*j), u"Данные получены Петрова Анна ");
    EXPECT_EQ(counts(), (QList<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln_log l join bd_eln h on h.id = l.id_eln where h.number = "
                                   "'900000000001' and l.id_event_type = 1 and l.value1 containing 'REGNO_7701000001'")),
              2);
}

TEST_F(ElnFetch, ARefusalAnAnnulledOrATamperedAnswerStoresNothing) {
    struct Case {
        const char *mode;
        QStringList extra;
        QString memo;
    } cases[] = {
        {"ok", {"--status", "0"}, QStringLiteral("Ошибка: ЭЛН не найден")},
        {"ok", {"--state", "090"}, QStringLiteral("Ошибка: Анулированный ЭЛН. Действия прекращены. Статус: '090'")},
        {"tampered-body", {}, QStringLiteral("Ошибка: Ошибка! Подпись не валидна.")},
        {"fault", {}, QStringLiteral("Ошибка: Сервис временно недоступен")},
    };
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        Testing::SickLeaveDouble service(serviceDir, fund(), TestPki::fund(KeyKind::Gost2001), QString::fromLatin1(c.mode),
                                         c.extra);
        writeProxySet(service.endpoint());
        EXPECT_EQ(fetch(*j), c.memo);
        EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from bd_employes_insur")), 0);
    }
}

TEST_F(ElnFetch, TheExchangeIsTracedOnlyWithTheLogSwitch) {
    Testing::SickLeaveDouble service(serviceDir, fund(), TestPki::fund(KeyKind::Gost2001), QStringLiteral("ok"));
    writeProxySet(service.endpoint());
    const QString program = Core::AppPath + QStringLiteral("/velgor");
    const QString logFile = Core::AppPath + QStringLiteral("/velgor.log");
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    Core::OpenLog({program}, program);
    fetch(*j);
    Core::CloseLog();
    EXPECT_FALSE(QFile::exists(logFile));
    Core::OpenLog({program, QStringLiteral("-log")}, program);
    fetch(*j);
    Core::CloseLog();
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_EQ(text.count(u"TfrmGetPrivateLNData20.HTTPRIO1BeforeExecute -> "), 2);
    EXPECT_EQ(text.count(u"TfrmGetPrivateLNData20.HTTPRIO1AfterExecute -> "), 2);
}

TEST_F(ElnFetch, ThePostTakesItsTimeOutAndProxyAccountFromTheSettings) {
    struct Case {
        const char *timeout, *server, *port;
        int ms;
        bool account;
    } cases[] = {{"6", "", "", 60000, false},
                 {"", "", "", 1200000, false},
                 {"abc", "", "", 1200000, false},
                 {"6", "proxy.local", "0", 60000, false},
                 {"6", "proxy.local", "3128", 60000, true}};
    TfrmGetPrivateLNData20 dialog(*Core::DM);
    useSettings(dialog);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeout);
        settings = {{QStringLiteral("PROXYPARAM/ProxyTimeout"), QLatin1String(c.timeout)},
                    {QStringLiteral("PROXYPARAM/ProxyServer"), QLatin1String(c.server)},
                    {QStringLiteral("PROXYPARAM/ProxyPort"), QLatin1String(c.port)},
                    {QStringLiteral("PROXYPARAM/ProxyUsername"), QStringLiteral("u")},
                    {QStringLiteral("PROXYPARAM/ProxyPassword"), QStringLiteral("p")}};
        Platform::Net::HttpTimeouts timeouts;
        Platform::Net::HttpProxy proxy;
        dialog.HTTPRIO_20->beforePost(timeouts, proxy);
        EXPECT_EQ(timeouts.connectMs, c.ms);
        EXPECT_EQ(timeouts.sendMs, c.ms);
        EXPECT_EQ(timeouts.receiveMs, c.ms);
        EXPECT_EQ(proxy.userName, c.account ? u"u" : u"");
    }
}

TEST_F(ElnFetch, FilesAreLoadedEachOnItsOwnAndTheFailedOnesListed) {
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(serviceDir + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const auto certificate = [](const char *number) {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope xmlns:S=\"urn:s\"><S:Body><a><b><ns2:data "
                   "xmlns:ns2=\"urn:x\"><r><row><snils>12345678901</snils><surname>Петрова</surname><name>Анна</name>"
                   "<lnCode>%1</lnCode><lnDate>2024-03-05</lnDate><lpuName>Поликлиника</lpuName>"
                   "<lpuAddress>Москва</lpuAddress><lpuOgrn>1027700000000</lpuOgrn><birthday>1990-01-31</birthday>"
                   "<gender>1</gender><lnResult><returnDateLpu>2024-03-13</returnDateLpu></lnResult>"
                   "<lnState>030</lnState></row></r></ns2:data></b></a></S:Body></S:Envelope>")
            .arg(QLatin1String(number))
            .toUtf8();
    };
    const QStringList files{write(QStringLiteral("a.xml"), certificate("900000000011")),
                            write(QStringLiteral("b.xml"), "no XML at all"),
                            write(QStringLiteral("c.xml"), certificate("900000000012"))};
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    j->showFetchDialog = [&](TfrmGetPrivateLNData20 &d) {
        d.chooseFiles = [&] { return files; };
        d.btnGetData2Click();
    };
    j->actGetELN->trigger();
    ASSERT_FALSE(messages.texts().isEmpty());
    const QString got = QStringLiteral("Данные получены 12345678901-Петрова Анна ");
    EXPECT_EQ(messages.texts().last(),
              QStringList({QStringLiteral("Загружено:"), u"1." + files[0], u"   " + got, u"3." + files[2], u"   " + got,
                           QStringLiteral(" "), QStringLiteral("Не удалось загрузить:"), u"2." + files[1],
                           QStringLiteral("   Ошибка: Ошибка. Файл не был загружен. Проверьте корректность формата файла.")})
                  .join(u'\n'));
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln where id_employes_new is not null")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_eln_log where value1 starting with 'Загружено из файла: '")), 2);
    EXPECT_EQ(list().RecordCount(), 2);
}

} // namespace
