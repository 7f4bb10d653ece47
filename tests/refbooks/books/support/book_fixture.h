#pragma once

// A main data module attached to a fresh copy of the main database, the run state reset, the
// books' hooks emptied after each test, and a message recorder answering the books' questions.

#include <core/data/main_data_module.h>
#include <core/data/run_state.h>
#include <platform/db/statement.h>
#include <refbooks/books/book_hooks.h>
#include <tests/support/test_support.h>
#include <tests/support_db/db_fixture.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace Testing {

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid());
        Core::resetRunState();
        dm.BASE.connect(db.params());
    }
    void TearDown() override {
        QApplication::processEvents();
        Refbooks::Books::bookHooks() = {};
    }

    // The first column of the first row of a query on committed data; null when there is none.
    QVariant scalar(const QString &sql) { return committedScalar(dm.TransactionLup, sql); }

    // Runs work once the modal loop of a dialog has started.
    static void whenShown(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }

    TestDatabase db;
    Core::TDM dm;
    MessageRecorder messages;
};

} // namespace Testing
