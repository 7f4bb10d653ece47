#include <sickleave/editor/eln_editor_window.h>
#include <sickleave/editor/eln_send.h>
#include <sickleave/fetch/eln_store.h>
#include <sickleave/fetch/fetch_window.h>
#include <sickleave/journal/eln_data_sets.h>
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
#include <platform/net/soap_object.h>
#include <platform/print/output.h>
#include <platform/print/prepared_report.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <refbooks/books/book_hooks.h>
#include <tests/exchange/services/eln_test_window.h>
#include <tests/exchange/services/sick_leave_double_process.h>
#include <tests/platform/print/print_test_support.h>
#include <tests/support/test_support.h>
#include <tests/support_app/program_fixture.h>
#include <tests/support_db/db_fixture.h>
#include <tools/fund_services/xml_signature_check.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Core::WindowKind;
using Platform::Crypto::KeyKind;
using SickLeave::TfrmELNEdit;
using SickLeave::TfrmELNJournal;
using Testing::TestPki;
namespace Id = Platform::Ui::Id;
namespace Cmd = Platform::Ui::DataSetCommand;

// The program on a fresh database with one certificate of one person at one insurer; the
// journal opened from the main window and the editor opened from it.
class ElnEditor : public Testing::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        Core::AppPath = Testing::makeTempDir(programDir);
        QDir(Core::AppPath).mkpath(QStringLiteral("TEMPLATE"));
        for (const char *name : {"ELN2017.vpt", "ELN2021.vpt"})
            QFile::copy(QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE/") + QLatin1String(name),
                        Core::AppPath + QStringLiteral("/TEMPLATE/") + QLatin1String(name));
        db.run({QStringLiteral("insert into bd_insureds_org (id, name, reg_num, dop_num, kps_num, ceo, cfo) values "
                               "(501, 'Ромашка', '7701000001', '7701000002', '', 'Иванов И.И.', 'Петрова П.П.')"),
                QStringLiteral("insert into bd_employes_insur (id, surname, fstname, snils) values "
                               "(1, 'Антонова', 'Анна', '123-456-789 01')"),
                QStringLiteral("insert into bd_employe_in_insured (id, id_employe_new, id_insureds_new, ismain, type_object, type_object_ins) "
                               "values (1, 1, 501, 1, 0, 0)"),
                QStringLiteral("insert into bd_eln (id, number, id_employes_new, id_employe_in_insured, id_status, "
                               "vers, id_cause_disability1, isearlyperiod, summ_insured, summ_krv, bdate_period, "
                               "edate_period) values (1, '900000000001', 1, 1, 8, '2.0', 1, 1, 0, 1500.5, "
                               "'2026-11-02', '2026-11-10')"),
                QStringLiteral("insert into bd_eln_treats (id_eln, num, dt1, dt2) values (1, 1, '2026-11-02', "
                               "'2026-11-10')")});
        startProgram(db.params());
    }

    void set(const QString &assignments) {
        db.run({QStringLiteral("update bd_eln set ") + assignments + QStringLiteral(" where id = 1")});
    }
    // The editor on the certificate, opened by the journal's edit command.
    TfrmELNEdit *openEditor() {
        dma->actELNJournal->trigger();
        QApplication::processEvents();
        auto *j = qobject_cast<TfrmELNJournal *>(dma->Windows.instance(WindowKind::frmELNJournal));
        if (!j)
            return nullptr;
        // The journal as the database has it now (the test writes through its own connection).
        Core::DM->dsELNJournal.Close();
        Core::DM->dsELNJournal.Open();
        if (j->grHLTWv->focusedRow() < 0)
            j->grHLTWv->selectionModel()->setCurrentIndex(j->grHLTWv->model()->index(0, 1),
                                                          QItemSelectionModel::NoUpdate);
        EXPECT_TRUE(j->actEditHL->isEnabled());
        j->actEditHL->trigger();
        QApplication::processEvents();
        return qobject_cast<TfrmELNEdit *>(dma->Windows.instance(WindowKind::frmELNEdit));
    }
    Platform::Db::DataSet &edit() { return Core::DM->dsELNEdit; }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(Core::DM->TransactionLup, sql); }
    static bool shown(TfrmELNEdit &e, const char *name) {
        QWidget *w = e.control(QLatin1String(name));
        return w && !w->isHidden();
    }

    QTemporaryDir programDir;
    Testing::TestDatabase db;
    Testing::MessageRecorder messages;
};

