// Drives the program linked with it, built from the program's own main(), as a user at the
// desktop would: it signs in through the sign-in window, opens the books through the main menu,
// presses the main window's toolbar buttons, types into the edit panels and answers the message
// boxes. VELGOR_DESKTOP_PHASE says what it does:
//   create - adds an insured person and an insured organisation, then closes the program;
//   find   - finds both in their books' grids, then closes the program;
//   certificate - opens the signing window from the main menu, asks for the own certificate and
//            finds the one velgor-certs imported (subject in VELGOR_DESKTOP_CERTIFICATE) in the
//            choice's list under the GOST 2012 filter, then closes the program.
// Any message box other than the closing question fails the run. The driver ends the process
// with a non-zero status on failure or when a step waits too long.
#include <core/data/login_window.h>
#include <core/shell/action_module.h>
#include <core/shell/main_window.h>
#include <core/util/run_state.h>
#include <exchange/crypto/cert_dialog.h>
#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>
#include <refbooks/books/edit_panel.h>
#include <refbooks/books/insured_org_book.h>
#include <refbooks/insured/insured_persons_book.h>
#include <tests/support/typing.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Refbooks::Books::EditPanel;
using Refbooks::Books::TfrRefInsuredOrg;
using Refbooks::Insured::TfrRefEmplIns;

const QString kSurname = QStringLiteral("Петров");
const QString kOrganisation = QStringLiteral("ООО Ромашка");

