#pragma once

#include "signops/commsign.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace sg {

// "AddressBook.dat": a 32-bit entry count, then per entry the eight texts of TCommSign in
// field order, each a 16-bit length and that many bytes in the program's code page.
TCommSignList DecodeAddressBook(QByteArrayView data);
QByteArray EncodeAddressBook(const TCommSignList &signs);

// The book's file in the user's data folder. A file that exists but cannot be read is never
// overwritten: Load reports it, and the next Save first renames it aside
// ("AddressBook.dat.bad-<date>-<time>") so the user can still recover it.
class TAddressBookFile {
public:
    // GenericDataLocation + "/Kor2006/AddressBook.dat"
    static QString DefaultPath();

    explicit TAddressBookFile(QString path = DefaultPath());

    // A missing file is an empty book. An unreadable one raises sg::Exception naming it.
    TCommSignList Load();
    // Atomic: on failure (sg::Exception with the system's message) the old file stays.
    void Save(const TCommSignList &signs);

    const QString &Path() const { return m_path; }

private:
    void SetDamagedFileAside();

    QString m_path;
    bool m_damaged = false;
};

} // namespace sg
