// The persistent store: values survive a restart, any bytes round-trip, and a broken file costs the
// game nothing but its old values.
#include "engine/core/Log.h"
#include "engine/platform/FileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::FileStore;
using engine::StoreEntries;

namespace
{
// Checks that FileStore keeps values in memory, writes them only at flush() and reads them back
// when another store is constructed on the same folder. Each test gets its own folder under the
// temporary directory, and broken input is put there with writeFile() before the store is made.
// The warning list and the log sink are global, so SetUp and TearDown clear both, which lets tests
// count warnings exactly. The format itself is tested through the static serialize() and parse(),
// without a disk.
class FileStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders.
        folder = fs::temp_directory_path() /
                 ("mediplume-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder);
        engine::clearWarnings();
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
    }
    void TearDown() override
    {
        engine::setLogSink({});
        engine::clearWarnings();
        fs::remove_all(folder);
    }

    // Worked out from `folder` at each call, so a test that changes `folder` moves the file with
    // it.
    fs::path file() const { return folder / FileStore::defaultFileName; }

    void writeFile(const std::string& bytes) const
    {
        fs::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a store opens it. Binary mode keeps them exactly as given.
        std::ofstream(file(), std::ios::binary) << bytes;
    }
    std::string readFile(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
};
} // namespace

TEST_F(FileStoreTest, ValuesSurviveARestartWithAnyBytesInKeysAndStrings)
{
    // The length is passed because a constructor from a plain C string would stop at the NUL,
    // leaving this key one byte long instead of 7.
    const std::string binaryKey("\xff\x00key\xc0\x80", 7);        // invalid UTF-8 and a NUL
    const std::string binaryValue("\xed\xa0\x80\x00\x01\"\\", 7); // a surrogate, control bytes, quotes
    {
        FileStore store(folder);
        store.setInteger("stamp_good0", 1);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int before
        // it is negated.
        store.setInteger("stamp_good3", -2147483647 - 1);
        store.setInteger("big", 2147483647);
        store.setString("name", "Zoë 🦷");
        store.setString(binaryKey, binaryValue);
        // An empty key and an empty value are both legal. The read below passes "absent" as its
        // default, so getting "" back proves that the entry exists.
        store.setString("", "");
        store.flush();
    }
    FileStore again(folder);
    EXPECT_EQ(again.getInteger("stamp_good0"), 1);
    EXPECT_EQ(again.getInteger("stamp_good3"), -2147483647 - 1);
    EXPECT_EQ(again.getInteger("big"), 2147483647);
    EXPECT_EQ(again.getString("name"), "Zoë 🦷");
    EXPECT_EQ(again.getString(binaryKey), binaryValue);
    EXPECT_EQ(again.getString("", "absent"), "");
    EXPECT_EQ(again.entries().size(), 6u);
    EXPECT_TRUE(engine::warnings().empty());
}

TEST_F(FileStoreTest, ValuesSetAfterTheLastFlushAreNotWritten)
{
    {
        FileStore store(folder);
        store.setInteger("a", 1);
        store.flush();
        // These two stay in memory: destroying the store does not write, so the disk keeps a = 1
        // and has no b.
        store.setInteger("a", 2);
        store.setInteger("b", 3);
    }
    FileStore again(folder);
    EXPECT_EQ(again.getInteger("a"), 1);
    EXPECT_EQ(again.getInteger("b", -1), -1);
}

TEST_F(FileStoreTest, MissingFolderIsMadeAtFlushAndAMissingFileIsAQuietEmptyStore)
{
    folder /= "deeper/still";
    FileStore store(folder);
    EXPECT_TRUE(store.entries().empty());
    store.setString("k", "v");
    store.flush();
    EXPECT_TRUE(fs::exists(file()));
    // On a path, += extends the file name itself, where /= would add another component.
    EXPECT_FALSE(fs::exists(fs::path(file()) += ".tmp"));
    EXPECT_TRUE(engine::warnings().empty());
}

TEST_F(FileStoreTest, GettersFallBackToTheDefaultForAbsentKeysAndTheOtherType)
{
    FileStore store(folder);
    store.setInteger("n", 5);
    store.setString("s", "five");
    EXPECT_EQ(store.getInteger("absent", 7), 7);
    // A value of the other type counts as absent: nothing is converted and nothing fails.
    EXPECT_EQ(store.getInteger("s", 7), 7);
    EXPECT_EQ(store.getString("n", "dflt"), "dflt");
    store.setString("n", "now a string"); // a key holds one value
    EXPECT_EQ(store.getInteger("n", -1), -1);
    EXPECT_EQ(store.getString("n"), "now a string");
}

TEST_F(FileStoreTest, AnUnchangedStoreIsNotRewritten)
{
    FileStore store(folder);
    store.setInteger("a", 1);
    store.flush();
    const std::string marker = FileStore::serialize({{"someone", std::string("else")}});
    writeFile(marker);        // stands in for the file on disk; a rewrite would replace it
    store.setInteger("a", 1); // same value: nothing changed
    store.flush();
    EXPECT_EQ(readFile(file()), marker);
    // flushes() counts the calls, including the second one that wrote nothing.
    EXPECT_EQ(store.flushes(), 2);
}

