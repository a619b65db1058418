#include "text/textautorun.h"

#include "base/bytewriter.h"
#include "text/embfile.h"

namespace sg {
namespace {

constexpr QByteArrayView kMagic("\x8BRDF\r\n\x1A\n", 8);
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kScheduleVersion = 0x01230000;
constexpr uint32_t kTaskRecordSize = 48;
constexpr uint32_t kFrameRecordSize = 52;
constexpr qsizetype kFileNameSize = 12;

// A new task: always, 00:00:00 to 23:59:58 from 1-1-2000 to 31-12-2099, every weekday.
constexpr uint32_t kScheduleAlways = 0;
constexpr uint8_t kEndSecond = 58, kEndMinute = 59, kEndHour = 23;
constexpr uint8_t kStartDay = 1, kStartMonth = 1;
constexpr uint16_t kStartYear = 2000;
constexpr uint8_t kEndDay = 31, kEndMonth = 12;
constexpr uint16_t kEndYear = 2099;
constexpr uint32_t kEveryWeekday = 0x7F;

// A new frame: no effect chosen (code 0, speed code 0, direction 0) and a pause of three
// seconds. An entering code of 0 means "Auto" and goes to the sign as that (2), as in every
// compiled schedule; the leaving code 0 is "None".
constexpr uint32_t kAutoEffect = 2;
constexpr uint32_t kNoEffect = 0;
constexpr int32_t kNewFramePause = 3000;
// Speed code 0 is speed level 8 ("Normal").
constexpr uint8_t kNewFrameSpeedLevel = 8;

// The parameter block of an effect without steps: zero but for the entering/leaving byte and
// the speed level.
void writeStillEffectBlock(TByteWriter &out, bool leaving)
{
    out.zeros(8);
    out.u8(leaving ? 1 : 0);
    out.u8(kNewFrameSpeedLevel);
    out.zeros(2);
}

void writeDate(TByteWriter &out, uint8_t day, uint8_t month, uint16_t year)
{
    out.u8(day);
    out.u8(month);
    out.u16(year);
}

} // namespace

QByteArray BuildTextSchedule(int pageCount, int pageWidth, int pageHeight)
{
    QByteArray bytes;
    TByteWriter out(bytes);
    out.bytes(kMagic);
    out.u32(kHeaderSize);
    out.u32(kScheduleVersion);
    out.u32(1);
    out.u32(kTaskRecordSize);
    out.u32(kFrameRecordSize);

    out.u32(kScheduleAlways);
    out.u32(uint32_t(pageCount));
    out.u32(0); // start time 00:00:00
    out.u8(kEndSecond);
    out.u8(kEndMinute);
    out.u8(kEndHour);
    out.u8(0);
    writeDate(out, kStartDay, kStartMonth, kStartYear);
    writeDate(out, kEndDay, kEndMonth, kEndYear);
    out.u32(kEveryWeekday);
    out.u32(0);
    out.i32(0);
    out.i32(0);
    out.i32(pageWidth);
    out.i32(pageHeight);

    for (int page = 0; page < pageCount; ++page) {
        const QByteArray name = PageFileName(page).toLatin1().left(kFileNameSize);
        out.bytes(name);
        out.zeros(kFileNameSize - name.size());
        out.u32(kAutoEffect);
        writeStillEffectBlock(out, false);
        out.u32(kNoEffect);
        writeStillEffectBlock(out, true);
        out.i32(kNewFramePause);
        out.u32(0);
    }
    return bytes;
}

} // namespace sg
