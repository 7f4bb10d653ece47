#include <report4/list/report_list_window.h>

#include <tests/report4/data/report_fixture.h>
#include <tests/support/typing.h>

#include <platform/db/attachment.h>
#include <platform/db/data_set.h>
#include <platform/db/transaction.h>
#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/db_grid_navigator.h>

#include <core/shell/new_record_wizard.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace {

using Core::WindowKind;
using Report4::TfrmF4;
namespace Cmd = Platform::Ui::DataSetCommand;

// An editor that stands in for the editions' windows; one whose post failed refuses to close.
class FakeEditor : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *event) override {
        if (refuse)
            event->ignore();
    }
};

class ReportList : public Testing::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        for (WindowKind k : {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                             WindowKind::frEditF4_2017})
            windows.registerWindow(k, [this, k](int) -> QWidget * {
                created.push_back(k);
                return new FakeEditor;
            });
        list = std::make_unique<TfrmF4>(dm, windows);
        list->show();
    }
    void TearDown() override {
        for (WindowKind k : {WindowKind::frEditF4, WindowKind::frEditF4_2015, WindowKind::frEditF4_2016,
                             WindowKind::frEditF4_2017})
            if (auto *e = dynamic_cast<FakeEditor *>(windows.instance(k)))
                e->refuse = false;
        list.reset();
        ReportFixture::TearDown();
    }
    void edit(int id) {
        ASSERT_TRUE(dm.dsF4.Locate(QStringLiteral("ID"), id));
        list->actEdit->trigger();
    }

    Core::WindowRegistry windows;
    std::vector<WindowKind> created;
    std::unique_ptr<TfrmF4> list;
};

TEST_F(ReportList, PeriodIdReadsNothingForAZeroYearOrQuarter) {
    Platform::Db::Attachment none; // any statement on it would fail
    Platform::Db::Transaction t(none, Platform::Db::TransactionParams::writeNowaitReadCommitted());
    EXPECT_EQ(Report4::PeriodId(t, 2015, 0), 0);
    EXPECT_EQ(Report4::PeriodId(t, 0, 3), 0);
    EXPECT_EQ(list->PeriodId(2013, 2), 901);
    EXPECT_EQ(list->PeriodId(2020, 1), -1);
}

TEST_F(ReportList, TheReportsYearChoosesTheEditor) {
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Список  Форм 4-КРВ"));
    EXPECT_FALSE(list->Memo1->isVisible());
    const struct {
        int id;
        WindowKind kind;
    } cases[] = {{11, WindowKind::frEditF4},
                 {12, WindowKind::frEditF4_2015},
                 {13, WindowKind::frEditF4_2016},
                 {15, WindowKind::frEditF4_2017}};
    for (const auto &c : cases) {
        created.clear();
        edit(c.id);
        EXPECT_EQ(created, std::vector<WindowKind>{c.kind}) << c.id;
        EXPECT_NE(windows.instance(c.kind), nullptr) << c.id;
        EXPECT_EQ(Core::CurrentReportId, c.id);
    }
}

TEST_F(ReportList, AYearWithoutAnInstalledEditorOpensNothingAndSaysSo) {
    // An installation with the current edition's editor only: the reports of 2013 and 2014 (the
    // editor of the years up to 2014) have none.
    list.reset();
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (906, 2014, 4)"),
            QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num) values "
                           "(16, 906, 501, 'Ромашка', '1234567890')")});
    Core::WindowRegistry only2017;
    only2017.registerWindow(WindowKind::frEditF4_2017, [this](int) -> QWidget * {
        created.push_back(WindowKind::frEditF4_2017);
        return new FakeEditor;
    });
    list = std::make_unique<TfrmF4>(dm, only2017);
    list->show();
    for (int id : {11, 16}) {
        edit(id);
        EXPECT_TRUE(created.empty()) << id;
        EXPECT_EQ(only2017.instance(WindowKind::frEditF4), nullptr) << id;
        ASSERT_FALSE(messages.texts().isEmpty()) << id;
        EXPECT_EQ(messages.texts().last(), QStringLiteral("Редактор отчетов этого года не установлен.")) << id;
    }
    EXPECT_EQ(messages.texts().size(), 2);
    edit(15);
    EXPECT_EQ(created, std::vector<WindowKind>{WindowKind::frEditF4_2017});
    EXPECT_EQ(messages.texts().size(), 2);
    list.reset();
}

