#pragma once

#include "support/simsign.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sg::test {

// What one run of the sgctl program (named by the environment variable SGCTL) gave.
struct TRun {
    int Exit = -1; // -1: it crashed or did not end within a minute
    QByteArray Out;
    QByteArray Err;
};

inline QString SgctlPath()
{
    return qEnvironmentVariable("SGCTL");
}

inline TRun Sgctl(const QStringList &args, const QString &workDir = {},
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(SgctlPath(), args);
    TRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// The connection options that reach this virtual sign.
inline QStringList At(const TSimSign &sign)
{
    return {"--port",     sign.device(),
            "--baud",     QString::number(TSimSign::kFastLine),
            "--protocol", QString::number(sign.level())};
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

} // namespace sg::test
