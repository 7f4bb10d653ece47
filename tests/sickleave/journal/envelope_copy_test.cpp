// The journal's envelope files and its copies into the benefit register, driven through the
// journal window on the embedded database.
#include <sickleave/journal/eln_copy.h>
#include <sickleave/journal/journal_window.h>

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <core/shell/action_module.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/xml/reader.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Core::WindowKind;
using SickLeave::TfrmELNJournal;

// The program on a fresh database with one insurer, one medical organisation and a doctor.
// Persons and certificates are added by the tests: person(n, surname) and certificate(n, ...)
// use the id n for the person, its link to the insurer (n + 10) and the certificate.
class ElnJournalCommands : public Testing::ProgramFixture {
protected:
    // Builds the program from the bottom up: rows first, then the data module, the actions over
    // it, the second module over the actions, and the main window over both. Each constructor
    // takes the object made before it, so the steps can't be swapped. Derived fixtures that
    // override this must call it before they insert rows of their own.
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        // The run state is global to the process, so it is reset here; otherwise a value such as
        // the Core::ElnVersion that an export test sets could reach the next test.
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        // The ids 501, 601 and 701 are fixed because certificate() writes them into its rows. The
        // registration number and the OGRN return in the expected file names and envelopes, so a
        // change here must be made in fileOf() and expectedEnvelope() too.
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, ogrn, ceo, cfo) values "
                               "(501, 'Ромашка', '7701000001', '1027700000001', 'Иванов И.И.', 'Петрова П.П.')"),
                QStringLiteral("insert into bd_med_org (id, name, ogrn) values (601, 'Поликлиника №1', '1027700000002')"),
                QStringLiteral("insert into bd_employes_doc (id, surname, fullname) values "
                               "(701, 'Сидоров', 'Сидоров Сергей Петрович')")});
        auto *dm = new Core::TDM;
        dm->BASE.connect(db.params());
        dma = new Core::TDMActions(dm);
        dmm = new Core::TDMm(*dma);
        // The registration goes into the same Windows object that openJournal() later asks for the
        // journal, so it has to be done before the action is triggered.
        SickLeave::registerElnJournalWindow(*dm, dma->Windows);
        // The benefit journal's list as far as the copy re-opens it.
        dm->dsHL.SelectSQL = QStringLiteral("select h.id, h.number from bd_hl h order by h.id");
        window = new Core::TfrmMainVelgor(*dmm, *dma);
        window->resize(1000, 700);
        // A child widget reports isVisible() only while its ancestors are shown, so the check that
        // the progress bar is hidden after a failed copy would mean nothing under a hidden window.
        window->show();
    }

    // Inserts one insured person whose name, birthday, sex and tax number are fixed, since
    // expectedEnvelope() repeats them. The values are put straight into the SQL text, so a surname
    // must not hold an apostrophe. The two strings are filled in by one arg() call, which keeps a
    // percent sign in the surname from being taken for a placeholder.
    void person(int n, const QString &surname, const QString &snils) {
        db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, patname, snils, birthday, sex, "
                               "inn_employe) values (%1, '%2', 'Анна', 'Ивановна', '%3', '1990-05-04', 1, '770100000001')")
                    .arg(n)
                    .arg(surname, snils)});
    }
    // A certificate of person n at the insurer (or at none), with one treatment period when asked.
    void certificate(int n, const QString &number, int status, bool insurer = true, bool period = true,
                     const QString &extra = {}) {
        // The link to the insurer goes in before the certificate that names it. For person 2 its
        // id is 12, which the tests use when they change the link or add a second certificate to
        // it.
        if (insurer)
            db.run({QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, type_object, "
                                   "type_object_ins, ismain) values (%1, %2, 501, 1, 2, 1)")
                        .arg(n + 10)
                        .arg(n)});
        // The marker %1 stands twice, so one arg(n) gives both the certificate id and the person
        // id. The link is passed as text because it may be the SQL word null, and a certificate
        // without a link has no insurer to take a registration number from.
        db.run({QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, "
                               "id_insured_med_new, id_status, iscopy, date_out, id_cause_disability1, vers) values "
                               "(%1, '%2', %1, %3, 601, %4, 0, '2026-03-01', 9, '2.0')")
                    .arg(n)
                    .arg(number, insurer ? QString::number(n + 10) : QStringLiteral("null"))
                    .arg(status)});
        // The extra text is a list of SQL assignments run after the insert, so it can override the
        // defaults above: "id_cause_disability1 = 5" replaces the cause 9.
        if (!extra.isEmpty())
            db.run({QStringLiteral("update bd_eln set %1 where id = %2").arg(extra).arg(n)});
        // The export refuses a certificate that has no treatment period, so only a test of that
        // refusal passes false here.
        if (period)
            db.run({QStringLiteral("insert into bd_eln_treats (id_eln, num, dt1, dt2, id_bd_employes_doc) values "
                                   "(%1, 1, '2026-03-01', '2026-03-10', 701)")
                        .arg(n)});
    }

    // Opens the journal through its action and lets pending events run before looking the window
    // up. The cast gives null when no journal was created, which is why the tests assert the
    // result first. Rows are inserted before this call, because select() can find only what the
    // journal's data set holds.
    TfrmELNJournal *openJournal() {
        dma->actELNJournal->trigger();
        QApplication::processEvents();
        return qobject_cast<TfrmELNJournal *>(dma->Windows.instance(WindowKind::frmELNJournal));
    }
    Platform::Db::DataSet &list() { return Core::DM->dsELNJournal; }
    // Searches the loaded rows for the certificate number and returns the row index, or -1 when no
    // row has it. The first match wins if a number occurs twice.
    int rowOf(const QString &number) {
        const Platform::Db::Field &f = list().FieldByName(QStringLiteral("NUMBER"));
        for (int r = 0; r < list().RecordCount(); ++r)
            if (f.valueAt(r).toString() == number)
                return r;
        return -1;
    }
    // Replaces the selection with the rows of the given numbers. The row found in the data set is
    // used as the row of the grid's model, so this holds only while both have the same order.
    void select(TfrmELNJournal &j, std::initializer_list<const char *> numbers) {
        QItemSelectionModel *sel = j.grHLTWv->selectionModel();
        // Without this a second call in the same test would add to the earlier selection instead
        // of replacing it.
        sel->clearSelection();
        for (const char *n : numbers)
            sel->select(j.grHLTWv->model()->index(rowOf(QLatin1String(n)), 1),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QApplication::processEvents();
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(Core::DM->TransactionLup, sql); }
    // A null or missing value also becomes 0 here, so a query passed to it should be one that
    // returns a number, as count(*) does.
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Lists plain files only and doesn't go into subfolders, so "out" counts as empty even though
    // it holds "inner".
    QStringList files(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyy_MM_dd")); }
    // Creates the folder on first use, and mkpath() also succeeds when it is already there, so it
    // can be called any number of times. The extra level lets a test look into the parent folder
    // for files written outside the chosen one.
    QString outDir() {
        QDir(programDir.path()).mkpath(QStringLiteral("out/inner"));
        return programDir.path() + QStringLiteral("/out/inner");
    }
    // Envelopes of the selection into outDir() through the main window's "Выгрузка в XML ЭЛН" entry.
    void exportThroughMainWindow(TfrmELNJournal &j) {
        // Takes the place of the file dialog. The answer "any.xml" shows that only the folder of
        // the chosen path counts, since the tests find the files under names built by the export.
        // The lambda stays in the window after this helper returns, so it captures the fixture and
        // no locals. The check inside is an EXPECT because ASSERT can't be used in a function that
        // returns a value.
        j.chooseEnvelopeFile = [this](const QString &proposed) -> QString {
            EXPECT_TRUE(proposed.endsWith(QStringLiteral("/IMPORT/OUTLNINS__") + today() + QStringLiteral("_00001.xml")));
            return outDir() + QStringLiteral("/any.xml");
        };
        // The menu entry acts on the active journal, so the sub window is made active before the
        // menu is told that it is about to show.
        window->MdiArea->setActiveSubWindow(window->MdiArea->subWindowList().constFirst());
        // The menu is never really opened, so its signal is sent by hand; the next check relies on
        // the entry being bound to the journal's action by then.
        Q_EMIT window->dxPopupToXML->aboutToShow();
        ASSERT_EQ(window->dxBarButtonExportXMLELN_20->boundAction(), j.actVers2_0);
        window->dxBarButtonExportXMLELN_20->trigger();
    }

    // Members are destroyed in reverse order, so the folder outlives the database and the message
    // recorder.
    QTemporaryDir programDir;
    Testing::TestDatabase db;
    // Collects the message texts in the order they appear. Tests compare the whole list or its
    // size, so an unexpected extra message fails them as well.
    Testing::MessageRecorder messages;
};

// The canonical envelope as the fund's service would answer for the certificate, by hand.
QString expectedEnvelope(const QString &requestId) {
    const QString wsse = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
    const QString wsu = QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");
    const QString x509 =
        QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-x509-token-profile-1.0#X509v3");
    const QString c14n = QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments");
    // The actor ends with the OGRN of insurer 501, the same number that stands in the body's id
    // and in the signature reference.
    const QString actor = QStringLiteral("http://eln.krv.example/actor/krv/ca/1027700000001");
    // The declaration is repeated on each element with the ns2 prefix instead of standing once on
    // an ancestor, and the comparison is made on the exact text. The leading space separates it
    // from the element name when it is put in.
    const QString eln = QStringLiteral(" xmlns:ns2=\"http://eln.krv.example/integration/types/eln/v01\"");
    const QString nil = QStringLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"");
    // Nothing stands outside the document element: the declaration is followed at once by it.
    QString t = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">
<soap:Header>
<wsse:Security xmlns:wsse="WSSE" soap:actor="ACTOR">
<wsse:BinarySecurityToken xmlns:wsu="WSU" EncodingType="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary" ValueType="X509" wsu:Id="ACTOR"></wsse:BinarySecurityToken>
<Signature xmlns="http://www.w3.org/2000/09/xmldsig#">
<SignedInfo>
<CanonicalizationMethod Algorithm="C14N"></CanonicalizationMethod>
<SignatureMethod Algorithm="urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256"></SignatureMethod>
<Reference URI="#OGRN_1027700000001">
<Transforms>
<Transform Algorithm="C14N"></Transform>
</Transforms>
<DigestMethod Algorithm="urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256"></DigestMethod>
<DigestValue></DigestValue>
</Reference>
</SignedInfo>
<SignatureValue></SignatureValue>
<KeyInfo>
<wsse:SecurityTokenReference>
<wsse:Reference URI="#ACTOR" ValueType="X509"></wsse:Reference>
</wsse:SecurityTokenReference>
</KeyInfo>
</Signature>
</wsse:Security>
</soap:Header>
<soap:Body xmlns:wsu="WSU" wsu:Id="OGRN_1027700000001">
<getPrivateLNDataResponse xmlns="http://eln.krv.example/integration/types/eln/ins/v01">
<fileOperationsLnUserGetPrivateLNDataOut>
<ns2:requestIdELN>REQUEST</ns2:requestId>
<ns2:statusELN>ЭЛН закрыт</ns2:status>
<data>
<outRowset>
<responseRow>
<snils>12345678901</snils>
<surname>Антонова</surname>
<name>Анна</name>
<patronymic>Ивановна</patronymic>
<lnCode>900000000001</lnCode>
<primaryFlagNIL></primaryFlag>
<duplicateFlag>false</duplicateFlag>
<lnDate>2026-03-01</lnDate>
<lpuName>Поликлиника №1</lpuName>
<lpuAddress></lpuAddress>
<lpuOgrn>1027700000002</lpuOgrn>
<birthday>1990-05-04</birthday>
<gender>1</gender>
<reason1>09</reason1>
<date1NIL></date1>
<date2NIL></date2>
<servData>
<servFullData>
<ns2:servRelationCodeELN>01</ns2:servRelationCode>
<ns2:servDt1ELN>2026-03-01</ns2:servDt1>
<ns2:servDt2ELN>2026-03-05</ns2:servDt2>
<ns2:treatmentTypeELN>1</ns2:treatmentType>
<ns2:surnameELN>Антонов</ns2:surname>
<ns2:nameELN>Пётр</ns2:name>
<ns2:birthdayELN>2020-01-02</ns2:birthday>
<ns2:reason1ELN>09</ns2:reason1>
<ns2:snilsELN>11122233344</ns2:snils>
<servAge>6</servAge>
<servMm>2</servMm>
</servFullData>
</servData>
<pregn12wFlag>true</pregn12wFlag>
<hospitalDt1NIL></hospitalDt1>
<hospitalDt2NIL></hospitalDt2>
<hospitalBreach>
<hospitalBreachCode></hospitalBreachCode>
<hospitalBreachDtNIL></hospitalBreachDt>
</hospitalBreach>
<mseDt1NIL></mseDt1>
<mseDt2NIL></mseDt2>
<mseDt3NIL></mseDt3>
<mseInvalidGroup>0</mseInvalidGroup>
<treatPeriods>
<treatFullPeriod>
<ns2:treatPeriodELN>
<ns2:treatDt1>2026-03-01</ns2:treatDt1>
<ns2:treatDt2>2026-03-10</ns2:treatDt2>
<ns2:treatDoctor>Сидоров Сергей</ns2:treatDoctor>
</ns2:treatPeriod>
</treatFullPeriod>
</treatPeriods>
<lnResult>
<otherStateDtNIL></otherStateDt>
<returnDateLpuNIL></returnDateLpu>
</lnResult>
<lnState>030</lnState>
<innPerson>770100000001</innPerson>
<employer>Ромашка</employer>
<emplFlag>true</emplFlag>
<emplRegNo>7701000001</emplRegNo>
<emplParentNo></emplParentNo>
<emplRegNo2></emplRegNo2>
<approve1>Иванов И.И.</approve1>
<approve2>Петрова П.П.</approve2>
<baseAvgSal>1234.57</baseAvgSal>
<baseAvgDailySalNIL></baseAvgDailySal>
<insurYyNIL></insurYy>
<insurMmNIL></insurMm>
<notInsurYyNIL></notInsurYy>
<notInsurMmNIL></notInsurMm>
<calcCondition1></calcCondition1>
<calcCondition2></calcCondition2>
<calcCondition3></calcCondition3>
<form1DtNIL></form1Dt>
<returnDateEmplNIL></returnDateEmpl>
<dt1Ln>2026-03-01</dt1Ln>
<dt2Ln>2026-03-10</dt2Ln>
<emplPayment>1500.50</emplPayment>
<krvPayment>2000.00</krvPayment>
<payment>3500.50</payment>
<correctionReason></correctionReason>
<correctionNote></correctionNote>
</responseRow>
</outRowset>
</data>
</fileOperationsLnUserGetPrivateLNDataOut>
</getPrivateLNDataResponse>
</soap:Body>
</soap:Envelope>)");
    // The upper-case words in the template are markers, and replace() is case-sensitive, so the
    // lower-case parts of the addresses aren't touched. The address put in for X509 itself
    // contains "X509v3"; one pass doesn't look at inserted text again, but a second pass would
    // spoil it.
    t.replace(QStringLiteral("WSSE"), wsse).replace(QStringLiteral("WSU"), wsu).replace(QStringLiteral("X509"), x509);
    t.replace(QStringLiteral("C14N"), c14n).replace(QStringLiteral("ACTOR"), actor);
    // The markers include the closing bracket, so "<date1NIL>" becomes "<date1" followed by the
    // nil attributes and ">", while the end tag, which has no marker, stays as it is.
    t.replace(QStringLiteral("ELN>"), eln + u'>').replace(QStringLiteral("NIL>"), nil + u'>');
    // The request id goes in last, so that its own text is never searched for the other markers.
    return t.replace(QStringLiteral("REQUEST"), requestId);
}

