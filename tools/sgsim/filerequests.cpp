/*
 * Serves file transfers over numbered handles: a request code picks the operation, and the reply
 * starts with a status that is followed by data only on success. A create or open puts a handle
 * into a shared map, later writes or reads name it by its number, and a close takes it out again.
 * Written bytes gather in the handle and go to the device at the close, so an abandoned transfer
 * changes nothing there. A handle serves one direction only, either writing or reading.
 */
#include "filerequests.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "base/errors.h"

namespace sg::sim {
namespace {

QByteArray status(uint32_t value)
{
    QByteArray out;
    TByteWriter(out).u32(value);
    return out;
}

QByteArray failed()
{
    return status(TFileRequests::kFailed);
}

} // namespace

QByteArray TFileRequests::execute(uint8_t code, QByteArrayView body, const TLinkCounters &counters)
{
    try {
        switch (code) {
        case 'E': {
            // The reader takes just the mode byte; create() and open() get the rest and read it
            // from its start.
            TByteReader r(body);
            const uint8_t mode = r.u8();
            if (mode == 'W')
                return create(body.sliced(1));
            if (mode == 'R')
                return open(body.sliced(1));
            return failed();
        }
        case 'H':
            return write(body);
        case 'G':
            return read(body);
        case 'F':
            return close(body, counters);
        default:
            return failed();
        }
    } catch (const Exception &) {
        return failed(); // a request shorter than its fields
    }
}

QByteArray TFileRequests::addHandle(THandle handle)
{
    if (openHandles() >= kMaxHandles)
        return failed();
    const uint32_t id = m_nextHandle++;
    // Numbers start at 1 and 0 is left out when the counter wraps. The counter also runs on after
    // reset(), so a number from before it does not soon come back.
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    m_handles[id] = std::move(handle);
    QByteArray out = status(kOk);
    TByteWriter(out).u32(id);
    return out;
}

QByteArray TFileRequests::create(QByteArrayView body)
{
    TByteReader r(body);
    const uint8_t headerSize = r.u8();
    // The first 24 bytes hold all that readAnnouncedFile() needs; a longer header is accepted and
    // its further bytes are ignored.
    if (headerSize < 24)
        return failed();
    TAnnouncedFile announced = readAnnouncedFile(r.bytes(headerSize));
    THandle handle;
    handle.writing = true;
    handle.file = std::move(announced.file);
    handle.size = announced.size;
    handle.channel = TSignDevice::isWritableChannel(handle.file.name);
    // A command channel is bound by the length of a command, not by the room in the store.
    // Checking here turns a file away before its data is sent.
    const bool room = handle.channel ? handle.size <= TSignDevice::kMaxCommandText
                                     : TSimFileStore::isFileName(handle.file.name) &&
                                           m_device.store().fits(handle.file.name, handle.size);
    if (!room)
        return failed();
    return addHandle(std::move(handle));
}

QByteArray TFileRequests::open(QByteArrayView body)
{
    TByteReader r(body);
    const QByteArray name = TSimFileStore::plainName(r.bytes(12));
    THandle handle;
    if (std::optional<TStoredFile> channel = m_device.readChannel(name)) {
        handle.file = std::move(*channel);
    } else if (const TStoredFile *file = m_device.store().find(name)) {
        // The handle keeps its own copy, so reads go on with the same content when the stored file
        // is replaced or removed meanwhile.
        handle.file = *file;
    } else {
        return failed();
    }
    handle.size = handle.file.data.size();
    const QByteArray header = fileHeader(handle.file);
    QByteArray out = addHandle(std::move(handle));
    // A failure is the bare 4-byte status. Success has 8 bytes by now, status and handle number,
    // and only then does the header follow.
    if (out.size() > 4) {
        TByteWriter w(out);
        w.u8(kHeaderSize);
        w.bytes(header);
    }
    return out;
}

QByteArray TFileRequests::write(QByteArrayView body)
{
    TByteReader r(body);
    auto it = m_handles.find(r.u32());
    const uint32_t offset = r.u32();
    const uint32_t length = r.u32();
    if (it == m_handles.end() || !it->second.writing)
        return failed();
    THandle &handle = it->second;
    QByteArray &data = handle.file.data;
    // An offset past the data would leave a gap and is refused. The sum is taken in 64 bits
    // because offset 1 with length 0xFFFFFFFF would wrap to 0 in 32.
    if (offset > data.size() || qint64(offset) + length > handle.size)
        return failed();
    // Taken before the data is cut, so that a request with too few bytes throws and leaves the
    // handle as it was.
    const QByteArrayView bytes = r.bytes(length);
    // A write at an earlier offset replaces all that follows it: with 300 bytes held, 50 bytes at
    // offset 200 leave 250. A repeated block therefore does not double the data.
    data.truncate(offset);
    data.append(bytes);
    return status(kOk);
}

QByteArray TFileRequests::read(QByteArrayView body)
{
    TByteReader r(body);
    auto it = m_handles.find(r.u32());
    const uint32_t offset = r.u32();
    const uint32_t length = r.u32();
    if (it == m_handles.end() || it->second.writing)
        return failed();
    const QByteArray &data = it->second.file.data;
    if (offset > data.size())
        return failed();
    // In a file of 700 bytes a read at offset 512 gives the last 188. A read exactly at the end
    // succeeds with a count of 0.
    const qsizetype count = std::min<qsizetype>({length, kMaxReadLength, data.size() - offset});
    QByteArray out = status(kOk);
    TByteWriter w(out);
    w.u32(uint32_t(count));
    w.bytes(QByteArrayView(data).sliced(offset, count));
    return out;
}

QByteArray TFileRequests::close(QByteArrayView body, const TLinkCounters &counters)
{
    TByteReader r(body);
    auto it = m_handles.find(r.u32());
    if (it == m_handles.end())
        return failed();
    // The handle is gone whatever the outcome, so after a failed close the transfer has to begin
    // again with a create.
    THandle handle = std::move(it->second);
    m_handles.erase(it);
    if (!handle.writing)
        return status(kOk);
    // A file that did not arrive whole is not stored: the old one, if any, stays intact.
    if (handle.file.data.size() != handle.size)
        return failed();
    if (handle.channel)
        m_device.writeChannel(handle.file.name, handle.file.data);
    else if (!m_device.storeFile(std::move(handle.file)))
        return failed();
    QByteArray out = status(kOk);
    TByteWriter w(out);
    w.u32(counters.sent);
    w.u32(counters.received);
    return out;
}

} // namespace sg::sim
