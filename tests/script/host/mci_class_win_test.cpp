// The MCI class on the real Media Control Interface: the packed time formats,
// opening a short wave file under the default aliases, the system's error for
// a file that does not exist, notifications for onNotify, the playback window,
// and that no device or window outlives its object. Then every member with
// every kind of argument, collecting at every safe point.
#include "tests/support/host_engine_win.h"
#include "tests/support/test_windows_win.h"

#include "script/host/mci_class_win.h"
#include "script/vm/collector.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace zelph::test {
namespace {

// A script string literal of a path.
std::string Quoted(const std::string& path)
{
    std::string text = "\"";
    for (char c : path)
        text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text + "\"";
}

void PutLe(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A wave file of `samples` 8-bit mono samples at 8000 Hz (silence): 100 ms
// for 800 samples.
std::string WriteWave(const std::string& name, std::uint32_t samples)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    std::string bytes = "RIFF";
    PutLe(bytes, 36 + samples, 4);
    bytes += "WAVEfmt ";
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);     // PCM
    PutLe(bytes, 1, 2);     // mono
    PutLe(bytes, 8000, 4);  // samples per second
    PutLe(bytes, 8000, 4);  // bytes per second
    PutLe(bytes, 1, 2);     // block alignment
    PutLe(bytes, 8, 2);     // bits per sample
    bytes += "data";
    PutLe(bytes, samples, 4);
    bytes.append(samples, static_cast<char>(0x80));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Devices this process has open, as the system counts them.
int OpenDevices()
{
    char answer[64] = {};
    if (mciSendStringA("sysinfo all quantity open", answer, sizeof answer, nullptr))
        return -1;
    return std::atoi(answer);
}

// Playback windows of this thread: children, top-level and message-only.
std::size_t PlaybackWindows()
{
    std::set<HWND> all;
    for (HWND w : ThreadWindowsOfClass(kPlaybackWindowClass))
        all.insert(w);
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, kPlaybackWindowClass, nullptr));)
        all.insert(w);
    return all.size();
}

class MciTest : public HostEngineTest {
protected:
    MciTest() : wave(WriteWave("zelph_mci_test.wav", 800)) {}
    ~MciTest() override
    {
        CloseContext();
        DeleteFileA(wave.c_str());
    }

    const std::string wave;
};

TEST_F(MciTest, PacksAndUnpacksTimeFormatsOfIntegersOnly)
{
    struct Case {
        const char* expression;
        const char* outcome;
    };
    const Case cases[] = {
        {"MCI.makeTMSF(1, 2, 3, 4)", "67305985"},
        {"MCI.tmsfTrack(67305985)", "1"},
        {"MCI.tmsfMinute(67305985)", "2"},
        {"MCI.tmsfSecond(67305985)", "3"},
        {"MCI.tmsfFrame(67305985)", "4"},
        {"MCI.makeHMS(1, 2, 3)", "197121"},
        {"MCI.makeMSF(1, 2, 3)", "197121"},
        {"MCI.makeHMS(257, 2, 3)", "197121"},  // only the first field is cut to its byte
        {"MCI.makeHMS(1, 256, 0)", "65537"},   // the others carry
        {"MCI.makeTMSF(1, 2, 3, 255)", "4278387201"},
        {"MCI.hmsHour(197121) + MCI.hmsMinute(197121) * 10 + MCI.hmsSecond(197121) * 100", "321"},
        {"MCI.msfMinute(197121) + MCI.msfSecond(197121) * 10 + MCI.msfFrame(197121) * 100", "321"},
        {"MCI.tmsfFrame(-1)", "255"},
        {"MCI.makeHMS(1.5, 2, 3)", "undefined"},
        {"MCI.makeHMS(1, 2)", "undefined"},
        {"MCI.makeTMSF(1, 2, 3)", "undefined"},
        {"MCI.makeMSF(\"1\", 2, 3)", "undefined"},
        {"MCI.hmsHour()", "undefined"},
        {"MCI.tmsfFrame(4.0)", "undefined"},
        {"MCI.toString()", "\"[object MCI]\""},
        {"new MCI().makeHMS(1, 2, 3)", "197121"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.expression), c.outcome) << c.expression;
}