// Adds the file side to the journal fixture: the path under which an envelope of insurer 501 is
// expected, and its text.
class ElnEnvelopes : public ElnJournalCommands {
protected:
    // Joins the registration number, the day and the certificate number, giving for example
    // "OUTLNINS_7701000001_2026_03_01_900000000001.xml". The registration number is fixed, so the
    // path for another insurer has to be put together in the test.
    QString fileOf(const char *number) {
        return outDir() + QStringLiteral("/OUTLNINS_7701000001_") + today() + u'_' + QLatin1String(number) +
               QStringLiteral(".xml");
    }
    // A file that can't be opened reads as empty text, so a test that looks for something absent
    // must first check that the text isn't empty.
    QString read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ElnEnvelopes, TheEnvelopeOfACertificateWithCareRowsAndAPeriodIsTheFundsAnswer) {
    person(1, QStringLiteral("Антонова"), QStringLiteral("123-456-789 01"));
    // These values reach the envelope changed: the null isfirst becomes a nil primaryFlag,
    // 1234.567 is rounded to 1234.57, and the two sums 1500.5 and 2000 give the payment 3500.50.
    certificate(1, QStringLiteral("900000000001"), 8, true, true,
                QStringLiteral("isfirst = null, isearlyperiod = 1, bdate_period = '2026-03-01', "
                               "edate_period = '2026-03-10', summ_insured = 1500.5, summ_krv = 2000, "
                               "base_avg_sal = 1234.567"));
    // The care row belongs to certificate 1 through id_doc, with type_doc 1 for certificates. The
    // relative's number 111-222-333 44 is expected in the envelope as digits only, 11122233344.
    db.run({QStringLiteral("insert into bd_employes_rel (id, surname, fstname, birthday, snils) values "
                           "(801, 'Антонов', 'Пётр', '2020-01-02', '111-222-333 44')"),
            QStringLiteral("insert into db_serv (id_doc, type_doc, num, code_rel, start_date, end_date, id_employes_rel, "
                           "treatment_type, id_cause_disability, age_yy, age_mm) values "
                           "(1, 1, 1, '01', '2026-03-01', '2026-03-05', 801, 1, 9, 6, 2)")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001"});
    // Starts from another version, so that the value 20 after the export proves that the command
    // set it.
    Core::ElnVersion = QStringLiteral("10");
    exportThroughMainWindow(*j);
    EXPECT_EQ(Core::ElnVersion, u"20");
    const QString file = fileOf("900000000001");
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Успешно выгружено:\n1.") + file});
    // The request id in the envelope is the file name without ".xml", so it is taken from the path
    // rather than written out again.
    const QString requestId = QFileInfo(file).completeBaseName();
    EXPECT_EQ(read(file), expectedEnvelope(requestId));
    // The data sets the writer opened are closed again.
    EXPECT_FALSE(Core::DM->dsELNEdit.isActive());
    EXPECT_FALSE(Core::DM->dsELNTreats.isActive());
}

// Exports four certificates in one go and checks two flags in each file. For isearlyperiod, 0
// leaves the element out, null writes it as nil, 1 gives true and -1 gives false; isfirst is
// simply false for 0 and true for 1.
TEST_F(ElnEnvelopes, FlagsFollowTheirAbsentRules) {
    struct Case {
        const char *number;
        const char *columns;
        QString pregnancy; // the pregn12wFlag element, or empty when left out
        QString primary;
    };
    const QString nilPregnancy = QStringLiteral(
        "<pregn12wFlag xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"></pregn12wFlag>");
    const Case cases[] = {
        {"900000000001", "isearlyperiod = 0, isfirst = 0", QString(), QStringLiteral("<primaryFlag>false</primaryFlag>")},
        {"900000000002", "isearlyperiod = null, isfirst = 1", nilPregnancy, QStringLiteral("<primaryFlag>true</primaryFlag>")},
        {"900000000003", "isearlyperiod = 1, isfirst = 1", QStringLiteral("<pregn12wFlag>true</pregn12wFlag>"),
         QStringLiteral("<primaryFlag>true</primaryFlag>")},
        {"900000000004", "isearlyperiod = -1, isfirst = 1", QStringLiteral("<pregn12wFlag>false</pregn12wFlag>"),
         QStringLiteral("<primaryFlag>true</primaryFlag>")},
    };
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        // Each person gets a surname and an insurance number of their own: n = 1 adds the letter
        // after "А", giving "АнтоноваБ" and a number ending in 01.
        person(n, QStringLiteral("Антонова") + QString(QChar(u'А' + n)), QStringLiteral("123-456-789 0%1").arg(n));
        certificate(n, QLatin1String(c.number), 8, true, true, QLatin1String(c.columns));
    }
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001", "900000000002", "900000000003", "900000000004"});
    exportThroughMainWindow(*j);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const QString text = read(fileOf(c.number));
        // Without this a missing file would pass the check that the pregnancy element is absent.
        ASSERT_FALSE(text.isEmpty());
        if (c.pregnancy.isEmpty())
            EXPECT_FALSE(text.contains(u"pregn12wFlag"));
        else
            EXPECT_TRUE(text.contains(c.pregnancy));
        EXPECT_TRUE(text.contains(c.primary));
    }
}

TEST_F(ElnEnvelopes, RowsWithoutARegistrationNumberAreSkippedAndTheOthersKeepTheirNumbers) {
    person(1, QStringLiteral("Антонова"), QStringLiteral("123-456-789 01"));
    person(2, QStringLiteral("Борисова"), QStringLiteral("123-456-789 02"));
    person(3, QStringLiteral("Васильева"), QStringLiteral("123-456-789 03"));
    certificate(1, QStringLiteral("900000000001"), 8);
    // No insurer, hence no registration number: the row is passed over without a file and without
    // a line in the message.
    certificate(2, QStringLiteral("900000000002"), 8, false);
    certificate(3, QStringLiteral("900000000003"), 8);
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001", "900000000002", "900000000003"});
    j->chooseEnvelopeFile = [this](const QString &) -> QString { return outDir() + QStringLiteral("/x.xml"); };
    j->actVers2_0->trigger();
    EXPECT_EQ(files(outDir()).size(), 2);
    // The numbers in the message are positions in the selection, not a count of the files, so the
    // third certificate stays "3." although the second was skipped.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Успешно выгружено:\n1.") + fileOf("900000000001") +
                                            QStringLiteral("\n3.") + fileOf("900000000003")});
    // The same insurer on the same day: the names differ only in the number.
    EXPECT_TRUE(QFile::exists(fileOf("900000000001")));
    EXPECT_TRUE(QFile::exists(fileOf("900000000003")));
}

