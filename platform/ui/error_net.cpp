#include "error_net.h"

#include "message_box.h"
#include "query_services.h"

#include <platform/db/data_set.h>
#include <platform/db/error.h>

#include <QAction>

#include <new>

namespace Platform::Ui {

void ShowCommandError(std::exception_ptr error) {
    const QString caption = QStringLiteral("Внимание");
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const Db::AbortError &) {
        return;
    } catch (const Db::AlreadyShownError &) {
        return;
    } catch (const Db::Error &e) {
        text = e.message();
    } catch (const std::bad_alloc &) {
        text = QStringLiteral("Недостаточно памяти для выполнения операции.");
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Непредвиденная ошибка при выполнении команды.");
    }
    if (text.trimmed().isEmpty())
        text = QStringLiteral("Непредвиденная ошибка при выполнении команды.");
    try {
        ShowMessageBox(text, caption, Mb::IconError);
    } catch (...) {
        // nothing more can be told when the message box itself fails
    }
}

void onTriggered(QAction *action, QObject *context, std::function<void()> command) {
    QObject::connect(action, &QAction::triggered, context,
                     [command = std::move(command)] { RunShowingErrors(command); });
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCommandError(std::current_exception());
        return true;
    }
}

} // namespace Platform::Ui
