/*
 * Walks the arguments once, keeping the first plain one as the file and stopping at the first
 * switch that names an action.
 */
#include "shell/commandline.h"

namespace sg {
namespace {

const QString kRegister = QStringLiteral("register");
const QString kUnregister = QStringLiteral("unreg");

bool isKnownWord(QStringView word)
{
    return word.compare(kRegister, Qt::CaseInsensitive) == 0 ||
           word.compare(kUnregister, Qt::CaseInsensitive) == 0;
}

bool isSwitch(const QString &argument)
{
    // A lone "-" or "/" has no word after it and counts as a file argument.
    if (argument.size() < 2)
        return false;
    if (argument.front() == QLatin1Char('-'))
        return true;
    // "/register" passes, while "/home/a.sgt" gives the word "home/a.sgt" and stays a file path.
    return argument.front() == QLatin1Char('/') && isKnownWord(QStringView(argument).mid(1));
}

} // namespace

TCommandLine parseCommandLine(const QStringList &arguments)
{
    TCommandLine result;
    for (const QString &argument : arguments) {
        if (!isSwitch(argument)) {
            if (result.file.isEmpty())
                result.file = argument;
            continue;
        }
        const QStringView word = QStringView(argument).mid(1);
        if (word.compare(kRegister, Qt::CaseInsensitive) == 0) {
            result.action = TCommandLine::EAction::Register;
            // A file is kept only if it came earlier: "a.sgt -register" returns both, "-register
            // a.sgt" an empty file.
            return result;
        }
        if (word.compare(kUnregister, Qt::CaseInsensitive) == 0) {
            result.action = TCommandLine::EAction::Unregister;
            return result;
        }
    }
    return result;
}

} // namespace sg
