#include "org_reference.h"

#include <core/data/run_state.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace Refbooks::Books {

void T_OrgReference::createAddressPage(const AddressPage::Options &options) {
    pcInsured = new QTabWidget(this);
    tsAddress = new AddressPage(options, pcInsured);
    tsAddress->afterPost = [this] {
        if (HasCurrentRecord())
            dsRefer.RefreshRecord();
    };
    pcInsured->addTab(scrollingPanel(tsAddress, tsAddress->panel, pcInsured), QStringLiteral("Адрес"));
}

QScrollArea *T_OrgReference::scrollingPanel(QWidget *content, QWidget *panel, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    if (auto *stack = qobject_cast<QStackedWidget *>(panel->parentWidget())) {
        const auto follow = [stack, panel, scroll] {
            panel->setSizePolicy(QSizePolicy::Preferred, stack->currentWidget() == panel ? QSizePolicy::Preferred
                                                                                         : QSizePolicy::Ignored);
            // A record being edited is shown from its first row, never at the last place scrolled to.
            if (stack->currentWidget() == panel)
                scroll->verticalScrollBar()->setValue(0);
        };
        connect(stack, &QStackedWidget::currentChanged, panel, follow);
        follow();
    }
    return scroll;
}

void T_OrgReference::accept() {
    const int id = dsRefer.isActive() && !dsRefer.isEmpty() ? dsRefer.FieldByName(QStringLiteral("ID")).asInteger() : 0;
    Core::PickedId = id;
    if (id != 0) {
        Core::PickedText = dsRefer.FieldByName(QStringLiteral("NAME")).asString();
        Core::PickedText2 = dsRefer.FieldByName(QStringLiteral("OGRN")).asString();
    }
    if (id == 0 && dsRefer.isEditing())
        dsRefer.Cancel();
    close();
}

void T_OrgReference::gridDoubleClicked() {
    if (acceptVisible())
        accept();
    else
        T_Reference::gridDoubleClicked();
}

} // namespace Refbooks::Books
