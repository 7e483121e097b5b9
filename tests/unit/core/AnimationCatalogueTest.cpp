/*
 * Tests the animation catalogue: reading its XML, finding entries by name key, loading frames on
 * demand or by group, and counting references. LoadFixture writes one XML text that covers the
 * ordinary and the edge cases, and loading it creates entries without touching any image. Frames
 * arrive later through Get or LoadGroup, so tests that expect them start the renderer and write
 * the strip first. Copies of a prototype are counted in its entry, and many checks follow that
 * count, which starts at 1.
 */
#include "AnimTestSupport.h"

#include "core/debug/GameLog.h"
#include "core/debug/TestFlags.h"
#include "support/ErrorLog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using Core::cAnimation;

namespace {

// The names hold lengths in characters. Each pair is the longest text that is accepted and one
// character more: 49 and 50 for ids, 99 and 100 for paths, 254 and 255 for alpha paths.
const std::string kId49(49, 'i');
const std::string kId50(50, 'j');
const std::string kPath99 = "data/" + std::string(90, 'p') + ".tga"; // 99 characters
const std::string kPath100 = "data/" + std::string(91, 'p') + ".tga";
const std::string kAlpha254 = std::string(250, 'a') + ".tga";
const std::string kAlpha255 = std::string(251, 'a') + ".tga";

// Each element tests one rule: tag names in mixed case, nesting, near-miss tag names, numbers out
// of range, texts at their limits, an element without an id, and one id used twice. A change here
// also changes the totals of 12 that the tests expect.
std::string CatalogueText()
{
    return "<?xml version=\"1.0\"?>\n"
           "<Root>\n"
           "  <animation id=\"Lower\" path=\"data/a.tga\" frames=\"4\" period=\"400\" isLoop=\"1\"/>\n"
           "  <Group name=\"g\">\n"
           "    <ANIMATION id=\"Upper\" group=\"always\" path=\"data/a.tga\"/>\n"
           "    <Deeper><Inner>\n"
           "      <Animation id=\"Deep\" group=\"skin1\" path=\"data/a.tga\" isFlipX=\"1\" isFlipY=\"1\"\n"
           "                 isAdd=\"1\" isReverse=\"1\"/>\n"
           "    </Inner></Deeper>\n"
           "  </Group>\n"
           "  <Anim id=\"Ignored\" path=\"data/a.tga\"/>\n"
           "  <Animations id=\"AlsoIgnored\"/>\n"
           "  <Animation id=\"ZeroPeriod\" period=\"0\" frames=\"0\"/>\n"
           "  <Animation id=\"NegativePeriod\" period=\"-5\" frames=\"128\"/>\n"
           "  <Animation id=\"ManyFrames\" frames=\"127\" isLoop=\"0\"/>\n"
           "  <Animation id=\""
        + kId49 + "\" path=\"" + kPath99 + "\" alpha=\"" + kAlpha254
        + "\"/>\n"
          "  <Animation id=\""
        + kId50
        + "\" group=\"always\"/>\n"
          "  <Animation path=\"data/a.tga\"/>\n"
          "  <Animation id=\"LongPath\" path=\""
        + kPath100 + "\" alpha=\"" + kAlpha255
        + "\"/>\n"
          "  <Animation id=\"Group9\" group=\"skin12345\"/>\n"
          "  <Animation id=\"Group10\" group=\"skin123456\"/>\n"
          "  <Animation id=\"Twin\" frames=\"2\"/>\n"
          "  <Animation id=\"Twin\" frames=\"3\"/>\n"
          "</Root>\n";
}

// Looks an entry up without loading its frames, unlike Get, so a test can inspect it and leave its
// state alone. An unknown id gives null.
const Core::AnimationEntry* Find(const char* id)
{
    int index = Core::AnimationManager().FindIndex(NameKeyOf(id));
    return index < 0 ? nullptr : &Core::AnimationManager().EntryAt(index);
}

// Splits at line feeds and keeps empty lines in the middle: "a\n\nb" gives three lines. A line
// feed at the very end adds no empty line, and a last line without one is still taken.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class AnimationCatalogue : public AnimFixture {
protected:
    void LoadFixture()
    {
        // Load reads this relative path from the working folder, which the fixture has set to the
        // temporary one, so the text must be written first.
        Write("data/animations.xml", CatalogueText());
        Catalogue().Load();
    }
    using AnimFixture::Catalogue;
};

} // namespace

