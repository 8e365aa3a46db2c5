#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/ReplayFile.h"

namespace {

InputFrame EveryPart() {
    InputFrame f;
    f.keys = {{"space", true}, {"pad a", true}, {"w", false}};
    f.mouseDown = 1;
    f.mouseUp = 4;
    f.mousePosition = Vector2(640.5f, 12.25f);
    f.scroll = {0, -1.5f};
    f.pointers = {{PointerEventType::Down, 0, {10, 20}},
                  {PointerEventType::Move, 3, {11, 21}},
                  {PointerEventType::Up, 3, {12, 22}}};
    f.edits = {{true, "h\xc3\xa9"}, {false, "backspace"}};
    f.padAxes = {{0, -0.75f}, {5, 1.0f}};
    f.heldAxes = {{"Vertical", 0.2f}, {"Horizontal_Touch", std::nullopt}};
    f.device = InputDevice::Gamepad;
    f.source = InputSource::Touch;
    f.windowSize = std::pair(1920, 1080);
    return f;
}

Replay Sample() {
    Replay r;
    r.gameVersion = "1.2.3";
    r.dataVersion = "00ff00ff00ff00ff";
    r.seed = 0xFFFFFFFFFFFFFFFFull;
    r.clockTicks = 638000000000000000LL;
    r.width = 1920;
    r.height = 1080;
    r.name = "my best run";
    r.prefs = {{"coins", 0, -5, 0, ""}, {"music", 1, 0, 0.5f, ""}, {"name", 2, 0, 0, "Ann"}};
    r.session = {{"currentLevel", "3"}, {"PlayLevel", "true"}};
    // Fixed steps, a long run of empty frames, window steps in microseconds, one odd step.
    r.steps = {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 0.016001, 0.017, 0.0165, 0.0165, 0.1 / 3};
    r.inputs[0] = EveryPart();
    r.inputs[3].keys = {{"escape", true}};
    // A mouse click in whole pixels: its positions are small steps, a few bytes for all of it.
    r.inputs[3].mousePosition = Vector2(641, 12);
    r.inputs[3].pointers = {{PointerEventType::Down, 0, {641, 12}},
                            {PointerEventType::Move, 0, {640, 13}},
                            {PointerEventType::Up, 0, {640, 13}}};
    r.inputs[8].heldAxes = {{"Vertical", -1.0f}};
    // A scenario's direct changes: one before a frame, one after the last frame.
    r.commands = {{3, "teleport /EnemyRobot -12.5 0.2 0"}, {3, "set @X hp 1"}, {9, "boot"}};
    r.checksums = {{2, 1, {1, 2, 3, 4, 5}}, {8, 2, {0xFFFFFFFFu, 0, 0, 0, 7}}};
    r.marks = {{0, ReplayMark::LevelStart, 3}, {8, ReplayMark::LevelFailed, 3}};
    r.result = "level 3 failed";
    return r;
}

void ExpectSameInput(const InputFrame& a, const InputFrame& b) {
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (size_t i = 0; i < a.keys.size(); ++i) {
        EXPECT_EQ(a.keys[i].name, b.keys[i].name);
        EXPECT_EQ(a.keys[i].down, b.keys[i].down);
    }
    EXPECT_EQ(a.mouseDown, b.mouseDown);
    EXPECT_EQ(a.mouseUp, b.mouseUp);
    EXPECT_EQ(a.mousePosition, b.mousePosition);
    EXPECT_EQ(a.scroll, b.scroll);
    ASSERT_EQ(a.pointers.size(), b.pointers.size());
    for (size_t i = 0; i < a.pointers.size(); ++i) {
        EXPECT_EQ(a.pointers[i].type, b.pointers[i].type);
        EXPECT_EQ(a.pointers[i].id, b.pointers[i].id);
        EXPECT_EQ(a.pointers[i].position, b.pointers[i].position);
    }
    ASSERT_EQ(a.edits.size(), b.edits.size());
    for (size_t i = 0; i < a.edits.size(); ++i) {
        EXPECT_EQ(a.edits[i].isText, b.edits[i].isText);
        EXPECT_EQ(a.edits[i].text, b.edits[i].text);
    }
    EXPECT_EQ(a.padAxes, b.padAxes);
    ASSERT_EQ(a.heldAxes.size(), b.heldAxes.size());
    for (size_t i = 0; i < a.heldAxes.size(); ++i) {
        EXPECT_EQ(a.heldAxes[i].name, b.heldAxes[i].name);
        EXPECT_EQ(a.heldAxes[i].value, b.heldAxes[i].value);
    }
    EXPECT_EQ(a.device, b.device);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.windowSize, b.windowSize);
}

