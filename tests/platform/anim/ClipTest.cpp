/*
 * Tests clips directly, without a scene: which events a time span fires, how tracks interpolate
 * between keys, how root motion adds up over loops, and which errors the clip and controller
 * parsers report. Times passed to a clip are not wrapped beforehand; they run on past its length,
 * and the wrap mode decides what they mean. Clips built by hand are filled in first and then
 * prepared before events or root motion are asked for. Most checks are tables of cases, where a
 * failure names its case and the loop goes on.
 */
#include "platform/anim/AnimFiles.h"
#include "platform/anim/AnimFixture.h"

namespace {
// Builds a one-second clip with a single event, so a count of fired events is also the number of
// passes over that time. Prepare comes last, when the length and the events are in place.
std::shared_ptr<AnimationClip> EventClip(float eventTime, WrapMode wrap) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "step";
    c->length = 1;
    c->wrapMode = wrap;
    c->events.push_back({eventTime, "Footstep", Value()});
    c->Prepare();
    return c;
}

// Counts the callbacks for the span from t0 to t1. With includeStart false an event exactly at t0
// is left out, since the span that ended there has already fired it.
int Count(const AnimationClip& c, double t0, double t1, WrapMode mode, bool includeStart) {
    int n = 0;
    c.ForEachEvent(t0, t1, mode, includeStart, [&](const AnimationEvent&) { ++n; });
    return n;
}
}

TEST(AnimationClip, EventsFireOncePerPassOverTheirTime) {
    struct Case {
        const char* what;
        WrapMode mode;
        float at;
        double t0, t1;
        bool includeStart;
        int fired;
    };
    // A span takes in its end but its start only on request, so spans laid end to end fire an
    // event once. From 0.2 to 2.7 the event at 0.5 is met at 0.5, 1.5 and 2.5; backwards from 1.6
    // to 0.4 it is met at 1.5 and 0.5. Ping-pong meets 0.25 again at 1.75 on the way back, but the
    // turn at 1.0 only once. In Once mode nothing fires beyond the end.
    const Case cases[] = {
        {"before it", WrapMode::Loop, 0.5f, 0.0, 0.4, true, 0},
        {"across it", WrapMode::Loop, 0.5f, 0.4, 0.6, false, 1},
        {"landing on it", WrapMode::Loop, 0.5f, 0.0, 0.5, false, 1},
        {"leaving from it", WrapMode::Loop, 0.5f, 0.5, 0.9, false, 0},
        {"one frame over three passes", WrapMode::Loop, 0.5f, 0.2, 2.7, false, 3},
        {"at the start of the first pass", WrapMode::Loop, 0.0f, 0.0, 0.0, true, 1},
        {"at the start, across the wrap", WrapMode::Loop, 0.0f, 0.9, 1.1, false, 1},
        {"at the end, across the wrap", WrapMode::Loop, 1.0f, 0.9, 1.1, false, 1},
        {"playing backwards", WrapMode::Loop, 0.5f, 1.6, 0.4, false, 2},
        {"once, long after the end", WrapMode::Once, 0.5f, 0.2, 5.0, false, 1},
        {"once, at the end", WrapMode::Once, 1.0f, 0.9, 1.5, false, 1},
        {"once, past the end", WrapMode::Once, 1.0f, 1.5, 2.0, false, 0},
        {"ping-pong, both ways", WrapMode::PingPong, 0.25f, 0.0, 2.0, false, 2},
        {"ping-pong, at the turn", WrapMode::PingPong, 1.0f, 0.0, 2.0, false, 1},
        {"ping-pong, at both starts", WrapMode::PingPong, 0.0f, 0.0, 2.0, true, 2},
    };
    for (const Case& c : cases) {
        auto clip = EventClip(c.at, c.mode);
        EXPECT_EQ(Count(*clip, c.t0, c.t1, c.mode, c.includeStart), c.fired) << c.what;
    }
}

