// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8Transcoder.h"

#include "ToolFailure.h"

namespace {

// Converts with ICU in two steps: source bytes become UTF-16 in the small pivot buffer, and that
// becomes UTF-8 in the caller's buffer. readData drives this, calling refill when the input chunk
// is used up and leaving in the pivot what the caller has no room for. Bad bytes set m_stop; later
// reads first empty the pivot through drainPivot, then report the failure through fail.
constexpr qint64 ChunkSize = 1 << 16;

} // namespace

Utf8Transcoder::Utf8Transcoder(QIODevice& source, const QString& encoding)
    : m_source(source)
    , m_encoding(encoding) {
    UErrorCode status = U_ZERO_ERROR;
    m_from = ucnv_open(encoding.toLatin1().constData(), &status);
    if (U_SUCCESS(status))
        m_utf8 = ucnv_open("UTF-8", &status);
    // Unmapped bytes stop the reading rather than turn into U+FFFD unseen.
    if (U_SUCCESS(status))
        ucnv_setToUCallBack(m_from, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw ToolFailure(ToolFailure::Usage,
                          QStringLiteral("%1 is not an encoding korvanel-tool knows (for example "
                                         "UTF-8, UTF-16, Windows-1252 or ISO-8859-1).")
                              .arg(encoding));
    // Equal pivot pointers mean an empty pivot; readData relies on this to recognise the end.
    m_pivotSource = m_pivotTarget = m_pivot.data();
    m_inputPos = m_input.constData();
    open(QIODevice::ReadOnly);
}

Utf8Transcoder::~Utf8Transcoder() {
    ucnv_close(m_from);
    ucnv_close(m_utf8);
}

void Utf8Transcoder::refill() {
    // The old chunk is counted before it is replaced, so that m_consumed plus the offset in
    // m_input is a position in the source: offset 10 of the second full chunk is 65536 + 10 =
    // 65546.
    m_consumed += m_input.size();
    m_input.resize(ChunkSize);
    const qint64 got = m_source.read(m_input.data(), ChunkSize);
    m_input.resize(got > 0 ? got : 0);
    m_inputPos = m_input.constData();
    // A read of 0 bytes counts as the end, so the source has to wait until it has data.
    m_sourceDone = got <= 0;
    if (got < 0)
        m_failed = true;
}

qint64 Utf8Transcoder::fail(qint64 written, const QString& why) {
    m_failed = true;
    setErrorString(why);
    return written > 0 ? written : -1;
}

// The text converted before a stop still waits in the pivot; it is handed out first.
qint64 Utf8Transcoder::drainPivot(char* data, qint64 maxSize) {
    char* target = data;
    UErrorCode status = U_ZERO_ERROR;
    const UChar* pending = m_pivotSource;
    ucnv_fromUnicode(m_utf8, &target, data + maxSize, &pending, m_pivotTarget, nullptr, false,
                     &status);
    m_pivotSource = const_cast<UChar*>(pending);
    return target - data;
}

qint64 Utf8Transcoder::readData(char* data, qint64 maxSize) {
    if (!m_stop.isEmpty()) {
        const qint64 drained = drainPivot(data, maxSize);
        return drained > 0 ? drained : fail(0, m_stop);
    }
    if (m_failed)
        return -1;
    char* target = data;
    char* const limit = data + maxSize;
    // A chunk can yield no output, for example when it ends inside a character, and returning 0
    // then would look like the end of the text.
    while (target == data) {
        if (m_inputPos == m_input.constData() + m_input.size()) {
            if (m_sourceDone && m_pivotSource == m_pivotTarget)
                return 0;
            if (!m_sourceDone)
                refill();
            if (m_failed)
                return fail(0, m_source.errorString());
        }
        const char* inputEnd = m_input.constData() + m_input.size();
        UErrorCode status = U_ZERO_ERROR;
        // Without a reset the converters keep their state between calls, which joins a character
        // split across two chunks. The flush flag is set only at the end of the source, where half
        // a character becomes an error.
        ucnv_convertEx(m_utf8, m_from, &target, limit, &m_inputPos, inputEnd, m_pivot.data(),
                       &m_pivotSource, &m_pivotTarget, m_pivot.data() + m_pivot.size(), false,
                       m_sourceDone, &status);
        // Overflow only means that the caller's buffer is full; the next call carries on from the
        // saved pointers.
        if (status == U_BUFFER_OVERFLOW_ERROR)
            break;
        if (U_FAILURE(status)) {
            m_stop = QStringLiteral("byte %1 is not %2 text; name the file's encoding with "
                                    "--encoding")
                         .arg(m_consumed + (m_inputPos - m_input.constData()))
                         .arg(m_encoding);
            return (target - data) + drainPivot(target, limit - target);
        }
        if (m_sourceDone && m_inputPos == inputEnd)
            break;
    }
    return target - data;
}