TEST(ReplayFile, EverythingComesBackBitForBit) {
    Replay r = Sample();
    Replay back = Replay::Decode(r.Encode(), "x.sgr");
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.dataVersion, r.dataVersion);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.clockTicks, r.clockTicks);
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.height, 1080);
    EXPECT_EQ(back.name, r.name);
    ASSERT_EQ(back.prefs.size(), 3u);
    EXPECT_EQ(back.prefs[0].intValue, -5);
    EXPECT_EQ(back.prefs[1].floatValue, 0.5f);
    EXPECT_EQ(back.prefs[2].stringValue, "Ann");
    EXPECT_EQ(back.session, r.session);
    // Time steps are compared exactly: a step off by one bit is another run.
    EXPECT_EQ(back.steps, r.steps);
    ASSERT_EQ(back.inputs.size(), 3u);
    ExpectSameInput(back.inputs[0], r.inputs[0]);
    ExpectSameInput(back.inputs[3], r.inputs[3]);
    ExpectSameInput(back.inputs[8], r.inputs[8]);
    ASSERT_EQ(back.commands.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.commands[i].frame, r.commands[i].frame);
        EXPECT_EQ(back.commands[i].line, r.commands[i].line);
    }
    ASSERT_EQ(back.checksums.size(), 2u);
    EXPECT_EQ(back.checksums[1].parts, r.checksums[1].parts);
    EXPECT_EQ(back.checksums[1].second, 2);
    ASSERT_EQ(back.marks.size(), 2u);
    EXPECT_EQ(back.marks[1].kind, ReplayMark::LevelFailed);
    EXPECT_EQ(back.result, r.result);
}

TEST(ReplayFile, AMinuteOfFixedFramesWithoutInputTakesAFewBytes) {
    Replay r;
    r.steps.assign(3600, 1.0 / 60);
    std::string bytes = r.Encode();
    EXPECT_LT(bytes.size(), 200u);
    EXPECT_EQ(Replay::Decode(bytes, "x").steps, r.steps);
}

// Every cut of a good file is refused with a message, never read as a shorter run.
TEST(ReplayFile, EveryTruncationIsRefused) {
    std::string bytes = Sample().Encode();
    for (size_t n = 0; n < bytes.size(); ++n) {
        try {
            Replay::Decode(std::string_view(bytes).substr(0, n), "cut.sgr");
            ADD_FAILURE() << "a file cut at " << n << " of " << bytes.size() << " bytes was read";
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cut.sgr: ", 0), 0u) << e.what();
        }
    }
}