TEST_F(ElnEditor, TheVersionTheStateAndTheCauseChooseWhatThePageShows) {
    struct Case {
        const char *assignments;
        bool firstVersion;
        bool correction;
        bool storedPregnancy;
    } cases[] = {
        {"vers = '1.1', id_status = 12, id_cause_disability1 = 5", true, true, true},
        {"vers = '2.0', id_status = 7, id_cause_disability1 = 1", false, false, false},
        {"vers = null, id_status = 11", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.assignments);
        set(QLatin1String(c.assignments));
        TfrmELNEdit *e = openEditor();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(SickLeave::ElnEditorOpen);
        EXPECT_EQ(e->windowTitle(), u"ЭЛН");
        EXPECT_EQ(e->isFirstVersion(), c.firstVersion);
        for (const char *name : {"cxID_CAUSE_DISABILITY2", "lbID_CAUSE_DISABILITY2", "cxLPU_PLACE", "cxISMAIN_LPU",
                                 "cxBASE_NUMBER", "cxISBOMG", "cxREL1NAME", "cxCODE2REL"})
            EXPECT_EQ(shown(*e, name), c.firstVersion) << name;
        EXPECT_EQ(!e->cxSERV_DATA->isHidden(), !c.firstVersion);
        // The grids show the form's columns under the form's captions.
        for (const auto &[grid, captions] :
             {std::pair{e->cxSERV_DATA, QStringList{"дата с:", "дата по:", "Родственная связь", "Фамилия", "Имя", "Отчество",
                                                    "Дата рождения", "СНИЛС", "Условие оказания медицинской помощи",
                                                    "Причина нетрудоспособности"}},
              std::pair{e->cxTreats, QStringList{"C какого числа", "По какое число", "Должность врача",
                                                 "Фамилия И.О. врача", "Должность предс. ВК", "Фамилия И.О. предс. ВК"}}}) {
            QStringList shownCaptions;
            const QHeaderView *header = grid->horizontalHeader();
            for (int place = 0; place < header->count(); ++place)
                if (const int col = header->logicalIndex(place); !header->isSectionHidden(col))
                    shownCaptions << grid->model()->headerData(col, Qt::Horizontal).toString();
            EXPECT_EQ(shownCaptions.join(u'|'), captions.join(u'|')) << grid->objectName().toStdString();
        }
        EXPECT_EQ(shown(*e, "cxID_COR_REASON"), c.correction);
        EXPECT_EQ(shown(*e, "lbCORRECTION_NOTE"), c.correction);
        EXPECT_EQ(shown(*e, "cxISEARLYPERIOD"), c.storedPregnancy);
        // With no doctor's place of work the insurer's name stands there.
        EXPECT_EQ(qobject_cast<QLineEdit *>(e->control(QStringLiteral("cxLPU_PLACE")))->text(), u"Ромашка");
        // Only the employer's calculation fields take input.
        EXPECT_TRUE(qobject_cast<QLineEdit *>(e->control(QStringLiteral("cxNAME1")))->isReadOnly());
        EXPECT_FALSE(qobject_cast<QLineEdit *>(e->control(QStringLiteral("cxSUMM_INSURED")))->isReadOnly());
        EXPECT_EQ(qobject_cast<QSpinBox *>(e->control(QStringLiteral("cxAGE_MONTH_INSURED")))->maximum(), 12);
        ASSERT_TRUE(e->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(SickLeave::ElnEditorOpen);
    }
}

TEST_F(ElnEditor, ClosingWithChangesAsksAndFollowsTheAnswer) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    // Nothing pending: only the refresh of the shared toolbar.
    for (quint8 code = 0; code < Platform::Ui::kDataSetCommandCount; ++code)
        EXPECT_EQ(e->IsActionEnabled(code), code == Cmd::Refresh) << int(code);
    const auto change = [this](int value) {
        edit().Edit();
        edit().FieldByName(QStringLiteral("AGE_YEAR_INSURED")).setValue(value);
    };
    // Cancel discards and keeps the window.
    change(7);
    EXPECT_TRUE(e->IsActionEnabled(Cmd::Post));
    messages.answer(Id::Cancel);
    EXPECT_FALSE(e->close());
    EXPECT_FALSE(edit().isEditing());
    EXPECT_TRUE(scalar(QStringLiteral("select age_year_insured from bd_eln where id = 1")).isNull());
    // A failing post shows the error and keeps the window with the changes in edit.
    db.run({QStringLiteral("create exception e_eln_locked 'Запись заблокирована'"),
            QStringLiteral("create trigger t_eln_locked for bd_eln before update as begin exception e_eln_locked; end")});
    change(8);
    messages.answer(Id::Yes);
    EXPECT_FALSE(e->close());
    EXPECT_TRUE(edit().isEditing());
    EXPECT_EQ(edit().FieldByName(QStringLiteral("AGE_YEAR_INSURED")).asInteger(), 8);
    EXPECT_TRUE(messages.texts().last().contains(u"Запись заблокирована")) << messages.texts().join(u'\n').toStdString();
    db.run({QStringLiteral("drop trigger t_eln_locked"), QStringLiteral("drop exception e_eln_locked")});
    // Yes posts and closes.
    messages.answer(Id::Yes);
    EXPECT_TRUE(e->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scalar(QStringLiteral("select age_year_insured from bd_eln where id = 1")).toInt(), 8);
    // No discards and closes.
    e = openEditor();
    ASSERT_NE(e, nullptr);
    change(9);
    messages.answer(Id::No);
    EXPECT_TRUE(e->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scalar(QStringLiteral("select age_year_insured from bd_eln where id = 1")).toInt(), 8);
}