TEST_F(ElnEnvelopes, FailuresAreListedAndWriteNothing) {
    person(1, QStringLiteral("Антонова"), QStringLiteral("123-456-789 01"));
    person(2, QStringLiteral("Борисова"), QStringLiteral("123-456-789 02"));
    person(3, QStringLiteral("Васильева"), QStringLiteral("123-456-789 03"));
    certificate(1, QStringLiteral("900000000001"), 8, true, false); // no treatment period
    certificate(2, QStringLiteral("900000000002"), 8);
    certificate(3, QStringLiteral("900000000003"), 8);
    // A registration number that climbs out of the folder, and a certificate number with a line break.
    db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, ogrn) values (502, 'Лютик', '../x', '1')"),
            QStringLiteral("update bd_employe_in_insured set id_insureds_new = 502 where id = 12"),
            QStringLiteral("update bd_eln set number = '9000' || ascii_char(10) || '3' where id = 3")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    // The third certificate is looked up by its changed number, line break included, so the update
    // has to be done before the journal opens.
    select(*j, {"900000000001", "900000000002", "9000\n3"});
    j->chooseEnvelopeFile = [this](const QString &) -> QString { return outDir() + QStringLiteral("/x.xml"); };
    j->actVers2_0->trigger();
    EXPECT_TRUE(files(outDir()).isEmpty());
    EXPECT_TRUE(files(programDir.path() + QStringLiteral("/out")).isEmpty());
    const QString unsafe = QStringLiteral(" Регистрационный номер или номер ЭЛН содержит символы, недопустимые в имени "
                                          "файла (\"/\", \"\\\", \"..\" или управляющие). ");
    ASSERT_EQ(messages.texts().size(), 1);
    // With nothing exported the message starts with a blank line and goes straight to the
    // failures. Each entry has the path the file would have had, then the reason, and the third
    // path carries the raw line break of its number.
    EXPECT_EQ(messages.texts()[0],
              QStringLiteral(" \nНе выгружено:\n1.") + fileOf("900000000001") +
                  QStringLiteral(" Поля освобождения от работы должны быть заполнены! \n2.") + outDir() +
                  QStringLiteral("/OUTLNINS_../x_") + today() + QStringLiteral("_900000000002.xml") + unsafe +
                  QStringLiteral("\n3.") + fileOf("9000\n3") + unsafe);
}

