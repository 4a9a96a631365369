/*
 * Checks how a message is worded and which icon it gets, depending on its text. Each case raises
 * one message while a recorder stands in for the real prompts, and the text and icon it caught are
 * compared. An answer about a held series or a lost server comes out bare with the information
 * icon; a fault is shown with its prefix and the critical icon.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/prompts.h"
#include "db/database.h"
#include "db/series_wait.h"

namespace {

// Installs the recorder for as long as the object lives. The destructor body runs before the
// member is destroyed, so the pointer is withdrawn while it is still valid.
struct ScopedPrompts {
    ScriptedPrompts scripted;
    ScopedPrompts() { setPrompts(&scripted); }
    ~ScopedPrompts() { setPrompts(nullptr); }
};

}  // namespace

// A series another workstation holds and a server that cannot be reached are
// answers, not faults: every box shows them as they stand, with the
// information icon, however the screen put them; a fault keeps "Error :".
TEST(PlainAnswers, AreToldAsTheyStandWhereverTheyComeFrom) {
    const QString held = SeriesHeldText(QStringLiteral("TILL-2"));
    const QString heldUnnamed = SeriesHeldText(QString());
    const QString gone = DbError(QStringLiteral("server closed the connection unexpectedly"),
                                 QString())
                             .text();
    struct Case {
        const char* how;
        std::function<void()> tell;
        QString shown;
        Icon icon;
    };
    // What counts is how the text begins. With "Saving failed: " in front, a held series stays a
    // fault, and so does a text that names another workstation but no series.
    const Case cases[] = {
        {"TellError, a held series", [&] { TellError(held); }, held, Icon::Information},
        {"TellError, a held series of an unknown holder", [&] { TellError(heldUnnamed); },
         heldUnnamed, Icon::Information},
        {"TellError, the server gone", [&] { TellError(gone); }, gone, Icon::Information},
        {"a failed action", [&] { RunOrTellError([&] { throw AppError(held); }); }, held,
         Icon::Information},
        {"a screen's own \"Error :\"",
         [&] { prompts().tell(kAppTitle, QStringLiteral("Error :") + held, Icon::None); }, held,
         Icon::Information},
        {"a screen's own \"Error : \" with more after it",
         [&] {
             // The prefix goes although a blank follows its colon, the text after the answer is
             // kept, and the critical icon asked for gives way to the information icon.
             prompts().tell(kAppTitle, QStringLiteral("Error : ") + gone + QStringLiteral("\r5"),
                            Icon::Critical);
         },
         gone + QStringLiteral("\r5"), Icon::Information},
        {"the answer told plainly", [&] { TellTitled(held); }, held, Icon::Information},
        {"a fault", [&] { TellError(QStringLiteral("disk full")); }, QStringLiteral("Error :disk full"),
         Icon::Critical},
        {"a fault that names a series later",
         [&] { TellError(QStringLiteral("Saving failed: ") + held); },
         QStringLiteral("Error :Saving failed: ") + held, Icon::Critical},
        {"another workstation that holds no series",
         [&] { TellError(QStringLiteral("Another workstation (TILL-2) is printing")); },
         QStringLiteral("Error :Another workstation (TILL-2) is printing"), Icon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ScopedPrompts p;
        c.tell();
        // Stops the whole test if nothing was recorded, because the next lines read the first
        // entry.
        ASSERT_EQ(p.scripted.shown.size(), 1u);
        EXPECT_EQ(p.scripted.shown[0].text, c.shown);
        EXPECT_EQ(p.scripted.shown[0].icon, c.icon);
    }
}