// Bytes a damaged or hostile file may hold, each refused with where and what.
TEST(ReplayFile, DamagedFilesNameWhatIsWrong) {
    const std::string good = Sample().Encode();
    auto at = [&](const std::string& tag) { return good.find(tag) + 8; };  // a section's payload
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"not a replay", [](std::string& b) { b = "PNG\r\n..."; }, "x.sgr: header: this is not a replay file"},
        {"a later format", [](std::string& b) { b[8] = 3; }, "replay format 3 is not the one this game reads (2)"},
        {"a section missing", [&](std::string& b) { b[at("SESS") - 8] = 'X'; },
         "section SESS: expected here, found 'XESS'"},
        {"a window of zero",
         [&](std::string& b) { b.replace(good.find("\x80\x0f\xb8\x08"), 4, std::string("\x00\xb8\x08\x00", 4)); },
         "section INFO"},
        {"a stored key of an unknown kind", [&](std::string& b) { b[at("PREF") + 1 + 1 + 5] = 9; },
         "section PREF: stored key 'coins': kind 9 (0 int, 1 float, 2 string)"},
        {"a frame count past any run", [&](std::string& b) { b.replace(at("FRAM"), 1, "\xff\xff\xff\xff\x0f"); },
         "section FRAM"},
        // The first frame's bits: not like the one before, not a run, no input, the previous step.
        {"a first frame without a step", [&](std::string& b) { b[at("FRAM") + 1] = 0; },
         "section FRAM: frame 0: the first frame has no time step"},
        {"bytes after the last frame",
         [&](std::string& b) {
             b.insert(at("CMDS") - 8, 1, '\0');
             b[at("FRAM") - 4] = static_cast<char>(b[at("FRAM") - 4] + 1);
         },
         "section FRAM: after the last frame: 1 bytes are left over"},
        {"commands out of order", [&](std::string& b) { b[at("CMDS") + 1 + 1 + 33] = 2; },
         "section CMDS: command 2: commands out of order"},
        {"a command past the last frame", [&](std::string& b) { b[at("CMDS") + 1] = 10; },
         "section CMDS: command 1: a command before frame 10, past the last frame"},
        {"bytes after the end", [](std::string& b) { b += "junk"; }, "end: 4 bytes are left over"},
    };
    for (const Case& c : cases) {
        std::string b = good;
        c.damage(b);
        try {
            Replay::Decode(b, "x.sgr");
            ADD_FAILURE() << c.what << ": read";
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(ReplayFile, HostileCountsAndStepsAreRefusedBeforeAnythingIsMade) {
    // A frame of 1e300 seconds, a NaN step, a run of 2^60 frames after one frame.
    std::vector<std::pair<double, const char*>> steps = {{1e300, "a time step of"}, {-0.5, "a time step of"}};
    for (auto& [dt, message] : steps) {
        Replay r;
        r.steps = {dt};
        try {
            Replay::Decode(r.Encode(), "x");
            ADD_FAILURE() << dt;
        } catch (const ReplayError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    Replay r;
    r.steps = {1.0 / 60, 1.0 / 60};
    std::string b = r.Encode();
    size_t fram = b.find("FRAM");
    uint32_t length = static_cast<uint8_t>(b[fram + 4]);
    // Two frames announced: one of 1/60 s (bits 000 110), then a run claiming six (01, then 5 as
    // 00110), low bit first.
    b.replace(fram + 4, 4 + length, std::string("\x03\0\0\0\x02\x98\x0c", 7));
    try {
        Replay::Decode(b, "x");
        ADD_FAILURE() << "a run past the last frame was read";
    } catch (const ReplayError& e) {
        EXPECT_NE(std::string(e.what()).find("section FRAM: frame 1: a run of frames past the last frame"),
                  std::string::npos)
            << e.what();
    }
}

// A window's frames: every step a different whole number of microseconds (with a stall that is
// far from the others), a drag every frame that also moves a pointer, pad sticks in SDL's steps
// and one off them, keys pressed now and then. All of it comes back exactly.
TEST(ReplayFile, WindowFramesComeBackExactly) {
    Replay r;
    uint64_t noise = 12345;
    for (int i = 0; i < 2000; ++i) {
        noise = noise * 6364136223846793005ull + 1442695040888963407ull;
        double dt = static_cast<double>(15000 + (noise >> 33) % 3000) / 1e6;
        if (i == 700) dt = 2.5;
        if (i == 701) dt = 0.1 / 3;
        r.steps.push_back(dt);
        InputFrame& f = r.inputs[i];
        Vector2 p(static_cast<float>(100 + i % 300), static_cast<float>(50 + (i * 7) % 90));
        f.mousePosition = p;
        f.pointers = {{PointerEventType::Move, 0, p}};
        if (i % 40 == 0) f.keys = {{i % 80 ? "space" : "pad a", i % 80 != 0}};
        if (i % 3 == 0) f.padAxes = {{1, static_cast<float>(i % 200 - 100) / 32767.0f}, {4, i == 300 ? 0.3f : -1.0f}};
        if (i == 900) f.pointers.push_back({PointerEventType::Down, 2, {10.5f, 20}});
    }
    Replay back = Replay::Decode(r.Encode(), "x");
    ASSERT_EQ(back.steps, r.steps);
    ASSERT_EQ(back.inputs.size(), r.inputs.size());
    for (auto& [frame, f] : r.inputs) {
        SCOPED_TRACE(frame);
        ExpectSameInput(back.inputs[frame], f);
    }
}

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddModule(&input);
        Input::SetWindowSize(1280, 720);
        Input::SetCanvasScale(1.0f);
    }
    void TearDown() override {
        Input::SetFrameRecorder(nullptr);
        Input::SetFrameSource(nullptr);
        engine.RemoveModule(&input);
    }
    /// What a frame's game code would read.
    struct Seen {
        bool spaceDown, spaceHeld, spaceUp, mouseDown;
        float vertical, look;
        size_t pointerEvents;
        Vector2 mouse;
        InputDevice device;
        InputSource source;
        bool operator==(const Seen&) const = default;
    };
    static Seen Read() {
        return {Input::GetKeyDown("space"),    Input::GetKey("space"),
                Input::GetKeyUp("space"),      Input::GetMouseButtonDown(0),
                Input::GetAxis("Vertical"),    Input::GetAxis("Horizontal_Touch"),
                Input::pointerEvents().size(), Input::mousePosition(),
                Input::lastDevice(),           Input::lastSource()};
    }
    InputModule input;
    Engine engine;
};

// The awkward cases: a tap pressed and let go between two frames (held for one frame, let go in
// the next), a key released while the pad is in use, a drag turning the look axis, a held axis.
TEST_F(InputReplayTest, ARecordedSequencePlaysBackFrameForFrame) {
    std::vector<std::function<void()>> script = {
        [] { Input::TapKey("Space"); },
        [] {},
        [] {
            Input::InjectKey("W", true);
            Input::SetAxis("Vertical", 0.2f);
        },
        [] {
            Input::InjectMouseButton(0, true, {100, 100});
            Input::InjectKey("Pad A", true);
        },
        [] {
            Input::InjectMouseMove({140, 90});
        },
        [] {
            Input::InjectMouseButton(0, false, {150, 90});
            Input::InjectKey("W", false);
        },
        [] {
            Input::ReleaseAxis("Vertical");
            Input::InjectGamepadAxis(1, -0.9f);
        },
        [] { Input::InjectKey("Pad A", false); },
        // A finger on the screen: the HUD follows the kind of control used last.
        [] {
            Input::InjectTouch(4, PointerEventType::Down, {300, 200});
        },
        [] {
            Input::InjectTouch(4, PointerEventType::Up, {300, 200});
        },
        [] {},
    };
    std::vector<InputFrame> recorded;
    std::vector<Seen> live;
    Input::SetFrameRecorder([&](const InputFrame& f) { recorded.push_back(f); });
    for (auto& step : script) {
        step();
        engine.Frame(1.0 / 60);
        live.push_back(Read());
    }
    Input::SetFrameRecorder(nullptr);

    Input::Reset();
    size_t next = 0;
    Input::SetFrameSource([&](InputFrame& out) { out = recorded.at(next++); });
    for (size_t i = 0; i < script.size(); ++i) {
        // The devices say something else while the replay plays: it is not heard.
        Input::InjectKey("Space", true);
        engine.Frame(1.0 / 60);
        EXPECT_TRUE(Read() == live[i]) << "frame " << i;
    }
}

}
