#include <refbooks/books/normativ_book.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <platform/ui/data_set_action_target.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <tests/support/typing.h>

using namespace Refbooks::Books;
using namespace Platform::Db;
namespace Cmd = Platform::Ui::DataSetCommand;

namespace {

class Norms : public Testing::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        db.run({QStringLiteral("insert into KL_NORMATIV (ID, CODE, NAME) values (100, 'ААА', 'Первый')")});
    }
    QString codeOf(int id) {
        return scalar(QStringLiteral("select CODE from KL_NORMATIV where ID = %1").arg(id)).toString();
    }
};

TEST_F(Norms, NameIsSavedAndTheNormStaysCurrent) {
    TfrNormativ book(nullptr);
    ASSERT_EQ(book.dsRefer.RecordCount(), 8); // the seven initial norms and ours
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("CODE"), QStringLiteral("МАКСБАЗА")));
    book.dsRefer.Edit();
    book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Другое имя"));
    book.dsRefer.Post();
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("МАКСБАЗА"));
    EXPECT_EQ(scalar(QStringLiteral("select NAME from KL_NORMATIV where CODE = 'МАКСБАЗА'")).toString(),
              QStringLiteral("Другое имя"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(Norms, ACodeIsFixedOnceSaved) {
    TfrNormativ book(nullptr);
    book.dsRefer.Append();
    book.dsRefer.FieldByName(QStringLiteral("CODE")).setValue(QStringLiteral("ЛЮБОЙ"));
    book.dsRefer.FieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Новый"));
    book.dsRefer.Post(); // any code for a new norm
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("ЛЮБОЙ"));
    const int id = book.dsRefer.FieldByName(QStringLiteral("ID")).asInteger();

    book.dsRefer.Edit();
    book.dsRefer.FieldByName(QStringLiteral("CODE")).setValue(QStringLiteral("ИНОЙ"));
    EXPECT_THROW(book.dsRefer.Post(), AbortError);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Коды нормативных параметров изменять НЕЛЬЗЯ!")});
    EXPECT_EQ(book.dsRefer.FieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("ЛЮБОЙ"));
    book.dsRefer.Cancel();
    EXPECT_EQ(codeOf(id), QStringLiteral("ЛЮБОЙ"));
}

TEST_F(Norms, DeleteIsNeverOfferedOnTheSharedToolbar) {
    TfrNormativ book(nullptr);
    EXPECT_FALSE(book.IsActionEnabled(Cmd::Delete));
    EXPECT_TRUE(book.IsActionEnabled(Cmd::Edit));
}

TEST_F(Norms, ValuesFollowTheCurrentNorm) {
    TfrNormativ book(nullptr);
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("CODE"), QStringLiteral("МАКСБАЗА")));
    EXPECT_EQ(book.dsReferChild.RecordCount(), 17);
    // newest first
    EXPECT_EQ(book.dsReferChild.FieldByName(QStringLiteral("BDATE")).value().toDate(), QDate(2026, 1, 1));
    EXPECT_TRUE(book.Panel2->isVisibleTo(&book));

    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 100));
    EXPECT_EQ(book.dsReferChild.RecordCount(), 0);
    book.dsReferChild.Append();
    book.dsReferChild.FieldByName(QStringLiteral("BDATE")).setValue(QDate(2024, 1, 1));
    book.dsReferChild.FieldByName(QStringLiteral("VAL")).setValue(1.5);
    book.dsReferChild.Post();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KL_NORMATIV_VAL where ID_KL_NORMATIV = 100")).toInt(), 1);

    book.dsRefer.Insert();
    EXPECT_FALSE(book.Panel2->isVisibleTo(&book));
    book.dsRefer.Cancel();
}