TEST_F(ElnEditor, EnterJumpsOverTheStartOfTheBenefitPeriod) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    QWidget *months = e->control(QStringLiteral("cxAGE_MONTH_NOTINSURED"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(months, &release);
    EXPECT_EQ(QApplication::focusWidget(), e->control(QStringLiteral("cxEDATE_PERIOD")));
}

TEST_F(ElnEditor, PrintsThroughTheTemplateOfTheVersion) {
    struct Case {
        const char *version;
        const char *file;
    } cases[] = {{"'1.1'", "ELN2017.vpt"}, {"null", "ELN2017.vpt"}, {"'2.0'", "ELN2021.vpt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        set(QStringLiteral("vers = ") + QLatin1String(c.version));
        TfrmELNEdit *e = openEditor();
        ASSERT_NE(e, nullptr);
        const QString pdf = Core::AppPath + QStringLiteral("/eln.pdf");
        e->showPrint = [&](const Platform::Print::PreparedReport &document) { Platform::Print::writePdf(document, pdf); };
        e->actPrintELN->trigger();
        EXPECT_TRUE(e->lastTemplate().endsWith(QLatin1String(c.file)));
        const QString text = Testing::pdfText(pdf);
        EXPECT_TRUE(text.contains(u"900000000001")) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Антонова"));
        EXPECT_TRUE(text.contains(u"1 500.50")) << text.toStdString();
        EXPECT_EQ(text.contains(u"ПО УХОДУ"), QByteArray(c.file) == "ELN2021.vpt");
        messages.answer(Id::No);
        ASSERT_TRUE(e->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ElnReestr, TheRegistrationNumberFollowsTheSubordinationCode) {
    EXPECT_EQ(SickLeave::ReestrRegNum(QStringLiteral("77012"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("N")), u"R2");
    EXPECT_EQ(SickLeave::ReestrRegNum(QStringLiteral("77011"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("N")), u"R1");
    EXPECT_EQ(SickLeave::ReestrRegNum(QString(), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("N")), u"N");
}

// The send against the double, with three signers of three key kinds.
class ElnSend : public ElnEditor {
protected:
    void SetUp() override {
        ElnEditor::SetUp();
        signing.useProviderFor(KeyKind::Gost2012_256);
        const Testing::Party *parties[] = {&TestPki::insurer(KeyKind::Gost2012_256), &TestPki::insurer(KeyKind::Gost2001),
                                           &TestPki::insurer(KeyKind::Gost2012_512)};
        for (size_t i = 0; i < 3; ++i) {
            signing.signers[i] = Testing::installPersonal(*parties[i], 0);
            signing.mrpa[i] = Testing::MrpaId;
        }
        signing.fund = Testing::installCertificate(fund(), 7);
        module = std::make_unique<Exchange::Services::TdmKrvSOAP>(signing);
        serviceDir = Testing::makeTempDir(serviceTemp);
    }
    void TearDown() override {
        ElnEditor::TearDown();
        module.reset();
    }
    static const Testing::Party &fund() { return TestPki::fund(KeyKind::Gost2012_256); }
    // The send button answered Yes, against a double started with extra.
    QJsonObject send(TfrmELNEdit &e, const QString &mode, const QStringList &extra, int answer = Id::Yes) {
        Testing::SickLeaveDouble service(serviceDir, fund(), TestPki::fund(KeyKind::Gost2001), mode, extra);
        e.krvSoap = module.get();
        const QString endpoint = service.endpoint();
        e.readSetting = [endpoint](const QString &section, const QString &name) {
            if (name == u"WSDLLocation")
                return endpoint;
            return name == u"ProxyTimeout" ? QStringLiteral("3") : QString();
        };
        messages.answer(answer);
        e.elnToKRV->click();
        const auto journal = service.journal();
        return journal.isEmpty() ? QJsonObject() : journal.last();
    }

    Testing::ElnTestWindow signing;
    std::unique_ptr<Exchange::Services::TdmKrvSOAP> module;
    QTemporaryDir serviceTemp;
    QString serviceDir;
};

TEST_F(ElnSend, AnAcceptedRowIsSignedThriceAndItsStateStored) {
    set(QStringLiteral("summ_insured = -12.5, summ_krv = 0, id_cor_reason = null"));
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(shown(*e, "cxID_COR_REASON"));
    const QJsonObject request = send(*e, QStringLiteral("ok"), {"--state", "070"});
    ASSERT_FALSE(request.isEmpty());
    const QJsonArray signatures = request["signatures"].toArray();
    ASSERT_EQ(signatures.size(), 3) << request["error"].toString().toStdString();
    for (const auto &s : signatures) {
        EXPECT_TRUE(s.toObject()["digest"].toBool());
        EXPECT_TRUE(s.toObject()["signature"].toBool());
    }
    const QString plain = request["plain"].toString();
    EXPECT_TRUE(plain.contains(u"wsu:Id=\"ELN_900000000001\"")) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u"<ns1:snils>12345678901</ns1:snils>"));
    EXPECT_TRUE(plain.contains(u"<ns1:emplPayment>-12.5</ns1:emplPayment>"));
    EXPECT_TRUE(plain.contains(u"<ns1:dt1Ln>2026-11-02</ns1:dt1Ln>"));
    for (const char *absent : {"krvPayment", "correctionReason", "<ns1:form1Dt>", "<ns1:returnDateEmpl>"})
        EXPECT_FALSE(plain.contains(QLatin1String(absent))) << absent;
    EXPECT_TRUE(messages.texts().contains(u"Реестр успешно загружен!")) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().contains(u"Подпись валидна."));
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_eln where id = 1")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("select ln_hash from bd_eln where id = 1")).toString(), u"hash-070");
    EXPECT_TRUE(shown(*e, "cxID_COR_REASON"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_eln_log")).toInt(), 0);
    // "030" hides the correction fields again.
    send(*e, QStringLiteral("ok"), {"--state", "030"});
    EXPECT_FALSE(shown(*e, "cxID_COR_REASON"));
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_eln where id = 1")).toInt(), 8);
}

TEST_F(ElnSend, ARefusalIsShownAndLoggedAndNoSendsNothing) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(send(*e, QStringLiteral("ok"), {}, Id::No).isEmpty());
    send(*e, QStringLiteral("ok"), {"--status", "0", "--state", "070"});
    const QString expected = QStringLiteral("Ошибка! Реестр не был загружен. Сообшение от веб-сервиса: Реестр не принят "
                                            "Сообщение №1.1: Неверный СНИЛС Сообщение №1.2: Неверная дата");
    EXPECT_TRUE(messages.texts().contains(expected)) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_eln where id = 1")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select description from bd_eln_log where id_eln = 1")).toString(),
              u"Отправка данных в КРВ. Полученный статус 0" + expected);
    EXPECT_FALSE(shown(*e, "cxID_COR_REASON"));
}

TEST_F(ElnSend, AnAnswerSignedByAnotherKeyWritesNothing) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    send(*e, QStringLiteral("wrong-signer"), {"--state", "070"});
    EXPECT_TRUE(messages.texts().contains(u"Ошибка! Подпись не валидна."));
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_eln where id = 1")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_eln_log")).toInt(), 0);
}

