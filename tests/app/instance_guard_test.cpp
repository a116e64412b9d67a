/*
 * Checks that a claim on a name excludes a second one for as long as the first guard object lives.
 * A refusal is a null result, and destroying the guard frees the name.
 */
#include "app/instance_guard.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Names unique to this test process, so that parallel runs do not meet.
QString Unique(const QString& name) {
    return QStringLiteral("guard-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(name);
}

TEST(InstanceGuard, SecondClaimOfANameIsRefusedUntilTheFirstEnds) {
    auto first = pd::InstanceGuard::acquire(Unique(QStringLiteral("a")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pd::InstanceGuard::acquire(Unique(QStringLiteral("a"))), nullptr);

    auto other = pd::InstanceGuard::acquire(Unique(QStringLiteral("a2")));
    // "a2" starts with "a", so a comparison by prefix would show up here.
    EXPECT_NE(other, nullptr) << "a different name is not refused";

    first.reset();
    EXPECT_NE(pd::InstanceGuard::acquire(Unique(QStringLiteral("a"))), nullptr) << "the claim is given back";
}

TEST(InstanceGuard, NamesLongerThanASocketAddressStayDistinct) {
    // A Linux socket address holds 108 bytes of path. These names differ only after 300 equal
    // characters, so plain truncation would make them collide.
    const QString longName = Unique(QString(300, u'x'));
    auto first = pd::InstanceGuard::acquire(longName + u'1');
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pd::InstanceGuard::acquire(longName + u'1'), nullptr);
    EXPECT_NE(pd::InstanceGuard::acquire(longName + u'2'), nullptr);
}

TEST(InstanceGuard, NonAsciiNames) {
    auto first = pd::InstanceGuard::acquire(Unique(QStringLiteral("ビューア")));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pd::InstanceGuard::acquire(Unique(QStringLiteral("ビューア"))), nullptr);
    EXPECT_NE(pd::InstanceGuard::acquire(Unique(QStringLiteral("ビューアー"))), nullptr);
}

}  // namespace
