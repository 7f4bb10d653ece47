#pragma once

#include <QWidget>

namespace Exchange::Signing {

// Keeps the window's commands disabled while an exchange with the fund runs: the flag is set and
// the pages take no input until the scope ends.
class BusyScope {
public:
    BusyScope(bool &flag, QWidget *pages) : m_flag(flag), m_pages(pages) {
        m_flag = true;
        m_pages->setEnabled(false);
    }
    ~BusyScope() {
        m_flag = false;
        m_pages->setEnabled(true);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &m_flag;
    QWidget *m_pages;
};

} // namespace Exchange::Signing
