#include <sickleave/log/eln_log.h>
#include <sickleave/log/eln_log_window.h>

#include <core/data/main_data_module.h>
#include <platform/db/data_set.h>
#include <platform/db/statement.h>
#include <platform/db/transaction.h>
#include <platform/text/codepage.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>
#include <tests/support/test_support.h>
#include <tests/support/when_modal.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace SickLeave;

class ElnLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        dm.BASE.connect(db.params());
    }
    void TearDown() override {
        delete frmELNLog;
        frmELNLog = nullptr;
    }
    QVariant scalar(const QString &sql) { return Testing::committedScalar(dm.TransactionLup, sql); }
    // The log window's rows as "description" texts, top to bottom, and its caption, read while
    // it is shown.
    QStringList showLog(int idEln, const QString &number, QString *caption) {
        QStringList rows;
        Testing::whenModal([&](QWidget *w) {
            *caption = w->windowTitle();
            for (int r = 0; r < dm.dsELNLog.RecordCount(); ++r)
                rows.append(dm.dsELNLog.FieldByName(QStringLiteral("DESCRIPTION")).valueAt(r).toString());
            w->close();
        });
        ShowElnLog(idEln, number);
        return rows;
    }

    Testing::TestDatabase db;
    Core::TDM dm;
};

TEST_F(ElnLog, RowsReadBackNewestFirstWithKeyTimeAndUser) {
    ASSERT_TRUE(LogElnEvent(7, ElnDataFetched, QStringLiteral("Получены данные ЭЛН"), QStringLiteral("<req/>"),
                            QStringLiteral("<reply/>"), QString()));
    ASSERT_TRUE(LogElnEvent(8, ElnDataFetched, QStringLiteral("другой"), QString(), QString(), QString()));
    ASSERT_TRUE(LogElnEvent(7, ElnReestrSent, QStringLiteral("Отправлен реестр, статус 1"), QStringLiteral("<r2/>"),
                            QString(), QString()));
    dm.dsELNLog.setParam(QStringLiteral("id_eln"), 7);
    dm.dsELNLog.Open();
    ASSERT_EQ(dm.dsELNLog.RecordCount(), 2);
    const auto value = [&](const char *field, int row) { return dm.dsELNLog.FieldByName(QString::fromLatin1(field)).valueAt(row); };
    EXPECT_EQ(value("DESCRIPTION", 0).toString(), u"Отправлен реестр, статус 1");
    EXPECT_EQ(value("ID_EVENT_TYPE", 0).toInt(), 2);
    EXPECT_EQ(value("DESCRIPTION", 1).toString(), u"Получены данные ЭЛН");
    EXPECT_EQ(value("VALUE2", 1).toString(), u"<reply/>");
    for (int r = 0; r < 2; ++r) {
        EXPECT_FALSE(value("ID", r).isNull());
        EXPECT_TRUE(value("IDATE", r).toDateTime().isValid());
        EXPECT_FALSE(value("IUSER", r).toString().isEmpty());
        EXPECT_TRUE(value("VALUE3", r).isNull());
    }
    EXPECT_TRUE(value("VALUE2", 0).isNull());
}

