/*
 * Exercises the path from an ini file on disk to live icons on the map. Each loading test writes
 * its own ini text, has the factory load it into a template store looked up by section and file
 * name together, then checks the stored lists, the error log or the child icons created for a
 * parent. Files must be written before they are loaded, and loaded before children are requested.
 * The last test skips ini files and follows a click on a hand-built icon to the event it raises.
 */
#include "MapFixtures.h"

#include "engine/debug/ErrorLog.h"
#include "engine/ini/Ini.h"
#include "map/Icon.h"
#include "map/RecordValue.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Map::cObject;
using map_test::EventLog;
using map_test::LevelFixture;
using testing_support::ClearErrorLog;
using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The section name doubles as the subType, and x differs between sections, so a test can tell from
// name and x which template a list slot holds.
std::string IconSection(const std::string& name, int x)
{
    return "[" + name + "]\ntype=icon\nsubType=" + name + "\nx=" + std::to_string(x) + "\ny=-1\n";
}

class IconTemplatesTest : public ::testing::Test, public LevelFixture {
protected:
    int Count(const char* section, const char* file)
    {
        return factory->Templates().CountTemplates(NameKeyOf(section), NameKeyOf(file));
    }

    // The order matters: cwd is built from dir's path, and because members are destroyed in
    // reverse, cwd goes before the directory it points at.
    TempDir dir;
    ScopedCwd cwd{dir.Path()};
};

TEST_F(IconTemplatesTest, ListsEndAtTheFirstMissingKeyAndHoldThirtyAtMost)
{
    // Key 3 is absent, so reading stops after b. Section d exists and is still not taken, which
    // gives a count of 2.
    std::string gap = "[gap]\nisList=1\n1=a\n2=b\n4=d\n" + IconSection("a", 1) + IconSection("b", 2)
        + IconSection("d", 4);
    std::string many = "[many]\nisList=1\n";
    std::string templates;
    // Five keys more than a list holds: t1 to t30 are kept, t31 to t35 are dropped.
    for (int i = 1; i <= 35; ++i) {
        many += std::to_string(i) + "=t" + std::to_string(i) + "\n";
        templates += IconSection("t" + std::to_string(i), i);
    }
    // A list section whose "isList" is 0 is only a template.
    std::string notList = "[plain]\nisList=0\n1=a\n";
    WriteWholeFile("icons.ini", gap + many + templates + notList);
    factory->LoadIconTemplates("icons.ini");

    EXPECT_EQ(Count("gap", "icons.ini"), 2);
    EXPECT_EQ(Count("many", "icons.ini"), 30);
    EXPECT_EQ(Count("plain", "icons.ini"), 0);
    // This counts lists, not templates: gap and many are registered, plain is not.
    EXPECT_EQ(factory->Templates().Count(), 2);
    // The index is zero-based while the ini keys start at 1, so index 1 is key 2, section b. Index
    // 2 is already past the end and yields null.
    const cObject* second = factory->Templates().GetTemplate(NameKeyOf("gap"), NameKeyOf("icons.ini"), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name.c_str(), "b");
    EXPECT_EQ(second->x, 2.0f);
    EXPECT_EQ(factory->Templates().GetTemplate(NameKeyOf("gap"), NameKeyOf("icons.ini"), 2), nullptr);
    EXPECT_EQ(factory->Templates().GetTemplate(NameKeyOf("gone"), NameKeyOf("icons.ini"), 0), nullptr);
    // Templates take ids from the factory's counter.
    EXPECT_EQ(factory->NextId(), 33);
}