TEST_F(ReportList, AnOpenEditorOfTheEditionIsBroughtBackNotMadeAgain) {
    edit(12);
    QWidget *first = windows.instance(WindowKind::frEditF4_2015);
    ASSERT_NE(first, nullptr);
    list->OpenReportData(12);
    list->ShowEditor();
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(windows.instance(WindowKind::frEditF4_2015), first);
}

TEST_F(ReportList, EditingClosesEveryEditorFirstAndARefusingOneStopsIt) {
    edit(12);
    QPointer<QWidget> editor2015 = windows.instance(WindowKind::frEditF4_2015);
    edit(15);
    EXPECT_TRUE(editor2015.isNull()); // destroyed at once, not later
    QPointer<QWidget> editor2017 = windows.instance(WindowKind::frEditF4_2017);
    ASSERT_FALSE(editor2017.isNull());

    static_cast<FakeEditor *>(editor2017.data())->refuse = true;
    created.clear();
    edit(11);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(windows.instance(WindowKind::frEditF4_2017), editor2017.data());
    EXPECT_TRUE(messages.shown().empty()); // the editor has said why; the list adds nothing
    // Nor does the list close over it.
    EXPECT_FALSE(list->close());
    static_cast<FakeEditor *>(editor2017.data())->refuse = false;
    EXPECT_TRUE(list->close());
    list.reset();
    EXPECT_TRUE(editor2017.isNull());
}

TEST_F(ReportList, NoNewReportWhileAnEditorIsOpen) {
    int wizards = 0;
    list->runNewReportWizard = [&wizards] {
        ++wizards;
        return -1;
    };
    edit(11);
    list->ExecuteAction(Cmd::Insert);
    EXPECT_EQ(wizards, 0);
    ASSERT_EQ(messages.texts(),
              QStringList{QStringLiteral("Перед созданием нового отчета необходимо закрыть текущий редактируемый отчет.")});
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral(" Внимание"));
}

TEST_F(ReportList, ANewReportIsOpenedByTheYearOfItsListRow) {
    list->runNewReportWizard = [] { return 14; };
    ASSERT_TRUE(dm.dsF4.Locate(QStringLiteral("ID"), 11));
    list->actNew->trigger();
    EXPECT_EQ(dm.dsF4.FieldByName(QStringLiteral("ID")).asInteger(), 14);
    EXPECT_EQ(created, std::vector<WindowKind>{WindowKind::frEditF4_2016});
    EXPECT_TRUE(dm.dsF4Dogov.isActive()); // 2016 Q3: the contracts are read
}

