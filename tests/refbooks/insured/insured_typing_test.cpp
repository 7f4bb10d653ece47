// The insured persons book as an accountant meets it: a person typed key by key into the edit
// panel, sex and residency picked from their lists, saved by the command "Сохранить" and found in
// the database; the window at a 1366x768 desktop.
#include <tests/support/typing.h>
#include <refbooks/insured/insured_persons_book.h>

#include <core/util/constants.h>
#include <platform/settings/registry.h>
#include <platform/ui/message_box.h>
#include <refbooks/books/edit_panel.h>
#include <tests/refbooks/books/support/book_fixture.h>

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTabWidget>

using namespace Refbooks::Insured;
using Refbooks::Books::EditPanel;

using Testing::sendKey;
using Testing::typeKeys;

namespace {

class InsuredTyping : public Testing::BookTest {
protected:
    void addPerson() {
        db.run({QStringLiteral("insert into bd_employes_insur (id, surname, fstname, birthday, sex, is_resident, snils, "
                               "insur_yy, insur_mm, insur_date_record) values (5, 'Иванова', 'Мария', '1985-03-14', 1, "
                               "1, '112-233-445 95', 1, 2, '2020-01-01')")});
    }
};

TEST_F(InsuredTyping, PersonTypedIntoThePanelIsSaved) {
    TfrRefEmplIns book(nullptr, false);
    book.show();
    book.dsRefer.Insert();
    ASSERT_TRUE(book.aPost->isEnabled());
    EditPanel &panel = *book.cxDBVG;
    // The lists were opened after their rows were built: they are filled, and nothing is chosen.
    QComboBox *sex = panel.row(QStringLiteral("SEX"))->combo;
    QComboBox *resident = panel.row(QStringLiteral("IS_RESIDENT"))->combo;
    ASSERT_EQ(sex->count(), 2);
    ASSERT_GE(resident->count(), 2);
    EXPECT_EQ(sex->currentText(), QString());
    panel.setRowMask(QStringLiteral("SNILS"), QStringLiteral("000\\-000\\-000\\ 00;1;_"));

    const auto type = [&](const char *field, const QString &text) {
        QLineEdit *edit = panel.row(QString::fromLatin1(field))->edit;
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        typeKeys(edit, text);
    };
    type("SURNAME", QStringLiteral("Петров"));
    type("FSTNAME", QStringLiteral("Пётр"));
    type("BIRTHDAY", QStringLiteral("02011990"));
    type("SNILS", QStringLiteral("11223344595"));
    type("INSUR_YY", QStringLiteral("3"));
    type("INSUR_MM", QStringLiteral("0"));
    type("INSUR_DATE_RECORD", QStringLiteral("01012024"));
    sendKey(sex, Qt::Key_Down); // "Мужской"
    sendKey(resident, Qt::Key_Down);
    sendKey(resident, Qt::Key_Down); // a resident
    EXPECT_EQ(sex->currentText(), QStringLiteral("Мужской"));
    book.aPost->trigger();
    EXPECT_EQ(book.dsRefer.state(), Platform::Db::DataSetState::Browse) << messages.texts().join(u'|').toStdString();

    const auto stored = [&](const char *column) {
        return scalar(QStringLiteral("select %1 from bd_employes_insur where surname = 'Петров'").arg(QLatin1String(column)));
    };
    EXPECT_EQ(stored("fstname").toString(), QStringLiteral("Пётр"));
    EXPECT_EQ(stored("birthday").toDate(), QDate(1990, 1, 2));
    EXPECT_EQ(stored("snils").toString(), QStringLiteral("112-233-445 95"));
    EXPECT_EQ(stored("sex").toInt(), 0);
    EXPECT_EQ(stored("is_resident").toInt(), resident->itemData(1).toInt());
    EXPECT_EQ(stored("insur_yy").toInt(), 3);
    EXPECT_EQ(stored("insur_date_record").toDate(), QDate(2024, 1, 1));
}

// A click into the middle of the empty SNILS field starts the typing at its first place: no digit
// is pushed out of the mask.
TEST_F(InsuredTyping, AClickIntoTheEmptySnilsStartsAtItsFirstPlace) {
    TfrRefEmplIns book(nullptr, false);
    book.show();
    book.dsRefer.Insert();
    QLineEdit *edit = book.cxDBVG->row(QStringLiteral("SNILS"))->edit;
    ASSERT_NE(edit, nullptr);
    QApplication::processEvents();
    edit->setFocus();
    const QPoint at(edit->fontMetrics().horizontalAdvance(QStringLiteral("___-")), edit->height() / 2);
    const QPointF global = edit->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
    EXPECT_EQ(edit->cursorPosition(), 0);
    typeKeys(edit, QStringLiteral("12345678964"));
    EXPECT_EQ(edit->text(), QStringLiteral("123-456-789 64"));
}

// At 1366x768 the window fits, the edit panel scrolls rather than squeezing its rows, and the
// detail pages keep their share; a stored size larger than the screen is fitted to it.
TEST_F(InsuredTyping, WindowFitsADesktopOf1366x768) {
    addPerson();
    {
        TfrRefEmplIns book(nullptr, false);
        EXPECT_LE(book.minimumSizeHint().height(), 700);
        book.resize(1366, 740);
        book.show();
        QApplication::processEvents();
        EXPECT_TRUE(book.pcAddProp->isVisible());
        EXPECT_GE(book.pcAddProp->height(), 150);
        book.dsRefer.Edit();
        QApplication::processEvents();
        EXPECT_GE(book.cxDBVG->height(), book.cxDBVG->minimumSizeHint().height()); // scrolls, not squeezed
        EXPECT_LE(book.height(), 740);
        book.dsRefer.Cancel();
    }
    {
        Platform::Settings::Registry reg;
        ASSERT_TRUE(reg.openKey(Core::FormsRegKey + QStringLiteral("\\frRefEmplIns"), true));
        reg.writeInteger(QStringLiteral("Left"), 0);
        reg.writeInteger(QStringLiteral("Top"), 0);
        reg.writeInteger(QStringLiteral("Width"), 2000);
        reg.writeInteger(QStringLiteral("Height"), 1200);
    }
    TfrRefEmplIns book(nullptr, false);
    book.show();
    const QRect screen = book.screen()->availableGeometry();
    // The test screen may be narrower than the window can be; a 1366x768 desktop never is.
    const QRect g = book.geometry();
    EXPECT_LE(book.minimumSizeHint().width(), 1366);
    EXPECT_LE(g.width(), std::max(screen.width(), book.minimumSizeHint().width()));
    EXPECT_LE(g.height(), screen.height());
    EXPECT_TRUE(screen.contains(g.topLeft()));
}

} // namespace