TEST_F(MciTest, OpenGivesNumberedAliasesAndTheDeviceAnswers)
{
    ASSERT_EQ(Run("m = new MCI(); n = MCI(); [m.deviceID, m.from, m.to, m.error].join(' ')"),
              "\"0 -1 -1 false\"");
    for (const char* unset : {"m.alias", "m.fileName", "m.deviceType", "m.onNotify", "m.playerWindow.visible"})
        EXPECT_EQ(Run(unset), std::string(unset) == "m.playerWindow.visible" ? "false" : "null") << unset;
    EXPECT_EQ(Run("m.command"), "undefined");
    ASSERT_EQ(Run("m.fileName = " + Quoted(wave) + "; m.wait = true; m.command = 'OPEN';"
                  "n.fileName = m.fileName; n.wait = 1; n.command = 'open';"
                  "[m.alias, n.alias, m.error, n.error, m.deviceID > 0, n.deviceID > 0, m.deviceID != n.deviceID]"
                  ".join(' ')"),
              "\"_Zelph_MCI_0 _Zelph_MCI_1 false false true true true\"");
    // The alias is the device's name for the system too.
    EXPECT_EQ(Run("MCI.sendCmdString('status _Zelph_MCI_0 length')"), "\"100\"");
    EXPECT_EQ(Run("[m.length, m.timeFormat, m.position, m.error].join(' ')"), "\"100 0 0 false\"");
    EXPECT_EQ(Run("m.timeFormat = 8; e = m.error; [e, m.timeFormat, m.length, n.length].join(' ')"),
              "\"false 8 800 100\"");
    EXPECT_EQ(Run("m.canPlay + ' ' + m.canStep"), "\"true false\"");
    // A text that names no command sends nothing: the last error stays.
    EXPECT_EQ(Run("m.command = 'rewind'; m.error"), "false");
    EXPECT_EQ(Run("m.command = 'close'; [m.error, m.deviceID, m.alias].join(' ')"), "\"false 0 _Zelph_MCI_0\"");
    EXPECT_EQ(Run("m.command = 'close'; m.error"), "true") << "no device is open any more";
    EXPECT_EQ(Run("m.command = 'open'; [m.error, m.alias, m.deviceID > 0].join(' ')"),
              "\"false _Zelph_MCI_0 true\"")
        << "a reopened device keeps its alias";
}

// The stored positions reach the device: a position beyond the 100 ms of the
// file is refused, and only a command that succeeds forgets the start.
TEST_F(MciTest, CommandsSendTheStoredPositions)
{
    ASSERT_EQ(Run("m = new MCI(); m.fileName = " + Quoted(wave) + "; m.wait = true; m.command = 'open'; m.error"),
              "false");
    struct Case {
        const char* script;
        const char* outcome;  // [error, position, from]
    };
    const Case cases[] = {
        {"m.from = 20; m.to = 50; m.command = 'seek'", "\"false 50 -1\""},
        {"m.from = 20; m.to = 1000; m.command = 'seek'", "\"true 50 20\""},
        {"m.command = 'next'", "\"false 100 -1\""},
        {"m.from = 7; m.command = 'Prev'", "\"false 0 -1\""},
        {"m.from = 1000; m.to = -1; m.command = 'play'", "\"true 0 1000\""},
        {"m.from = -1; m.to = 1000; m.command = 'play'", "\"true 0 -1\""},
        {"m.from = 30; m.to = 30.5; m.command = 'seek'", "\"true 0 30\""},  // a float is no position: to stays 1000
        {"m.command = 'where'", "\"true 0 30\""},                            // a wave device has no picture
    };
    // Reading `position` stores its own error code: the command's is taken first.
    for (const Case& c : cases)
        EXPECT_EQ(Run(std::string(c.script) + "; e = m.error; [e, m.position, m.from].join(' ')"), c.outcome)
            << c.script;
    EXPECT_EQ(Run("m.width + ' ' + m.height"), "\"0 0\"") << "a failed where leaves the size";
    EXPECT_EQ(Run("m.left = 2.9; m.top = -2.9; m.width = NaN; m.height = 1e300; m.frames = 2.5;"
                  "[m.left, m.top, m.width, m.height, m.frames].join(' ')"),
              "\"2 -2 0 0 0\"");
}

