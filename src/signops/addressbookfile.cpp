/*
 * Converts the address book between its entries and a binary file, and guards a file that could
 * not be read. Load gathers every failure into one reason, sets m_damaged and throws. Save looks
 * at that flag and moves the old file away before writing, so both calls have to go through the
 * same object for the protection to work.
 */
#include "signops/addressbookfile.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace sg {
namespace {

constexpr qsizetype kMaxEntries = 100000;
// Eight empty texts still take a 2-byte length each, so an entry occupies at least 16 bytes; 1000
// entries need at least 16000 bytes after the count.
constexpr qsizetype kMinEntryBytes = 8 * 2;
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

} // namespace

TCommSignList DecodeAddressBook(QByteArrayView data)
{
    TByteReader in(data, QStringLiteral("the file is truncated or damaged"));
    const qsizetype count = in.checkedCount(in.u32(), kMaxEntries, kMinEntryBytes);
    TCommSignList signs;
    signs.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        TCommSign s;
        // The format has no field tags, so this order must match the one in EncodeAddressBook.
        // Changing either makes existing files decode into the wrong fields.
        for (QString *field : {&s.Address, &s.Name, &s.Location, &s.Group, &s.Interface,
                               &s.Parameter1, &s.Parameter2, &s.Parameter3})
            *field = in.lengthPrefixedText();
        signs.append(std::move(s));
    }
    return signs;
}

QByteArray EncodeAddressBook(const TCommSignList &signs)
{
    QByteArray data;
    TByteWriter out(data);
    out.u32(uint32_t(signs.size()));
    for (const TCommSign &s : signs) {
        for (const QString *field : {&s.Address, &s.Name, &s.Location, &s.Group, &s.Interface,
                                     &s.Parameter1, &s.Parameter2, &s.Parameter3})
            out.lengthPrefixedText(*field);
    }
    return data;
}

QString TAddressBookFile::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kor2006/AddressBook.dat");
}

TAddressBookFile::TAddressBookFile(QString path) : m_path(std::move(path)) {}

TCommSignList TAddressBookFile::Load()
{
    // Each Load judges the file afresh, so an earlier failure does not linger after a successful
    // read or when the file is gone.
    m_damaged = false;
    QFile file(m_path);
    if (!file.exists())
        return {};
    QString reason;
    TCommSignList signs;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else if (file.size() > kMaxFileBytes) {
        reason = QStringLiteral("the file is too large");
    } else {
        const QByteArray data = file.readAll();
        // readAll has no error result of its own; a length that differs from the file's size
        // reveals a read that stopped early.
        if (data.size() != file.size()) {
            reason = file.errorString();
        } else {
            try {
                signs = DecodeAddressBook(data);
            } catch (const Exception &e) {
                reason = e.message();
            }
        }
    }
    // An empty reason is the mark of success. A decoding failure was caught above so that it ends
    // in the same message and flag as a failed open.
    if (reason.isEmpty())
        return signs;
    m_damaged = true;
    throw Exception(QStringLiteral("The address book \"%1\" cannot be read: %2.\nThe address book "
                                   "starts empty; the file is kept and renamed aside before the "
                                   "address book is saved.")
                        .arg(QDir::toNativeSeparators(m_path), reason));
}

void TAddressBookFile::SetDamagedFileAside()
{
    if (!QFile::exists(m_path))
        return;
    const QString stem = m_path + QStringLiteral(".bad-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    // The time has a resolution of one second, so a name already taken gets "-2", then "-3", until
    // a free one is found.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    QFile file(m_path);
    if (!file.rename(aside))
        throw Exception(QStringLiteral("The unreadable address book \"%1\" cannot be renamed "
                                       "aside (%2), so it is not overwritten.")
                            .arg(QDir::toNativeSeparators(m_path), file.errorString()));
}

void TAddressBookFile::Save(const TCommSignList &signs)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw Exception(QStringLiteral("Cannot create the folder \"%1\".")
                            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath())));
    // The flag is cleared only after the rename worked. If SetDamagedFileAside throws, nothing has
    // been written and the next Save tries the rename again.
    if (m_damaged) {
        SetDamagedFileAside();
        m_damaged = false;
    }
    QSaveFile file(m_path);
    // The new content replaces the old file only in commit(); a failed open or write throws before
    // that point.
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeAddressBook(signs)) < 0 ||
        !file.commit())
        throw Exception(file.errorString());
}

} // namespace sg