// A missing or emptied icons file, or a list naming a section without a type, would otherwise take
// an object's upgrade sign, bar or marker away without a word.
TEST_F(IconTemplatesTest, FilesThatGiveNoIconsAndUntypedTemplatesAreNamedInTheLog)
{
    // A null text means the file is not written at all, unlike an empty text, which writes a file
    // with nothing in it. The log only has to contain said somewhere.
    struct Case {
        const char* what;
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {"missing", nullptr,
            "signs.ini is missing or holds no icon list: the objects naming it get no icons"},
        {"empty", "", "signs.ini is missing or holds no icon list"},
        {"no list", "[Upgrade]\ntype=icon\nsubType=upgradeLevel\n",
            "signs.ini is missing or holds no icon list"},
        {"untyped template", "[mill]\nisList=1\n1=Upgrade\n[Upgrade]\nsubType=upgradeLevel\n",
            "signs.ini: list \"mill\" key 1 names section \"Upgrade\", which has no type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row reuses the name signs.ini, so the cached parse of the previous row has to go
        // before the new content can be seen.
        iniFreeCache();
        std::filesystem::remove("signs.ini");
        if (c.text) {
            WriteWholeFile("signs.ini", c.text);
        }
        // The first three rows expect the same opening words, so a message left by an earlier row
        // would satisfy a later one.
        ClearErrorLog();
        factory->LoadIconTemplates("signs.ini");
        const std::string log = ErrorLogText();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
}

TEST_F(IconTemplatesTest, SameSectionInTwoFilesIsTwoEntries)
{
    WriteWholeFile("one.ini", "[barn]\nisList=1\n1=a\n" + IconSection("a", 1));
    WriteWholeFile("two.ini", "[barn]\nisList=1\n1=a\n2=b\n" + IconSection("a", 1) + IconSection("b", 2));
    factory->LoadIconTemplates("one.ini");
    factory->LoadIconTemplates("two.ini");
    EXPECT_EQ(Count("barn", "one.ini"), 1);
    EXPECT_EQ(Count("barn", "two.ini"), 2);
    EXPECT_EQ(Count("barn", "three.ini"), 0);
}

TEST_F(IconTemplatesTest, ObjectsWithoutAListGetNoChildren)
{
    WriteWholeFile("icons.ini", "[barn]\nisList=1\n1=a\n" + IconSection("a", 1));
    factory->LoadIconTemplates("icons.ini");
    cObject parent;
    parent.id = 4;
    Map::ObjectList out;
    // Each of these calls differs from the working call below in one argument: the section, the
    // file name or the parent. Nothing may be appended for them, even though the list for barn is
    // loaded.
    factory->CreateChildren("icons.ini", "school", out, &parent);
    factory->CreateChildren("other.ini", "barn", out, &parent);
    factory->CreateChildren("", "barn", out, &parent);
    factory->CreateChildren("icons.ini", "barn", out, nullptr);
    EXPECT_EQ(out.Count(), 0);
    factory->CreateChildren("icons.ini", "barn", out, &parent);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0]->parentId, 4);
    Map::DestroyObject(out[0]);
}

