// The commands of the 2016 editor: the templates of the period, the report file handed to signing
// and the payment orders of tables 1 and 7 carried into the report row.
#include <tests/report4/edition2016/editor_2016_fixture.h>

#include <core/data/run_state.h>
#include <core/shell/main_data_module_actions.h>
#include <core/shell/window_interfaces.h>
#include <platform/ui/message_box.h>
#include <report4/edition2016/tables_2016.h>
#include <tests/support/when_modal.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

using Report4::Edition2016::commandTable2016;
using Testing::Editor2016;
using Testing::TfrEditF4_2016;
namespace Id = Platform::Ui::Id;

TEST(CommandTable2016, TemplatesFollowTheThirdQuarterSplit) {
    const struct {
        int quarter;
        QStringList print;
        const char *design, *sheet;
    } cases[] = {
        {2, {"4krv_2016.vpt", "4krv_2016_2.vpt", "4krv_2016_3.vpt"}, "4krv_2016.vpt", "4KRV_2016.xls"},
        {3, {"4krv_2016_3kv.vpt", "4krv_2016_2.vpt", "4krv_2016_3_3kv.vpt"}, "4krv_2016_3kv.vpt", "4KRV_2016_3kv.xls"},
    };
    for (const auto &c : cases) {
        const auto p = commandTable2016().commands(2016, c.quarter);
        EXPECT_EQ(p.printTemplates, c.print) << c.quarter;
        EXPECT_EQ(p.designTemplate, QLatin1String(c.design)) << c.quarter;
        EXPECT_EQ(p.spreadsheetTemplate, QLatin1String(c.sheet)) << c.quarter;
    }
    EXPECT_NE(commandTable2016().commands(2016, 2).passwordSetting, commandTable2016().commands(2016, 3).passwordSetting);
}

// A signing window that records what it was handed.
class FakeSigning : public QDialog, public Core::ISigningWindow {
    Q_OBJECT
    Q_INTERFACES(Core::ISigningWindow)
public:
    static inline QString in, out;
    void SetFiles(const QString &fileIn, const QString &fileOut) override {
        in = fileIn;
        out = fileOut;
    }
    void DetectDocumentKind(const QString &) override {}
    int exec() override { return 0; }
};

class Commands2016 : public Editor2016 {
protected:
    void SetUp() override {
        Editor2016::SetUp();
        Core::DM = &dm;
        actions = std::make_unique<Core::TDMActions>();
        actions->Windows.registerWindow(Core::WindowKind::MainForm, [](int) { return new FakeSigning; });
        FakeSigning::in.clear();
        FakeSigning::out.clear();
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(programDir.path());
        QDir().mkpath(QStringLiteral("IMPORT"));
        db.run({QStringLiteral("update bd_f4 set vinn = '7701234567', vkpp = '770101001', vkps_num = '1234', "
                               "vceo = 'Иванов И. И.', taxtype = '071', t1r1c2 = 5, likv = 0, rate_mis = 0.2 "
                               "where id = 14")});
    }
    void TearDown() override {
        QDir::setCurrent(m_oldCurrent);
        Editor2016::TearDown();
        delete actions->Windows.instance(Core::WindowKind::MainForm);
        actions.reset();
        Core::DM = nullptr;
    }
    // Payment orders of report 14 for table 1 (1) or table 7 (2): one dated in the quarter, two
    // on the given dates, one without a date.
    void insertOrders(int table, const char *second, const char *third) {
        const QString insert = QStringLiteral("insert into bd_paym_order (id, id_f4, id_table_pay_order, num, dt, sum_) "
                                              "values (%1, 14, %2, '%1', %3, %4)");
        db.run({insert.arg(1).arg(table).arg(QStringLiteral("'2016-07-10'")).arg(100),
                insert.arg(2).arg(table).arg(QLatin1Char('\'') + QLatin1String(second) + QLatin1Char('\'')).arg(200),
                insert.arg(3).arg(table).arg(QLatin1Char('\'') + QLatin1String(third) + QLatin1Char('\'')).arg(300),
                insert.arg(4).arg(table).arg(QStringLiteral("null")).arg(50)});
    }
    QString target() const { return QDir(programDir.path()).filePath(QStringLiteral("report.xml")); }

