#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fuzz.h"
#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"

// The input is a scenario file and the files it may include: parts split at lines "--" become
// input.scn, a.scn, sub/b.scn and c.txt beside it, so that includes nest, repeat, cycle and leave
// the folder. It is read as the runner reads one (header, lines, includes, command names), and
// each line's tail is tried as an expectation against a few values, which is where numbers,
// tolerances and comparisons are parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetUp();
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("skyguard-fuzz-scenario-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    const fs::path file = dir / "input.scn";
    std::string all = FuzzText(data, size), text;
    const char* files[] = {"input.scn", "a.scn", "sub/b.scn", "c.txt"};
    fs::create_directories(dir / "sub");
    for (size_t part = 0, start = 0; part < 4; ++part) {
        size_t end = part < 3 ? all.find("\n--\n", start) : std::string::npos;
        std::string piece = start <= all.size() ? all.substr(start, end == std::string::npos ? end : end - start) : "";
        if (part == 0) text = piece;
        std::ofstream out(dir / files[part], std::ios::binary | std::ios::trunc);
        out << piece;
        start = end == std::string::npos ? all.size() + 1 : end + 4;
    }
    Options options;
    ScenarioRunner::ApplyHeader(text, options);
    std::vector<ScenarioRunner::Line> lines;
    std::string error;
    ScenarioRunner::Load(file.string(), lines, error);
    const std::vector<std::string> names = {"Idle", "Walking", "Flying"};
    const Value values[] = {Value(0), Value(2.5), Value(true), Value("text")};
    for (const auto& line : lines) {
        std::string rest = line.text.substr(std::min(line.text.size(), line.text.find(' ') + 1));
        std::string found;
        for (const Value& v : values) ScenarioRunner::Matches(v, rest, &names, found);
    }
    return 0;
}