TEST_F(Norms, ANewValueIsTypedIntoTheNewItemRowAndStored) {
    TfrNormativ book(nullptr);
    book.resize(900, 600);
    book.show();
    ASSERT_TRUE(book.dsRefer.Locate(QStringLiteral("ID"), 100));
    Platform::Ui::DbGrid *grid = book.cxReferChild;
    ASSERT_TRUE(grid->newItemRow());
    ASSERT_EQ(grid->model()->rowCount(), 1); // no values yet: the new-item row only
    const auto column = [&](const char *label) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(label))
                return c;
        return -1;
    };
    // The cell's editor is opened by the first key typed and ended by Enter, which then moves on.
    const auto typeIntoCell = [&](const QString &text) {
        Testing::typeKeys(grid, text.left(1));
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        Testing::typeKeys(editor, text.mid(1));
        Testing::sendKey(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    const QPoint at = grid->visualRect(grid->model()->index(0, column("Начало действия"))).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    ASSERT_EQ(book.dsReferChild.state(), DataSetState::Insert);

    // Typed into the cells as the user does; Enter in the last cell posts.
    typeIntoCell(QStringLiteral("01012025"));
    grid->setCurrentIndex(grid->model()->index(0, column("Значение")));
    typeIntoCell(QStringLiteral("2.5"));
    grid->setCurrentIndex(grid->model()->index(0, column("Примечание")));
    typeIntoCell(QStringLiteral("с 2025 года"));
    EXPECT_EQ(grid->model()->index(0, column("Начало действия")).data().toString(), QStringLiteral("01.01.2025"));
    ASSERT_EQ(grid->currentIndex().column(), column("Примечание")); // the last cell
    Testing::sendKey(grid, Qt::Key_Return);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select bdate || ' ' || note from KL_NORMATIV_VAL where ID_KL_NORMATIV = 100"))
                  .toString(),
              QStringLiteral("2025-01-01 с 2025 года"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select val from KL_NORMATIV_VAL where ID_KL_NORMATIV = 100")).toDouble(), 2.5);
    // Ready for the next value: a new empty record in the new-item row's place.
    EXPECT_EQ(book.dsReferChild.state(), DataSetState::Insert);
    EXPECT_EQ(book.dsReferChild.RecordCount(), 2);
    EXPECT_TRUE(book.dsReferChild.FieldByName(QStringLiteral("VAL")).value().isNull());

    // A value the field refuses is reported and nothing is written.
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column("Значение")));
    typeIntoCell(QStringLiteral("много"));
    EXPECT_FALSE(messages.texts().isEmpty());
    book.dsReferChild.Cancel();
    EXPECT_EQ(book.dsReferChild.RecordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KL_NORMATIV_VAL where ID_KL_NORMATIV = 100")).toInt(), 1);
}

TEST_F(Norms, InitialValuesAreOfferedOnlyWhileTheWindowIsActive) {
    TfrNormativ book(nullptr);
    EXPECT_FALSE(book.actDef->isEnabled());
    book.show();
    book.activateWindow();
    QApplication::setActiveWindow(&book);
    book.actDefUpdate();
    EXPECT_EQ(book.actDef->isEnabled(), book.isActiveWindow());
    book.FormDeactivate();
    if (!book.isActiveWindow())
        EXPECT_FALSE(book.actDef->isEnabled());
}

TEST_F(Norms, InitialValuesAfterTheQuestion) {
    int defaultsBound = 0;
    int defaultsHidden = 0;
    bookHooks().setDefaultsAction = [&](QAction *a) { a ? ++defaultsBound : ++defaultsHidden; };
    auto *book = new TfrNormativ(nullptr);
    EXPECT_EQ(defaultsBound, 1);
    messages.answer(Platform::Ui::Id::No);
    EXPECT_FALSE(book->actDefExecute());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KL_NORMATIV")).toInt(), 8);

    EXPECT_TRUE(book->actDefExecute());
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Подтверждаете установку исходных значений нормативов?"),
                           QStringLiteral("Подтверждаете установку исходных значений нормативов?"),
                           QStringLiteral("Установлены исходные нормативные данные!")}));
    EXPECT_EQ(book->dsRefer.RecordCount(), 7);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KL_NORMATIV")).toInt(), 7);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from KL_NORMATIV_VAL")).toInt(), 89);
    book->show();
    EXPECT_TRUE(book->close());
    EXPECT_EQ(defaultsHidden, 1);
}

} // namespace