namespace {

// In a window of its first size the person's editors start in the left half of the panel, every
// caption can be read, and the panel needs no sideways scrolling.
TEST_F(InsuredTyping, PanelCaptionsLeaveTheEditorsRoom) {
    TfrRefEmplIns book(nullptr, false);
    book.resize(760, 500);
    book.show();
    book.dsRefer.Insert();
    QApplication::processEvents();
    EditPanel &panel = *book.cxDBVG;
    QWidget *viewport = panel.parentWidget();
    EXPECT_LE(panel.width(), viewport->width());
    QStringList far;
    for (EditPanel::Row *r : panel.rows()) {
        QWidget *editor = r->edit ? static_cast<QWidget *>(r->edit)
                                  : r->combo ? static_cast<QWidget *>(r->combo) : static_cast<QWidget *>(r->check);
        if (!r->visible || !editor || !editor->isVisible())
            continue;
        if (editor->x() > viewport->width() / 2)
            far << r->fieldName + QLatin1Char('@') + QString::number(editor->x()) + QLatin1Char('/') +
                       QString::number(r->label->sizeHint().width());
        const QRect needed = r->label->fontMetrics().boundingRect(QRect(0, 0, r->label->width(), 10000),
                                                                  Qt::TextWordWrap, r->label->text());
        if (needed.width() > r->label->width() || needed.height() > r->label->height())
            far << r->fieldName + QStringLiteral(" cut");
    }
    EXPECT_EQ(far.join(u'|').toStdString(), "");
    book.dsRefer.Cancel();
}

} // namespace