TEST(AnimationClip, SamplesByInterpolation) {
    struct Case {
        Interpolation mode;
        float t;
        float x;
    };
    // The keys go 0, 10, 0 at times 0, 1, 2. Step takes the new value exactly at its key. Smooth
    // gives 6.25 at 0.5, which is a cubic Hermite curve with slope 10 at the first key and 0 at
    // the peak: 5 + 0.125 x 10. Times outside the keys hold the nearest end value; carrying the
    // line on would give -10 at -1 and -70 at 9.
    const Case cases[] = {
        {Interpolation::Step, 0.5f, 0.0f},    {Interpolation::Step, 1.0f, 10.0f},
        {Interpolation::Linear, 0.5f, 5.0f},  {Interpolation::Linear, 1.5f, 5.0f},
        {Interpolation::Smooth, 0.5f, 6.25f}, {Interpolation::Smooth, 1.0f, 10.0f},
        {Interpolation::Linear, -1.0f, 0.0f}, {Interpolation::Linear, 9.0f, 0.0f},
    };
    for (const Case& c : cases) {
        NodeTrack tr;
        tr.interpolation = c.mode;
        tr.position = {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {0, 0, 0}}};
        EXPECT_NEAR(tr.SamplePosition(c.t).x, c.x, 1e-4f) << static_cast<int>(c.mode) << " at " << c.t;
    }
    // Euler keys turn through the angles between them, so 0 to 360 is a full spin.
    NodeTrack spin;
    // As rotations 0 and 360 degrees are equal, so blending quaternions would not turn at all.
    // Only blending the angles passes through 90 and 180.
    spin.euler = {{0, {0, 0, 0}}, {1, {0, 360, 0}}};
    EXPECT_NEAR(Quat::Angle(spin.SampleRotation(0.5f), Quat::Euler(0, 180, 0)), 0.0f, 0.1f);
    EXPECT_NEAR(Quat::Angle(spin.SampleRotation(0.25f), Quat::Euler(0, 90, 0)), 0.0f, 0.1f);
}

TEST(AnimationClip, RootMotionComposesOverWrapsAndStopsAtTheEndOfOnce) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "arc";
    c->length = 1;
    c->wrapMode = WrapMode::Loop;
    // Two metres forward while turning a quarter to the right, each loop.
    c->rootMotion.position = {{0, {0, 0, 0}}, {1, {0, 0, 2}}};
    c->rootMotion.euler = {{0, {0, 0, 0}}, {1, {0, 90, 0}}};
    c->Prepare();

    // At half time the clip has moved 1 m forward and turned 45 degrees. The check on the span
    // across the wrap uses this rotation again.
    RootDelta half = c->RootMotion(0.0, 0.5, WrapMode::Loop);
    EXPECT_NEAR(half.position.z, 1.0f, 1e-4f);
    // Each loop starts where the last one ended, turned with it: the second loop walks along +x.
    RootDelta twoLoops = c->RootMotion(0.0, 2.0, WrapMode::Loop);
    // The first loop ends at (0, 0, 2) facing +x, so the second adds (2, 0, 0). The two quarter
    // turns make 180 degrees.
    EXPECT_NEAR(glm::length(twoLoops.position - Vector3(2, 0, 2)), 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(twoLoops.rotation, Quat::Euler(0, 180, 0)), 0.0f, 0.05f);
    // A span across the wrap is the same move as its two halves, seen from where it starts.
    RootDelta across = c->RootMotion(0.5, 1.5, WrapMode::Loop);
    // Then puts the second move into the frame the first one ends in. Adding the two positions
    // alone would lose the turn between them.
    RootDelta split = c->RootMotion(0.5, 1.0, WrapMode::Loop).Then(c->RootMotion(1.0, 1.5, WrapMode::Loop));
    EXPECT_NEAR(glm::length(across.position - split.position), 0.0f, 1e-4f);
    // The span starts when the body already faces 45 degrees to the right, and its result is
    // relative to that. Turned back by the first half's rotation, it is 1 m along +z to the end of
    // loop one and 1 m along +x in loop two, so (1, 0, 1).
    EXPECT_NEAR(glm::length(half.rotation * across.position - Vector3(1, 0, 1)), 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(across.rotation, Quat::Euler(0, 90, 0)), 0.0f, 0.05f);

    RootDelta once = c->RootMotion(0.5, 3.0, WrapMode::Once);
    RootDelta rest = c->RootMotion(0.5, 1.0, WrapMode::Once);
    // Once stops at the clip's end, so the two seconds from 1.0 to 3.0 add no movement.
    EXPECT_NEAR(glm::length(once.position - rest.position), 0.0f, 1e-5f);
}