// The wizard of the main data module makes the report; a second one of the period is refused.
TEST_F(ReportList, TheWizardMakesAReportOnceAndRefusesASecondOfThePeriod) {
    db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (906, 2018, 2)")});
    const auto create = [this] {
        QTimer::singleShot(0, [] {
            Core::TfrmNewRecord *w = Core::frmNewRecord;
            ASSERT_NE(w, nullptr);
            w->cxYear->setCurrentIndex(w->cxYear->findText(QStringLiteral("2018")));
            w->cxQuart->setCurrentIndex(1);
            w->btNext->click();
        });
        list->actNew->trigger();
    };
    create();
    const QVariant id = scalar(QStringLiteral("select id from bd_f4 where id_period = 906"));
    ASSERT_TRUE(id.isValid()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm.dsF4.FieldByName(QStringLiteral("ID")).asInteger(), id.toInt());
    EXPECT_EQ(dm.dsF4Edit.FieldByName(QStringLiteral("ID")).asInteger(), id.toInt());
    EXPECT_EQ(created, std::vector<WindowKind>{WindowKind::frEditF4_2017});
    EXPECT_EQ(Core::frmNewRecord, nullptr);

    list->CloseEditors();
    created.clear();
    const size_t before = messages.shown().size();
    create();
    EXPECT_TRUE(messages.texts().mid(qsizetype(before)).contains(
        QStringLiteral(" Отчет на период 2018 год 2 кв. уже создан.")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from bd_f4 where id_period = 906")).toInt(), 1);
    EXPECT_TRUE(created.empty());
}

TEST_F(ReportList, ContractsAreReadFromTheThirdQuarterOf2016) {
    edit(13); // 2016 Q2
    EXPECT_FALSE(dm.dsF4Dogov.isActive());
    EXPECT_TRUE(dm.dsPatent.isActive());
    EXPECT_TRUE(dm.dsInOst.isActive());
    EXPECT_FALSE(dm.dsInvalid.isActive());
    edit(14);
    EXPECT_TRUE(dm.dsF4Dogov.isActive());
    EXPECT_EQ(dm.dsF4Dogov.param(QStringLiteral("ID_F4")).toInt(), 14);
    edit(13); // left as it was
    EXPECT_EQ(dm.dsF4Dogov.param(QStringLiteral("ID_F4")).toInt(), 14);
    edit(11); // 2013: the disabled employees
    EXPECT_TRUE(dm.dsInvalid.isActive());
}

TEST_F(ReportList, AReportThatFailsToOpenShowsTheErrorAndNoEditor) {
    dm.dsF4Prev.SelectSQL = QStringLiteral("select * from no_such_procedure(:ID_F4)");
    edit(15);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(created.empty());
}

TEST_F(ReportList, DeletingAsksTwiceAndEitherNoKeepsTheRow) {
    ASSERT_TRUE(dm.dsF4.Locate(QStringLiteral("ID"), 12));
    messages.answer(Platform::Ui::Id::No);
    list->ExecuteAction(Cmd::Delete);
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("УДАЛИТЬ отчет Форма-4КРВ \n\r\n\rстрахователя Ромашка\n\r"
                                                           "за 4 квартал 2015 года")});
    messages.answer(Platform::Ui::Id::Yes);
    messages.answer(Platform::Ui::Id::No);
    list->ExecuteAction(Cmd::Delete);
    EXPECT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(dm.dsF4.RecordCount(), 5);

    // An empty list asks nothing.
    db.run({QStringLiteral("delete from bd_f4")});
    dm.dsF4.Close();
    dm.dsF4.Open();
    list->ExecuteAction(Cmd::Delete);
    list->ExecuteAction(Cmd::Edit);
    EXPECT_EQ(messages.shown().size(), 3u);
    EXPECT_TRUE(created.empty());
}

// The column of a field in the list's grid.
int columnOf(TfrmF4 &list, const char *field) {
    Platform::Ui::DbGrid *grid = list.gdFrm4;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->dataSetModel()->fieldOfColumn(c)->name() == QLatin1String(field))
            return c;
    return -1;
}