TEST_F(MciTest, OpeningAMissingFileReportsTheSystemsErrorAndKeepsTheAlias)
{
    const std::string missing = "C:\\zelph\\no such folder\\missing.wav";
    const std::string probe = "open \"" + missing + "\" alias zelph_probe";
    const MCIERROR expected = mciSendStringA(probe.c_str(), nullptr, 0, nullptr);
    ASSERT_NE(expected, 0u);
    char text[128] = {};
    ASSERT_TRUE(mciGetErrorStringA(expected, text, sizeof text));
    EXPECT_EQ(Run("m = new MCI(); m.fileName = " + Quoted(missing) +
                  "; m.command = 'open'; [m.error, m.deviceID, m.alias].join(' ')"),
              "\"true 0 _Zelph_MCI_0\"");
    EXPECT_EQ(Run("m.errorMsg"), "\"" + std::string(text) + "\"");
    // The command-string form gives the same text.
    EXPECT_EQ(Run("MCI.sendCmdString('open \"' + m.fileName + '\" alias zelph_text') == m.errorMsg"), "true");
    EXPECT_EQ(Run("m.command = 'open'; m.alias"), "\"_Zelph_MCI_0\"") << "a retry uses the same alias";
    EXPECT_EQ(Run("n = new MCI(); n.fileName = m.fileName; n.command = 'open'; n.alias"), "\"_Zelph_MCI_1\"");
    // Reads of a device that is not open fail too, with 0 and false.
    EXPECT_EQ(Run("[m.length, m.position, m.mode, m.tracks, m.canPlay, m.error].join(' ')"), "\"0 0 0 0 false true\"");
}

TEST_F(MciTest, NotificationsReachOnNotifyWithTheObjectAsThis)
{
    // The handler's only global is reassigned: the object keeps it alive.
    ASSERT_EQ(Run("m = new MCI(); m.fileName = " + Quoted(wave) +
                  "; m.wait = true; m.command = 'open';"
                  "function heard(code) { trace('notify ', code, ' ', this == m, ' ', this.alias); }"
                  "m.onNotify = heard; heard = 0; m.onNotify = 5; m.error"),
              "false");
    Collect(ctx);
    ASSERT_EQ(Run("junk = []; for (i = 0; i < 2000; i++) junk[i] = 'junk ' + i; junk = null; 0"), "0");
    const int runsBefore = app.runsBegun;
    std::string heard;
    auto heardOne = [&] {
        heard += TakeTrace();
        return heard.find('\n') != std::string::npos;
    };
    ASSERT_EQ(Run("m.wait = false; m.notify = true; m.command = 'play'; 0"), "0");
    if (waveOutGetNumDevs() > 0) {
        // A platform with a sound device plays the 100 ms to their end.
        EXPECT_EQ(Run("m.error"), "false");
        EXPECT_TRUE(PumpUntil(heardOne, 5000));
        EXPECT_EQ(heard, "notify 1 true _Zelph_MCI_0\r\n");
    } else if (Run("m.error") == "false") {
        // Wine as the tests run it has no sound driver: the play is accepted
        // and then ends in failure (8).
        EXPECT_TRUE(PumpUntil(heardOne, 5000));
        EXPECT_EQ(heard, "notify 8 true _Zelph_MCI_0\r\n");
    } else {
        // A system that refuses at once gives its text, and no notification.
        EXPECT_NE(Run("m.errorMsg"), "\"\"");
        PumpFor(200);
        EXPECT_EQ(TakeTrace(), "");
    }
    heard.clear();
    // Seeking to the start needs no sound device; it notifies success (1).
    ASSERT_EQ(Run("m.command = 'prev'; m.error"), "false");
    EXPECT_TRUE(PumpUntil(heardOne, 5000));
    EXPECT_EQ(heard, "notify 1 true _Zelph_MCI_0\r\n");
    EXPECT_GT(app.runsBegun, runsBefore) << "the handler ran as a counted script run";
    EXPECT_EQ(app.runsBegun, app.runsEnded);
}

