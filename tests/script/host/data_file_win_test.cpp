// DataFile on the real file system: the exact bytes a save writes, loading
// them back, where a bare file name goes, and that a save touches only the
// file it was given and the sections of the variables it names.
#include "tests/support/host_engine_win.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zelph::test {
namespace {

namespace fs = std::filesystem;

// A path as a script string literal.
std::string Literal(const fs::path& path)
{
    std::string text = "\"";
    // Each backslash is doubled so the script sees the path unchanged.
    for (char c : path.string()) {
        if (c == '\\')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

std::string ReadBytes(const fs::path& path)
{
    // Binary mode keeps CRLF as written, so the tests compare the file's exact bytes.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Binary mode stops a bare LF in the given text from turning into CRLF.
    std::ofstream(path, std::ios::binary) << bytes;
}

class DataFileTest : public HostEngineTest {
protected:
    // Each test starts with the folder present and t.ini absent. The destructor deletes the folder
    // with everything in it.
    DataFileTest()
    {
        fs::create_directories(folder_);
        file_ = folder_ / "t.ini";
        fs::remove(file_);
    }
    ~DataFileTest() override { fs::remove_all(folder_); }

    fs::path folder_ = fs::temp_directory_path() / "zelph_data_file_test";
    fs::path file_;
};

TEST_F(DataFileTest, SaveWritesTheSectionsAndLoadRestoresThem)
{
    const std::string f = Literal(file_);
    ASSERT_EQ(Run("a = [1, \"x y\"]; o = {s: \"\xE9\", n: 2.5}; pi = 3.14159265; "
                  "DataFile.save(" + f + ", \"a\", \"o\", \"pi\")"),
              "undefined");
    // The file holds the same text the in-memory walk produces. Loading works on a new instance as
    // well as on the class itself, and returns true.
    EXPECT_EQ(ReadBytes(file_),
              "[a]\r\ntype=array\r\n"
              "[a.0]\r\ntype=integer\r\nvalue=1\r\n"
              "[a.1]\r\ntype=string\r\nvalue=x%20y\r\n"
              "[o]\r\ntype=object\r\n"
              "[o.n]\r\ntype=float\r\nvalue=2.5\r\n"
              "[o.s]\r\ntype=string\r\nvalue=%C3%A9\r\n"
              "[pi]\r\ntype=float\r\nvalue=3.14159265\r\n");
    EXPECT_EQ(Run("a = 1; o = \"o\"; pi = 0; new DataFile().load(" + f + ")"), "true");
    EXPECT_EQ(Run("a.length + \"|\" + a[0] + \"|\" + a[1] + \"|\" + o.n + \"|\" + (o.s == \"\xE9\") + \"|\" + "
                  "(pi == 3.14159265)"),
              "\"2|1|x y|2.5|true|true\"");
}

TEST_F(DataFileTest, SaveKeepsWhatOtherVariablesAndPeopleWrote)
{
    // Only the named variable's tree is replaced. The comment, the other section and its spacing
    // stay, the stale a.5 goes, and the empty and unbound names add nothing.
    WriteBytes(file_, "; notes\r\n[other]\r\nkey = kept\r\n[a]\r\ntype=array\r\n[a.5]\r\ntype=integer\r\nvalue=5\r\n");
    const std::string f = Literal(file_);
    ASSERT_EQ(Run("a = [7]; DataFile().save(" + f + ", \"a\", \"\", \"nothing\")"), "undefined");
    EXPECT_EQ(ReadBytes(file_),
              "; notes\r\n[other]\r\nkey = kept\r\n[a]\r\ntype=array\r\n[a.0]\r\ntype=integer\r\nvalue=7\r\n");
}

TEST_F(DataFileTest, WrongArgumentsWriteNothing)
{
    const std::string f = Literal(file_);
    // Save needs a non-empty string file name and at least one name, every one a string. Any other
    // argument list returns undefined and creates no file.
    const std::vector<std::string> scripts = {
        "DataFile.save(" + f + ", \"a\", 5)", "DataFile.save(" + f + ")", "DataFile.save(" + f + ", null)",
        "DataFile.save(5, \"a\")", "DataFile.save(\"\", \"a\")",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Run("a = 1; " + script), "undefined");
        EXPECT_FALSE(fs::exists(file_));
    }
    // Load with no file name gives false, while a file that does not exist loads nothing and gives
    // true.
    EXPECT_EQ(Run("DataFile.load()"), "false");
    EXPECT_EQ(Run("DataFile.load(" + f + ")"), "true");  // missing: nothing to load
    EXPECT_EQ(Run("DataFile.toString() + new DataFile()"), "\"[object DataFile][object DataFile]\"");
}

TEST_F(DataFileTest, NamesThatWouldLeadElsewhereAreNotWritten)
{
    const std::string f = Literal(file_);
    // A variable or member name holding "]" with CR/LF, or a backslash path, is not written.
    ASSERT_EQ(Run("o = {ok: 1}; o[\"x]\\r\\n[evil\"] = 2; o[\"..\\\\..\\\\up\"] = 3; DataFile.save(" + f +
                  ", \"o\", \"o]\\r\\n[x\")"),
              "undefined");
    EXPECT_EQ(ReadBytes(file_), "[o]\r\ntype=object\r\n[o.ok]\r\ntype=integer\r\nvalue=1\r\n");
    // One entry: the save wrote t.ini and no file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(DataFileTest, BareNamesLieInTheWindowsFolderForEveryMethod)
{
    // A name without a folder resolves to the Windows directory for save, load and remove alike.
    // The file is deleted first so the read shows this save's bytes.
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const fs::path stored = fs::path(windows) / "zelph_data_file_test.ini";
    fs::remove(stored);
    ASSERT_EQ(Run("n = 42; DataFile.save(\"zelph_data_file_test.ini\", \"n\")"), "undefined");
    EXPECT_EQ(ReadBytes(stored), "[n]\r\ntype=integer\r\nvalue=42\r\n");
    EXPECT_EQ(Run("n = 0; DataFile.load(\"zelph_data_file_test.ini\"); n"), "42");
    EXPECT_EQ(Run("DataFile.remove(\"zelph_data_file_test.ini\")"), "undefined");
    EXPECT_FALSE(fs::exists(stored));
}

} // namespace
} // namespace zelph::test