// The list's grid filters by a column's value, counts the reports it shows, opens the focused
// one, and keeps the grouping and sort of the year, quarter and insurer in its layout (no other
// column's, and no filter).
TEST_F(ReportList, TheListFiltersCountsAndKeepsItsGroupingAndSort) {
    Platform::Ui::DbGrid *grid = list->gdFrm4;
    EXPECT_TRUE(grid->filterButtonsShown());
    EXPECT_EQ(list->navigator->infoText(), QStringLiteral("1 из 5"));
    std::unique_ptr<QMenu> years(grid->filterMenu(columnOf(*list, "YEAR_NAME"), nullptr));
    QAction *year2016 = nullptr;
    for (QAction *a : years->actions())
        if (a->text() == QLatin1String("2016"))
            year2016 = a;
    ASSERT_NE(year2016, nullptr);
    year2016->trigger();
    EXPECT_EQ(list->navigator->infoText(), QStringLiteral("1 из 2"));
    list->ExecuteAction(Cmd::Last);
    EXPECT_EQ(list->navigator->infoText(), QStringLiteral("2 из 2"));
    list->actEdit->trigger();
    EXPECT_EQ(created, std::vector<WindowKind>{WindowKind::frEditF4_2016});
    EXPECT_EQ(Core::CurrentReportId, 14);

    grid->setGroupIndex(QStringLiteral("QUART_NAME"), 0);
    grid->setSortOrder(QStringLiteral("INSUREDS_NAME"), 2);
    grid->setSortOrder(QStringLiteral("REG_NUM"), 1);
    ASSERT_TRUE(list->close());
    list.reset();
    list = std::make_unique<TfrmF4>(dm, windows);
    list->show();
    grid = list->gdFrm4;
    EXPECT_EQ(grid->groupIndexOf(QStringLiteral("QUART_NAME")), 0);
    EXPECT_EQ(grid->sortOrderOf(QStringLiteral("INSUREDS_NAME")), 2);
    EXPECT_EQ(grid->sortOrderOf(QStringLiteral("REG_NUM")), 0);
    EXPECT_EQ(grid->recordCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 9); // four quarters head the five reports

    // The next list starts as built again.
    grid->setGroupIndex(QStringLiteral("QUART_NAME"), -1);
    grid->setSortOrder(QStringLiteral("INSUREDS_NAME"), 0);
    ASSERT_TRUE(list->close());
}

// Enter and Tab go from cell to cell of the list, not out of it.
TEST_F(ReportList, EnterAndTabGoToTheNextCell) {
    Platform::Ui::DbGrid *grid = list->gdFrm4;
    grid->setFocus();
    QHeaderView *header = grid->horizontalHeader();
    grid->setCurrentIndex(grid->model()->index(0, header->logicalIndex(0)));
    Testing::sendKey(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), header->logicalIndex(1));
    Testing::sendKey(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex().column(), header->logicalIndex(2));
    EXPECT_TRUE(created.empty()); // Enter opens nothing
}

TEST_F(ReportList, TheSharedCommandsFollowTheTable) {
    EXPECT_TRUE(list->IsActionEnabled(Cmd::Insert));
    EXPECT_FALSE(list->IsActionEnabled(Cmd::Post));
    EXPECT_FALSE(list->IsActionEnabled(Cmd::Cancel));
    EXPECT_TRUE(list->IsActionEnabled(Cmd::Edit));
    EXPECT_TRUE(list->actXMLImport->isEnabled());
}

} // namespace

// The columns in their order, with the list's own header for the registration number and the
// data set's labels for the rest.
TEST_F(ReportList, TheColumnsShowTheirHeadersInOrder) {
    QHeaderView *header = list->gdFrm4->horizontalHeader();
    QStringList shown;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            shown << list->gdFrm4->model()->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("Год"), QStringLiteral("Квартал"), QStringLiteral("Рег.номер"),
                                  QStringLiteral("Страхователь"), QStringLiteral("Страхователь (справочник)"),
                                  QStringLiteral("Дата представления"), QStringLiteral("Автор")}));
}

// The columns fill the list's width, and in a narrow list the captions wrap and raise the header.
TEST_F(ReportList, TheColumnsFillTheWidthAndNarrowCaptionsWrap) {
    Platform::Ui::DbGrid *grid = list->gdFrm4;
    QHeaderView *header = grid->horizontalHeader();
    const auto shownWidth = [&] {
        int sum = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                sum += header->sectionSize(c);
        return sum;
    };
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(), grid->viewport()->width());
    list->resize(1600, list->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(), grid->viewport()->width());
    const int wide = header->height();
    list->resize(320, list->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(), grid->viewport()->width());
    EXPECT_GT(header->height(), wide);
}
