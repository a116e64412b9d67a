#pragma once

#include "ui/main_window.h"

#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

// The real window, shown and exposed, with its controls found by their names.
class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<pd::TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // The control named `name` (the form itself for "Form1"); a failure when there is none.
    template <class Widget = QWidget>
    Widget* Child(const char* name) const {
        if (std::string_view(name) == "Form1") return qobject_cast<Widget*>(form.get());
        auto* child = form->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    std::unique_ptr<pd::TForm1> form;
};