// Each broken file: warned about once with the file name and what is wrong, read as empty, set aside
// as .broken and replaced with a good file at the next flush.
TEST_F(FileStoreTest, ABrokenFileIsWarnedOnceReadAsEmptyAndReplacedAtFlush)
{
    const std::string good = FileStore::serialize({{"stamp_good0", 1}, {"name", std::string("Ann")}});
    // `reason` is only a piece of the expected warning, searched for as a substring. `bytes` is a
    // std::string so that NULs survive. 4294967296 is 2^32, which would become 0 if it were cut to
    // 32 bits, so it must be refused and not narrowed. The nested case opens 100000 brackets to
    // show that depth alone does not exhaust the stack.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"truncated", good.substr(0, good.size() / 2), "not JSON"},
        {"cut before the last brace", good.substr(0, good.rfind('}')), "not JSON"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "not JSON"},
        {"zeros", std::string(64, '\0'), "not JSON"},
        {"not an object", "[1, 2, 3]", "not a JSON object"},
        {"no format", R"({"version": 1, "entries": []})", "not a store file"},
        {"newer version", R"({"format": "mediplume-store", "version": 2, "entries": []})",
         "unsupported version 2"},
        {"entries not a list", R"({"format": "mediplume-store", "version": 1, "entries": {}})", "not a list"},
        {"float value", R"({"format":"mediplume-store","version":1,"entries":[{"key":"a","int":1.5}]})",
         "entry 0"},
        {"out of range",
         R"({"format":"mediplume-store","version":1,"entries":[{"key":"a","int":4294967296}]})",
         "range of int"},
        {"odd hex", R"({"format":"mediplume-store","version":1,"entries":[{"key_hex":"abc","int":1}]})",
         "hex"},
        {"no value", R"({"format":"mediplume-store","version":1,"entries":[{"key":"a","extra":1}]})",
         "entry 0"},
        {"deeply nested",
         R"({"format":"mediplume-store","version":1,"entries":[)" + std::string(100000, '[') +
             std::string(100000, ']') + "]}",
         "entry 0 is not an object"},
        {"repeated key",
         R"({"format":"mediplume-store","version":1,"entries":[{"key":"a","int":1},{"key":"a","int":2}]})",
         "entry 1 repeats a key"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases use the same path and several share a reason, yet each must give exactly one
        // warning. Clearing therefore has to make a repeated report count as new.
        engine::clearWarnings();
        // Also removes the .broken file of the case before, so the last check cannot pass on old
        // bytes.
        fs::remove_all(folder);
        writeFile(c.bytes);

        FileStore store(folder);
        EXPECT_TRUE(store.entries().empty());
        ASSERT_EQ(engine::warnings().size(), 1u);
        const std::string& text = engine::warnings()[0].text;
        EXPECT_NE(text.find(file().string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;

        FileStore second(folder); // the same file read again is not a new report
        EXPECT_EQ(engine::warnings().size(), 1u);

        store.flush(); // replaced even though nothing was set
        std::string reason;
        // Parsed directly and not through a FileStore, which would show a file it cannot read as
        // an empty store too.
        const auto read = FileStore::parse(readFile(file()), reason);
        ASSERT_TRUE(read) << reason;
        EXPECT_TRUE(read->empty());
        EXPECT_EQ(readFile(fs::path(file()) += ".broken"), c.bytes);
    }
}

TEST_F(FileStoreTest, AFailedWriteKeepsTheValuesAndTheNextFlushRetries)
{
    fs::create_directories(folder.parent_path());
    // A regular file at the folder's path makes it impossible to create the folder, so the flush
    // has to fail.
    std::ofstream(folder) << "a file where the folder should be";
    FileStore store(folder);
    store.setInteger("a", 1);
    store.flush();
    ASSERT_FALSE(engine::warnings().empty());
    // Only the newest warning is examined, so opening the store may add warnings of its own.
    EXPECT_NE(engine::warnings().back().text.find("could not be written"), std::string::npos);
    EXPECT_EQ(store.getInteger("a"), 1);

    fs::remove(folder);
    store.flush(); // nothing new was set, but the values never reached the disk
    // A new store sees only what is on the disk, so this proves the retry wrote the value.
    EXPECT_EQ(FileStore(folder).getInteger("a"), 1);
}

TEST(FileStoreFormat, SerializedEntriesParseBackExactly)
{
    const StoreEntries entries = {
        {"plain", 3},
        {"negative", -40},
        {"text", std::string("a\nb\tc")},
        {std::string("\x80", 1), std::string("\xff", 1)},
    };
    std::string reason;
    const auto back = FileStore::parse(FileStore::serialize(entries), reason);
    ASSERT_TRUE(back) << reason;
    // Compares the types as well as the values: an integer that came back as a string would fail.
    EXPECT_EQ(*back, entries);
    // Ordinary text stays readable in the file; only invalid UTF-8 is written as hex.
    const std::string text = FileStore::serialize(entries);
    // The space after the colon is part of the match, so these checks depend on the layout
    // serialize() writes, while parse() also takes compact text.
    EXPECT_NE(text.find(R"("key": "plain")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("key_hex": "80")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("string_hex": "ff")"), std::string::npos) << text;
}