TEST_F(MciTest, NotificationsComeThroughAChildOfTheControlsWindowToo)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(200, 100));
    app.movieControlWindow = frame.Handle();
    ASSERT_EQ(Run("m = new MCI(); m.fileName = " + Quoted(wave) + "; m.wait = true; m.command = 'open';"
                  "m.onNotify = function (code) { trace('notify ', code, ' ', this.deviceID == m.deviceID); };"
                  "m.wait = false; m.notify = true; m.to = 40; m.command = 'seek'; m.error"),
              "false");
    std::string heard;
    EXPECT_TRUE(PumpUntil(
        [&] {
            heard += TakeTrace();
            return heard.find('\n') != std::string::npos;
        },
        5000));
    EXPECT_EQ(heard, "notify 1 true\r\n");
    EXPECT_EQ(Run("m = null; 0"), "0");
    Collect(ctx);
    app.movieControlWindow = nullptr;
}

TEST_F(MciTest, ThePlaybackWindowIsAHiddenChildOfTheControlsWindow)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(200, 100));
    app.movieControlWindow = frame.Handle();
    const std::string handle = std::to_string(reinterpret_cast<std::intptr_t>(frame.Handle()));
    EXPECT_EQ(Run("m = new MCI(); w = m.playerWindow; [w.className, w.caption, w.visible, w.width, w.height, "
                  "w.parent.handle == " + handle + "].join(' ')"),
              "\"Vexpak_Playback_Window Playback false 0 0 true\"");
    // The window may go before its object: the object goes on without one.
    EXPECT_EQ(Run("m.playerWindow.close(); 0"), "0");
    PumpFor(50);
    EXPECT_EQ(Run("m.playerWindow"), "null");
    EXPECT_EQ(Run("m.fileName = " + Quoted(wave) + "; m.command = 'open'; m.error + ' ' + m.length"), "\"false 100\"");
    EXPECT_EQ(Run("m = null; w = null; 0"), "0");
    Collect(ctx);
    app.movieControlWindow = nullptr;
}

TEST_F(MciTest, NoDeviceOrWindowOutlivesItsObject)
{
    TestFrame frame;
    ASSERT_TRUE(frame.Create(200, 100));
    const int devicesBefore = OpenDevices();
    const std::size_t windowsBefore = PlaybackWindows();
    ASSERT_GE(devicesBefore, 0);
    for (HWND control : {static_cast<HWND>(nullptr), frame.Handle()}) {
        app.movieControlWindow = control;
        // Ten stay alive a while: they hold devices and windows the system sees.
        ASSERT_EQ(Run("kept = []; function heard(c) { trace('ran ', c); }"
                      "for (i = 0; i < 1000; i++) { m = new MCI(); m.onNotify = heard; m.notify = true;"
                      "  if (i % 50 == 0) { m.fileName = " + Quoted(wave) + "; m.command = 'open'; }"
                      "  if (i % 100 == 0) kept[kept.length] = m; }"
                      "m = null; kept.length"),
                  "10");
        Collect(ctx);
        EXPECT_EQ(OpenDevices(), devicesBefore + 10);
        EXPECT_EQ(PlaybackWindows(), windowsBefore + 10);
        // The finalizers close open devices: no notification may run a script then.
        ASSERT_EQ(Run("kept = null; 0"), "0");
        Collect(ctx);
        EXPECT_EQ(OpenDevices(), devicesBefore);
        EXPECT_EQ(PlaybackWindows(), windowsBefore);
        PumpFor(100);
        EXPECT_EQ(TakeTrace(), "");
    }
    // The engine's end finalizes what is left.
    ASSERT_EQ(Run("m = new MCI(); m.fileName = " + Quoted(wave) + "; m.command = 'open'; m.error"), "false");
    EXPECT_EQ(OpenDevices(), devicesBefore + 1);
    CloseContext();
    EXPECT_EQ(OpenDevices(), devicesBefore);
    EXPECT_EQ(PlaybackWindows(), windowsBefore);
    app.movieControlWindow = nullptr;
}