// An icons file's offsets at int32's limits once overflowed the placement (the parent's rounded
// position plus the template's): each offset is held to the map's bound and named, so the child
// lands that far from its parent, wherever the parent stands.
TEST_F(IconTemplatesTest, OffsetsAtInt32sLimitsPlaceTheChildWithinTheMapsBound)
{
    // x and y are the offsets as ini text, and child is the expected final position. A null logged
    // means the row checks no message.
    struct Row {
        const char* x;
        const char* y;
        IntPoint parent;
        IntPoint child;
        const char* logged;
    };
    const int far = Map::kMaxMapOffset;
    // In the first row x is held to far and added to a parent already at far, giving 2 * far. The
    // last row's offsets are within the bound and stay as written, so the child ends at far + 24:
    // the bound applies to the offset, not to the sum.
    const Row rows[] = {
        {"2147483647", "-2147483648", {far, -far}, {2 * far, -2 * far}, "x = 2.14748e+09 is outside"},
        {"-2147483648", "2147483647", {-far, 99}, {-2 * far, 99 + far}, "y = 2.14748e+09 is outside"},
        {"2147483646", "-2147483264", {99, 0}, {99 + far, -far}, "x = 2.14748e+09 is outside"},
        {"24", "-8", {far, far}, {far + 24, far - 8}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.x) + ", " + row.y);
        iniFreeCache();
        // The log is closed first because an open file can refuse removal on Windows. Rows one and
        // three expect identical text, so an old log could hide a missing message.
        dbgCloseLog();
        std::filesystem::remove("gerr.log");
        // The subtraction gives the row's index only because row is a reference into the array; a
        // copy would break it. The factory keeps its lists across rows and tells them apart by
        // file name, so each row needs its own.
        const std::string file = std::string("icons") + std::to_string(&row - rows) + ".ini";
        WriteWholeFile(file,
            std::string("[barn]\nisList=1\n1=Sign\n[Sign]\ntype=icon\nsubType=upgradeLevel\nx=") + row.x
                + "\ny=" + row.y + "\nboundXS=2147483647\nboundYS=-2147483648\nlayer=2147483647\n");
        factory->LoadIconTemplates(file.c_str());
        cObject parent;
        parent.id = 4;
        parent.SetPosition(row.parent);
        Map::ObjectList out;
        factory->CreateChildren(file.c_str(), "barn", out, &parent);
        ASSERT_EQ(out.Count(), 1);
        EXPECT_EQ(out[0]->RoundedPosition().x, row.child.x);
        EXPECT_EQ(out[0]->RoundedPosition().y, row.child.y);
        // The bounds are limited too: the huge boundXS comes down to far, and the negative boundYS
        // comes up to 0.
        EXPECT_EQ(out[0]->boundXS, far);
        EXPECT_EQ(out[0]->boundYS, 0);
        const std::string log = ErrorLogText();
        if (row.logged) {
            EXPECT_NE(log.find(std::string("map object \"Sign\": ") + row.logged), std::string::npos) << log;
        }
        Map::DestroyObject(out[0]);
    }
}

TEST_F(IconTemplatesTest, IconClickAsksTheParentThroughTheBus)
{
    EventLog log;
    bus.Subscribe(Game::EV_ICON_ACTION, &log);
    auto* icon = new Map::cIcon();
    icon->id = 12;
    icon->parentId = 3;
    icon->SetType("icon");
    icon->SetSubType("upgradeLevel");
    map->AddObject(icon);
    // The test has not hidden the icon itself; a new icon is hidden until something shows it.
    EXPECT_TRUE(icon->HasFlag(Map::Hidden));
    EXPECT_TRUE(icon->HasFlag(Map::Operable));
    EXPECT_FALSE(icon->HasFlag(Map::Selectable));

    // Hidden icons cannot be clicked.
    EXPECT_FALSE(icon->RequestOperation(true));
    EXPECT_TRUE(log.events.empty());

    icon->SetHidden(false);
    // The result is false for a visible icon as well, so it does not tell whether the click was
    // taken. Only the event does, and both calls raise one.
    EXPECT_FALSE(icon->RequestOperation(true));
    EXPECT_FALSE(icon->RequestOperation(false));
    ASSERT_EQ(log.events.size(), 2u);
    const Game::EventRecord& e = log.events[0];
    EXPECT_EQ(e.objectId, 12);
    EXPECT_EQ(e.otherId, 3);
    // The event's type key carries the icon's subType, not "icon", and its own subtype key stays
    // 0. The icon's id appears twice, as objectId and as resource.
    EXPECT_EQ(e.typeKey, NameKeyOf("upgradeLevel"));
    EXPECT_EQ(e.subTypeKey, 0u);
    EXPECT_EQ(e.resource, 12);
    EXPECT_EQ(e.valueA, 0);
    // valueB carries the argument of RequestOperation: 1 for the first call, 0 for the second.
    EXPECT_EQ(e.valueB, 1);
    EXPECT_EQ(log.events[1].valueB, 0);

    // Cloning through the base pointer must keep the derived class. The copy is not added to the
    // map, so the test deletes it.
    cObject* copy = icon->Clone();
    EXPECT_NE(dynamic_cast<Map::cIcon*>(copy), nullptr);
    delete copy;
}

} // namespace
