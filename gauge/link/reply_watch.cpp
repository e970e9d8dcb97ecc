/*
 * Counts polls without a normal reply and turns a run of them into a silent state with a sentence
 * for the operator. Note is called once per poll and reports only changes.
 */
#include "reply_watch.h"

#include "quelnet/quelnet_error.h"

#include <iterator>

namespace gauge::link {
namespace {

QString ReasonOf(quelnet::TServerReply reply, std::uint8_t exceptionCode) {
    switch (reply) {
    case quelnet::srExceptionReply: {
        const auto& texts = quelnet::msg::ExceptionCodeTexts;
        // An exception code beyond the table falls back to the table's first text.
        const char* text = exceptionCode < std::size(texts) ? texts[exceptionCode] : texts[0];
        return QStringLiteral("The gauge answers with exception %1 (%2).")
            .arg(exceptionCode)
            .arg(QString::fromUtf8(text));
    }
    case quelnet::srInvalidFrame:
        return QStringLiteral("The gauge's replies are garbled.");
    case quelnet::srUnexpectedReply:
    case quelnet::srUnmatchedReply:
        return QStringLiteral("The gauge's replies do not answer the polls.");
    // Timeouts and every other reply kind end up here.
    default:
        return QStringLiteral("The gauge does not reply.");
    }
}

} // namespace

ReplyWatch::Change ReplyWatch::Note(quelnet::TServerReply reply, std::uint8_t exceptionCode) {
    if (reply == quelnet::srNormalReply) {
        const bool wasSilent = FSilent;
        Reset();
        return wasSilent ? Change::Answering : Change::None;
    }
    ++FMissed;
    // With SilentPolls at 3, the first two misses report None and the third reports Silent.
    if (FMissed < SilentPolls)
        return Change::None;
    QString reason = ReasonOf(reply, exceptionCode);
    // While the gauge is already silent, only a change of reason reports Silent again.
    if (FSilent && reason == FReason)
        return Change::None;
    FSilent = true;
    FReason = std::move(reason);
    return Change::Silent;
}

void ReplyWatch::Reset() {
    FMissed = 0;
    FSilent = false;
    FReason.clear();
}

} // namespace gauge::link
