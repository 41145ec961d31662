#pragma once
// An action that writes every call it gets, with its arguments, into a
// shared trace: "A start(2, 1)". Floats are written in their shortest exact
// form, so a trace compares word for word.

#include "demoscene/action.h"

#include <charconv>
#include <string>
#include <vector>

namespace Orv::Testing {

using Trace = std::vector<std::string>;

inline std::string number(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

class RecordingAction: public DemoScene::Action {
public:
    RecordingAction(Trace &trace, std::string name): trace(&trace), name(std::move(name)) {}

    void start(float start_beat, float length) override { write("start", start_beat, length); }
    void beat(int beat) override { trace->push_back(name + " beat(" + std::to_string(beat) + ")"); }
    void tick(float beat, float delta) override { write("tick", beat, delta); }
    void end(float beat) override { trace->push_back(name + " end(" + number(beat) + ")"); }

private:
    void write(const char *call, float a, float b)
    {
        trace->push_back(name + " " + call + "(" + number(a) + ", " + number(b) + ")");
    }

    Trace *trace;
    std::string name;
};

} // namespace Orv::Testing