TEST_F(AnimationCatalogue, AnimationElementsAreTakenInAnyCaseAtAnyDepth)
{
    LoadFixture();
    for (const char* id : {"Lower", "Upper", "Deep", "ZeroPeriod", "Group9", "Group10", "LongPath"}) {
        EXPECT_NE(Find(id), nullptr) << id;
    }
    EXPECT_EQ(Find("Ignored"), nullptr);
    EXPECT_EQ(Find("AlsoIgnored"), nullptr);
    EXPECT_NE(Find(kId49.c_str()), nullptr);
    // Lower, Upper, Deep, ZeroPeriod, NegativePeriod, ManyFrames, the 49-character id, LongPath,
    // Group9, Group10 and both twins; the 50-character id and the id-less element give no entry.
    EXPECT_EQ(Catalogue().Count(), 12);
}

TEST_F(AnimationCatalogue, KeyZeroIsNeverAnEntry)
{
    LoadFixture();
    // The 50-character id is refused as a whole, not cut to 49, so its element makes no entry
    // although its group is valid.
    EXPECT_EQ(Find(kId50.c_str()), nullptr);
    EXPECT_EQ(Catalogue().FindIndex(0), -1);
    EXPECT_EQ(Catalogue().GetByKey(0), nullptr);
    EXPECT_EQ(Catalogue().Get(""), nullptr);
    // A copy of "no animation" counts nothing.
    cAnimation none;
    // A default animation names no entry, so assigning it has nothing to count and the copy has
    // nothing to give back.
    cAnimation copy;
    copy.Assign(none);
    EXPECT_FALSE(copy.HoldsReference());
}

