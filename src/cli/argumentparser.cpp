/*
 * Sorts the words of a command line into options and positionals in one pass, checking each option
 * against the caller's specifications. Options are stored under their long name whichever form was
 * typed, and the first mistake ends the parse with a usage error.
 */
#include "cli/argumentparser.h"

#include "cli/clierror.h"

namespace sg {
namespace {

const TOptionSpec *FindSpec(const QList<TOptionSpec> &specs, const QString &name, bool isShort)
{
    for (const TOptionSpec &spec : specs) {
        if ((isShort ? spec.Short : spec.Name) == name)
            return &spec;
    }
    return nullptr;
}

} // namespace

TParsedArguments ParseArguments(const QStringList &args, const QList<TOptionSpec> &specs)
{
    TParsedArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--") {
            parsed.Positionals += args.mid(i + 1);
            break;
        }
        const bool isLong = arg.startsWith(u"--");
        // Only a dash with exactly one character after it is a short option; "-" and "-12" are
        // positionals.
        const bool isShort = !isLong && arg.size() == 2 && arg[0] == u'-';
        if (!isLong && !isShort) {
            parsed.Positionals.append(arg);
            continue;
        }
        QString name = arg.mid(isLong ? 2 : 1);
        QString value;
        // The first equals sign splits the word, so "--a=b=c" gives a the value "b=c".
        const qsizetype equals = isLong ? name.indexOf(u'=') : -1;
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        const TOptionSpec *spec = FindSpec(specs, name, isShort);
        if (!spec)
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(arg));
        // The long name is the key, so a short alias and its long form together also count as
        // twice.
        if (parsed.Options.contains(spec->Name))
            throw UsageError(QStringLiteral("option \"--%1\" is given twice").arg(spec->Name));
        // "--name=" passes with an empty value. Otherwise the next word is taken, even if it
        // starts with a dash.
        if (spec->TakesValue && equals < 0) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("option \"--%1\" needs a value").arg(spec->Name));
            value = args[++i];
        } else if (!spec->TakesValue && equals >= 0) {
            throw UsageError(QStringLiteral("option \"--%1\" takes no value").arg(spec->Name));
        }
        parsed.Options.insert(spec->Name, value);
    }
    return parsed;
}

} // namespace sg