TEST_F(ElnLog, TheLogLeavesTheMainTransactionsPendingWorkAlone) {
    Platform::Db::Statement pending(dm.Transact, QStringLiteral("insert into bd_eln (number) values ('900000000001')"));
    dm.Transact.start();
    pending.execute();
    // A written row commits nothing else.
    ASSERT_TRUE(LogElnEvent(1, ElnDataFetched, QStringLiteral("ok"), {}, {}, {}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_eln")).toInt(), 0);
    // A row that can't be written is shown, and the pending work stays pending.
    Testing::MessageRecorder messages;
    EXPECT_FALSE(LogElnEvent(1, ElnDataFetched, QString(4001, u'я'), {}, {}, {}));
    EXPECT_EQ(messages.shown().size(), 1u);
    ASSERT_TRUE(dm.Transact.isActive());
    EXPECT_EQ(Testing::committedScalar(dm.Transact, QStringLiteral("select count(*) from bd_eln")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_eln_log")).toInt(), 1);
}

TEST_F(ElnLog, OneWindowShowsTheRowsOfTheCertificateLastAskedFor) {
    LogElnEvent(1, ElnDataFetched, QStringLiteral("первый"), {}, {}, {});
    LogElnEvent(2, ElnDataFetched, QStringLiteral("второй"), {}, {}, {});
    QString caption;
    EXPECT_EQ(showLog(1, QStringLiteral("111"), &caption), QStringList{QStringLiteral("первый")});
    EXPECT_EQ(caption, u"Журнал событий ЭЛН [111]");
    TfrmELNLog *first = frmELNLog;
    // A row written while the window was hidden is there the next time.
    LogElnEvent(2, ElnReestrSent, QStringLiteral("третий"), {}, {}, {});
    EXPECT_EQ(showLog(2, QStringLiteral("222"), &caption), (QStringList{QStringLiteral("третий"), QStringLiteral("второй")}));
    EXPECT_EQ(caption, u"Журнал событий ЭЛН [222]");
    EXPECT_EQ(frmELNLog, first);
    EXPECT_TRUE(showLog(3, QStringLiteral("333"), &caption).isEmpty());
    EXPECT_EQ(caption, u"Журнал событий ЭЛН [333]");
    // Five columns shown, in order, and nothing to edit.
    Platform::Ui::DbGrid *grid = frmELNLog->grid();
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        captions.append(grid->model()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(captions, (QStringList{"Дата и время", "Тип", "Описание", "Запрос", "Ответ"}));
    EXPECT_FALSE(grid->allowEditing());
}

TEST_F(ElnLog, ADoubleClickOpensTheMessageOrTheDescription) {
    LogElnEvent(5, ElnDataFetched, QStringLiteral("Статус 1"), QStringLiteral("<a/>"),
                QStringLiteral("<ns1:REQUEST_ID>R-15</ns1:REQUEST_ID>"), {});
    QString caption;
    showLog(5, QStringLiteral("5"), &caption);
    QString viewerCaption, memo;
    Testing::whenModal([&](QWidget *w) {
        viewerCaption = w->windowTitle();
        memo = w->findChild<QPlainTextEdit *>()->toPlainText();
        w->close();
    });
    frmELNLog->cxgrdbtblvwELNLogCellDblClick(0, QStringLiteral("VALUE2"));
    EXPECT_EQ(viewerCaption, u"Просмотр SOAP сообщения ( R-15 )");
    EXPECT_EQ(memo, u"<ns1:REQUEST_ID>R-15</ns1:REQUEST_ID>");
    Testing::MessageRecorder messages;
    frmELNLog->cxgrdbtblvwELNLogCellDblClick(0, QStringLiteral("DESCRIPTION"));
    frmELNLog->cxgrdbtblvwELNLogCellDblClick(0, QStringLiteral("IDATE"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Статус 1")});
}

TEST(ElnLogNames, ProposedFileNames) {
    struct Case {
        const char *text, *name;
    } cases[] = {
        {"<ns1:REQUEST_ID>R-1</ns1:REQUEST_ID>", "R-1"},
        {"<ns2:REQUEST_ID>R-1</ns2:REQUEST_ID>", ""},
        {"<reply/>", "Ответ_15"},
        {"<ns1:REQUEST_ID>..\\..\\evil/x</ns1:REQUEST_ID>", "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProposedSoapName(QString::fromUtf8(c.text), QStringLiteral("Ответ"), QStringLiteral("15")),
                  QString::fromUtf8(c.name))
            << c.text;
}

TEST(ElnLogViewer, SavesInTheEncodingTheTextNames) {
    QTemporaryDir dir;
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>Жук</a>");
    const QString plain = QStringLiteral("<?xml version='1.0' encoding='windows-1251'?><a>Жук</a>");
    const QString lower = QStringLiteral("<a>utf-8 Жук</a>");
    for (const QString &text : {declared, plain, lower}) {
        const QString path = dir.filePath(QStringLiteral("m.xml"));
        QString error;
        ASSERT_TRUE(SaveSoapMessage(path, text, &error)) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString saved = text + QStringLiteral("\r\n");
        const QByteArray expected = text == declared ? saved.toUtf8() : Platform::Text::toCp1251(saved);
        EXPECT_EQ(f.readAll(), expected);
    }

    // Through the viewer: the chosen path, then the message; a file that can't be written gives
    // the error and leaves the old file.
    TfElnLogViewer viewer(declared, QStringLiteral("R-1"));
    EXPECT_EQ(viewer.windowTitle(), u"Просмотр SOAP сообщения ( R-1 )");
    QString path = dir.filePath(QStringLiteral("R-1.xml"));
    viewer.chooseFile = [&](TfElnLogViewer &) { return path; };
    Testing::MessageRecorder messages;
    viewer.btnSaveToFileClick();
    EXPECT_EQ(messages.texts(), QStringList{u"Файл " + path + u" сохранен."});
    EXPECT_TRUE(QFile::exists(path));
    path = dir.filePath(QStringLiteral("нет/R-1.xml"));
    viewer.btnSaveToFileClick();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_FALSE(messages.texts()[1].contains(u"сохранен."));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