TEST_F(ElnSend, AnAnswerWithoutItsResultIsAnErrorNotADefault) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    send(*e, QStringLiteral("no-result"), {});
    const QString expected = QStringLiteral("Ошибка! Реестр не был загружен. В ответе сервиса нет элемента wsResult.");
    EXPECT_TRUE(messages.texts().contains(expected)) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select id_status from bd_eln where id = 1")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select description from bd_eln_log where id_eln = 1")).toString(),
              u"Отправка данных в КРВ. " + expected);
}

TEST_F(ElnSend, AValueWindows1251CannotHoldStopsTheRequestNamingTheField) {
    TfrmELNEdit *e = openEditor();
    ASSERT_NE(e, nullptr);
    edit().Edit();
    edit().FieldByName(QStringLiteral("EMPLOYER")).setValue(QStringLiteral("Ромашка ✓"));
    try {
        SickLeave::BuildReestrRequest(*Core::DM, QStringLiteral("1.0"));
        FAIL() << "built";
    } catch (const SickLeave::ElnFailure &failure) {
        EXPECT_TRUE(failure.text().contains(u"EMPLOYER")) << failure.text().toStdString();
    }
    edit().Cancel();
}

TEST_F(ElnSend, AMixedCaseRowTagStillGetsTheDeclarations) {
    QString request = QStringLiteral(
        "<regNum>7701000001</regNum><x version_software=\"1.0\" author=\"А\" phone=\"1\" email=\"e\"><Row>"
        "<lnCode>900000000001</lnCode></ROW>");
    SickLeave::ElnReestrBeforeExecute(*module, request);
    const QString &row = SickLeave::LastElnRequest;
    EXPECT_TRUE(row.contains(u"<ns1:row  xmlns:ns1=\"")) << row.toStdString();
    EXPECT_TRUE(row.contains(u"wsu:Id=\"ELN_900000000001\""));
    EXPECT_TRUE(row.contains(u"<ns1:lnCode>900000000001</ns1:lnCode>"));
}

} // namespace
