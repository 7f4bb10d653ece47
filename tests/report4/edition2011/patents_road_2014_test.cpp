// The patents of a 2014 report in the editor of the editions up to 2014: a patent stored with a
// kind of activity outside the list marks the patents grid's hint and footer with the ratio of
// the kinds, and deleting it clears them again.
#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <platform/ui/message_box.h>

#include "editor_road_2011.h"

#include <QDate>
#include <QKeyEvent>

namespace {

TEST_F(Editor2011Road, APatentOfAnUnknownKindMarksThePatentsGridUntilItIsDeleted) {
    ASSERT_TRUE(db.isValid());
    Report4::TfrmF4 *list = startWithReport(2014, 2, QStringLiteral(", taxtype"), QStringLiteral(", '071'"));
    ASSERT_NE(list, nullptr);
    QPointer<TfrEditF4> editor = editReport(*list);
    ASSERT_NE(editor.data(), nullptr);
    Platform::Ui::DbGrid *grid = editor->cxPatent;
    ASSERT_NE(grid->footer(), nullptr);
    EXPECT_EQ(grid->toolTip(), QString());
    EXPECT_EQ(grid->footer()->styleSheet(), QString());

    // A patent of kind 45 for the quarter without payments, stored as the grid stores its row.
    Platform::Db::DataSet &patents = *grid->dataSet();
    patents.Append();
    patents.FieldByName(QStringLiteral("NUM")).setValue(QStringLiteral("7701"));
    patents.FieldByName(QStringLiteral("ID_WPAT")).setValue(45);
    patents.FieldByName(QStringLiteral("PATDATE")).setValue(QDate(2014, 4, 1));
    patents.FieldByName(QStringLiteral("PATDATEF")).setValue(QDate(2014, 6, 30));
    patents.Post();
    QApplication::processEvents();
    EXPECT_EQ(grid->toolTip(), QStringLiteral("[144500]  Таблица 4.5 Есть записи с неверно указанным видом предпринимательской деятельности."));
    EXPECT_FALSE(grid->footer()->styleSheet().isEmpty());
    EXPECT_EQ(patents.RecordCount(), 1);
    // The number is stored as thirteen digits.
    EXPECT_EQ(patents.FieldByName(QStringLiteral("NUM")).asString(), QStringLiteral("0000000007701"));

    // Deleted as the user deletes it: Ctrl+Del in the grid, and Yes to the question.
    messages.answer(Platform::Ui::Id::Yes);
    const int asked = int(messages.texts().size());
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::sendEvent(grid, &press);
    QApplication::processEvents();
    EXPECT_EQ(patents.RecordCount(), 0);
    ASSERT_EQ(int(messages.texts().size()), asked + 1);
    EXPECT_EQ(messages.texts().back(), QStringLiteral("Удалить запись?"));
    EXPECT_EQ(grid->toolTip(), QString());
    EXPECT_EQ(grid->footer()->styleSheet(), QString());
    for (const QString &text : messages.texts())
        EXPECT_FALSE(text.contains(QStringLiteral("Ошибка"))) << text.toStdString();

    messages.answer(Platform::Ui::Id::No);
    closeEditor(editor);
}

} // namespace
