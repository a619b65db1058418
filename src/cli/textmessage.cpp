/*
 * Loads a text message file into an editor of its own: the glyph provider is built before the
 * editor that takes it, and the colour settings are reloaded before the file is loaded.
 */
#include "cli/textmessage.h"

#include "cli/clierror.h"
#include "text/colortype.h"
#include "text/historystore.h"

#include <QFileInfo>

namespace sg {

TTextMessage::TTextMessage(const QString &path) : m_edit(m_glyphs, MakeMemoryHistoryStore())
{
    if (!QFileInfo(path).isFile())
        throw UsageError(QStringLiteral("Cannot read \"%1\": no such file").arg(path));
    // The colour type the windows would send with.
    ReloadSignColorSettings();
    try {
        m_edit.LoadFromFile(path);
    } catch (const Exception &e) {
        throw UsageError(QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

} // namespace sg