// ---- every member with odd arguments

const char* const kOddValues[] = {
    "undefined", "null", "NaN", "1e308", "-1e308", "9223372036854775807", "-9223372036854775807",
    "0", "-1", "4294967296", "1.5", "true", "\"\"", "\"x\"", "{}", "[1, [2]]", "fn", "MCI", "new MCI()",
};

const char* const kMethods[] = {
    "toString", "sendCmdString", "getDevices", "makeHMS", "makeMSF", "makeTMSF", "hmsHour", "hmsMinute",
    "hmsSecond", "msfMinute", "msfSecond", "msfFrame", "tmsfTrack", "tmsfMinute", "tmsfSecond", "tmsfFrame",
};

const char* const kProperties[] = {
    "deviceID", "deviceType", "fileName", "alias", "sharable", "notify", "wait", "recordMode", "from", "to",
    "frames", "track", "channel", "left", "top", "width", "height", "timeFormat", "length", "position", "start",
    "mode", "tracks", "trackLength", "trackPosition", "canEject", "canPlay", "canRecord", "canStep", "error",
    "errorMsg", "command", "playerWindow", "onNotify",
};

// Not "record": Wine's wave recorder, with no input device, hangs the close
// of a device that recorded from 0 to 0 (the system's own fault; the record
// command itself is covered by the command tests).
const char* const kCommands[] = {
    "open", "close", "play", "pause", "stop", "resume", "step", "back", "prev", "next", "seek",
    "eject", "save", "update", "where", "rewind", "",
};

// One script per member: the methods on the class and on an object, with
// none, one, three and four copies of each value; each value written to each
// property of a closed and of an open device, and read back; then every
// command on a device whose settings hold odd values.
std::vector<std::string> Scripts(const std::string& wave)
{
    const std::string prelude = "function fn() { return 1; } var o = new MCI(); var r;";
    std::vector<std::string> scripts;
    for (const char* method : kMethods) {
        std::string script = prelude;
        for (const std::string target : {"MCI.", "o."}) {
            const std::string call = target + method;
            script += "r = " + call + "();";
            for (const char* v : kOddValues) {
                const std::string one = v;
                script += "r = " + call + "(" + one + ");";
                script += "r = " + call + "(" + one + ", " + one + ", " + one + ");";
                script += "r = " + call + "(" + one + ", " + one + ", " + one + ", " + one + ");";
            }
        }
        scripts.push_back(script + "\"done\";");
    }
    for (const char* property : kProperties) {
        std::string script = prelude + "var d = new MCI(); d.fileName = " + Quoted(wave) + "; d.command = 'open';";
        for (const std::string target : {"MCI.", "o.", "d."})
            for (const char* v : kOddValues)
                script += target + property + " = " + v + "; r = " + target + property + ";";
        scripts.push_back(script + "\"done\";");
    }
    for (const char* c : kCommands) {
        std::string script = prelude + "var d = new MCI(); d.fileName = " + Quoted(wave) + "; d.command = 'open';";
        for (const char* v : kOddValues) {
            for (const std::string target : {"o", "d"}) {
                script += target + ".from = " + v + "; " + target + ".to = " + v + "; " + target + ".frames = " + v +
                          "; " + target + ".track = " + v + "; " + target + ".width = " + v + "; " + target +
                          ".height = " + v + "; " + target + ".command = '" + c + "'; r = " + target + ".error;";
            }
        }
        scripts.push_back(script + "\"done\";");
    }
    return scripts;
}

TEST_F(MciTest, OddArgumentsNeitherFailNorRaise)
{
    const int devicesBefore = OpenDevices();
    for (const std::string& script : Scripts(wave)) {
        ctx->gcStress = true;
        EXPECT_EQ(Run(script), "\"done\"") << script;
        EXPECT_EQ(TakeTrace().find("rror"), std::string::npos) << script;
        ctx->gcStress = false;
        Run("o = d = r = null; 0");
        Collect(ctx);
        EXPECT_EQ(OpenDevices(), devicesBefore) << script;
    }
    EXPECT_EQ(app.runsBegun, app.runsEnded);
}

} // namespace
} // namespace zelph::test