TEST(AnimFiles, MalformedFilesFailNamingTheFileAndTheEntry) {
    // The controller cases refer to this clip by name. Without it they would fail on the unknown
    // clip instead of the fault they are meant to show.
    auto idle = PoseClip("TestIdle", "Hips", 0);
    AnimationClip::Register(idle);
    struct Case {
        const char* what;
        bool controller;
        const char* text;
        const char* message;
    };
    // Each text holds one fault, and the message leads to it: file, list index, the entry's name
    // where it has one, then the reason. A position or euler key is a time and three values, hence
    // the 4 numbers. The value 1e999 is beyond a double, whose largest is about 1.8e308, and is
    // refused while the JSON is read.
    const Case cases[] = {
        {"keys out of order", false, R"({"tracks":[{"path":"Hips","euler":[[0,0,0,0],[0,1,0,0]]}]})",
         "bad.clip.json: tracks[0] \"Hips\": euler[1]: key times must increase"},
        {"a short key", false, R"({"tracks":[{"path":"Hips","position":[[0,1,2]]}]})",
         "bad.clip.json: tracks[0] \"Hips\".position[0]: expected a list of 4 numbers"},
        {"an unknown entry", false, R"({"trax":[]})", "bad.clip.json: trax: unknown field"},
        {"an event without operation", false, R"({"length":1,"events":[{"time":0.5}]})",
         "bad.clip.json: events[0]: the event has no \"operation\""},
        {"an event past the end", false, R"({"length":1,"events":[{"time":2,"operation":"Footstep"}]})",
         "bad.clip.json: events[0] \"Footstep\": the time lies past the length"},
        {"an unknown wrap mode", false, R"({"wrapMode":"Forever"})",
         "bad.clip.json: wrapMode: \"Forever\" is not one of"},
        {"not JSON", false, "{", "bad.clip.json: not valid JSON"},
        {"a number past the double range", false, R"({"length": 1e999})",
         "bad.clip.json: not valid JSON: number overflow parsing '1e999'"},
        {"an unknown parameter", true,
         R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"TestIdle"},{"name":"Walk","clip":"TestIdle"}],
             "transitions":[{"from":"Idle","to":"Walk","conditions":[{"parameter":"Speed","mode":"Greater"}]}]}]})",
         "bad.controller.json: layers[0] \"Base\": transitions[0] (Idle -> Walk): conditions[0]: unknown parameter "
         "\"Speed\""},
        {"an unknown state", true,
         R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"TestIdle"}],
             "transitions":[{"from":"Idle","to":"Run","exitTime":0.9}]}]})",
         "bad.controller.json: layers[0] \"Base\": transitions[0] (Idle -> Run): unknown state \"Run\""},
        {"an unknown default state", true,
         R"({"layers":[{"name":"Base","defaultState":"Sit","states":[{"name":"Idle","clip":"TestIdle"}]}]})",
         "bad.controller.json: layers[0] \"Base\": defaultState: unknown state \"Sit\""},
        {"an unknown clip", true, R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"Nope"}]}]})",
         "bad.controller.json: layers[0] \"Base\": states[0] \"Idle\".clip: no clip named \"Nope\""},
        {"an unknown blend parameter", true,
         R"({"parameters":[{"name":"AxisX","type":"Float"}],
             "layers":[{"name":"Base","states":[{"name":"Move","blendTree":{"x":"AxisX","y":"AxisY",
             "children":[{"clip":"TestIdle","position":[0,0]}]}}]}]})",
         "bad.controller.json: layers[0] \"Base\": states[0] \"Move\": blendTree.y: unknown parameter \"AxisY\""},
        {"a condition that does not fit", true,
         R"({"parameters":[{"name":"Speed","type":"Float"}],
             "layers":[{"name":"Base","states":[{"name":"Idle","clip":"TestIdle"}],
             "transitions":[{"from":"Any","to":"Idle","conditions":[{"parameter":"Speed","mode":"If"}]}]}]})",
         "conditions[0]: that mode does not fit parameter \"Speed\", which is a float"},
        {"a transition that can never be taken", true,
         R"({"layers":[{"name":"Base","states":[{"name":"Idle","clip":"TestIdle"}],
             "transitions":[{"from":"Idle","to":"Idle"}]}]})",
         "transitions[0] (Idle -> Idle): a transition needs an exit time or a condition"},
        {"a parameter of no kind", true, R"({"parameters":[{"name":"Jump"}],"layers":[]})",
         "bad.controller.json: parameters[0] \"Jump\": the parameter has no \"type\""},
    };
    for (const Case& c : cases) {
        try {
            if (c.controller) {
                AnimFiles::ParseController(c.text, "bad.controller.json");
            } else {
                AnimFiles::ParseClip(c.text, "bad.clip.json");
            }
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AnimationLoadError& e) {
            // Looks for the text anywhere in the message, so a case may give only its telling
            // part, such as the wrap mode error without the list of allowed names.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Registered clips are kept in static state, which would otherwise carry TestIdle over into
    // later tests.
    AnimationClip::ClearCache();
}