TEST_F(AnimationCatalogue, AttributesDefaultsAndFlags)
{
    LoadFixture();
    struct Row {
        const char* id;
        int period;
        int frames;
        uint8_t flags;
    };
    // Periods of 0 and -5 and an absent period all become 1000. Frame counts are kept within 1 to
    // 127: 0 becomes 1, and 128 becomes 127.
    const Row rows[] = {
        {"Lower", 400, 4, cAnimation::kLoop | cAnimation::kCentered},
        // Without "isLoop" an animation plays once, although a new entry loops.
        {"Upper", 1000, 1, cAnimation::kCentered},
        {"Deep", 1000, 1,
            cAnimation::kFlipX | cAnimation::kFlipY | cAnimation::kAdditive | cAnimation::kReverse
                | cAnimation::kCentered},
        {"ZeroPeriod", 1000, 1, cAnimation::kCentered},
        {"NegativePeriod", 1000, 127, cAnimation::kCentered},
        {"ManyFrames", 1000, 127, cAnimation::kCentered},
    };
    for (const Row& row : rows) {
        const Core::AnimationEntry* entry = Find(row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(entry->prototype.clock.period, row.period) << row.id;
        EXPECT_EQ(entry->prototype.frames, row.frames) << row.id;
        EXPECT_EQ(entry->prototype.drawFlags, row.flags) << row.id;
        EXPECT_TRUE(entry->prototype.clock.IsStopped()) << row.id;
        EXPECT_EQ(entry->prototype.name, NameKeyOf(row.id));
        // Reading the catalogue loads no image, so the sprite stays null even for entries that
        // have a path.
        EXPECT_EQ(entry->prototype.sprite, nullptr);
    }
}

TEST_F(AnimationCatalogue, TextLimits)
{
    LoadFixture();
    EXPECT_STREQ(Find(kId49.c_str())->path, kPath99.c_str());
    EXPECT_EQ(Find(kId49.c_str())->alphaPath, kAlpha254);
    // A text over its limit is dropped and not shortened, since a shortened path would name
    // another file. The entry itself stays.
    EXPECT_STREQ(Find("LongPath")->path, "");
    EXPECT_EQ(Find("LongPath")->alphaPath, "");
    EXPECT_STREQ(Find("Group9")->group, "skin12345");
    EXPECT_EQ(Find("Group9")->groupKey, NameKeyOf("skin12345"));
    EXPECT_STREQ(Find("Group10")->group, "");
    // An overlong group leaves the entry as if it had no group, with key 0.
    EXPECT_EQ(Find("Group10")->groupKey, 0u);
    EXPECT_STREQ(Find("Upper")->group, "always");
    EXPECT_STREQ(Find("Lower")->id, "Lower");
}

TEST_F(AnimationCatalogue, EntriesAreSortedByUnsignedKeyAndFoundByBinarySearch)
{
    LoadFixture();
    bool high = false;
    bool low = false;
    for (int i = 0; i < Catalogue().Count(); ++i) {
        NameKey key = Catalogue().EntryAt(i).prototype.name;
        (key >= 0x80000000u ? high : low) = true;
        if (i > 0) {
            // Equal neighbours are allowed, because both "Twin" entries have the same key.
            EXPECT_LE(Catalogue().EntryAt(i - 1).prototype.name, key);
        }
        // Keys are compared and not indexes: for "Twin" the search may land on either of the two
        // entries.
        EXPECT_EQ(Catalogue().EntryAt(Catalogue().FindIndex(key)).prototype.name, key);
    }
    // The fixture's keys lie on both sides of the sign bit, so a signed order would show.
    EXPECT_TRUE(high && low);
    const Core::AnimationEntry* twin = Find("Twin");
    ASSERT_NE(twin, nullptr);
    // The order of entries with equal keys is left open, so either frame count is accepted.
    EXPECT_TRUE(twin->prototype.frames == 2 || twin->prototype.frames == 3);
    // An index just before or just after the list gives an entry with key 0, which no real entry
    // has.
    EXPECT_EQ(Catalogue().EntryAt(-1).prototype.name, 0u);
    EXPECT_EQ(Catalogue().EntryAt(Catalogue().Count()).prototype.name, 0u);
}

TEST_F(AnimationCatalogue, MissingOrBrokenFileIsNoFailure)
{
    Catalogue().Load();
    EXPECT_EQ(Catalogue().Count(), 0);
    // The first element is complete and the second is broken, so only the first has to survive.
    Write("data/animations.xml", "<Root><Animation id=\"A\"/><Animation id=\"B\" <<<");
    Catalogue().Load();
    // The parse result is not looked at: what the parser built before the fault is taken.
    EXPECT_NE(Find("A"), nullptr);
}

TEST_F(AnimationCatalogue, EachDamageOfTheFileIsNamed)
{
    struct Case {
        const char* what;
        const char* text; // nullptr: no file
        const char* said;
    };
    // For the file cut in half only the start of the message is compared, because the rest depends
    // on what the parser reports.
    const Case cases[] = {
        {"no file", nullptr, "[cAnimationManager] data/animations.xml is missing: no animations"},
        {"empty", "", "[cAnimationManager] data/animations.xml is empty: no animations"},
        {"cut in half", "<Root><Animation id=\"A\"/><Animation id=\"B\" pa",
            "[cAnimationManager] data/animations.xml: "},
        {"random bytes", "\x13\x99\xfe\x01<\x02>", "data/animations.xml holds no animation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the previous case is removed, or the case without a file would find it.
        // Clearing the log further down likewise keeps one case's message from satisfying the
        // next.
        std::remove("data/animations.xml");
        if (c.text) {
            Write("data/animations.xml", c.text);
        }
        testing_support::ClearErrorLog();
        Catalogue().Load();
        const std::string log = testing_support::ErrorLogText();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
    // An intact file must leave no complaint, which shows that the messages above come from the
    // damage.
    testing_support::ClearErrorLog();
    Write("data/animations.xml", "<Root><Animation id=\"A\"/></Root>");
    Catalogue().Load();
    EXPECT_EQ(testing_support::ErrorLogText().find("animations.xml"), std::string::npos);
}

// A UTF-8 lead byte just before the end once carried the parse past the text's zero and on
// through the memory behind it. The text sits right before a page that cannot be read, so any
// read past its zero ends the test.
TEST_F(AnimationCatalogue, TextEndingInALeadByteIsNotReadPastItsEnd)
{
    const long page = sysconf(_SC_PAGESIZE);
    // Two pages are mapped and the second is made unreadable, so the first byte behind the first
    // page ends the test when it is read.
    void* mapped = mmap(
        nullptr, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* base = static_cast<char*>(mapped);
    ASSERT_EQ(mprotect(base + page, static_cast<size_t>(page), PROT_NONE), 0);
    // The texts end in the lead bytes of a three-byte, a two-byte and a four-byte sequence, with
    // the following bytes absent. The first two stop inside an attribute, the third inside a
    // comment.
    for (const std::string text : {"<?xml version=\"1.0\"?><Animation id=\"\xe9",
             "<?xml version=\"1.0\"?><Animation id=\"A\"/><Animation id=\"\xdb",
             "<?xml version=\"1.0\"?><Animation id=\"A\"/><!-- \xf0"}) {
        // Places the closing zero on the last readable byte. With a page of 4096 bytes and a text
        // of 38, the text starts at 4057 and its zero lies at 4095.
        char* at = base + page - static_cast<long>(text.size()) - 1;
        std::memcpy(at, text.c_str(), text.size() + 1);
        Catalogue().LoadFromText(at);
    }
    EXPECT_NE(Find("A"), nullptr);
    munmap(mapped, static_cast<size_t>(page) * 2);

    // The same ending now goes through a file, with a carriage return inside the tag of "B" as
    // well. The element before the damage must still be taken.
    Write("data/animations.xml", "<?xml version=\"1.0\"?>\r\n<Animation id=\"B\"\r/><Animation id=\"\xe9");
    Catalogue().Load();
    EXPECT_NE(Find("B"), nullptr);
}

TEST_F(AnimationCatalogue, GetLoadsFramesOnceWithoutCounting)
{
    StartRenderer();
    WriteStrip("data/a.tga", 4);
    LoadFixture();
    cAnimation* lower = Catalogue().Get("Lower");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(lower->sprite, nullptr);
    // The sprite takes its time and frame count from the entry: 400 ms and 4 frames. The strip is
    // 32 pixels high, so a frame is 32 / 4 = 8.
    EXPECT_EQ(lower->sprite->animTime, 400);
    EXPECT_EQ(lower->sprite->frameCount, 4);
    EXPECT_EQ(lower->sprite->frameHeight, 8);
    // A second Get returns the same prototype and leaves both counts at 1. A caller that only uses
    // the pointer therefore has nothing to release.
    EXPECT_EQ(Catalogue().Get("Lower"), lower);
    EXPECT_EQ(lower->sprite->refCount, 1); // loaded once
    EXPECT_EQ(RefCount("Lower"), 1);
    EXPECT_STREQ(Catalogue().GetName(*lower), "Lower");
    cAnimation stranger;
    // The key belongs to no entry, so there is no name to return.
    stranger.name = NameKeyOf("Stranger");
    EXPECT_EQ(Catalogue().GetName(stranger), nullptr);
}

TEST_F(AnimationCatalogue, FailedImageLeavesNoFramesAndTheNextGetTriesAgain)
{
    StartRenderer();
    LoadFixture();
    cAnimation* lower = Catalogue().Get("Lower");
    // A failed image does not make Get fail: the entry exists, only its sprite is null, so callers
    // have to check both.
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->sprite, nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"file not found: data/a.tga"});
    WriteStrip("data/a.tga", 4);
    EXPECT_NE(Catalogue().Get("Lower")->sprite, nullptr);
}

TEST_F(AnimationCatalogue, GroupsLoadAndUnloadByCount)
{
    StartRenderer();
    WriteStrip("data/a.tga", 1);
    LoadFixture();
    // These pointers are read again after each load and unload below, which works because those
    // calls change entries in place.
    const Core::AnimationEntry* upper = Find("Upper");
    const Core::AnimationEntry* deep = Find("Deep");
    Catalogue().LoadGroup("always");
    EXPECT_NE(upper->prototype.sprite, nullptr);
    EXPECT_EQ(deep->prototype.sprite, nullptr); // another group
    EXPECT_EQ(Find("Lower")->prototype.sprite, nullptr); // no group
    // The count of "Upper" goes from 1 to 2 here, to 3 and back to 2 with the next load and
    // unload, then to 1 with the second unload. Releasing that last one makes it 0 and frees the
    // frames, and a new load brings it to 1 again.
    EXPECT_EQ(upper->refCount, 2);
    Catalogue().LoadGroup("always");
    Catalogue().UnloadGroup("always");
    EXPECT_NE(upper->prototype.sprite, nullptr);
    EXPECT_EQ(upper->refCount, 2);
    Catalogue().UnloadGroup("always");
    // Balanced loads and unloads keep the frames: the entry started with one reference.
    EXPECT_EQ(upper->refCount, 1);
    EXPECT_NE(upper->prototype.sprite, nullptr);
    // Giving back the last reference frees them; the entry can load again.
    Catalogue().Release(NameKeyOf("Upper"));
    EXPECT_EQ(upper->refCount, 0);
    EXPECT_EQ(upper->prototype.sprite, nullptr);
    Catalogue().LoadGroup("always");
    EXPECT_NE(upper->prototype.sprite, nullptr);
    EXPECT_EQ(upper->refCount, 1);
    // An empty group name loads nothing, even though ungrouped entries have group key 0.
    Catalogue().LoadGroup("");
    EXPECT_EQ(Find("Lower")->prototype.sprite, nullptr);
}

TEST_F(AnimationCatalogue, CopiesCountTheirEntry)
{
    StartRenderer();
    WriteStrip("data/a.tga", 4);
    LoadFixture();
    cAnimation* prototype = Catalogue().Get("Lower");
    ASSERT_NE(prototype, nullptr);
    {
        cAnimation a;
        a.Assign(*prototype);
        EXPECT_EQ(RefCount("Lower"), 2);
        EXPECT_EQ(a.sprite, prototype->sprite);
        EXPECT_EQ(a.frames, 4);
        // Assigning an animation to itself must not give its reference back and then copy from the
        // emptied object.
        a.Assign(a);
        EXPECT_EQ(RefCount("Lower"), 2);
        cAnimation b(a);
        EXPECT_EQ(RefCount("Lower"), 3);
        b.Assign(*prototype); // the same entry again: one reference given back, one taken
        EXPECT_EQ(RefCount("Lower"), 3);
        b.Release();
        EXPECT_EQ(b.sprite, nullptr);
        EXPECT_EQ(RefCount("Lower"), 2);
        // A second release does nothing, since the first one left b without a reference.
        b.Release();
        EXPECT_EQ(RefCount("Lower"), 2);
        // The move takes over a's reference and leaves a with none, so the count stays at 2. When
        // a is destroyed it gives nothing back.
        cAnimation moved(std::move(a));
        EXPECT_EQ(RefCount("Lower"), 2);
        // The twelve default slots count nothing. Only the copy into slot 3 adds a reference, and
        // the end of the block returns that one and the one in moved.
        std::vector<cAnimation> slots(12);
        slots[3] = moved;
        EXPECT_EQ(RefCount("Lower"), 3);
    }
    EXPECT_EQ(RefCount("Lower"), 1);
    EXPECT_NE(prototype->sprite, nullptr);
}

TEST_F(AnimationCatalogue, ReassigningToAnotherEntryMovesTheReference)
{
    LoadFixture();
    cAnimation a;
    // No renderer runs and no strip exists here, so this also shows that references are counted
    // for entries without frames.
    a.Assign(*Catalogue().Get("Lower"));
    a.Assign(*Catalogue().Get("Upper"));
    EXPECT_EQ(RefCount("Lower"), 1);
    EXPECT_EQ(RefCount("Upper"), 2);
}

TEST_F(AnimationCatalogue, DumpListsLoadedEntries)
{
    StartRenderer();
    WriteStrip("data/a.tga", 1);
    LoadFixture();
    ASSERT_TRUE(LogOpen());
    Catalogue().Dump();
    Catalogue().LoadGroup("skin1");
    Catalogue().Dump();
    // The log is closed before it is read, so that everything written is in the file.
    LogClose();
    const std::string ruler = "[cAnimationManager::Dump]------------------------------------";
    // Each dump stands between two rulers, so two of them meet in the middle. The first lists no
    // entry because nothing is loaded yet; loading "skin1" then raises "Deep" from 1 to 2.
    std::vector<std::string> expected = {
        ruler,
        "[cAnimationManager] loaded 0",
        "[cAnimationManager] total 12",
        ruler,
        ruler,
        "[cAnimationManager] Deep - refNum: 2",
        "[cAnimationManager] loaded 1",
        "[cAnimationManager] total 12",
        ruler,
    };
    EXPECT_EQ(Lines(Read("log.txt")), expected);
}

TEST_F(AnimationCatalogue, LoadOnDemandIsLoggedUnderTheSwitch)
{
    StartRenderer();
    WriteStrip("data/a.tga", 1);
    LoadFixture();
    GetTestFlag(Game_Dump_Animations) = 1;
    ASSERT_TRUE(LogOpen());
    // Of the three calls only the first Get of "Lower" writes a line. The unknown name has nothing
    // to load, and by the second Get the frames are already there.
    EXPECT_EQ(Catalogue().Get("NotThere"), nullptr);
    Catalogue().Get("Lower");
    Catalogue().Get("Lower");
    LogClose();
    // The flag is global and outlasts the fixture, so it is set back by hand.
    GetTestFlag(Game_Dump_Animations) = 0;
    EXPECT_EQ(Lines(Read("log.txt")),
        std::vector<std::string>{"[cAnimationManager] Lower loaded on demand refNum : 1"});
}
