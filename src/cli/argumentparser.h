#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace sg {

struct TOptionSpec {
    // The long name without "--".
    QString Name;
    bool TakesValue = false;
    // A one-letter alias ("h" for -h), or empty.
    QString Short = {};
};

// The command line split into options and positional words. Options may stand anywhere
// ("--name value" or "--name=value"); "--" ends them.
struct TParsedArguments {
    QMap<QString, QString> Options;
    QStringList Positionals;

    bool Has(const QString &name) const { return Options.contains(name); }
    QString Value(const QString &name) const { return Options.value(name); }
};

// Raises TCliError (usage) for an unknown option, a missing value, a value given to a flag
// and an option given twice.
TParsedArguments ParseArguments(const QStringList &args, const QList<TOptionSpec> &specs);

} // namespace sg
