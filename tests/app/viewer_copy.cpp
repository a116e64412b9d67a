#include "viewer_copy.h"

#include "app/instance_name.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Whether an abstract socket carrying the claim on `instanceName` is bound.
// Read from the kernel's table so that looking does not take the claim.
bool ClaimIsHeld(const QString& instanceName) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray suffix = " @parleydeck-instance/" + QByteArray::number(::getuid()) + "/n/" + instanceName.toUtf8();
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.endsWith(suffix)) return true;
    return false;
}

}  // namespace

QString TestTag() { return QStringLiteral("pdtest%1").arg(QCoreApplication::applicationPid()); }

ViewerCopy::ViewerCopy(const QString& fileName, std::optional<QByteArray> configIni)
    : path_(dir_.filePath(fileName)), instanceName_(pd::InstanceName(path_)) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(QFile::copy(QStringLiteral(PARLEYDECK_VIEWER), path_)) << path_.toStdString();
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (configIni) {
        QFile config(dir_.filePath(QStringLiteral("config.ini")));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(*configIni);
    }
}

ViewerCopy::~ViewerCopy() {
    if (IsRunning()) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

void ViewerCopy::Start(const char* platform, const QStringList& arguments,
                       const QList<QPair<QString, QString>>& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    for (const auto& [name, value] : environment) {
        if (value.isEmpty()) {
            env.remove(name);
        } else {
            env.insert(name, value);
        }
    }
    // Under the leak checker, leaks of system libraries at exit are not the
    // viewer's. Their whole stacks (the slow unwinder goes through libraries
    // built without frame pointers) let a suppression name the library
    // function that made them.
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" PARLEYDECK_LSAN_SUPPRESSIONS));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("fast_unwind_on_malloc=0"));
    process_.setProcessEnvironment(env);
    process_.start(path_, arguments);
    EXPECT_TRUE(process_.waitForStarted(10000)) << path_.toStdString();
}

bool ViewerCopy::WaitUntilHoldingClaim(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!ClaimIsHeld(instanceName_)) {
        // Waiting on the process also notices when it has ended.
        if (deadline.hasExpired() || !IsRunning() || process_.waitForFinished(20)) return false;
    }
    return true;
}

bool ViewerCopy::WaitForEnd(int timeoutMs) {
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}
