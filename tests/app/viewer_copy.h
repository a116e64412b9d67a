#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A copy of the real viewer under a chosen file name, alone in a temporary
// directory with its own config.ini (or none), run as a separate process.
class ViewerCopy {
public:
    explicit ViewerCopy(const QString& fileName, std::optional<QByteArray> configIni = std::nullopt);
    ~ViewerCopy();
    ViewerCopy(const ViewerCopy&) = delete;
    ViewerCopy& operator=(const ViewerCopy&) = delete;

    // Starts the copy on the given Qt platform ("offscreen", or "xcb" on $DISPLAY).
    // `environment` sets variables of the copy's environment; an empty value removes one.
    void Start(const char* platform = "offscreen", const QStringList& arguments = {},
               const QList<QPair<QString, QString>>& environment = {});
    // True once the running copy holds its single-instance claim.
    bool WaitUntilHoldingClaim(int timeoutMs = 30000);
    // True when the process has ended within the time.
    bool WaitForEnd(int timeoutMs);
    bool IsRunning() const { return process_.state() != QProcess::NotRunning; }

    QProcess& process() { return process_; }
    const QString& instanceName() const { return instanceName_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QString instanceName_;
    QProcess process_;
};

// A tag that makes file names unique to this test process.
QString TestTag();