TEST_F(ElnEnvelopes, ACancelledDialogWritesNothing) {
    person(1, QStringLiteral("Антонова"), QStringLiteral("123-456-789 01"));
    certificate(1, QStringLiteral("900000000001"), 8);
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001"});
    // An empty path is how the dialog reports that it was cancelled.
    j->chooseEnvelopeFile = [](const QString &) { return QString(); };
    j->actVers2_0->trigger();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Не удалось выгрузить ЭЛН")});
    EXPECT_TRUE(files(outDir()).isEmpty());
}

TEST_F(ElnEnvelopes, MarkupInANameStaysText) {
    person(1, QStringLiteral("Смит & <Ко>"), QStringLiteral("123-456-789 01"));
    certificate(1, QStringLiteral("900000000001"), 8);
    db.run({QStringLiteral("update bd_insureds_org set name = 'Рога & Копыта <ООО>' where id = 501")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001"});
    j->chooseEnvelopeFile = [this](const QString &) -> QString { return outDir() + QStringLiteral("/x.xml"); };
    j->actVers2_0->trigger();
    QFile f(fileOf("900000000001"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The envelope is parsed instead of compared as text, so the test depends on the values read
    // back and not on how the markup was escaped. The root owns the nodes, and the bare pointers
    // below are valid only while it lives.
    const auto root = Platform::Xml::readXml(f.readAll());
    const Platform::Xml::XmlNode *row = root.get();
    // Walks down one level per name, starting from the children of the document element. The
    // assertion stops the test at the first missing level, before the null pointer would be used.
    for (const char *step : {"Body", "getPrivateLNDataResponse", "fileOperationsLnUserGetPrivateLNDataOut", "data",
                             "outRowset", "responseRow"}) {
        const Platform::Xml::XmlNode *next = nullptr;
        for (const auto &c : row->children)
            if (c->name == QLatin1String(step))
                next = c.get();
        ASSERT_NE(next, nullptr) << step;
        row = next;
    }
    const QString ins = QStringLiteral("http://eln.krv.example/integration/types/eln/ins/v01");
    // These elements have no prefix, so they belong to the default namespace declared on
    // getPrivateLNDataResponse and must be looked up with it.
    EXPECT_EQ(row->child(ins, u"surname")->text, u"Смит & <Ко>");
    EXPECT_EQ(row->child(ins, u"employer")->text, u"Рога & Копыта <ООО>");
}

// Copies into the benefit register.
class ElnCopy : public ElnJournalCommands {
protected:
    // Person 1 and the insurance number ending in 01 are present in each test of this group, so
    // the tests add only certificates for her and must not insert id 1 again.
    void SetUp() override {
        ElnJournalCommands::SetUp();
        person(1, QStringLiteral("Антонова"), QStringLiteral("123-456-789 01"));
    }
    // The case of the certificate number: its id, parent and parent number.
    QStringList caseOf(const char *number) {
        // Gives one "id|parent|parent number" string per case, so an empty list means that no case
        // exists and the size shows duplicates. In SQL, joining with null gives null, hence the
        // coalesce: a case 41 without a parent reads "41||".
        return Testing::firstColumn(db.params(),
                                    QStringLiteral("select coalesce(id, '') || '|' || coalesce(id_hl_parent, '') || '|' || "
                                                   "coalesce(parent_number_hl, '') from bd_hl where number = '") +
                                        QLatin1String(number) + u'\'');
    }
};

// Certificate 2 names certificate 1 as its predecessor, and only certificate 2 is selected. The
// copy must also create a case for certificate 1 and link the new case to it by id and number.
TEST_F(ElnCopy, APreviousCertificateWithoutACaseBecomesTheParentCase) {
    certificate(1, QStringLiteral("900000000001"), 8);
    db.run({QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, id_status, "
                           "id_hl_parent, parent_number_hl, id_cause_disability1) values "
                           "(2, '900000000002', 1, 11, 8, 1, '900000000001', 1)"),
            QStringLiteral("insert into bd_eln_treats (id_eln, num, dt1, dt2) values (2, 1, '2026-03-11', '2026-03-15')"),
            QStringLiteral("insert into bd_eln_treats (id_eln, num, dt1, dt2) values (2, 2, '2026-03-16', '2026-03-20')"),
            QStringLiteral("insert into db_serv (id_doc, type_doc, num, code_rel, age_yy) values (2, 1, 1, '01', 6)"),
            // a case written past the generator (by an import, say)
            QStringLiteral("insert into bd_hl (id, id_view_aid, number) values (40, 2, '111111111111')")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    // The list is opened before the copy so that its row count can show afterwards that the copy
    // refreshed it.
    Core::DM->dsHL.Open();
    const int before = Core::DM->dsHL.RecordCount();
    select(*j, {"900000000002"});
    j->actCopyToHL->trigger();
    // The message counts selected certificates, so it says 1 although two cases were created.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("1 ЭЛН скопировано в Подготовку реестров ЛН.")});
    const QStringList previous = caseOf("900000000001"), current = caseOf("900000000002");
    ASSERT_EQ(previous.size(), 1);
    ASSERT_EQ(current.size(), 1);
    const QString previousId = previous[0].section(u'|', 0, 0);
    // Case 40 was inserted without moving the generator, so an id taken from it unchecked could
    // fall at or below 40 and collide.
    EXPECT_GT(previousId.toInt(), 40);
    EXPECT_EQ(previous[0], previousId + QStringLiteral("||"));
    // section() from field 1 returns all that follows the id, here the parent id and the parent
    // number together.
    EXPECT_EQ(current[0].section(u'|', 1), previousId + QStringLiteral("|900000000001"));
    const QString id = current[0].section(u'|', 0, 0);
    // The second liberation date comes from the start of the second treatment period, 2026-03-16.
    EXPECT_EQ(scalar(QStringLiteral("select bdate_liberation2 from bd_hl where id = ") + id).toDate(), QDate(2026, 3, 16));
    EXPECT_EQ(scalar(QStringLiteral("select is_short_reestr from bd_hl where id = ") + id).toInt(), 1);
    // Care rows of a case have type_doc 0, those of a certificate type_doc 1, so this counts only
    // the copied row.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 0 and id_doc = ") + id), 1);
    EXPECT_EQ(Core::DM->dsHL.RecordCount(), before + 2);

    // Copying again rewrites the cases in place.
    j->actCopyToHL->trigger();
    EXPECT_EQ(messages.texts().size(), 2);
    // The same id, parent and number show that the existing case was updated and not replaced by a
    // new one.
    EXPECT_EQ(caseOf("900000000002"), current);
    // The care rows must not pile up: still one after two copies.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 0 and id_doc = ") + id), 1);
}

// Status 7 is refused and status 8 is copied. A selection with nothing to copy gets only the
// refusal, while a mixed one copies what it can and reports both counts in one message.
TEST_F(ElnCopy, CertificatesStillAtTheMedicalOrganisationAreRefused) {
    certificate(1, QStringLiteral("900000000001"), 7);
    person(2, QStringLiteral("Борисова"), QStringLiteral("123-456-789 02"));
    certificate(2, QStringLiteral("900000000002"), 8);
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    select(*j, {"900000000001"});
    j->actCopyToHL->trigger();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("1 Нет оснований производить формирование реестра для назначения и выплаты "
                                         "пособий, т.к. ЭЛН находится на статусе , 020, 040, 050.")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_hl")), 0);
    select(*j, {"900000000001", "900000000002"});
    j->actCopyToHL->trigger();
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("1 ЭЛН скопировано в Подготовку реестров ЛН.\n\r1 ЭЛН не могут быть скопированы в "
                             "Подготовку реестров ЛН, т.к. имеют один из следующих статусов: 020, 040, 050."));
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_hl")), 1);
}

TEST_F(ElnCopy, TheKindOfBenefitFollowsTheCause) {
    // Causes 4 and 7 give benefit kind 7 and cause 5 gives kind 3; causes 1, 11 and a null cause
    // fall to kind 2.
    const struct {
        const char *cause;
        int viewAid;
    } cases[] = {{"1", 2}, {"4", 7}, {"7", 7}, {"5", 3}, {"11", 2}, {"null", 2}};
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        const QString number = QStringLiteral("90000000000%1").arg(n);
        // SetUp() has already inserted person 1, so a second insert would repeat her id.
        if (n > 1)
            person(n, QStringLiteral("Лицо%1").arg(n), QStringLiteral("123-456-789 0%1").arg(n));
        certificate(n, number, 8, true, true, QStringLiteral("id_cause_disability1 = ") + QLatin1String(c.cause));
        // Calls the copy directly, without the journal, passing the certificate by number, the
        // person by insurance number and the certificate id as text.
        SickLeave::CopyCertificateToHL(*Core::DM, number, QStringLiteral("123-456-789 0%1").arg(n), QString::number(n));
        EXPECT_EQ(scalar(QStringLiteral("select id_view_aid from bd_hl where number = '") + number + u'\'').toInt(),
                  c.viewAid)
            << "cause " << c.cause;
    }
}

// Each selected certificate is copied together with its predecessor as one unit. Certificate 1
// succeeds and stays. For 900000000003 the predecessor's case goes in first, then the trigger
// refuses the insert, and the predecessor's case must vanish with it.
TEST_F(ElnCopy, AFailedInsertLeavesNoHalfChainAndKeepsTheEarlierCopies) {
    certificate(1, QStringLiteral("900000000001"), 8);
    person(2, QStringLiteral("Борисова"), QStringLiteral("123-456-789 02"));
    certificate(2, QStringLiteral("900000000002"), 8);
    db.run({QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, id_status, "
                           "id_hl_parent) values (3, '900000000003', 2, 12, 8, 2)"),
            QStringLiteral("insert into db_serv (id_doc, type_doc, num) values (2, 1, 1)"),
            // The insert of the certificate 900000000003 fails; its previous one goes in first.
            QStringLiteral("create exception e_test_copy 'refused'"),
            QStringLiteral("create trigger t_test_copy for bd_hl before insert as begin "
                           "if (new.number = '900000000003') then exception e_test_copy; end")});
    TfrmELNJournal *j = openJournal();
    ASSERT_NE(j, nullptr);
    // The good certificate comes before the failing one, so the test can tell earlier copies that
    // are kept from a chain that is undone.
    select(*j, {"900000000001", "900000000003"});
    j->actCopyToHL->trigger();
    EXPECT_FALSE(j->CalcRecordsProgressBar->isVisible());
    ASSERT_EQ(messages.texts().size(), 1); // the database error, no summary
    EXPECT_FALSE(messages.texts()[0].contains(u"скопировано"));
    EXPECT_EQ(caseOf("900000000001").size(), 1);
    EXPECT_TRUE(caseOf("900000000002").isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from bd_hl")), 1);
    // Certificate 2 has a care row, so a copy of it left behind here would show that only part of
    // the chain was rolled back.
    EXPECT_EQ(count(QStringLiteral("select count(*) from db_serv where type_doc = 0")), 0);
    // The generator was brought up to the table again.
    EXPECT_GE(scalar(QStringLiteral("select gen_id(gen_bd_hl_id, 0) from rdb$database")).toInt(),
              scalar(QStringLiteral("select max(id) from bd_hl")).toInt());
}

} // namespace