    std::unique_ptr<Core::TDMActions> actions;
    QString m_oldCurrent;
};

TEST_F(Commands2016, TheReportFileGoesToSigningOnYes) {
    TfrEditF4_2016 &w = open(14, 3);
    const QPointer<QWidget> alive(&w);
    QWidget list;
    list.show();
    actions->Windows.setInstance(Core::WindowKind::frmF4, &list);
    Testing::whenFileDialog([path = target()](const QString &) { return path; });
    messages.answer(Id::Yes);
    w.FCommands->actCreateXML->trigger();
    EXPECT_TRUE(QFileInfo::exists(target())) << messages.texts().join(u'\n').toStdString();
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("Подписать XML-файл?")));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(dm.dsF4Edit.isActive());
    EXPECT_EQ(FakeSigning::in, target());
    EXPECT_TRUE(FakeSigning::out.endsWith(QStringLiteral(".ef4")));
    editor.release(); // closed with delete-on-close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Commands2016, OrdersOutsideThePeriodAreListedWithTheirTablesPrefix) {
    const struct {
        int table;
        const char *prefix;
    } cases[] = {{1, "1."}, {2, "7."}};
    for (const auto &c : cases) {
        db.run({QStringLiteral("delete from bd_paym_order")});
        insertOrders(c.table, "2016-10-02", "2016-11-05");
        TfrEditF4_2016 &w = open(14, 3);
        Platform::Db::DataSet &orders = c.table == 1 ? dm.dsPayment11 : dm.dsPayment72;
        const std::size_t before = messages.shown().size();
        messages.answer(Id::Ok);
        w.FCommands->transferPayments(c.table == 1 ? 0 : 1);
        ASSERT_EQ(messages.shown().size(), before + 1) << messages.texts().join(u'\n').toStdString();
        const QString p = QLatin1String(c.prefix);
        EXPECT_EQ(messages.shown()[before].text,
                  p + QStringLiteral("Дата платежки [02.10.2016]  не  входит в диапазон отчетного периода!\n\r") + p +
                      QStringLiteral("Дата платежки [05.11.2016]  не  входит в диапазон отчетного периода!\n\r\n\r"
                                     "Для корректного переноса платежек необходимо исправить ошибочные данные."));
        EXPECT_EQ(orders.FieldByName(QStringLiteral("ID")).asInteger(), 3);
        EXPECT_FALSE(dm.dsF4Edit.isEditing());
        editor->close();
        editor.reset();
    }
}

TEST_F(Commands2016, OrdersOfTableOneFillItsLineSixteenUnlessTheAnswerIsNo) {
    insertOrders(1, "2016-08-02", "2016-09-30");
    TfrEditF4_2016 &w = open(14, 3);
    messages.answer(Id::No);
    w.FCommands->transferPayments(0);
    EXPECT_FALSE(dm.dsF4Edit.FieldByName(QStringLiteral("S2R29")).value().isValid());
    messages.answer(Id::Yes);
    w.FCommands->transferPayments(0);
    EXPECT_EQ(messages.shown().back().text,
              QStringLiteral("Данные в отчете будут заменены данными из платежек! \n\r Продолжить операцию?"));
    const double committed =
        scalar(QStringLiteral("select coalesce(s2r29, 0) + coalesce(s2r30, 0) + coalesce(s2r26, 0) from bd_f4 where id = 14"))
            .toDouble();
    EXPECT_DOUBLE_EQ(committed, 600.0);
}

} // namespace

#include "editor_commands_2016_test.moc"