[[noreturn]] void fail(const QString &why) {
    std::fprintf(stderr, "desktop run: %s\n", why.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

void say(const QString &what) {
    std::fprintf(stderr, "desktop run: %s\n", what.toUtf8().constData());
    std::fflush(stderr);
}

// A left click in the middle of the widget, as the mouse gives it.
void click(QWidget *w) {
    const QPointF local = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Clicks after the current step has returned: a click that opens a modal window runs its own
// event loop, in which the driver goes on.
void clickLater(QWidget *w) {
    QPointer<QWidget> target(w);
    QTimer::singleShot(0, [target] {
        if (target)
            click(target);
    });
}

// Replaces the editor's text with the typed one: everything selected, then the keys.
void typeInto(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(edit, &selectAll);
    Testing::sendKey(edit, Qt::Key_Delete);
    Testing::typeKeys(edit, text);
}

// The main menu's command under the menus with the given titles.
QAction *menuCommand(QMenuBar *bar, const QStringList &path) {
    QList<QAction *> actions = bar->actions();
    for (qsizetype i = 0; i < path.size(); ++i) {
        QAction *found = nullptr;
        for (QAction *a : actions)
            if (a->text().remove(u'&') == path[i])
                found = a;
        if (!found)
            return nullptr;
        if (i + 1 == path.size())
            return found;
        if (!found->menu())
            return nullptr;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// The button of the main window's toolbars that runs the shared data-set command.
QWidget *toolbarButton(Core::TfrmMainVelgor *w, QAction *action) {
    for (QToolBar *bar : w->findChildren<QToolBar *>())
        if (QWidget *b = bar->widgetForAction(action); b && b->isVisible())
            return b;
    return nullptr;
}

template <class Book> Book *activeBook() {
    Core::TfrmMainVelgor *w = Core::frmMainVelgor;
    QMdiSubWindow *sub = w ? w->MdiArea->activeSubWindow() : nullptr;
    return sub ? qobject_cast<Book *>(sub->widget()) : nullptr;
}

bool gridShows(Platform::Ui::DbGrid *grid, const QString &text) {
    QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString() == text)
                return true;
    return false;
}

class Driver : public QObject {
public:
    using Step = std::function<bool()>; // true when done, false to look again at the next tick

    Driver() {
        const QByteArray phase = qgetenv("VELGOR_DESKTOP_PHASE");
        if (phase != "create" && phase != "find" && phase != "certificate")
            fail(QStringLiteral("VELGOR_DESKTOP_PHASE must be create, find or certificate"));
        m_create = phase == "create";
        m_certificate = phase == "certificate";
        buildSteps();
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Driver::tick);
        m_timer.start();
        // Each step may take a while on a slow machine; the whole run has one limit.
        QTimer::singleShot(45000, [this] { fail(QStringLiteral("timed out at: ") + m_names.value(m_next)); });
    }
    bool finished() const { return m_next >= m_steps.size(); }

private:
    void add(const QString &name, Step step) {
        m_names << name;
        m_steps.push_back(std::move(step));
    }

    void tick() {
        if (m_busy)
            return;
        m_busy = true;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            answer(box);
        else if (!finished() && m_steps[size_t(m_next)]()) {
            say(QStringLiteral("done: ") + m_names[m_next]);
            ++m_next;
        }
        m_busy = false;
    }

    void answer(QMessageBox *box) {
        if (box->property("velgorAnswered").toBool())
            return;
        box->setProperty("velgorAnswered", true);
        if (!m_closing || !box->text().contains(QStringLiteral("закрыть приложение")))
            fail(QStringLiteral("message box: ") + box->text());
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole || box->buttonRole(b) == QMessageBox::AcceptRole) {
                clickLater(b);
                return;
            }
        fail(QStringLiteral("no Yes button in: ") + box->text());
    }

    void signIn() {
        add(QStringLiteral("sign in"), [] {
            auto *login = qobject_cast<Core::TfrmAccess *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return false;
            typeInto(login->edUser, QStringLiteral("Администратор"));
            typeInto(login->edPass, QStringLiteral("1"));
            clickLater(login->btOK);
            return true;
        });
        add(QStringLiteral("main window"), [] {
            Core::TfrmMainVelgor *w = Core::frmMainVelgor;
            return w && w->isVisible() && !QApplication::activeModalWidget();
        });
    }

    void openBook(const QStringList &menu) {
        add(QStringLiteral("open ") + menu.join(u'/'), [menu] {
            QAction *command = menuCommand(Core::frmMainVelgor->menuBar(), menu);
            if (!command)
                fail(QStringLiteral("no menu command ") + menu.join(u'/'));
            if (!command->isEnabled())
                return false;
            QTimer::singleShot(0, command, &QAction::trigger);
            return true;
        });
    }

    // Presses the toolbar's "Вставить" while the book is the active window, then types the fields
    // and picks the list rows into its edit panel and presses "Сохранить".
    template <class Book> void insert(const QString &what, std::function<void(EditPanel &)> fill) {
        add(QStringLiteral("new ") + what, [] {
            Book *book = activeBook<Book>();
            Core::TfrmMainVelgor *w = Core::frmMainVelgor;
            if (!book || !w->dxBarLargeButtonInsert->isEnabled() || !w->dxBarLargeButtonInsert->isVisible())
                return false;
            clickLater(w->dxBarLargeButtonInsert);
            return true;
        });
        add(QStringLiteral("type ") + what, [fill] {
            Book *book = activeBook<Book>();
            if (!book || book->dsRefer.state() != Platform::Db::DataSetState::Insert || !book->cxDBVG->isVisible())
                return false;
            fill(*book->cxDBVG);
            return true;
        });
        add(QStringLiteral("save ") + what, [] {
            QWidget *post = toolbarButton(Core::frmMainVelgor, Core::DMm->DataSetPost1);
            if (!post)
                fail(QStringLiteral("no button for \"Сохранить\""));
            if (!post->isEnabled())
                return false;
            clickLater(post);
            return true;
        });
        add(QStringLiteral("saved ") + what, [] {
            Book *book = activeBook<Book>();
            return book && book->dsRefer.state() == Platform::Db::DataSetState::Browse;
        });
    }

    template <class Book> void find(const QString &what, const QString &text) {
        add(QStringLiteral("find ") + what, [text, what] {
            Book *book = activeBook<Book>();
            if (!book || !book->dsRefer.isActive())
                return false;
            if (!gridShows(book->gdFrm4, text))
                fail(QStringLiteral("the grid does not show ") + what + QStringLiteral(" \"") + text + u'"');
            return true;
        });
    }

    void closeProgram() {
        add(QStringLiteral("close the program"), [this] {
            m_closing = true;
            QTimer::singleShot(0, Core::frmMainVelgor, &QWidget::close);
            return true;
        });
    }

    static void text(EditPanel &panel, const char *field, const QString &value) {
        EditPanel::Row *row = panel.row(QString::fromLatin1(field));
        if (!row || !row->edit)
            fail(QStringLiteral("no editor for ") + QLatin1String(field));
        typeInto(row->edit, value);
    }
    // Opens the list's choice with the arrow keys, as many rows down as given.
    static void pick(EditPanel &panel, const char *field, int down) {
        EditPanel::Row *row = panel.row(QString::fromLatin1(field));
        if (!row || !row->combo)
            fail(QStringLiteral("no list for ") + QLatin1String(field));
        row->combo->setFocus();
        for (int i = 0; i < down; ++i)
            Testing::sendKey(row->combo, Qt::Key_Down);
        if (row->combo->currentText().isEmpty())
            fail(QStringLiteral("nothing picked in ") + QLatin1String(field));
    }

    // The signing window from the main menu, the own certificate's choice, the imported
    // certificate in its list.
    void certificateSteps() {
        const QString subject = QString::fromUtf8(qgetenv("VELGOR_DESKTOP_CERTIFICATE"));
        if (subject.isEmpty())
            fail(QStringLiteral("VELGOR_DESKTOP_CERTIFICATE names no subject"));
        signIn();
        add(QStringLiteral("open the signing window"), [] {
            QAction *command = menuCommand(Core::frmMainVelgor->menuBar(),
                                           {QStringLiteral("Учетная работа"), QStringLiteral("RUZ подписания и шифрования")});
            if (!command)
                fail(QStringLiteral("no menu command for the signing window"));
            if (!command->isEnabled())
                return false;
            QTimer::singleShot(0, command, &QAction::trigger);
            return true;
        });
        add(QStringLiteral("choose the own certificate"), [] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != u"MainForm" || !window->isVisible())
                return false;
            auto *pick = window->findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
            if (!pick)
                fail(QStringLiteral("no button to choose the own certificate"));
            clickLater(pick);
            return true;
        });
        add(QStringLiteral("the 2012 filter"), [] {
            auto *dialog = qobject_cast<Exchange::Crypto::TGetCertDlg *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return false;
            dialog->selectGOST->setFocus();
            Testing::sendKey(dialog->selectGOST, Qt::Key_Down);
            return true;
        });
        add(QStringLiteral("the imported certificate is listed"), [subject] {
            auto *dialog = qobject_cast<Exchange::Crypto::TGetCertDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                fail(QStringLiteral("the certificate choice closed"));
            QStringList shown;
            for (int r = 0; r < dialog->grid->rowCount(); ++r)
                if (const QTableWidgetItem *item = dialog->grid->item(r, Exchange::Crypto::TGetCertDlg::ColSubject))
                    shown << item->text();
            if (!shown.contains(subject))
                fail(QStringLiteral("the list shows ") + shown.join(QStringLiteral(", ")) + QStringLiteral(", not ") + subject);
            clickLater(dialog->Button1);
            return true;
        });
        add(QStringLiteral("close the signing window"), [] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() != u"MainForm")
                return false;
            QTimer::singleShot(0, window, &QWidget::close);
            return true;
        });
        add(QStringLiteral("back at the main window"), [] { return !QApplication::activeModalWidget(); });
        closeProgram();
    }

    void buildSteps() {
        if (m_certificate) {
            certificateSteps();
            return;
        }
        const QStringList persons{QStringLiteral("Справочники"), QStringLiteral("Физ. лица"),
                                  QStringLiteral("Застрахованные лица")};
        const QStringList organisations{QStringLiteral("Справочники"), QStringLiteral("Организации"),
                                        QStringLiteral("Страхователи")};
        signIn();
        openBook(persons);
        if (m_create)
            insert<TfrRefEmplIns>(QStringLiteral("insured person"), [](EditPanel &p) {
                text(p, "SURNAME", kSurname);
                text(p, "FSTNAME", QStringLiteral("Пётр"));
                text(p, "BIRTHDAY", QStringLiteral("02011990"));
                pick(p, "SEX", 1);
                pick(p, "IS_RESIDENT", 2);
                text(p, "SNILS", QStringLiteral("11223344595"));
                text(p, "INSUR_YY", QStringLiteral("3"));
                text(p, "INSUR_MM", QStringLiteral("0"));
                text(p, "INSUR_DATE_RECORD", QStringLiteral("01012024"));
            });
        else
            find<TfrRefEmplIns>(QStringLiteral("insured person"), kSurname);
        openBook(organisations);
        if (m_create)
            insert<TfrRefInsuredOrg>(QStringLiteral("organisation"), [](EditPanel &p) {
                text(p, "NAME", kOrganisation);
                text(p, "REG_NUM", QStringLiteral("7701234567"));
                text(p, "KPS_NUM", QStringLiteral("12341"));
                text(p, "INN", QStringLiteral("7707083893"));
                text(p, "CEO", QStringLiteral("Иванов И.И."));
            });
        else
            find<TfrRefInsuredOrg>(QStringLiteral("organisation"), kOrganisation);
        closeProgram();
    }

    std::vector<Step> m_steps;
    QStringList m_names;
    int m_next = 0;
    bool m_create = false;
    bool m_certificate = false;
    bool m_busy = false;
    bool m_closing = false;
    QTimer m_timer;
};

Driver *driver = nullptr;

// The program ends through its own close: every step must have run by then.
void checkFinished() {
    if (driver && !driver->finished())
        fail(QStringLiteral("the program ended before the run was over"));
    say(QStringLiteral("every step done"));
}

void startDriver() {
    driver = new Driver;
    qAddPostRoutine(checkFinished);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
