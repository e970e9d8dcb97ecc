// When the gauge counts as silent, why, and when it answers again, poll by poll.
#include "link/reply_watch.h"
#include "testing/qstring_printer.h"

#include <gtest/gtest.h>
#include <vector>

namespace gauge::link {
namespace {

using namespace quelnet;
using Change = ReplyWatch::Change;

// One poll's outcome as handed to ReplyWatch::Note; the exception code defaults to 0, and the
// shown cases set it only with srExceptionReply.
struct Poll {
    TServerReply Reply;
    std::uint8_t ExceptionCode = 0;
};

// Each case feeds its polls, in order, to a fresh watch and compares the Change returned for every
// poll, then checks the reason and the silent state after the last poll.
TEST(ReplyWatch, TellsSilenceAfterThreePollsWithoutANormalReplyAndTheFirstReplyAfter) {
    struct Case {
        const char* Name;
        std::vector<Poll> Polls;
        std::vector<Change> Changes;
        // A non-empty reason also means the watch must be silent at the end, since the IsSilent
        // check below is derived from it.
        const char* Reason; // after the last poll
    };
    // Shorthand polls built with only the reply kind, so their exception code is 0.
    const Poll normal{srNormalReply};
    const Poll none{srNone};
    // For example, "three missed" is a normal reply then misses: the third miss in a row (poll 3)
    // gives Silent, and the fourth gives None because silence is told once. In "back", a normal
    // reply at poll 3 gives Answering and empties the reason.
    const Case cases[] = {
        {"replies",
         {normal, normal, normal, normal},
         {Change::None, Change::None, Change::None, Change::None},
         ""},
        {"two missed",
         {normal, none, none, normal, none, none},
         {Change::None, Change::None, Change::None, Change::None, Change::None, Change::None},
         ""},
        {"three missed",
         {normal, none, none, none, none},
         {Change::None, Change::None, Change::None, Change::Silent, Change::None},
         "The gauge does not reply."},
        {"back",
         {none, none, none, normal, none},
         {Change::None, Change::None, Change::Silent, Change::Answering, Change::None},
         ""},
        {"exceptions",
         {{srExceptionReply, 2}, {srExceptionReply, 2}, {srExceptionReply, 2}},
         {Change::None, Change::None, Change::Silent},
         "The gauge answers with exception 2 (Illegal data address)."},
        {"an unknown exception",
         {none, none, {srExceptionReply, 77}},
         {Change::None, Change::None, Change::Silent},
         "The gauge answers with exception 77 (Unknown exception code)."},
        {"garbled",
         {{srInvalidFrame}, {srInvalidFrame}, {srInvalidFrame}},
         {Change::None, Change::None, Change::Silent},
         "The gauge's replies are garbled."},
        {"mismatched",
         {{srUnmatchedReply}, none, {srUnexpectedReply}},
         {Change::None, Change::None, Change::Silent},
         "The gauge's replies do not answer the polls."},
        // A new reason while silent is told again; the same one is not.
        {"reason changes",
         {none, none, none, none, {srExceptionReply, 4}, {srExceptionReply, 4}},
         {Change::None, Change::None, Change::Silent, Change::None, Change::Silent, Change::None},
         "The gauge answers with exception 4 (Server failure)."},
    };
    // Each case gets its own watch, so no missed-poll count carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ReplyWatch watch;
        // ASSERT rather than EXPECT: a mis-sized case stops here instead of indexing past the end
        // of Changes.
        ASSERT_EQ(c.Polls.size(), c.Changes.size());
        for (std::size_t i = 0; i < c.Polls.size(); ++i)
            EXPECT_EQ(watch.Note(c.Polls[i].Reply, c.Polls[i].ExceptionCode), c.Changes[i])
                << "poll " << i;
        EXPECT_EQ(watch.Reason(), QString::fromUtf8(c.Reason));
        // Silent exactly when a reason is expected.
        EXPECT_EQ(watch.IsSilent(), *c.Reason != '\0');
    }
}

// Two misses and a Reset leave three more misses needed before Silent. The second Reset clears the
// silence itself, so a normal reply afterwards reports None rather than Answering.
TEST(ReplyWatch, ResetForgetsTheMissedPolls) {
    ReplyWatch watch;
    watch.Note(srNone);
    watch.Note(srNone);
    watch.Reset();
    EXPECT_EQ(watch.Note(srNone), Change::None);
    EXPECT_EQ(watch.Note(srNone), Change::None);
    EXPECT_EQ(watch.Note(srNone), Change::Silent);
    watch.Reset();
    EXPECT_FALSE(watch.IsSilent());
    EXPECT_EQ(watch.Note(srNormalReply), Change::None);
}

} // namespace
} // namespace gauge::link
